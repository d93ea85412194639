#pragma once
// PDEStampMarkInfo: the first-generation stamp marks of one printer model
// (preset watermarks, the user-name and computer-name stamps, and up to 32
// user stamps), the current stamp, and the rectangles that tie the preview
// to the printed page. Below OS 10.7 the stamps live in the user's
// StampInfo.plist under the model's name; from 10.7 in the queue's ticket
// information under "StampMark", which the per-queue store hands in and
// takes back.
//
// Stamps are dictionaries of texts keyed by their decimal number. Stored
// stamps are outside input (every user who prints to a queue writes its
// ticket information), so loading keeps only what the stamps could hold:
// text values, names and file URLs that fit their fields, stamp texts cut
// to their field on a character boundary, finite rectangles, numbers 0 to
// 32767, and file URLs inside the users' stamp picture folders or the
// mark resources.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/mark_models.h"
#include "platform/cf/value.h"
#include "platform/gfx/geometry.h"

namespace dialog::preview {

class MarkResources;

// One stamp: key to text.
using StampDict = std::map<std::string, std::string, std::less<>>;

// Stamp types.
enum StampType : int32_t {
    kStampNone = 0,
    kStampPreset = 1,
    kStampName = 2,
    kStampUserText = 3,
    kStampUserPDF = 4,
    kStampUserPNG = 5,
    kStampUserJPEG = 6,
    kStampUserTextFile = 7,
};

// What the loaders answer when nothing usable was stored.
constexpr int32_t kNoStoredStamps = -1;
// User stamps are numbered from here; presets stay at or below 30.
inline constexpr int32_t kFirstUserStamp = 31;

class PDEStampMarkInfo final : public model::PDEStampMarkInfo {
public:
    // initWithPDEStampMarkInfo:stampInfo: the model of the printer model's
    // name with the stamps stored for it: below 10.7 from the user's
    // preference file, from 10.7 from stampInfo (the ticket information's
    // "StampMark" entry, or null).
    PDEStampMarkInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo);
    ~PDEStampMarkInfo() override;
    PDEStampMarkInfo(const PDEStampMarkInfo&) = delete;
    PDEStampMarkInfo& operator=(const PDEStampMarkInfo&) = delete;

    // Set-up; the model is ready once the first four are set.
    void setOverseasFlag(bool overseas) override;
    void setPaperRect(const platform::gfx::Rect& rect) override;
    void setEncoding(uint32_t encoding) override;
    void set72dpiPaperRect(const platform::gfx::Rect& rect) override;
    void setPreviewRect(const platform::gfx::Rect& rect);
    int32_t getStatus() const override { return iStatus ? 1 : 0; }
    uint64_t getEncoding() const { return iEncoding; }
    platform::gfx::Rect getPaperRect() const { return iPaperDefRect; }
    platform::gfx::Rect getPreviewRect() const { return iPreviewRect; }
    platform::gfx::Rect get72dpiPaperRect() const { return i72dpiPaperRect; }

    // Makes the listed stamps that do not exist yet, each with the name at
    // its index (names may be null); nothing before the model is ready.
    void createStampInfo(const std::vector<std::string>& numbers, const std::vector<std::string>* names,
                         bool isColor) override;
    // Remakes the presets whose watermark file changed, and the two name
    // stamps; nothing before the model is ready.
    void updateStampInfo(bool isColor) override;

    // Loading and storing: 0, or kNoStoredStamps.
    int32_t getStampmarkPref();
    int32_t getStampmarkPref2(const platform::cf::Value* stampInfo);
    void setStampmarkPref() const;
    // Below 10.7 stores the stamps and answers none; from 10.7 a copy of
    // them for the ticket information.
    std::optional<platform::cf::Value> saveStampInfo() override;

    // Whole stamps.
    void setStampmarkDict(StampDict stamp, std::string_view number);
    // None when the number is not listed.
    std::optional<StampDict> getStampmarkDict(std::string_view number) const;
    std::optional<StampDict> getCurrentStampmarkDict() const;
    std::optional<std::string> getStampmarkValue(std::string_view number, std::string_view key) const override;
    std::vector<std::string> getDataAllKeyList() const;
    // Listed numbers from 31 up whose stamps are not deleted, in order.
    std::vector<std::string> getDataUserKeyList() const override;
    size_t getUserStampDataDictCount() const;

    // Making stamps.
    void createDefaultStampmarkInfo(int32_t number, StampDict& stamp, bool isColor) const;
    static void createUserAndComputerStampmarkInfo(int32_t number, const std::optional<std::string>& name,
                                                   StampDict& stamp);
    void createPresetStampmarkInfo(int32_t number, const std::optional<std::string>& name, StampDict& stamp) const;
    static void createUserStampmarkInfo(StampDict& stamp);
    void createNewStampmarkInfo(int32_t number, const std::optional<std::string>& name, bool isColor);

