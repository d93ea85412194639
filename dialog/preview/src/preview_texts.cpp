// Texts of the card's information page, laid out with platform/text.

#include "dialog/preview/preview_texts.h"

#include <cmath>
#include <new>

#include "dialog/preview/preview_pictures.h"
#include "platform/base/utf8_text.h"
#include "platform/gfx/image.h"
#include "platform/text/font.h"
#include "platform/text/line.h"

namespace dialog::preview {

using platform::gfx::Color;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace {

// Turns printer information, version strings and a sample photo into pictures the size of the
// scene. informationLines and versionLines make plain strings, the picture methods place each
// line, and drawTextLine converts it to UTF-16, splits it at tabs, cuts it where a width is set
// and draws it. The bitmaps come from makeScenePicture, which runs the drawing callback before it
// returns. Coordinates are y-up, so later lines get a smaller y.
constexpr size_t kVersionTextBytes = 31;
constexpr double kTabStop = 28;
constexpr char16_t kEllipsis = u'\u2026';

std::shared_ptr<const platform::text::Font> defaultFont(double size)
{
    const std::optional<std::string> name = platform::text::fontNameForFamily("sans-serif");
    return name ? platform::text::Font::create(*name, size) : nullptr;
}

std::optional<platform::text::Line> layOut(std::u16string_view text, const platform::text::TextAttributes& attributes)
{
    return platform::text::Line::create(text, attributes);
}

// A line that could not be laid out counts as zero wide, so callers need no test of their own.
double widthOf(const std::optional<platform::text::Line>& line)
{
    return line ? line->typographicBounds().width : 0;
}

// The longest head of the text that fits with an ellipsis after it.
std::u16string cutAtTail(std::u16string_view text, const platform::text::TextAttributes& attributes, double width)
{
    // A binary search over head lengths, resting on a longer head being no narrower; fits holds
    // the last length that went in.
    size_t fits = 0;
    size_t lo = 0, hi = text.size();
    while (lo <= hi) {
        size_t mid = lo + (hi - lo) / 2;
        // Never between the halves of a surrogate pair.
        if (mid > 0 && mid < text.size() && (text[mid] & 0xFC00) == 0xDC00)
            --mid;
        std::u16string candidate(text.substr(0, mid));
        candidate += kEllipsis;
        if (widthOf(layOut(candidate, attributes)) <= width) {
            fits = mid;
            lo = mid + 1;
        } else {
            // Not even the ellipsis alone fits, and mid - 1 would wrap round in size_t. The result
            // is then the bare ellipsis.
            if (mid == 0)
                break;
            hi = mid - 1;
        }
    }
    std::u16string cut(text.substr(0, fits));
    cut += kEllipsis;
    return cut;
}

void fillScene(platform::gfx::Context& ctx, Size scene, Color color)
{
    ctx.setFillColor(color);
    ctx.fillRect({{0, 0}, scene});
}

}  // namespace

std::vector<std::string> informationLines(const InformationTexts& t)
{
    std::vector<std::string> lines;
    for (const auto* text :
         {&t.printer, &t.paperSize, &t.resolution, &t.color, &t.colorCorrection, &t.colorMatching, &t.halftone}) {
        if (*text)
            lines.push_back(**text);
    }
    if (t.copiesTitle && t.copies)
        lines.push_back(*t.copiesTitle + ":" + *t.copies);
    if (t.layoutTitle && t.layout)
        lines.push_back(*t.layout);
    return lines;
}

std::vector<std::string> versionLines(const VersionTexts& t)
{
    // A version above 3 changes the label alone; the value printed is t.vpw in both cases.
    const std::string monitor = t.statusMonitorVersion > 3 ? "STM" : "VPW";
    // The tab makes drawTextLine move on to the next stop, so the colons line up as long as the
    // labels end before the same stop.
    return {" XML\t: " + t.xml, " Filter\t: " + t.filter, " PDE\t: " + t.pde, " " + monitor + "\t: " + t.vpw,
            " RCP\t: " + t.rcp, " PPD\t: " + t.ppd};
}

std::string ppdVersionText(std::string_view text)
{
    // If a three-byte character starts at byte 30, byte 31 continues it; the loop steps back to 30
    // and the cut leaves the character out whole.
    size_t end = std::min(text.size(), kVersionTextBytes);
    // Back off continuation bytes so that no character is split.
    while (end > 0 && end < text.size() && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// Returns how far the text reaches from the baseline's x, or 0 without drawing if the UTF-8 is
// invalid or no font is found. Size is used as given, while scale applies to the tab stops.
double drawTextLine(platform::gfx::Context& ctx, std::string_view utf8, Point baseline, double size, Color color,
                    std::optional<double> maxWidth, double scale)
{
    const std::optional<std::u16string> units = platform::base::utf16FromUtf8(utf8);
    platform::text::TextAttributes attributes{defaultFont(size), color};
    if (!units || !attributes.font)
        return 0;
    // Pieces between tabs, each from the next tab stop.
    double x = 0;
    size_t start = 0;
    while (start <= units->size()) {
        const size_t tab = units->find(u'\t', start);
        const size_t end = tab == std::u16string::npos ? units->size() : tab;
        std::u16string piece = units->substr(start, end - start);
        std::optional<platform::text::Line> line = layOut(piece, attributes);
        if (maxWidth && x + widthOf(line) > *maxWidth) {
            // The first piece to pass maxWidth is cut and ends the line, dropping later pieces. A
            // tab may already have carried x past the limit, hence the floor of 0 for the room
            // left.
            line = layOut(cutAtTail(piece, attributes, std::max(0.0, *maxWidth - x)), attributes);
            if (line) {
                ctx.setTextMatrix(platform::gfx::AffineTransform::translation(baseline.x + x, baseline.y));
                line->draw(ctx);
            }
            return x + widthOf(line);
        }
        if (line) {
            ctx.setTextMatrix(platform::gfx::AffineTransform::translation(baseline.x + x, baseline.y));
            line->draw(ctx);
        }
        x += widthOf(line);
        if (tab == std::u16string::npos)
            break;
        const double stop = kTabStop * scale;
        // Moves strictly forward: with stops every 28, x = 30 goes to 56, and x = 28 goes to 56 as
        // well.
        x = (std::floor(x / stop) + 1) * stop;
        start = tab + 1;
    }
    return x;
}

Picture makeInformationTextPicture(const InformationTexts& texts, Size scene, double s)
{
    const auto width = static_cast<int64_t>(std::ceil(scene.width));
    const auto height = static_cast<int64_t>(std::ceil(scene.height));
    return makeScenePicture(width, height, [&](platform::gfx::Context& ctx) {
        fillScene(ctx, scene, {0, 0, 0, 0.3});
        const double size = 11 * s;
        const std::shared_ptr<const platform::text::Font> font = defaultFont(size);
        const double ascent = font ? font->ascent() : size;
        // y is the bottom of a line's box: in a scene 200 high at s = 1 the first is 177, the next
        // 160.
        double y = static_cast<float>(scene.height - 6 * s) - 17 * s;
        for (const std::string& line : informationLines(texts)) {
            // The line's box is 14s high; the text hangs from its top.
            drawTextLine(ctx, line, {5 * s, y + 14 * s - ascent}, size, {1, 1, 1, 1}, scene.width - 10 * s, s);
            y -= 17 * s;
        }
    });
}

Picture makeVersionPicture(const VersionTexts& texts, Size scene, double s)
{
    const auto width = static_cast<int64_t>(std::ceil(scene.width));
    const auto height = static_cast<int64_t>(std::ceil(scene.height));
    return makeScenePicture(width, height, [&](platform::gfx::Context& ctx) {
        fillScene(ctx, scene, {1, 1, 1, 1});
        const Color darkGrey{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};
        int k = 1;
        for (const std::string& line : versionLines(texts)) {
            // No width limit, so long values are not cut. The first baseline, at k = 1, lies 60 *
            // s under the top.
            drawTextLine(ctx, line, {20 * s, scene.height - 44 * s - 16 * s * k}, 12 * s, darkGrey, std::nullopt, s);
            ++k;
        }
    });
}

Picture makePhotoPicture(std::span<const uint8_t> rgb, int64_t width, int64_t height, Size scene)
{
    if (width < 1 || height < 1 || width > kMaxScenePictureSide || height > kMaxScenePictureSide)
        return nullptr;
    const auto rowBytes = static_cast<size_t>(width) * 3;
    // Dividing avoids a product that could overflow, and a part row does not count: 2 x 2 pixels
    // need 12 bytes, and with 11 the division gives 1 row and the data is refused.
    if (rgb.size() / rowBytes < static_cast<size_t>(height))
        return nullptr;
    std::vector<uint8_t> rgbx;
    try {
        rgbx.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Spreads three-byte pixels to four; the fourth byte keeps the 0 from resize, and the RGBX
    // layout carries no alpha.
    for (size_t i = 0, o = 0; o < rgbx.size(); i += 3, o += 4) {
        rgbx[o] = rgb[i];
        rgbx[o + 1] = rgb[i + 1];
        rgbx[o + 2] = rgb[i + 2];
    }
    const Picture sample =
        platform::gfx::Image::fromPixels(rgbx.data(), static_cast<int>(width), static_cast<int>(height),
                                         static_cast<size_t>(width) * 4, platform::gfx::PixelLayout::RGBX);
    if (!sample)
        return nullptr;
    const Rect target{{0, 0}, scene};
    return makeScenePicture(static_cast<int64_t>(std::ceil(scene.width)), static_cast<int64_t>(std::ceil(scene.height)),
                            [&](platform::gfx::Context& ctx) {
                                ctx.drawImage(fitPicture({double(width), double(height)}, target, true), sample);
                            });
}

}  // namespace dialog::preview
