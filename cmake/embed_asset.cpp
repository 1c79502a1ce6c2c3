// Build-time generator: turns a file into a C++ source that carries its bytes.
//
//   embed_asset deflate  INPUT NAME OUTPUT.cpp   the file deflated (zlib format):
//                                                NAME_deflated[], NAME_deflated_size, NAME_size
//   embed_asset png-rgba INPUT NAME OUTPUT.cpp   an 8-bit RGBA PNG decoded to raw pixels:
//                                                NAME_rgba[], NAME_rgba_size
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::optional<Bytes> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<Bytes> deflate_all(const Bytes& input) {
    uLongf size = compressBound(input.size());
    Bytes output(size);
    if (compress2(output.data(), &size, input.data(), input.size(), Z_BEST_COMPRESSION) != Z_OK) return std::nullopt;
    output.resize(size);
    return output;
}

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Decodes a non-interlaced PNG of 8-bit RGBA pixels, the form of our icons.
std::optional<Bytes> decode_png_rgba(const Bytes& png, std::uint32_t& width, std::uint32_t& height) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) return std::nullopt;
    Bytes compressed;
    bool header = false;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = be32(&png[at]);
        if (at + 12 + length > png.size()) return std::nullopt;
        std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        const unsigned char* data = &png[at + 8];
        if (type == "IHDR") {
            if (length != 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) return std::nullopt;
            width = be32(data);
            height = be32(data + 4);
            header = true;
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    if (!header || width == 0 || height == 0 || width > 4096 || height > 4096) return std::nullopt;
    const std::size_t stride = std::size_t{width} * 4;
    Bytes filtered((stride + 1) * height);
    uLongf size = filtered.size();
    if (uncompress(filtered.data(), &size, compressed.data(), compressed.size()) != Z_OK || size != filtered.size()) {
        return std::nullopt;
    }
    Bytes pixels(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char* line = &filtered[y * (stride + 1) + 1];
        unsigned char filter = filtered[y * (stride + 1)];
        unsigned char* out = &pixels[y * stride];
        const unsigned char* up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            int a = x >= 4 ? out[x - 4] : 0;
            int b = up ? up[x] : 0;
            int c = (up && x >= 4) ? up[x - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = paeth(a, b, c); break;
                default: return std::nullopt;
            }
            out[x] = static_cast<unsigned char>(line[x] + predicted);
        }
    }
    return pixels;
}

void write_array(std::ostringstream& out, const std::string& name, const Bytes& bytes) {
    out << "const unsigned char " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        out << ' ' << static_cast<unsigned>(bytes[i]) << ',';
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: embed_asset deflate|png-rgba INPUT NAME OUTPUT\n");
        return 2;
    }
    std::string mode = argv[1], input = argv[2], name = argv[3], output = argv[4];
    std::optional<Bytes> content = read_all(input);
    if (!content) {
        std::fprintf(stderr, "embed_asset: cannot read %s\n", input.c_str());
        return 1;
    }
    std::ostringstream out;
    out << "// Generated from " << input << " at build time; do not edit.\n"
        << "#include \"main/app_assets.h\"\n\nnamespace tarnwick::assets {\n\n";
    if (mode == "deflate") {
        std::optional<Bytes> deflated = deflate_all(*content);
        if (!deflated) {
            std::fprintf(stderr, "embed_asset: cannot deflate %s\n", input.c_str());
            return 1;
        }
        write_array(out, name + "_deflated", *deflated);
        out << "const std::size_t " << name << "_deflated_size = " << deflated->size() << ";\n"
            << "const std::size_t " << name << "_size = " << content->size() << ";\n";
    } else if (mode == "png-rgba") {
        std::uint32_t width = 0, height = 0;
        std::optional<Bytes> pixels = decode_png_rgba(*content, width, height);
        if (!pixels) {
            std::fprintf(stderr, "embed_asset: %s is not an 8-bit RGBA PNG\n", input.c_str());
            return 1;
        }
        write_array(out, name + "_rgba", *pixels);
        out << "const std::size_t " << name << "_rgba_size = " << pixels->size() << ";\n";
    } else {
        std::fprintf(stderr, "embed_asset: unknown mode %s\n", mode.c_str());
        return 2;
    }
    out << "\n}  // namespace tarnwick::assets\n";
    std::ofstream file(output, std::ios::binary);
    file << out.str();
    return file.good() ? 0 : 1;
}
