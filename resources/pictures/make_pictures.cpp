// Draws the mini window's button pictures and its window icon, 16 x 16
// pixels each in the standard 16-colour palette, and writes them as
// <name>.png. Each picture is a pixel map, one letter a pixel, so that it
// comes out the same on every machine.
//
// Usage: make_pictures OUTPUT_FOLDER
#include <QDir>
#include <QImage>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The 16 colours, by the letter that stands for each in the maps; a blank
// is the button face (light grey), a dot a transparent pixel.
constexpr std::array<std::pair<char, QRgb>, 16> kPalette{{
    {'k', 0xff000000}, // black
    {'m', 0xff800000}, // maroon
    {'g', 0xff008000}, // green
    {'o', 0xff808000}, // olive
    {'n', 0xff000080}, // navy
    {'p', 0xff800080}, // purple
    {'t', 0xff008080}, // teal
    {' ', 0xffc0c0c0}, // light grey
    {'d', 0xff808080}, // dark grey
    {'r', 0xffff0000}, // red
    {'l', 0xff00ff00}, // lime
    {'y', 0xffffff00}, // yellow
    {'b', 0xff0000ff}, // blue
    {'f', 0xffff00ff}, // fuchsia
    {'a', 0xff00ffff}, // aqua
    {'w', 0xffffffff}, // white
}};

using Map = std::array<std::string_view, 16>;

// One picture to be written: draw() turns the map into pixels and main() turns the name into a
// file name. The views point at string literals, which live as long as the program, so copying a
// Picture is cheap and leaves nothing dangling.
struct Picture {
    // Used as the file name without its suffix, so it must differ between pictures or the later
    // one would overwrite the earlier. It also labels draw()'s error message.
    const char* name;
    // Rows run from top to bottom. The type fixes the number of rows but not their length. A row
    // left out becomes an empty view, which draw() rejects.
    Map map;
};

// clang-format off
const std::array kPictures{
    Picture{"about", {
        "                ",
        "                ",
        "   kkkkkkkkkk   ",
        "   kyyyyyyyyyd  ",
        "   kyyyggyyyyd  ",
        "   kyyggggyyyd  ",
        "   kyggllggyyd  ",
        "   kgglllllggd  ",
        "   kyggllggyyd  ",
        "   kyyggggyyyd  ",
        "   kyyyggyyyyd  ",
        "   kyyyyyyyyyd  ",
        "    dddddddddd  ",
        "                ",
        "                ",
        "                "}},
    Picture{"open", {
        "                ",
        "                ",
        "                ",
        "  kkkk          ",
        " koyyook        ",
        " koooooookkkk   ",
        " kooooooooook   ",
        " koookkkkkkkkkkk",
        " kookyyyyyyyyyk ",
        " kokyyyyyyyyyk  ",
        " kokyyyyyyyyyk  ",
        " kkyyyyyyyyyk   ",
        " kkyyyyyyyyyk   ",
        " kkkkkkkkkkk    ",
        "                ",
        "                "}},
    Picture{"play", {
        "                ",
        "                ",
        "                ",
        "     k          ",
        "     kk         ",
        "     kkk        ",
        "     kkkk       ",
        "     kkkkk      ",
        "     kkkkk      ",
        "     kkkk       ",
        "     kkk        ",
        "     kk         ",
        "     k          ",
        "                ",
        "                ",
        "                "}},
    Picture{"stop", {
        "                ",
        "                ",
        "                ",
        "                ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "    kkkkkkkk    ",
        "                ",
        "                ",
        "                ",
        "                "}},
    Picture{"file", {
        "                ",
        "        bb      ",
        "        bbb     ",
        "        b bb    ",
        "        b  bb   ",
        "        b   b   ",
        "        b   b   ",
        "        b       ",
        "        b       ",
        "        b       ",
        "     bbbb       ",
        "    bbbbb       ",
        "    bbbbb       ",
        "     bbb        ",
        "                ",
        "                "}},
    Picture{"mini", {
        "                ",
        "                ",
        "                ",
        "                ",
        "                ",
        "  kkkkkkkkkkkk  ",
        "   kkkkkkkkkk   ",
        "    kkkkkkkk    ",
        "     kkkkkk     ",
        "      kkkk      ",
        "       kk       ",
        "                ",
        "                ",
        "                ",
        "                ",
        "                "}},
    Picture{"exit", {
        "                ",
        "                ",
        "                ",
        "   kk      kk   ",
        "    kk    kk    ",
        "     kk  kk     ",
        "      kkkk      ",
        "       kk       ",
        "      kkkk      ",
        "     kk  kk     ",
        "    kk    kk    ",
        "   kk      kk   ",
        "                ",
        "                ",
        "                ",
        "                "}},
    // The strip's own icon: a little window whose two buttons hold the play
    // triangle and the blue note.
    Picture{"submain", {
        "................",
        "................",
        "kkkkkkkkkkkkkkkk",
        "knnnnnnnnnnnnnnk",
        "knnnnnnnnnnnnnnk",
        "kkkkkkkkkkkkkkkk",
        "kwwwwwwdwwwwwwdk",
        "kw     dw   b dk",
        "kw k   dw   bbdk",
        "kw kk  dw   b dk",
        "kw kkk dw   b dk",
        "kw kk  dw bbb dk",
        "kw k   dw bbb dk",
        "kw     dw     dk",
        "kddddddddddddddk",
        "kkkkkkkkkkkkkkkk"}},
};
// clang-format on

QRgb colour(char letter) {
    // The dot is handled apart because the palette holds only opaque colours. Zero means alpha 0,
    // whereas a blank goes through the palette and gives opaque grey.
    if (letter == '.')
        return 0;
    for (const auto& [c, rgb] : kPalette)
        if (c == letter)
            return rgb;
    // Any QRgb is a possible colour, so no return value could signal a mistyped letter. The
    // program ends here instead, and pictures saved before this one stay on disk.
    std::fprintf(stderr, "make_pictures: no colour for '%c'\n", letter);
    std::exit(1);
}

// Returns the finished image, or ends the program if the map is malformed, so main() has only
// saving errors to handle.
QImage draw(const Picture& p) {
    // The format needs an alpha channel for the dots. The pixels start out uninitialised, which
    // does no harm because the loops below set all 256 of them.
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        // Checked before the row is indexed, since operator[] on a string_view does no bounds
        // check: a row of 15 letters would be read past its end. A row of 17 would otherwise lose
        // its last letter unnoticed.
        if (p.map[y].size() != 16) {
            std::fprintf(stderr, "make_pictures: %s row %d is not 16 pixels\n", p.name, y);
            std::exit(1);
        }
        // The row comes first in the map but second in setPixel. In "submain", row 7 has 'b' at
        // column 12, so pixel (12, 7) becomes 0xff0000ff.
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, colour(p.map[y][x]));
    }
    return image;
}

} // namespace

// Draws and saves the pictures one at a time, in the order of kPictures, and stops at the first
// failure. The exit status is 2 for wrong usage, 1 for a bad map or a failed save, and 0 when
// every picture was written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    // The folder has to exist already, as nothing here creates it. If it is missing, the first
    // save fails and the program returns 1.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Picture& p : kPictures) {
        const QString file = out.filePath(QString::fromLatin1(p.name) + QStringLiteral(".png"));
        // No format is passed, so Qt chooses it from the file name's suffix, and the ".png" added
        // above is what makes this a PNG.
        if (!draw(p).save(file)) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
