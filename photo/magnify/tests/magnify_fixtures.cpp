// Product tables and seeded source images for the magnifier tests.
#include "magnify_fixtures.h"

#include <cmath>
#include <random>

namespace magnify_test {

// Reserves room for six tables of 256 entries and keeps a pointer for each one that fillMCubTables
// reports as filled. The pointers aim into storage, so it must not be resized afterwards, and a
// copy of the object would still point into the original's memory.
JobTables::JobTables(int factor, photo::magnify::TableChoice choice) : storage(6 * 256)
{
    const int count = photo::magnify::fillMCubTables(factor, choice, storage.data());
    for (int t = 0; t < count; ++t)
        pointers.push_back(&storage[static_cast<size_t>(t) * 256]);
}

std::vector<photo::magnify::TableChoice> tableRows()
{
    return {{0, 0}, {0, 5}, {0, 10}, {0, 7}, {2, 0}};
}

// Types B, C and D go with strengths 0, 5 and 10 of effect 0. Type A, like any other letter, falls
// to the default row of strength 7.
photo::magnify::TableChoice ownRow(char type)
{
    switch (type) {
    case 'B':
        return {0, 0};
    case 'C':
        return {0, 5};
    case 'D':
        return {0, 10};
    default:
        return {0, 7};
    }
}

// Listed by hand: a new pattern also needs an entry in name() and a case in makeImage, or the
// tests that loop over this list will not cover it.
std::vector<Pattern> allPatterns()
{
    return {Pattern::Noise,       Pattern::Gradient, Pattern::Posterised2, Pattern::Posterised3,
            Pattern::Posterised5, Pattern::Steps,    Pattern::Lines,       Pattern::Checkerboard};
}

std::string name(Pattern pattern)
{
    // Indexed by the enum's value, so the order has to follow the declaration of Pattern.
    static const char* const names[] = {"noise",       "gradient", "posterised2", "posterised3",
                                        "posterised5", "steps",    "lines",       "checkerboard"};
    return names[static_cast<int>(pattern)];
}

magnify_driver::Image makeImage(Pattern pattern, int width, int height, uint32_t seed)
{
    // The same pattern, size and seed give the same image, because all draws come from this local
    // generator in a fixed order.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    magnify_driver::Image image{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    const int levels = pattern == Pattern::Posterised2 ? 2 : pattern == Pattern::Posterised3 ? 3 : 5;
    // Drawn for every pattern, even those that do not use the colours. Moving this line would
    // change the noise images, whose bytes are the draws that follow.
    const int colours[3] = {byte(random), byte(random), byte(random)};
    const double angle = static_cast<double>(seed % 8) * 3.14159265358979 / 8;  // the seed picks one of 8 angles
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* px = &image.rgb[(static_cast<size_t>(y) * width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                int v = 0;
                switch (pattern) {
                case Pattern::Noise:
                    v = byte(random);
                    break;
                case Pattern::Gradient:
                    // The maximum with 1 avoids a division by zero for images one pixel wide or
                    // high. The sum wraps at 256, which puts hard edges into the ramps: the last
                    // column of row 0 has 255 + 40 = 295 in channel 1 and becomes 39.
                    v = (x * 255 / std::max(width - 1, 1) + c * 40 + y * 255 / std::max(height - 1, 1)) % 256;
                    break;
                case Pattern::Posterised2:
                case Pattern::Posterised3:
                case Pattern::Posterised5: {
                    // Smooth field quantised to a few levels, plus a little noise on the colours.
                    const double field = 0.5 + 0.5 * std::sin(x * 0.21 + c) * std::cos(y * 0.17 - c);
                    // The field lies between 0 and 1. With 3 levels, 0.5 falls into level 1 and
                    // gives 255 / 2 = 127. A field of exactly 1 would give level 3 and 382, which
                    // the next line brings back to 255.
                    v = static_cast<int>(field * levels) * 255 / (levels - 1);
                    v = std::min(v, 255);
                    break;
                }
                case Pattern::Steps:
                    // Blocks 5 wide and 7 high alternate between a colour and its complement, so
                    // the edges do not line up with a multiple of the factors throughout.
                    v = ((x / 5 + y / 7) % 2) ? colours[c] : 255 - colours[c];
                    break;
                case Pattern::Lines: {
                    // The distance of the pixel from a line through the image centre at the chosen
                    // angle.
                    const double distance =
                        std::fabs((x - width / 2.0) * std::sin(angle) - (y - height / 2.0) * std::cos(angle));
                    // Repeats the line every 6 pixels on white. The distance has no sign, so the
                    // middle line is about two pixels wide and the others about one.
                    v = std::fmod(distance, 6.0) < 1.0 ? colours[c] : 255;
                    break;
                }
                case Pattern::Checkerboard:
                    // Neighbouring pixels jump between 0 and 255, the strongest contrast at the
                    // finest detail, which drives sums past both ends of the range.
                    v = ((x + y) % 2) ? 255 : 0;
                    break;
                }
                px[c] = static_cast<unsigned char>(v);
            }
        }
    }
    return image;
}

