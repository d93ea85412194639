#pragma once
// The consumables tab's decisions that need no view: how the colour toners
// are shown for a colour model, the level a bar shows, the pictures of a
// paper source, the paper direction mark, the paper size number and the
// shortening of a text to its field.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace statora {

// How cyan, magenta and yellow (and black's name) are shown.
struct STM_TonerLook {
    std::string blackNameKey;                   // always set
    std::array<std::string, 3> colourNameKeys;  // empty: the names are left as they are
    bool colourNamesGrey = false;
    std::array<std::string, 3> colourIcons;
    bool colourBarsShown = false;
    std::array<std::string, 3> colourBarImages;  // empty: the bars keep their image
    bool colourLevels = false;                   // levels shown and icons blinking
};

// The record's colour model against the model: colour printer, the S04
// host-based command set, toner colour marks.
STM_TonerLook stm_TonerLook(int16_t colourModel, bool colourPrinter, bool s04Support, bool tonerColorMark);

// Whether the colour toners print: colour model 1, or 0 on a colour printer.
bool stm_IsColourPrinting(int16_t colourModel, bool colourPrinter);

// What a toner or photoconductor bar and its name show for a level.
struct STM_LevelLook {
    bool barHidden = false;
    bool nameGrey = false;
    int16_t percent = 0;
};
// With the non-genuine supply guard, -1 hides the bar and greys the name.
STM_LevelLook stm_SupplyLevelLook(int16_t level, bool nonGenuineGuard);

// The pictures of a paper source's icon (sources 0 to 7); empty for others.
struct STM_SourcePictures {
    std::string normal;
    std::string grey;
};
STM_SourcePictures stm_SourcePictures(int16_t source);

// The key of the direction mark ("P_DIRECTION_PORT", "P_DIRECTION_LAND")
// for a source's direction mode and kind and the model's output paper
// direction; empty for none.
std::string stm_PaperDirectionMarkKey(int16_t mode, int32_t outputDirection, int16_t kind);

// The number after "STRN_135_" for a size code; 0 for size code 0, which
// names no size (its key falls back as an unknown one does).
// hostBaseKind is the model's host-based kind (0: page language).
int32_t stm_PaperSizeNumber(int16_t sizeCode, int16_t hostBaseKind);

// Shortens a text that is wider than width - 6 points: characters go from
// the end until the rest is narrower than width - 6 less the width of
// "...", which is then appended. measure gives a text's width in points.
std::string stm_CheckandModifyStringWidth(std::string_view text, double width,
                                          const std::function<double(std::string_view)>& measure);

// What the paper-source rows depend on: the sources the model has (0 to
// 7), the newer arrangement of the multi-purpose tray and whether the
// model shows source bars at all.
struct STM_SourceModel {
    std::array<bool, 8> has{};
    bool newArrangement = false;
    bool barsDisplayed = true;
};

// Rows are named by a source: 6 the optional tray, 0 the tray row (which
// also shows source 7), 1 to 5 the cassettes.

// The picture a row gets at set-up; empty leaves the icon as it is.
std::string stm_SourceRowIcon(const STM_SourceModel& model, int16_t row);
// Whether a row's bar is hidden at set-up.
bool stm_SourceRowBarHidden(const STM_SourceModel& model, int16_t row);
// The paper-source-list index of a row's name (-1 for the optional tray).
int32_t stm_SourceNameIndex(int16_t row);
// The sources a refresh goes through, in order.
std::vector<int16_t> stm_RefreshSources(const STM_SourceModel& model);

// A source icon that blinks: the row's source and the source the
// evaluator is asked about.
struct STM_BlinkSource {
    int16_t source;
    int16_t asked;
};
// grey holds the grey flags of the sources 0 to 7.
std::vector<STM_BlinkSource> stm_BlinkSources(const STM_SourceModel& model, const std::array<bool, 8>& grey);

}  // namespace statora
