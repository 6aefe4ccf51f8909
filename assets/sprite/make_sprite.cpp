// Turns the letter grid in tavo120.txt into the demo's sprite PNG.
//
// Usage: make_sprite <grid.txt> <out.png>
//
// The grid file holds palette lines ("L R G B  note"), '#' comments and the
// art rows. Every pixel is checked against the palette so a typo in the
// art fails the build instead of producing a wrong picture.

#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 120;

struct Rgb {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
};

struct Grid {
    std::array<std::optional<Rgb>, 256> palette{};
    std::vector<std::string> rows;
};

bool fail(const std::string& message) {
    std::cerr << "make_sprite: " << message << '\n';
    return false;
}

bool parse_palette_line(const std::string& line, int line_no, Grid& grid) {
    std::istringstream in(line);
    char letter = 0;
    int r = -1;
    int g = -1;
    int b = -1;
    if (!(in >> letter >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 ||
        b < 0 || b > 255) {
        return fail("line " + std::to_string(line_no) + ": expected 'L R G B'");
    }
    if (letter == '.') {
        return fail("line " + std::to_string(line_no) + ": '.' is reserved for the background");
    }
    // Pure black is the runtime's transparent colour; inside the figure it
    // would punch holes.
    if (r == 0 && g == 0 && b == 0) {
        return fail("line " + std::to_string(line_no) + ": palette colour may not be 0 0 0");
    }
    auto& slot = grid.palette[static_cast<unsigned char>(letter)];
    if (slot) {
        return fail("line " + std::to_string(line_no) + ": letter defined twice");
    }
    slot = Rgb{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
               static_cast<unsigned char>(b)};
    return true;
}

bool read_grid(const char* path, Grid& grid) {
    std::ifstream in(path);
    if (!in) {
        return fail(std::string("cannot open ") + path);
    }
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Art rows are the only lines without spaces.
        if (line.find(' ') == std::string::npos) {
            if (line.size() != static_cast<std::size_t>(kSize)) {
                return fail("line " + std::to_string(line_no) + ": art row must have " +
                            std::to_string(kSize) + " letters");
            }
            grid.rows.push_back(line);
        } else if (!grid.rows.empty()) {
            return fail("line " + std::to_string(line_no) + ": palette line after the art");
        } else if (!parse_palette_line(line, line_no, grid)) {
            return false;
        }
    }
    if (grid.rows.size() != static_cast<std::size_t>(kSize)) {
        return fail("expected " + std::to_string(kSize) + " art rows, found " +
                    std::to_string(grid.rows.size()));
    }
    return true;
}

bool to_pixels(const Grid& grid, std::vector<unsigned char>& rgb) {
    rgb.assign(static_cast<std::size_t>(kSize) * kSize * 3, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const char letter = grid.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (letter == '.') {
                continue;  // already black
            }
            const auto& colour = grid.palette[static_cast<unsigned char>(letter)];
            if (!colour) {
                return fail("pixel " + std::to_string(x) + "," + std::to_string(y) +
                            ": letter '" + std::string(1, letter) + "' not in the palette");
            }
            const auto at = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 3;
            rgb[at] = colour->r;
            rgb[at + 1] = colour->g;
            rgb[at + 2] = colour->b;
        }
    }
    return true;
}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool write_png(std::FILE* file, const unsigned char* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Fixed settings and no time chunk, so every run gives the same bytes.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y) {
        png_write_row(png, rgb + static_cast<std::size_t>(y) * kSize * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_sprite <grid.txt> <out.png>\n";
        return 2;
    }
    Grid grid;
    std::vector<unsigned char> rgb;
    if (!read_grid(argv[1], grid) || !to_pixels(grid, rgb)) {
        return 1;
    }

    // Write beside the target and rename, so a failed run never leaves a
    // half-written picture that the build would take as up to date.
    const std::filesystem::path out = argv[2];
    std::filesystem::path tmp = out;
    tmp += ".tmp";
    std::FILE* file = std::fopen(tmp.string().c_str(), "wb");
    if (file == nullptr) {
        fail("cannot create " + tmp.string());
        return 1;
    }
    const bool written = write_png(file, rgb.data());
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tmp, ec);
        fail("cannot write " + tmp.string());
        return 1;
    }
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        fail("cannot rename to " + out.string());
        return 1;
    }
    return 0;
}
