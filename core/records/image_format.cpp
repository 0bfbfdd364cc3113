#include "image_format.h"

#include <string_view>

namespace ostrel {

using namespace std::string_view_literals;  // magic numbers hold NUL bytes

bool holdsImageOf(ImageFormat format, const QByteArray &bytes)
{
    const auto at = [&bytes](qsizetype offset, std::string_view magic) {
        const auto size = qsizetype(magic.size());
        return bytes.size() >= offset + size
               && QByteArrayView(bytes).sliced(offset, size) == QByteArrayView(magic.data(), size);
    };
    switch (format) {
    case ImageFormat::tiff:
        // Classic and BigTIFF, in either byte order.
        return at(0, "II*\0"sv) || at(0, "MM\0*"sv) || at(0, "II+\0"sv) || at(0, "MM\0+"sv);
    case ImageFormat::jpeg: return at(0, "\xFF\xD8\xFF"sv);
    case ImageFormat::webp: return at(0, "RIFF"sv) && at(8, "WEBP"sv);
    case ImageFormat::gif: return at(0, "GIF87a"sv) || at(0, "GIF89a"sv);
    case ImageFormat::heic:
    case ImageFormat::heif:
        // An ISO media file: the brands inside vary between writers, so the file-type box is
        // what both have in common.
        return at(4, "ftyp"sv);
    case ImageFormat::bmp: return at(0, "BM"sv) && bytes.size() >= 26;
    case ImageFormat::png: return at(0, "\x89PNG\r\n\x1a\n"sv);
    case ImageFormat::ico: return at(0, "\0\0\1\0"sv);
    }
    return false;
}

}  // namespace ostrel
