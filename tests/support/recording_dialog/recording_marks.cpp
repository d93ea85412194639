// The recording mark models: one line per call, saves from the record.

#include "test_support/recording_marks.h"

#include <algorithm>
#include <sstream>

namespace test_support {

namespace {

using platform::gfx::Rect;
using Text = std::optional<std::string>;

// Supplies fake stamp and tiling mark models that share one record with the test. A factory method
// notes its arguments there and hands the same record to the model it makes. Setters, saves and
// other actions then add a line to the common call list, so the order of calls across both models
// is kept. Getters log nothing and mostly answer from what the record holds. The stamp model
// writes its string settings back to the record, while the tiling model keeps its target itself
// and uses it as a lookup key.
std::string rectText(const Rect& r)
{
    std::ostringstream out;
    // Default stream formatting drops trailing zeros and shows a floating-point value with at most
    // six significant digits, so a page at the origin reads {0,0,595,842}.
    out << "{" << r.origin.x << "," << r.origin.y << "," << r.size.width << "," << r.size.height << "}";
    return out.str();
}

std::string listText(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (const std::string& item : items) {
        // The text starts as the lone bracket, so a length above 1 means that something already
        // follows it and a comma is due: a and b give [a,b], and an empty list gives [].
        text += (text.size() > 1 ? "," : "") + item;
    }
    return text + "]";
}

std::string optionalText(const std::optional<std::string>& text)
{
    // The marker keeps an absent text apart from an empty one in the log.
    return text.value_or("(none)");
}

// Stores a value in place of the caller's pointer, so the record can be read after the argument is
// gone. Null becomes an absent value.
std::optional<platform::cf::Value> copyOf(const platform::cf::Value* value)
{
    return value != nullptr ? std::optional<platform::cf::Value>(*value) : std::nullopt;
}

// Logging base of both models. They inherit it privately, the default for a class, so log() and
// the record stay out of their public interface.
class Recorder {
protected:
    Recorder(std::shared_ptr<MarkModelRecord> record, std::string model)
        : record_(std::move(record)), model_(std::move(model))
    {}

    // The model name in front tells the two models' lines apart in the one list, as in "stamp
    // updateStampInfo 1". The method can be const because it changes the record pointed to, not
    // the pointer.
    void log(const std::string& line) const { record_->calls.push_back(model_ + " " + line); }

    // Shared ownership: the record lives at least as long as a model that writes to it.
    std::shared_ptr<MarkModelRecord> record_;

private:
    std::string model_;
};

// The string setters go through set() and the matching getters through current(), with the same
// suffix as key, so a value set here can be read back. Rectangles do not work this way: setting
// one is only logged, and the getter returns what the record holds.
class RecordingStampMarkInfo final : public dialog::model::PDEStampMarkInfo, Recorder {
public:
    explicit RecordingStampMarkInfo(std::shared_ptr<MarkModelRecord> record) : Recorder(std::move(record), "stamp") {}

