// Places of the consumables page's items in its y-up coordinates.

#include "monitor/app/stm_tab2_layout.h"

#include <cmath>

namespace statora {

namespace {

using platform::gfx::Point;
using platform::gfx::Rect;

// Moves the rectangle by the whole points of a displacement.
void moveBy(Rect& rect, Point from, Point to)
{
    // Truncation is toward zero: a shift of 2.7 moves by 2 and one of -2.7 by -2.
    rect.origin.x += std::trunc(to.x - from.x);
    rect.origin.y += std::trunc(to.y - from.y);
}

// The row's three origins, the icon placed and the others following it.
struct RowPlace {
    Point icon, bar, text;
    // The page's y axis points up, so a lower row has a smaller y.
    RowPlace lowered(double by) const { return {{icon.x, icon.y - by}, {bar.x, bar.y - by}, {text.x, text.y - by}}; }
};

}  // namespace

// The old frames serve as input: the bars and texts keep their offsets from the icons of slot 6
// and of black. Those offsets must be intact when this is called.
void stm_ChangeViewToOnePageRect(STM_Tab2Frames& f, bool optionalTray)
{
    f.view = Rect::make(0, 0, 490, 280);
    f.paperBox = Rect::make(9, 14, 167, 249);
    f.tonerBox = Rect::make(177, 61, 151, 202);
    f.photoBox = Rect::make(329, 61, 151, 202);

    // Paper column: the first row from the optional tray's items.
    const double paperTop = f.paperBox.size.height - 17;
    const Point iconFrom = f.sourceIcon[6].origin;
    const Point iconTo{16, paperTop - (f.sourceIcon[6].size.height + 21)};
    Rect bar = f.sourceBar[6];
    Rect text = f.sourceText[6];
    moveBy(bar, iconFrom, iconTo);
    moveBy(text, iconFrom, iconTo);
    const RowPlace first{iconTo, bar.origin, text.origin};
    // Spreads the rows so that the last bar ends no lower than y 22. With the first bar at 172 the
    // step is 150 / 5 = 30, or 25 when the optional tray adds a sixth gap.
    const double step = std::trunc((bar.origin.y - 22) / (optionalTray ? 6 : 5));

    const double barHeight = f.sourceBar[6].size.height;
    const double textHeight = f.sourceText[6].size.height;
    const auto place = [&](size_t row, const RowPlace& at) {
        f.sourceIcon[row].origin = at.icon;
        f.sourceBar[row] = Rect::make(at.bar.x, at.bar.y, 100, barHeight);
        f.sourceText[row] = Rect::make(at.text.x, at.text.y, 106, textHeight);
    };
    RowPlace tray = first;
    // The optional tray takes the top place and pushes the others down one step. Without it slot 6
    // keeps its old frames.
    if (optionalTray) {
        place(6, first);
        tray = first.lowered(step);
    }
    place(0, tray);
    for (size_t cassette = 1; cassette <= 5; ++cassette) {
        place(cassette, tray.lowered(step * static_cast<double>(cassette)));
    }

    // Toner rows from black; the photoconductor rows take the same places
    // in their own box.
    const double tonerTop = f.tonerBox.size.height - 17;
    const Point blackFrom = f.tonerIcon[0].origin;
    const Point blackTo{14, tonerTop - (f.tonerIcon[0].size.height + 16)};
    f.tonerIcon[0].origin = blackTo;
    // Needs blackFrom, saved before the icon moved; measured from the new origin the shift would
    // be zero.
    moveBy(f.tonerBar[0], blackFrom, blackTo);
    moveBy(f.tonerName[0], blackFrom, blackTo);
    // Four rows have three gaps. With a bar 20 high this is (185 - 47 - 22) / 3, cut from 38.67 to
    // 38.
    const double tonerStep = std::trunc((tonerTop - (f.tonerBar[0].size.height + 27) - 22) / 3);
    const RowPlace black{f.tonerIcon[0].origin, f.tonerBar[0].origin, f.tonerName[0].origin};
    for (size_t colour = 0; colour < 4; ++colour) {
        const RowPlace at = black.lowered(tonerStep * static_cast<double>(colour));
        f.tonerIcon[colour].origin = f.photoIcon[colour].origin = at.icon;
        // Only origins are shared; the photoconductor items keep their own sizes.
        f.tonerBar[colour].origin = f.photoBar[colour].origin = at.bar;
        f.tonerName[colour].origin = f.photoName[colour].origin = at.text;
    }

    const Point wasteFrom = f.wasteIcon.origin;
    // Works out to x 9 + 167 + 17 = 193, just right of the paper box.
    const Point wasteTo{f.paperBox.origin.x + f.paperBox.size.width + 17, 25};
    f.wasteIcon.origin = wasteTo;
    moveBy(f.wasteName, wasteFrom, wasteTo);
}

// Gives the strip directly above the bar, as wide as the bar and 12 high.
Rect stm_NameLine(const Rect& bar)
{
    constexpr double kLineHeight = 12;
    return Rect::make(bar.origin.x, bar.origin.y + bar.size.height, bar.size.width, kLineHeight);
}

void stm_MoveAndStretchItems(Rect& frame, double distance, double width)
{
    frame.origin.x += distance;
    frame.size.width = width;
}

// Places slots 0 to 4 between cassette 5, which must already be in position, and the loaded
// default. Slot 6 is not touched.
void stm_SetCassetteDisplayPosition(STM_Tab2Frames& f, const STM_OptionalTrayDefaults& defaults, bool newArrangement,
                                    bool optionalTray)
{
    if (newArrangement && optionalTray) {
        return;
    }
    const auto spread = [](std::array<Rect, 7>& items, const Rect& loaded) {
        const Point five = items[5].origin;
        const double step = std::trunc((loaded.origin.y - five.y) / 5);
        for (size_t cassette = 1; cassette <= 4; ++cassette) {
            // With cassette 5 at y 22 and the default at 172 the step is 30, so cassettes 4 to 1
            // land at 52, 82, 112 and 142.
            items[cassette].origin = {five.x, five.y + static_cast<double>(5 - cassette) * step};
        }
        items[0].origin = loaded.origin;
    };
    spread(f.sourceBar, defaults.bar);
    spread(f.sourceIcon, defaults.icon);
    spread(f.sourceText, defaults.text);
}

}  // namespace statora
