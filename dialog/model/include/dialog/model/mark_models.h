#pragma once
// The per-queue mark models of the dialog, as far as the panel, the
// per-queue store, the hub and the panes use them: the first-generation
// stamp mark model (PDEStampMarkInfo) and the tiled, second-generation
// security model (PDETilingSecurityInfo, targets "StampMark" and
// "TintBlock"). The mark subsystems implement them and hand their factory
// to the per-queue store; until they do, the pass-through models stand in.
//
// Mark numbers and other choices are decimal texts; "none" is nullopt.
// From OS 10.7 a model's state comes from and goes to the queue's ticket
// information as a dictionary; before 10.7 each model keeps its own
// preference file and its save operations answer none.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/mark_records.h"
#include "platform/cf/value.h"
#include "platform/gfx/geometry.h"

namespace dialog::model {

// The first-generation stamp mark model of one queue.
class PDEStampMarkInfo {
public:
    virtual ~PDEStampMarkInfo() = default;

    // Before 10.7 writes the model's preference file and answers none; from
    // 10.7 a copy of the model's stamp dictionary.
    virtual std::optional<platform::cf::Value> saveStampInfo() = 0;

    // Set-up values; createStampInfo and updateStampInfo act only once all
    // four are set.
    virtual void setOverseasFlag(bool overseas) = 0;
    virtual void setPaperRect(const platform::gfx::Rect& rect) = 0;
    virtual void set72dpiPaperRect(const platform::gfx::Rect& rect) = 0;
    virtual void setEncoding(uint32_t encoding) = 0;

    // Non-zero when stored stamp records were loaded for the queue.
    virtual int32_t getStatus() const = 0;
    // A default record for every mark number that has none yet; names (or
    // null) parallel the numbers.
    virtual void createStampInfo(const std::vector<std::string>& numbers, const std::vector<std::string>* names,
                                 bool isColor) = 0;
    // Re-creates the preset marks whose preset file no longer matches.
    virtual void updateStampInfo(bool isColor) = 0;

    // Made current only when a record for it exists.
    virtual void setCurrentStampmarkNo(std::string_view number) = 0;
    virtual std::optional<std::string> getCurrentStampmarkNo() const = 0;
    // The current mark's "stampOrgRect" (the empty rectangle when absent).
    virtual platform::gfx::Rect getCurrentStampmarkforStampOrgRect() const = 0;
    virtual void setCurrentStampmarkforStampOrgRect(const platform::gfx::Rect& rect) = 0;
    virtual void setCurrentStampmarkforStampRect(const platform::gfx::Rect& rect) = 0;
    // The org rectangle of a stamp rectangle on the current paper.
    virtual platform::gfx::Rect getStampRectToStampOrgRect(const platform::gfx::Rect& rect) const = 0;

    // Entries of the current stamp's record as text; none when absent.
    virtual std::optional<std::string> getCurrentStampmarkforColor() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforDensity() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforAngle() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStampType() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStyleBold() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStyleItalic() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStyleUnderLine() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStyleSquare() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStyleCircle() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforFontSize() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforStampName() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforTextStamp() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforFontName() const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforFileName() const = 0;