    std::optional<platform::cf::Value> saveStampInfo() override
    {
        log("saveStampInfo");
        // The result is what the record holds at this moment; earlier setter calls do not shape
        // it.
        return record_->savedStamp;
    }
    // std::to_string promotes the bool to int, so flags appear in the log as 1 or 0.
    void setOverseasFlag(bool overseas) override { log("setOverseasFlag " + std::to_string(overseas)); }
    void setPaperRect(const Rect& rect) override { log("setPaperRect " + rectText(rect)); }
    void set72dpiPaperRect(const Rect& rect) override { log("set72dpiPaperRect " + rectText(rect)); }
    void setEncoding(uint32_t encoding) override { log("setEncoding " + std::to_string(encoding)); }
    // Both models answer with this one status, so changing it in the record affects them together.
    int32_t getStatus() const override { return record_->status; }
    void createStampInfo(const std::vector<std::string>& numbers, const std::vector<std::string>* names,
                         bool isColor) override
    {
        // A null names pointer is logged as (none) and an empty list as [], so the two cases stay
        // distinct.
        log("createStampInfo " + listText(numbers) + " " + (names != nullptr ? listText(*names) : "(none)") + " " +
            std::to_string(isColor));
    }
    void updateStampInfo(bool isColor) override { log("updateStampInfo " + std::to_string(isColor)); }
    void setCurrentStampmarkNo(std::string_view number) override
    {
        log("setCurrentStampmarkNo " + std::string(number));
    }
    // setCurrentStampmarkNo only logs, so this does not follow it; the answer is the entry "No" in
    // the record's currentStamp.
    Text getCurrentStampmarkNo() const override { return current("No"); }
    Rect getCurrentStampmarkforStampOrgRect() const override { return record_->stampOrgRect; }
    void setCurrentStampmarkforStampOrgRect(const Rect& rect) override
    {
        log("setCurrentStampmarkforStampOrgRect " + rectText(rect));
    }
    void setCurrentStampmarkforStampRect(const Rect& rect) override
    {
        log("setCurrentStampmarkforStampRect " + rectText(rect));
    }
    // The conversion changes nothing, so a rectangle that went through it can be compared with the
    // one passed in.
    Rect getStampRectToStampOrgRect(const Rect& rect) const override { return rect; }
    Text getCurrentStampmarkforColor() const override { return current("forColor"); }
    Text getCurrentStampmarkforDensity() const override { return current("forDensity"); }
    Text getCurrentStampmarkforAngle() const override { return current("forAngle"); }
    Text getCurrentStampmarkforStampType() const override { return current("forStampType"); }
    Text getCurrentStampmarkforStyleBold() const override { return current("forStyleBold"); }
    Text getCurrentStampmarkforStyleItalic() const override { return current("forStyleItalic"); }
    Text getCurrentStampmarkforStyleUnderLine() const override { return current("forStyleUnderLine"); }
    Text getCurrentStampmarkforStyleSquare() const override { return current("forStyleSquare"); }
    Text getCurrentStampmarkforStyleCircle() const override { return current("forStyleCircle"); }
    Text getCurrentStampmarkforFontSize() const override { return current("forFontSize"); }
    Text getCurrentStampmarkforStampName() const override { return current("forStampName"); }
    Text getCurrentStampmarkforTextStamp() const override { return current("forTextStamp"); }
    Text getCurrentStampmarkforFontName() const override { return current("forFontName"); }
    Text getCurrentStampmarkforFileName() const override { return current("forFileName"); }
    bool setCurrentStampmarkforStampName(std::string_view value) override { return set("forStampName", value); }
    bool setCurrentStampmarkforTextStamp(std::string_view value) override { return set("forTextStamp", value); }
    bool setCurrentStampmarkforFileName(std::string_view value) override { return set("forFileName", value); }
    bool setCurrentStampmarkforAngle(std::string_view value) override { return set("forAngle", value); }
    bool setCurrentStampmarkforDensity(std::string_view value) override { return set("forDensity", value); }
    bool setCurrentStampmarkforColor(std::string_view value) override { return set("forColor", value); }
    bool setCurrentStampmarkforStampType(std::string_view value) override { return set("forStampType", value); }
    bool setCurrentStampmarkforFontName(std::string_view value) override { return set("forFontName", value); }
    bool setCurrentStampmarkforStyleBold(std::string_view value) override { return set("forStyleBold", value); }
    bool setCurrentStampmarkforStyleItalic(std::string_view value) override { return set("forStyleItalic", value); }
    bool setCurrentStampmarkforStyleUnderLine(std::string_view value) override
    {
        return set("forStyleUnderLine", value);
    }
    bool setCurrentStampmarkforStyleSquare(std::string_view value) override { return set("forStyleSquare", value); }
    bool setCurrentStampmarkforStyleCircle(std::string_view value) override { return set("forStyleCircle", value); }
    Text getStampmarkValue(std::string_view number, std::string_view key) const override
    {
        // The key is number and key joined by one space: number 5 and key Name look up "5 Name".
        // An unknown pair gives no value.
        const auto found = record_->stamps.find(std::string(number) + " " + std::string(key));
        return found != record_->stamps.end() ? Text(found->second) : std::nullopt;
    }
    std::vector<std::string> getDataUserKeyList() const override { return record_->userStamps; }
    // Only logged: currentStamp, stamps and userStamps keep their entries, so later getters still
    // answer as before.
    void deleteCurrentStampInfo() override { log("deleteCurrentStampInfo"); }
    bool checkStampmarkName(std::string_view name) const override
    {
        // True only for an exact, case-sensitive match with a listed name.
        return std::find(record_->stampNames.begin(), record_->stampNames.end(), name) != record_->stampNames.end();
    }
    std::string getNextUserStampmarkNo() const override { return record_->nextUserStamp; }
    // The base name comes back as given and is not compared with stampNames.
    std::string getNextUserStampmarkName(std::string_view base) const override { return std::string(base); }

private:
    // Writes the log line and then stores the value under the getter's suffix, replacing an
    // earlier one. Setting forAngle to 45 logs "stamp setCurrentStampmarkforAngle 45", and
    // getCurrentStampmarkforAngle returns 45 from then on. The result is true for whatever value
    // is given, so a caller's failure path is not reached through this model.
    bool set(std::string_view getter, std::string_view value)
    {
        log("setCurrentStampmark" + std::string(getter) + " " + std::string(value));
        record_->currentStamp.insert_or_assign(std::string(getter), std::string(value));
        return true;
    }
    Text current(std::string_view getter) const
    {
        // Searching by string_view needs a map with transparent lookup, since a view does not
        // convert to std::string by itself. A key that was never set or filled gives no value, not
        // an empty text.
        const auto found = record_->currentStamp.find(getter);
        return found != record_->currentStamp.end() ? Text(found->second) : std::nullopt;
    }
};

// The current target selects both the saved value and the current record, so setCurrentTarget has
// to come before the calls that depend on it. Until then the lookups use an empty key.
class RecordingTilingSecurityInfo final : public dialog::model::PDETilingSecurityInfo, Recorder {
public:
    explicit RecordingTilingSecurityInfo(std::shared_ptr<MarkModelRecord> record)
        : Recorder(std::move(record), "tiling")
    {}