    // The current stamp.
    void setCurrentStampmarkNo(std::string_view number) override;
    std::optional<std::string> getCurrentStampmarkNo() const override { return iStampNo; }
    bool setCurrentStampmarkDictForKey(std::string_view value, std::string_view key);
    // "" without a current stamp, none when it lacks the key. Rectangles
    // come back as rectangle text; "previewPaperRect" with its y (flag
    // set) or its x cleared.
    std::optional<std::string> getCurrentStampmarkDictForKey(std::string_view key, bool isPrortrait) const;
    void deleteCurrentStampInfo() override;
    platform::gfx::Rect getStampRectToStampOrgRect(const platform::gfx::Rect& rect) const override;
    // 360 minus the current stamp's angle.
    float getAngle() const;
    int32_t getCurrentPaperSize(bool isY) const;
    bool setCurrentPaperSize(bool isY, int32_t size);

    // Per-key accessors of the current stamp; setters answer whether the
    // value was stored.
    bool setCurrentStampmarkforStampName(std::string_view value) override;
    bool setCurrentStampmarkforTextStamp(std::string_view value) override;
    bool setCurrentStampmarkforFileName(std::string_view value) override;
    bool setCurrentStampmarkforAngle(std::string_view value) override;
    bool setCurrentStampmarkforDensity(std::string_view value) override;
    bool setCurrentStampmarkforColor(std::string_view value) override;
    bool setCurrentStampmarkforStampType(std::string_view value) override;
    bool setCurrentStampmarkforFontName(std::string_view value) override;
    bool setCurrentStampmarkforFontSize(std::string_view value);
    bool setCurrentStampmarkforStyleBold(std::string_view value) override;
    bool setCurrentStampmarkforStyleItalic(std::string_view value) override;
    bool setCurrentStampmarkforStyleUnderLine(std::string_view value) override;
    bool setCurrentStampmarkforStyleSquare(std::string_view value) override;
    bool setCurrentStampmarkforStyleCircle(std::string_view value) override;
    std::optional<std::string> getCurrentStampmarkforStampName() const override;
    std::optional<std::string> getCurrentStampmarkforTextStamp() const override;
    std::optional<std::string> getCurrentStampmarkforFileName() const override;
    std::optional<std::string> getCurrentStampmarkforAngle() const override;
    std::optional<std::string> getCurrentStampmarkforDensity() const override;
    std::optional<std::string> getCurrentStampmarkforColor() const override;
    std::optional<std::string> getCurrentStampmarkforStampType() const override;
    std::optional<std::string> getCurrentStampmarkforFontName() const override;
    std::optional<std::string> getCurrentStampmarkforFontSize() const override;
    std::optional<std::string> getCurrentStampmarkforStyleBold() const override;
    std::optional<std::string> getCurrentStampmarkforStyleItalic() const override;
    std::optional<std::string> getCurrentStampmarkforStyleUnderLine() const override;
    std::optional<std::string> getCurrentStampmarkforStyleSquare() const override;
    std::optional<std::string> getCurrentStampmarkforStyleCircle() const override;

    // Rectangles of the current stamp.
    void setCurrentStampmarkforStampRect(const platform::gfx::Rect& rect) override;
    platform::gfx::Rect getCurrentStampmarkforStampRect() const;
    void setCurrentStampmarkforStampOrgRect(const platform::gfx::Rect& rect) override;
    platform::gfx::Rect getCurrentStampmarkforStampOrgRect() const override;
    void setCurrentStampmarkforPaperRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getCurrentStampmarkforPaperRect(bool isPrortrait) const;

    // Numbers and names.
    bool checkStampmaekNo(std::string_view number) const;
    // Whether another stamp, not deleted, has exactly this name.
    bool checkStampmarkName(std::string_view name) const override;
    // The next free user number; "" when 32 user stamps exist or the
    // numbers are used up.
    std::string getNextUserStampmarkNo() const override;
    std::string getNextUserStampmarkName(std::string_view base) const override;
    // (0, 0) and the picture's size; a zero size when it cannot be read.
    static platform::gfx::Rect getStampmarkRect(const std::string& path);

private:
    bool isReady() const;
    // The mark code of a stamp number for the resource library.
    int32_t markCode(int32_t number) const;

    uint16_t initMode = 0;
    std::string iStampNo;
    std::map<std::string, StampDict, std::less<>> iDataDictTemp;
    std::vector<std::string> iStampNoArray;
    bool iStatus = true;
    bool isOverseas = false;
    platform::gfx::Rect iPaperDefRect{};
    platform::gfx::Rect i72dpiPaperRect{};
    platform::gfx::Rect iPreviewRect{};
    uint64_t iEncoding = 4;
    std::string iPrefFileName;
    std::unique_ptr<MarkResources> iResources;
};

}  // namespace dialog::preview