std::vector<Magnifier> cubicMagnifiers()
{
    return {{"MCub2MagTypeA", MCub2MagTypeA, 2, 'A'}, {"MCub2MagTypeB", MCub2MagTypeB, 2, 'B'},
            {"MCub2MagTypeC", MCub2MagTypeC, 2, 'C'}, {"MCub2MagTypeD", MCub2MagTypeD, 2, 'D'},
            {"MCub3MagTypeA", MCub3MagTypeA, 3, 'A'}, {"MCub3MagTypeB", MCub3MagTypeB, 3, 'B'},
            {"MCub3MagTypeC", MCub3MagTypeC, 3, 'C'}, {"MCub3MagTypeD", MCub3MagTypeD, 3, 'D'},
            {"MCub4MagTypeA", MCub4MagTypeA, 4, 'A'}, {"MCub4MagTypeB", MCub4MagTypeB, 4, 'B'},
            {"MCub4MagTypeC", MCub4MagTypeC, 4, 'C'}, {"MCub4MagTypeD", MCub4MagTypeD, 4, 'D'}};
}

std::vector<Magnifier> nmxt3Magnifiers()
{
    return {{"NMxt3MagTypeA", NMxt3MagTypeA, 3, 'A'},
            {"NMxt3MagTypeB", NMxt3MagTypeB, 3, 'B'},
            {"NMxt3MagTypeC", NMxt3MagTypeC, 3, 'C'},
            {"NMxt3MagTypeD", NMxt3MagTypeD, 3, 'D'}};
}

std::vector<Magnifier> cmxtMagnifiers()
{
    return {{"CMxt2MagTypeA", CMxt2MagTypeA, 2, 'A'}, {"CMxt2MagTypeB", CMxt2MagTypeB, 2, 'B'},
            {"CMxt2MagTypeC", CMxt2MagTypeC, 2, 'C'}, {"CMxt2MagTypeD", CMxt2MagTypeD, 2, 'D'},
            {"CMxt3MagTypeA", CMxt3MagTypeA, 3, 'A'}, {"CMxt3MagTypeB", CMxt3MagTypeB, 3, 'B'},
            {"CMxt3MagTypeC", CMxt3MagTypeC, 3, 'C'}, {"CMxt3MagTypeD", CMxt3MagTypeD, 3, 'D'}};
}

std::vector<Magnifier> everyMagnifier()
{
    // The order is fixed: 12 cubic entries, then 4 and 8 of the other two families. Tests that
    // count rounds pair magnifiers with tables and formats by this position.
    auto all = cubicMagnifiers();
    for (const auto& family : {nmxt3Magnifiers(), cmxtMagnifiers()})
        all.insert(all.end(), family.begin(), family.end());
    return all;
}

magnify_driver::Unit unitOf(const Magnifier& m)
{
    // Decided by the first letter of the name alone, so a new cubic entry must start with M and
    // one for the other unit must not.
    return m.name[0] == 'M' ? magnify_driver::Unit::Cubic : magnify_driver::Unit::EdgeDirected;
}

magnify_driver::Image grayRows(const std::vector<int>& row, int height)
{
    const int width = static_cast<int>(row.size());
    // Values must lie in 0 to 255, since the cast below wraps anything else: 256 would become 0.
    magnify_driver::Image image{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                image.rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<unsigned char>(row[x]);
    return image;
}

}  // namespace magnify_test
