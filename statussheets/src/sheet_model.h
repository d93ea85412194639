#pragma once
// What sets the seventeen status-sheet plug-ins apart besides their item
// layouts: the model family, the gauge form and the sheet's geometry. The
// template generator lays out each template from the same table.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/base/saturate.h"

namespace statussheets {

enum class SheetFamily { A, B, C };

// How a remaining amount becomes a gauge text (none in family C).
enum class GaugeForm { None, SevenStepsA, SevenStepsB, FiveSteps };

// Lengths in sheet units (1/600 inch). The template rectangle's lower-left
// corner lies at (gOffsetX + dx, gOffsetY + dy); sheet y grows downward
// from pageTop.
struct SheetModel {
    int32_t printerID;
    SheetFamily family;
    GaugeForm gauge;
    int16_t pageTop;
    int16_t dx;
    int16_t dy;
    int16_t width;
    int16_t height;
    int16_t footerY;        // the sheet y of the layout's footer line
    const char* modelName;  // the sample model's name, for the template's heading
};

inline constexpr std::array<SheetModel, 17> kSheetModels{{
    {179, SheetFamily::A, GaugeForm::SevenStepsA, 6455, -300, -300, 5320, 7376, 6125, "ZE C7900"},
    {181, SheetFamily::A, GaugeForm::SevenStepsA, 6490, -300, -350, 5320, 7376, 6083, "ZE C5100"},
    {189, SheetFamily::A, GaugeForm::SevenStepsA, 6730, -400, -250, 5320, 7376, 6083, "ZE C8900"},
    {183, SheetFamily::A, GaugeForm::SevenStepsA, 6730, -300, -250, 5320, 7376, 6275, "ZE C5300"},
    {167, SheetFamily::B, GaugeForm::FiveSteps, 6520, -300, -300, 5320, 7376, 6191, "ZE C3500"},
    {165, SheetFamily::B, GaugeForm::FiveSteps, 6430, -300, -400, 5320, 7376, 6191, "ZE C3000"},
    {178, SheetFamily::B, GaugeForm::SevenStepsB, 6620, -220, -300, 5080, 7136, 6100, "ZE M3800"},
    {186, SheetFamily::B, GaugeForm::FiveSteps, 6630, -150, -300, 5080, 7136, 6100, "ZE M3100"},
    {196, SheetFamily::B, GaugeForm::SevenStepsB, 6620, -220, -300, 5080, 7136, 6100, "ZE M4600"},
    {169, SheetFamily::B, GaugeForm::FiveSteps, 6625, -220, -300, 5080, 7136, 6100, "ZE M2900"},
    {160, SheetFamily::B, GaugeForm::FiveSteps, 6508, -300, -300, 5320, 7376, 6191, "ZE C2000"},
    {170, SheetFamily::B, GaugeForm::FiveSteps, 6650, -200, -250, 5080, 7136, 6108, "ZE M2000"},
    {388, SheetFamily::C, GaugeForm::None, 6740, -60, 0, 4840, 6896, 6058, "ZE M1800"},
    {384, SheetFamily::C, GaugeForm::None, 6525, -200, -200, 5080, 7136, 6083, "ZE M1400"},
    {387, SheetFamily::C, GaugeForm::None, 6535, -60, 10, 4840, 6896, 5666, "ZE M1700"},
    {385, SheetFamily::C, GaugeForm::None, 6420, -200, -300, 5080, 7136, 5833, "ZE M1500"},
    {386, SheetFamily::C, GaugeForm::None, 6420, -200, -400, 5080, 7136, 5933, "ZE M1600"},
}};

// The part of a sheet that every paper shows in sheet coordinates: the
// template rectangle reaches past the paper, so the templates draw inside
// this.
inline constexpr int16_t kSheetShownLeft = 40;
inline constexpr int16_t kSheetShownRight = 4700;
inline constexpr int16_t kSheetShownTop = 450;
inline constexpr int16_t kSheetShownBottom = 6320;

inline constexpr int kNoSheetModel = -1;

// The row's index of a printer ID; kNoSheetModel for an ID without a plug-in.
constexpr int sheetModelIndex(int32_t printerID)
{
    for (size_t i = 0; i < kSheetModels.size(); ++i) {
        if (kSheetModels[i].printerID == printerID) {
            return static_cast<int>(i);
        }
    }
    return kNoSheetModel;
}

// The row of a printer ID; nullptr for an ID without a plug-in.
constexpr const SheetModel* findSheetModel(int32_t printerID)
{
    const int index = sheetModelIndex(printerID);
    return index == kNoSheetModel ? nullptr : &kSheetModels[static_cast<size_t>(index)];
}

// The row of a plug-in, checked when the layout is compiled.
template <int32_t PrinterID>
constexpr const SheetModel& sheetModel()
{
    static_assert(sheetModelIndex(PrinterID) != kNoSheetModel, "no status sheet for this printer ID");
    return kSheetModels[static_cast<size_t>(sheetModelIndex(PrinterID))];
}

// Sheet coordinates are 16-bit: wider values stop at the range's ends.
constexpr int16_t clampToSheet(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}
inline int16_t truncToSheet(double value)
{
    return clampToSheet(platform::base::truncSaturated(value));
}

// The plug-in's own row; its layout source defines it.
const SheetModel& thisSheet();

}  // namespace statussheets