    // Editing the current stamp; each answers whether the value was stored
    // (false without a current stamp).
    virtual bool setCurrentStampmarkforStampName(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforTextStamp(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforFileName(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforAngle(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforDensity(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforColor(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforStampType(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforFontName(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforStyleBold(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforStyleItalic(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforStyleUnderLine(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforStyleSquare(std::string_view value) = 0;
    virtual bool setCurrentStampmarkforStyleCircle(std::string_view value) = 0;

    // An entry of the stamp of that number, read without making it current;
    // none when the stamp or the entry is missing.
    virtual std::optional<std::string> getStampmarkValue(std::string_view number, std::string_view key) const = 0;
    // The user stamps: numbers from 31 up that are not deleted, in order.
    virtual std::vector<std::string> getDataUserKeyList() const = 0;
    // Marks the current stamp deleted (it keeps its number and files).
    virtual void deleteCurrentStampInfo() = 0;
    // Whether another stamp, not deleted, has exactly this name.
    virtual bool checkStampmarkName(std::string_view name) const = 0;
    // The next free user number; "" when 32 user stamps exist.
    virtual std::string getNextUserStampmarkNo() const = 0;
    // base, or base_1, base_2, ... when a stamp has that name.
    virtual std::string getNextUserStampmarkName(std::string_view base) const = 0;
};

// The defaults createSecurityInfo gives the marks of the current target
// that have no record yet, as the panel takes them from the keyword table.
struct SecurityInfoDefaults {
    std::vector<std::string> numbers;
    std::vector<std::string> names;  // parallel to the numbers
    std::optional<std::string> betweenLine;
    std::optional<std::string> copyResult;
    std::optional<std::string> deisity;
    std::optional<std::string> pattern;
    std::vector<std::string> angles;  // parallel to the numbers
    std::optional<std::string> size;
    std::optional<std::string> position;
    std::string type;
    bool isColor = false;
};

// The tiled security model of one queue, with its targets "StampMark" and
// "TintBlock".
class PDETilingSecurityInfo {
public:
    virtual ~PDETilingSecurityInfo() = default;

    // Before 10.7 writes the model's preference file and answers none; from
    // 10.7 a copy of the current target's dictionary.
    virtual std::optional<platform::cf::Value> saveSecurityInfo() = 0;

    // The target the other operations address; the model keeps the text.
    virtual void setCurrentTarget(std::string_view target) = 0;
    virtual std::optional<std::string> getCurrentTarget() const = 0;

    // Set-up values; createSecurityInfo acts only once all seven are set.
    virtual void setOverseasFlag(bool overseas) = 0;
    virtual void setPaperRect(const platform::gfx::Rect& rect) = 0;
    virtual void setEncoding(uint32_t encoding) = 0;
    virtual void set72dpiPageRect(const platform::gfx::Rect& rect) = 0;
    // An empty or absent name is ignored.
    virtual void setJobName(std::optional<std::string_view> name) = 0;
    virtual void setDensity(int32_t minimum, int32_t maximum, int32_t defaultDensity) = 0;
    virtual void setMarkSize(int32_t minimum, int32_t maximum) = 0;

    // Non-zero when stored records were loaded.
    virtual int32_t getStatus() const = 0;
    virtual void createSecurityInfo(const SecurityInfoDefaults& defaults) = 0;

    // True when the current target has the mark, which becomes current;
    // false, with nothing changed, for none or a mark it lacks.
    virtual bool setCurrentMarkNo(std::optional<std::string_view> number) = 0;
    virtual std::optional<std::string> getCurrentMarkNo() const = 0;
    // Records of the current target, owned by the model and changed in
    // place by callers; null when there is none.
    virtual _TilingSecurityInfo* getTilingSecurityInfo(std::string_view number) = 0;
    virtual _TilingSecurityInfo* getCurrentTilingSecurityInfo() = 0;
    virtual platform::gfx::Rect getMarkRectToMarkOrgRect(const platform::gfx::Rect& rect) const = 0;
    virtual std::optional<std::string> getCurrentStampmarkforMarkName() const = 0;
    // True when a text entry was inserted at the index of the current
    // mark's text list.
    virtual bool addCurrentStampmarkforTextStamp(std::string_view text, std::string_view number, int32_t index) = 0;
    virtual platform::gfx::Rect getCurrentStampmarkforPreviewPaperRect() const = 0;
    virtual void setCurrentStampmarkforPreviewPaperRect(const platform::gfx::Rect& rect) = 0;
    virtual platform::gfx::Rect getPaperRect() const = 0;
    virtual platform::gfx::Rect get72dpiPageRect() const = 0;
    virtual void resetFrameRect() = 0;
};

// Makes a queue's mark models from the stored state the per-queue store
// read (each dictionary null when there is none).
class MarkModelFactory {
public:
    virtual ~MarkModelFactory() = default;
    // initWithPDEStampMarkInfo:stampInfo:
    virtual std::unique_ptr<PDEStampMarkInfo> initWithPDEStampMarkInfo(std::optional<std::string_view> printerName,
                                                                       const platform::cf::Value* stampInfo) const = 0;
    // initWithTilingSecurityInfo:stampInfo:trustInfo:
    virtual std::unique_ptr<PDETilingSecurityInfo>
    initWithTilingSecurityInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo,
                               const platform::cf::Value* trustInfo) const = 0;
};

// The stand-ins until the mark subsystems exist: models without stored
// marks and without a current mark, which answer their save operations
// from 10.7 with the dictionaries they were made with, unchanged (none
// without one), so that a queue's stored marks survive a dialog run. The
// object lives as long as the program.
const MarkModelFactory& passThroughMarkModels();

}  // namespace dialog::model
