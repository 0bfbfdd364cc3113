#pragma once

#include <array>

namespace ostrel {

// The image formats that the clipboard may offer; ico is never captured.
enum class ImageFormat { tiff, jpeg, webp, gif, heic, heif, bmp, png, ico };

// The order in which capture looks for an image format in an item.
inline constexpr std::array<ImageFormat, 8> captureImageFormats{
    ImageFormat::tiff, ImageFormat::jpeg, ImageFormat::webp, ImageFormat::gif,
    ImageFormat::heic, ImageFormat::heif, ImageFormat::bmp,  ImageFormat::png,
};

}  // namespace ostrel
