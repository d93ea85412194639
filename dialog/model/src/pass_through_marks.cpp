// The pass-through mark models: no marks of their own, and the stored
// state handed back as it came, so that a dialog run keeps a queue's marks
// until the mark subsystems take over.

#include "dialog/model/mark_models.h"
#include "dialog/model/ticket_info_era.h"

namespace dialog::model {

namespace {

using platform::gfx::Rect;
using Text = std::optional<std::string>;

// Compared exactly, letter case included, with the target last set on the tiling model.
constexpr std::string_view kTintBlockTarget = "TintBlock";

// The stored dictionary as the model answers it: from 10.7 a copy, before
// 10.7 none (the model's own preference file is left as it is).
std::optional<platform::cf::Value> keptFrom(const platform::cf::Value* stored)
{
    // A null pointer, a value of another type and an older ticket era all give the same answer,
    // none, so the save methods have nothing to hand back in those cases.
    if (stored == nullptr || !stored->is(platform::cf::Type::Dict) || !ticketInfoEra()) {
        return std::nullopt;
    }
    return *stored;
}

// The stored dictionary is taken once, at construction, and nothing done to the object afterwards
// changes it. Setters without a result do nothing, those with one return false, and the getters
// for the current mark report that there is none. Whatever sequence of edits a dialog makes,
// saveStampInfo therefore returns what the constructor kept.
class PassThroughStampMarkInfo final : public PDEStampMarkInfo {
public:
    // The pointer is read during construction and not stored, so the caller's value need not
    // outlive this call. Null is accepted and leaves nothing to save.
    explicit PassThroughStampMarkInfo(const platform::cf::Value* stampInfo) : stampInfo_(keptFrom(stampInfo)) {}

    // Returns a copy of the member and leaves it in place, so repeated saves give the same result.
    std::optional<platform::cf::Value> saveStampInfo() override { return stampInfo_; }
    void setOverseasFlag(bool) override {}
    void setPaperRect(const Rect&) override {}
    void set72dpiPaperRect(const Rect&) override {}
    void setEncoding(uint32_t) override {}
    int32_t getStatus() const override { return 0; }
    void createStampInfo(const std::vector<std::string>&, const std::vector<std::string>*, bool) override {}
    void updateStampInfo(bool) override {}
    void setCurrentStampmarkNo(std::string_view) override {}
    Text getCurrentStampmarkNo() const override { return std::nullopt; }
    Rect getCurrentStampmarkforStampOrgRect() const override { return {}; }
    void setCurrentStampmarkforStampOrgRect(const Rect&) override {}
    void setCurrentStampmarkforStampRect(const Rect&) override {}
    Rect getStampRectToStampOrgRect(const Rect&) const override { return {}; }
    Text getCurrentStampmarkforColor() const override { return std::nullopt; }
    Text getCurrentStampmarkforDensity() const override { return std::nullopt; }
    Text getCurrentStampmarkforAngle() const override { return std::nullopt; }
    Text getCurrentStampmarkforStampType() const override { return std::nullopt; }
    Text getCurrentStampmarkforStyleBold() const override { return std::nullopt; }
    Text getCurrentStampmarkforStyleItalic() const override { return std::nullopt; }
    Text getCurrentStampmarkforStyleUnderLine() const override { return std::nullopt; }
    Text getCurrentStampmarkforStyleSquare() const override { return std::nullopt; }
    Text getCurrentStampmarkforStyleCircle() const override { return std::nullopt; }
    Text getCurrentStampmarkforFontSize() const override { return std::nullopt; }
    Text getCurrentStampmarkforStampName() const override { return std::nullopt; }
    Text getCurrentStampmarkforTextStamp() const override { return std::nullopt; }
    Text getCurrentStampmarkforFontName() const override { return std::nullopt; }
    Text getCurrentStampmarkforFileName() const override { return std::nullopt; }
    // False tells the caller that the value was not taken; the setters below answer in the same
    // way for any input.
    bool setCurrentStampmarkforStampName(std::string_view) override { return false; }
    bool setCurrentStampmarkforTextStamp(std::string_view) override { return false; }
    bool setCurrentStampmarkforFileName(std::string_view) override { return false; }
    bool setCurrentStampmarkforAngle(std::string_view) override { return false; }
    bool setCurrentStampmarkforDensity(std::string_view) override { return false; }
    bool setCurrentStampmarkforColor(std::string_view) override { return false; }
    bool setCurrentStampmarkforStampType(std::string_view) override { return false; }
    bool setCurrentStampmarkforFontName(std::string_view) override { return false; }
    bool setCurrentStampmarkforStyleBold(std::string_view) override { return false; }
    bool setCurrentStampmarkforStyleItalic(std::string_view) override { return false; }
    bool setCurrentStampmarkforStyleUnderLine(std::string_view) override { return false; }
    bool setCurrentStampmarkforStyleSquare(std::string_view) override { return false; }
    bool setCurrentStampmarkforStyleCircle(std::string_view) override { return false; }
    Text getStampmarkValue(std::string_view, std::string_view) const override { return std::nullopt; }
    std::vector<std::string> getDataUserKeyList() const override { return {}; }
    void deleteCurrentStampInfo() override {}
    // With no marks held, no name is ever found, so each name is reported as not present.
    bool checkStampmarkName(std::string_view) const override { return false; }
    std::string getNextUserStampmarkNo() const override { return {}; }
    // The base name comes back unchanged with no number added: "Stamp" stays "Stamp". The matching
    // number above is an empty text.
    std::string getNextUserStampmarkName(std::string_view base) const override { return std::string(base); }

private:
    std::optional<platform::cf::Value> stampInfo_;
};

// Holds two stored dictionaries, and the current target decides which one a save returns. Unlike
// the stamp model it does remember some of what it is told: the target and the two rectangles can
// be read back. Marks, densities and sizes are ignored, and neither dictionary is altered.
class PassThroughTilingSecurityInfo final : public PDETilingSecurityInfo {
public:
    // The two dictionaries are filtered separately, so one can be kept while the other is absent.
    PassThroughTilingSecurityInfo(const platform::cf::Value* stampInfo, const platform::cf::Value* trustInfo)
        : stampInfo_(keptFrom(stampInfo)), trustInfo_(keptFrom(trustInfo))
    {}

