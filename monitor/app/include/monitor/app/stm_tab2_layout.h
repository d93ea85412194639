#pragma once
// Where the consumables page's items go: the one-page arrangement for
// models without replacement-parts pages, and the re-spacing of the paper
// rows on the first of the paged tab's pages. Frames are in points in the
// page's and its boxes' coordinates, y growing upwards; the view flips them.

#include <array>

#include "platform/gfx/geometry.h"

namespace statora {

struct STM_Tab2Frames {
    using Rect = platform::gfx::Rect;
    // The page and its boxes; the waste toner's items stand in the page
    // over the ETC box.
    Rect view, paperBox, tonerBox, photoBox, etcBox;
    // Paper rows by source: 0 the tray row, 1 to 5 the cassettes, 6 the
    // optional tray. Icon, bar and size-and-type text; a row's name stands
    // on its bar (stm_NameLine), as no arrangement moves the name fields.
    std::array<Rect, 7> sourceIcon{}, sourceBar{}, sourceText{};
    // Toner and photoconductor rows: black, cyan, magenta, yellow.
    std::array<Rect, 4> tonerIcon{}, tonerBar{}, tonerName{};
    std::array<Rect, 4> photoIcon{}, photoBar{}, photoName{};
    Rect wasteIcon, wasteName;
};

// The line that stands on a bar: the row's name at its start, its percent
// at its end.
platform::gfx::Rect stm_NameLine(const platform::gfx::Rect& bar);

// The optional tray row's frames as the page was loaded.
struct STM_OptionalTrayDefaults {
    platform::gfx::Rect icon, bar, text;
};

// Moves an item's frame right by the distance (left when negative) and
// gives it the width; its y and height stay.
void stm_MoveAndStretchItems(platform::gfx::Rect& frame, double distance, double width);

// Gives the page fixed boxes and places every paper, toner and
// photoconductor row anew.
void stm_ChangeViewToOnePageRect(STM_Tab2Frames& frames, bool optionalTray);

// Spreads the paper rows between the optional tray's loaded place and
// cassette 5; nothing moves in the newer arrangement with the optional tray.
void stm_SetCassetteDisplayPosition(STM_Tab2Frames& frames, const STM_OptionalTrayDefaults& defaults,
                                    bool newArrangement, bool optionalTray);

}  // namespace statora
