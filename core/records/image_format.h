#pragma once

#include <QByteArray>

#include <array>

namespace ostrel {

// The image formats that the clipboard may offer; ico is never captured.
enum class ImageFormat { tiff, jpeg, webp, gif, heic, heif, bmp, png, ico };

// The order in which capture looks for an image format in an item.
inline constexpr std::array<ImageFormat, 8> captureImageFormats{
    ImageFormat::tiff, ImageFormat::jpeg, ImageFormat::webp, ImageFormat::gif,
    ImageFormat::heic, ImageFormat::heif, ImageFormat::bmp,  ImageFormat::png,
};

// Whether the bytes begin as a file of that format does. Owners list formats that they then
// cannot convert to, and some answer such a request with an empty or unrelated reply; this
// tells a delivered image from such an answer without decoding it (cheap on any thread, and
// the same for the formats that this build cannot decode).
bool holdsImageOf(ImageFormat format, const QByteArray &bytes);

}  // namespace ostrel
