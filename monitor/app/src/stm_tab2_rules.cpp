// The consumables tab's rules that need no view.

#include "monitor/app/stm_tab2_rules.h"

#include "platform/ui/text_cut.h"

namespace statora {

namespace {

std::string numbered(std::string_view prefix, int number)
{
    return std::string(prefix) + std::to_string(number);
}

}  // namespace

// Model 1 is colour on any printer, and model 0 follows the printer. Model 3 gives false here
// although it shows colour bars, so callers that count bars test for it separately.
bool stm_IsColourPrinting(int16_t colourModel, bool colourPrinter)
{
    return colourModel == 1 || (colourModel == 0 && colourPrinter);
}

// Works out names, icons and bars together so that they agree for a colour model. Black takes
// number 1 of the chosen prefix and the colours take 2 to 4; model 3, for instance, uses
// "STRN_145_1" to "STRN_145_4".
STM_TonerLook stm_TonerLook(int16_t colourModel, bool colourPrinter, bool s04Support, bool tonerColorMark)
{
    const std::string_view markPrefix = tonerColorMark ? "STRN_146_" : "STRN_144_";
    const std::string_view prefix = colourModel == 3 ? std::string_view("STRN_145_") : markPrefix;
    const bool colour = stm_IsColourPrinting(colourModel, colourPrinter);

    STM_TonerLook look;
    look.blackNameKey = numbered(prefix, 1);
    // For a monochrome look the colour name keys stay empty, and the view sets no name for an
    // empty key. Model 2 without s04Support is not monochrome: its colour names are given but
    // grey.
    const bool monochrome = (colourModel == 0 && !colourPrinter) || (colourModel == 2 && s04Support);
    if (!monochrome) {
        for (int i = 0; i < 3; ++i) {
            look.colourNameKeys[static_cast<size_t>(i)] = numbered(prefix, i + 2);
        }
        look.colourNamesGrey = colourModel == 2;
    }
    if (colourModel == 3) {
        look.colourIcons = {"TonerK", "TonerK", "TonerK"};
        look.colourBarImages = {"Black", "Black", "Black"};
    } else if (colour) {
        look.colourIcons = {"TonerC", "TonerM", "TonerY"};
        look.colourBarImages = {"Cyan", "Magenta", "Yellow"};
    } else {
        // The bar images stay empty here, which tells the view to keep the images its bars have.
        look.colourIcons = {"icon_none", "icon_none", "icon_none"};
    }
    look.colourBarsShown = colourModel == 3 || colour;
    look.colourLevels = look.colourBarsShown;
    return look;
}

// Only -1 under the guard hides the bar and greys the name. Without the guard a level of -1 passes
// through unchanged as the percentage.
STM_LevelLook stm_SupplyLevelLook(int16_t level, bool nonGenuineGuard)
{
    if (nonGenuineGuard && level == -1) {
        return {.barHidden = true, .nameGrey = true, .percent = 0};
    }
    return {.barHidden = false, .nameGrey = false, .percent = level};
}

// The optional tray (6) shares the tray's pictures. Source 7 has a grey name that does not follow
// the "_gray" ending, so it is spelled out. An unknown source gives two empty names.
STM_SourcePictures stm_SourcePictures(int16_t source)
{
    if (source == 0 || source == 6) {
        return {"Tray", "Tray_gray"};
    }
    if (source == 7) {
        return {"MPcst", "mp_caset_gray"};
    }
    if (source >= 1 && source <= 5) {
        const std::string name = numbered("cst", source);
        return {name, name + "_gray"};
    }
    return {};
}

// Directions 1 and 2 give kind 0 the landscape mark and kind 1 the portrait mark; directions 3 and
// 4 swap them. An empty key means that no mark is added to the size.
std::string stm_PaperDirectionMarkKey(int16_t mode, int32_t outputDirection, int16_t kind)
{
    if (mode == 0 || (kind != 0 && kind != 1)) {
        return {};
    }
    static constexpr std::string_view kPort = "P_DIRECTION_PORT";
    static constexpr std::string_view kLand = "P_DIRECTION_LAND";
    if (outputDirection == 1 || outputDirection == 2) {
        return std::string(kind == 0 ? kLand : kPort);
    }
    if (outputDirection == 3 || outputDirection == 4) {
        return std::string(kind == 0 ? kPort : kLand);
    }
    return {};
}

int32_t stm_PaperSizeNumber(int16_t sizeCode, int16_t hostBaseKind)
{
    if (sizeCode >= 0) {
        return sizeCode;
    }
    if (hostBaseKind == 1) {
        return sizeCode == -1 ? 2 : 1;
    }
    // Below zero, -1 becomes 1 and other codes are moved up by 128, so -2 becomes 126. Kind 1
    // above has its own two answers instead: 2 for -1 and 1 for the rest.
    return sizeCode == -1 ? 1 : sizeCode + 128;
}

std::string stm_CheckandModifyStringWidth(std::string_view text, double width,
                                          const std::function<double(std::string_view)>& measure)
{
    static constexpr double kMargin = 6;
    // The margin comes off the width first: a field 106 wide holds text of up to 100.
    return platform::ui::cutToWidth(text, width - kMargin, measure);
}

// Row 0 serves both the tray and source 7. The tray wins, and source 7 gets the row only in the
// new arrangement. An empty name means that the row has no source to picture.
std::string stm_SourceRowIcon(const STM_SourceModel& model, int16_t row)
{
    const auto has = [&](int16_t source) { return model.has[static_cast<size_t>(source)]; };
    if (row == 6) {
        return model.newArrangement && has(6) ? "Tray" : "";
    }
    if (row == 0) {
        if (has(0)) {
            return "Tray";
        }
        return model.newArrangement && has(7) ? "MPcst" : "";
    }
    if (row >= 1 && row <= 5 && has(row)) {
        return numbered("cst", row);
    }
    return {};
}

// Follows the same presence rules as stm_SourceRowIcon, so the two must change together. Row 6
// differs from the others in not looking at barsDisplayed.
bool stm_SourceRowBarHidden(const STM_SourceModel& model, int16_t row)
{
    const auto has = [&](int16_t source) { return model.has[static_cast<size_t>(source)]; };
    if (row == 6) {
        return !model.newArrangement || !has(6);
    }
    if (row == 0) {
        const bool present = has(0) || (model.newArrangement && has(7));
        return !present || !model.barsDisplayed;
    }
    return row < 1 || row > 5 || !has(row) || !model.barsDisplayed;
}

// Row 0 gives index 2 and row 5 gives 7. Row 6 gives -1, as it has no name to look up.
int32_t stm_SourceNameIndex(int16_t row)
{
    return row >= 0 && row <= 5 ? row + 2 : -1;
}

std::vector<int16_t> stm_RefreshSources(const STM_SourceModel& model)
{
    std::vector<int16_t> sources;
    if (!model.newArrangement) {
        // In the old arrangement the tray is listed without asking whether it is there, as the
        // cassettes are below. The view's bar and text steps test for presence themselves.
        sources.push_back(0);
    } else {
        if (model.has[6]) {
            sources.push_back(6);
        }
        if (model.has[0]) {
            // The tray and source 7 share a row, so at most one of them is listed; with both, the
            // second would overwrite the first.
            sources.push_back(0);
        } else if (model.has[7]) {
            sources.push_back(7);
        }
    }
    for (int16_t cassette = 1; cassette <= 5; ++cassette) {
        sources.push_back(cassette);
    }
    return sources;
}

// Pairs the source whose row changes with the source the evaluator is asked about. In the new
// arrangement a grey source is left out, so its grey icon is not replaced by a blinking picture.
std::vector<STM_BlinkSource> stm_BlinkSources(const STM_SourceModel& model, const std::array<bool, 8>& grey)
{
    const auto shown = [&](int16_t source) {
        const auto i = static_cast<size_t>(source);
        return model.has[i] && (!model.newArrangement || !grey[i]);
    };
    std::vector<STM_BlinkSource> sources;
    if (model.newArrangement) {
        // The evaluator has no picture of its own for the optional tray.
        if (shown(6)) {
            sources.push_back({6, 0});
        }
        if (shown(0)) {
            sources.push_back({0, 0});
        } else if (shown(7)) {
            sources.push_back({7, 7});
        }
    } else {
        sources.push_back({0, 0});
    }
    for (int16_t cassette = 1; cassette <= 5; ++cassette) {
        if (shown(cassette)) {
            sources.push_back({cassette, cassette});
        }
    }
    return sources;
}

}  // namespace statora