    std::optional<platform::cf::Value> saveSecurityInfo() override
    {
        // Set the target before saving. "TintBlock" gives the trust dictionary; any other text
        // gives the stamp dictionary, and so does a target that was never set, because an empty
        // optional never equals a string. To get both dictionaries, save twice with the target
        // changed in between.
        return target_ == kTintBlockTarget ? trustInfo_ : stampInfo_;
    }
    // The text is copied into a string of its own, because the view may refer to memory that ends
    // with the call.
    void setCurrentTarget(std::string_view target) override { target_ = std::string(target); }
    Text getCurrentTarget() const override { return target_; }
    void setOverseasFlag(bool) override {}
    void setPaperRect(const Rect& rect) override { paperRect_ = rect; }
    void setEncoding(uint32_t) override {}
    void set72dpiPageRect(const Rect& rect) override { pageRect_ = rect; }
    void setJobName(std::optional<std::string_view>) override {}
    void setDensity(int32_t, int32_t, int32_t) override {}
    void setMarkSize(int32_t, int32_t) override {}
    int32_t getStatus() const override { return 0; }
    void createSecurityInfo(const SecurityInfoDefaults&) override {}
    bool setCurrentMarkNo(std::optional<std::string_view>) override { return false; }
    Text getCurrentMarkNo() const override { return std::nullopt; }
    // Always null here, as is the current-mark variant below, so code that uses this interface
    // must test the pointer before reading through it.
    _TilingSecurityInfo* getTilingSecurityInfo(std::string_view) override { return nullptr; }
    _TilingSecurityInfo* getCurrentTilingSecurityInfo() override { return nullptr; }
    Rect getMarkRectToMarkOrgRect(const Rect&) const override { return {}; }
    Text getCurrentStampmarkforMarkName() const override { return std::nullopt; }
    bool addCurrentStampmarkforTextStamp(std::string_view, std::string_view, int32_t) override { return false; }
    Rect getCurrentStampmarkforPreviewPaperRect() const override { return {}; }
    void setCurrentStampmarkforPreviewPaperRect(const Rect&) override {}
    // Gives back the rectangle last passed to setPaperRect, or the value-initialised one if none
    // was set. The page rectangle below is kept separately, and setting one does not touch the
    // other.
    Rect getPaperRect() const override { return paperRect_; }
    Rect get72dpiPageRect() const override { return pageRect_; }
    void resetFrameRect() override {}

private:
    std::optional<platform::cf::Value> stampInfo_;
    std::optional<platform::cf::Value> trustInfo_;
    Text target_;
    Rect paperRect_{};
    Rect pageRect_{};
};

// The factory has no state, and both methods ignore their first argument. Each call builds a new
// model that the caller owns through the unique_ptr, so models made from the same dictionaries do
// not share a target or rectangles.
class PassThroughMarkModels final : public MarkModelFactory {
public:
    std::unique_ptr<PDEStampMarkInfo> initWithPDEStampMarkInfo(std::optional<std::string_view>,
                                                               const platform::cf::Value* stampInfo) const override
    {
        return std::make_unique<PassThroughStampMarkInfo>(stampInfo);
    }
    std::unique_ptr<PDETilingSecurityInfo>
    initWithTilingSecurityInfo(std::optional<std::string_view>, const platform::cf::Value* stampInfo,
                               const platform::cf::Value* trustInfo) const override
    {
        return std::make_unique<PassThroughTilingSecurityInfo>(stampInfo, trustInfo);
    }
};

}  // namespace

// The one factory object is built on the first call and lives until the program ends, so callers
// may keep the reference. Sharing it is harmless because its methods are const and it holds no
// data.
const MarkModelFactory& passThroughMarkModels()
{
    static const PassThroughMarkModels models;
    return models;
}

}  // namespace dialog::model
