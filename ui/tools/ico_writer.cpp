// Packs PNG images into one ICO file (PNG-compressed entries, as every current Windows reads).
// Usage: ico_writer <out.ico> <image.png>...  Each PNG must be square, at most 256 pixels.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void put16(std::vector<unsigned char> &out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}

void put32(std::vector<unsigned char> &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The PNG's width from its IHDR chunk (bytes 16..19, big-endian).
unsigned pngWidth(const std::vector<unsigned char> &png)
{
    if (png.size() < 24)
        return 0;
    return unsigned(png[16]) << 24 | unsigned(png[17]) << 16 | unsigned(png[18]) << 8 | png[19];
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ico_writer <out.ico> <image.png>...\n");
        return 2;
    }
    std::vector<std::vector<unsigned char>> images;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        images.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const unsigned width = pngWidth(images.back());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        if (width == 0 || width > 256) {
            std::fprintf(stderr, "%s is not a PNG of at most 256 pixels\n", argv[i]);
            return 1;
        }
    }
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, unsigned(images.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (const auto &png : images) {
        const unsigned width = pngWidth(png);
        out.push_back(width == 256 ? 0 : width);  // 0 means 256
        out.push_back(width == 256 ? 0 : width);
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, std::uint32_t(png.size()));
        put32(out, offset);
        offset += std::uint32_t(png.size());
    }
    for (const auto &png : images)
        out.insert(out.end(), png.begin(), png.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
    return file.good() ? 0 : 1;
}
