#pragma once
// TabrixAccess: what the printer model can do, from its two capability
// records. The plain getters come from one table (tabrix_getters.h); the
// values derived from several fields, the menus and the paper areas are
// written out below.
//
// Lists hold their values at elements 1 to count. Every list getter reads
// at most the table's capacity and never past its array, and the paper-area
// table at most its 50 entries, whatever counts a record holds.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modeltables/tabrix.h"
#include "platform/cf/value.h"
#include "platform/gfx/geometry.h"
#include "quorbel_model_export.h"

namespace dialog::model {

// Printer kind codes (getPrinerKind).
enum PrinterKind : uint16_t {
    kKindOther = 0,
    kKindColor = 1,
    kKindMonochrome = 2,
    kKindColorHostBased = 3,
    kKindMonochromeHostBased = 4,
    kKindColorS04 = 5,
    kKindMonochromeS04 = 6,
};

class TabrixAccess {
public:
    struct NextRelease {
        void operator()(_TabrixEnvironmentNext* next) const noexcept;
    };
    using NextRecord = std::unique_ptr<_TabrixEnvironmentNext, NextRelease>;

    // initWithParam: loads both records of the printer ID; null when either
    // cannot be had (no model data, another record version).
    static std::unique_ptr<TabrixAccess> initWithParam(int32_t printerID);
    // Over records already loaded (neither may be null); derives the kind
    // and place codes.
    TabrixAccess(std::unique_ptr<_TabrixEnvironment> depend, NextRecord dependNext);
    TabrixAccess(const TabrixAccess&) = delete;
    TabrixAccess& operator=(const TabrixAccess&) = delete;

    const _TabrixEnvironment& getDependEnv() const { return *depend_; }
    const _TabrixEnvironmentNext& getDependEnvNext() const { return *dependNext_; }

    void setPrinterID(int32_t printerID) { depend_->mPrinterID = printerID; }
    bool isPrinterID(int32_t printerID) const { return getPrinterID() == printerID; }
    void setChangeColorMonoMode(bool on) { changeColorMonoMode_ = on; }
    bool isChangeColorMonoMode() const { return changeColorMonoMode_; }
    void setFeederOptMPTrayMode(bool on) { optMPTrayMode_ = on; }
    void setColorPrinter(uint8_t color) { depend_->mColorPrinter = color; }

    // The generated getters.
#define TABRIX_FIELD(getter, record, key, result) result getter() const;
#define TABRIX_COUNT(getter, record, listKey, countField, result) result getter() const;
#define TABRIX_BIT(getter, record, key, bit) bool getter() const;
#define TABRIX_TEXT(getter, key) std::optional<std::string> getter() const;
#define TABRIX_RECORD(getter, record, key, type) type getter() const;
#define TABRIX_LIST(getter, record, key, countField, capacity) std::vector<std::string> getter() const;
#include "modeltables/tabrix_getters.h"

    // Derived values.
    uint16_t getPrinerKind() const
    {
        return kind_;
    }
    uint16_t getPrinerPlace() const
    {
        return place_;
    }
    bool getColorPrinter() const;
    bool getQWDSupport() const;
    bool isFeedingIsControlledList() const;
    bool isResolutionDefaultPrinter() const;
    bool isWebSmoothingMode() const;
    bool isLineClearDiapray() const;
    bool isFeederOptMPTray() const;
    bool isFeederManualPaperSupport() const;
    // Always false: only getIsColorTuningResetMode reads the model's flag.
    bool getIsColorSyncTuningResetMode() const
    {
        return false;
    }
    // 1 (bit 0 or 3 of the trust-mark mode), 2 (bit 1) or 0.
    int16_t getSecurityMode() const;
    // The first paper source 2, 20, 21 or 22 (or 18 with the optional MP
    // tray); 0 when none.
    uint16_t getFeederTrayNo() const;
    // The last paper source; 7 when there is none.
    int64_t getLastFeederCasset() const;
    int16_t getPrinterResolutionDefault(int32_t color) const;

    // Print modes "2" (driver page), "3" (printer page), "4" (bitmap).
    std::vector<std::string> getPrintingModeList(bool color) const;
    int16_t getPrintingModeDefault(bool color) const;
    bool isPrintModeSupport(bool color) const;
    std::vector<std::string> getPresetModeList(bool color) const;
    std::vector<std::string> getPresetColorList() const;

    std::vector<std::string> getOutputPaperDirectionMenuList() const;
    int64_t getOutputDirectionCount() const;
    int64_t getOutputDirectionMenuDefault() const;
    int64_t getOutputDirectionMenuSecond() const;
    std::vector<std::string> getOutputDirectionStringList() const;
    // "19", "18", "15": sizes that cannot be stapled.
    std::vector<std::string> getNotStaplePaperSize() const;
    // The default dot correction of a resolution code; none for other codes.
    std::optional<std::string> getDotCorrectionDefaultListWithResolution(int64_t resolution) const;

    // Paper areas.
    std::optional<std::string> getPageSizeName(int64_t paperCode) const;
    platform::gfx::Rect getPageSizeRect(int16_t paperCode) const;
    // One dictionary per used entry: "PageRect", "PaperRect" (rectangle
    // texts), "PaperCode", "PaperDirection" (decimal) and "PaperName".
    platform::cf::Array getAllPaperSizeList() const;

private:
    // The used entries of the paper-area table.
    size_t paperAreaCount() const;

    std::unique_ptr<_TabrixEnvironment> depend_;
    NextRecord dependNext_;
    uint16_t kind_ = 0;
    uint16_t place_ = 0;
    bool changeColorMonoMode_ = false;
    bool optMPTrayMode_ = false;
};

}  // namespace dialog::model

extern "C" {
// The position (1 to count) of the first of list[1..count] equal to the
// value; 0 when none is.
QUORBEL_EXPORT int16_t getIndexValueFromList(const int32_t* list, int32_t count, int32_t value);
// Whether the value is among list[1..count].
QUORBEL_EXPORT uint8_t isValueFromList(int32_t value, const int32_t* list, int32_t count);
}