    std::optional<platform::cf::Value> saveSecurityInfo() override
    {
        log("saveSecurityInfo");
        // Saving depends on the target: with targets A and B in the record, the same call returns
        // A's or B's value according to the last setCurrentTarget. A target without an entry plays
        // a save that yields nothing.
        const auto found = record_->savedTargets.find(target_.value_or(""));
        return found != record_->savedTargets.end() ? std::optional<platform::cf::Value>(found->second) : std::nullopt;
    }
    void setCurrentTarget(std::string_view target) override
    {
        log("setCurrentTarget " + std::string(target));
        // Kept as an owned string, because the view may refer to text that ends with the call.
        target_ = std::string(target);
    }
    Text getCurrentTarget() const override { return target_; }
    void setOverseasFlag(bool overseas) override { log("setOverseasFlag " + std::to_string(overseas)); }
    void setPaperRect(const Rect& rect) override { log("setPaperRect " + rectText(rect)); }
    void setEncoding(uint32_t encoding) override { log("setEncoding " + std::to_string(encoding)); }
    void set72dpiPageRect(const Rect& rect) override { log("set72dpiPageRect " + rectText(rect)); }
    void setJobName(std::optional<std::string_view> name) override
    {
        // The view is turned into an owned string first, as optionalText takes an optional
        // std::string. A missing name is logged as (none).
        log("setJobName " + optionalText(name ? std::optional<std::string>(std::string(*name)) : std::nullopt));
    }
    void setDensity(int32_t minimum, int32_t maximum, int32_t defaultDensity) override
    {
        log("setDensity " + std::to_string(minimum) + " " + std::to_string(maximum) + " " +
            std::to_string(defaultDensity));
    }
    void setMarkSize(int32_t minimum, int32_t maximum) override
    {
        log("setMarkSize " + std::to_string(minimum) + " " + std::to_string(maximum));
    }
    int32_t getStatus() const override { return record_->status; }
    void createSecurityInfo(const dialog::model::SecurityInfoDefaults& d) override
    {
        // The values carry no labels, so their position alone tells them apart. Absent ones print
        // (none), which keeps the later ones in place.
        log("createSecurityInfo " + listText(d.numbers) + " " + listText(d.names) + " " + optionalText(d.betweenLine) +
            " " + optionalText(d.copyResult) + " " + optionalText(d.deisity) + " " + optionalText(d.pattern) + " " +
            listText(d.angles) + " " + optionalText(d.size) + " " + optionalText(d.position) + " " + d.type + " " +
            std::to_string(d.isColor));
    }
    bool setCurrentMarkNo(std::optional<std::string_view> number) override
    {
        log("setCurrentMarkNo " +
            optionalText(number ? std::optional<std::string>(std::string(*number)) : std::nullopt));
        // No number is accepted, which agrees with getCurrentMarkNo reporting no current mark.
        return false;
    }
    Text getCurrentMarkNo() const override { return std::nullopt; }
    // The target's current record, when it is the mark of the number.
    _TilingSecurityInfo* getTilingSecurityInfo(std::string_view number) override
    {
        _TilingSecurityInfo* current = getCurrentTilingSecurityInfo();
        // The comparison is between decimal texts, so mark 7 matches "7" but not "07".
        return current != nullptr && std::to_string(current->markNo) == number ? current : nullptr;
    }
    _TilingSecurityInfo* getCurrentTilingSecurityInfo() override
    {
        const auto found = record_->currentRecords.find(target_.value_or(""));
        // The pointer is the one held in the record and no ownership passes. A caller that writes
        // through it changes the test's own object.
        return found != record_->currentRecords.end() ? found->second : nullptr;
    }
    Rect getMarkRectToMarkOrgRect(const Rect& rect) const override { return rect; }
    Text getCurrentStampmarkforMarkName() const override { return std::nullopt; }
    bool addCurrentStampmarkforTextStamp(std::string_view text, std::string_view number, int32_t index) override
    {
        log("addCurrentStampmarkforTextStamp " + std::string(text) + " " + std::string(number) + " " +
            std::to_string(index));
        return false;
    }
    // A default rectangle, whatever was passed to the setter below, which only logs.
    Rect getCurrentStampmarkforPreviewPaperRect() const override { return {}; }
    void setCurrentStampmarkforPreviewPaperRect(const Rect& rect) override
    {
        log("setCurrentStampmarkforPreviewPaperRect " + rectText(rect));
    }
    // These two rectangles come from the record and do not follow setPaperRect or
    // set72dpiPageRect.
    Rect getPaperRect() const override { return record_->paperRect; }
    Rect get72dpiPageRect() const override { return record_->pageRect72; }
    void resetFrameRect() override { log("resetFrameRect"); }

private:
    Text target_;
};

}  // namespace

// The arguments are noted before the model exists. A later call to either factory method
// overwrites printerName and stampInfo, so the record shows the latest call, while the call list
// keeps them all. trustInfo is left as it was.
std::unique_ptr<dialog::model::PDEStampMarkInfo>
RecordingMarkModels::initWithPDEStampMarkInfo(std::optional<std::string_view> printerName,
                                              const platform::cf::Value* stampInfo) const
{
    record_->calls.push_back("stamp initWithPDEStampMarkInfo");
    record_->printerName = printerName ? std::optional<std::string>(std::string(*printerName)) : std::nullopt;
    record_->stampInfo = copyOf(stampInfo);
    return std::make_unique<RecordingStampMarkInfo>(record_);
}

std::unique_ptr<dialog::model::PDETilingSecurityInfo>
RecordingMarkModels::initWithTilingSecurityInfo(std::optional<std::string_view> printerName,
                                                const platform::cf::Value* stampInfo,
                                                const platform::cf::Value* trustInfo) const
{
    record_->calls.push_back("tiling initWithTilingSecurityInfo");
    // An owned copy, since the record outlives the view; no printer name stays distinct from an
    // empty one.
    record_->printerName = printerName ? std::optional<std::string>(std::string(*printerName)) : std::nullopt;
    record_->stampInfo = copyOf(stampInfo);
    // Set only by this factory method, so it still holds the last tiling arguments after a stamp
    // model is made.
    record_->trustInfo = copyOf(trustInfo);
    return std::make_unique<RecordingTilingSecurityInfo>(record_);
}

}  // namespace test_support
