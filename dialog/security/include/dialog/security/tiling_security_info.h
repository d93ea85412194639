#pragma once
// PDETilingSecurityInfo: the second-generation security marks of one print
// queue, in two targets, "StampMark" (stamp marks) and "TintBlock" (trust
// marks), each a set of marks by number with its listing order, current
// mark, density range and mark-size range. Operations named for the
// current mark act on the current mark of the current target.
//
// Below OS 10.7 each target is stored in the user's StampInfo.plist (stamp
// marks) or TrustInfo.plist (trust marks) under the printer model's name;
// from 10.7 in the queue's ticket information, which the per-queue store
// hands in and takes back. Stored marks are outside input: numbers below 2
// are skipped and each number is listed once; values of the wrong kind read
// as absent; names and file names that do not fit their record fields are
// dropped and security texts are cut to theirs; file URLs outside the
// users' picture folders and the preset watermarks are dropped.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/mark_models.h"
#include "dialog/security/security_info_data.h"
#include "platform/cf/value.h"
#include "platform/gfx/geometry.h"

namespace dialog::preview {
class MarkResources;
}

namespace dialog::security {

constexpr std::string_view kStampMarkTarget = "StampMark";
constexpr std::string_view kTintBlockTarget = "TintBlock";

// Loading below 10.7 found no stored stamp marks.
constexpr int32_t kNoStoredStampMarks = -2;
// Saving below 10.7 had no marks to write, or no key to write them under.
constexpr int32_t kNoMarksToWrite = -1;

class PDETilingSecurityInfo final : public model::PDETilingSecurityInfo {
public:
    // initWithTilingSecurityInfo:stampInfo:trustInfo: the marks stored for
    // the printer model's name (below 10.7) or the ticket information's
    // two dictionaries (from 10.7; either may be null).
    PDETilingSecurityInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo,
                          const platform::cf::Value* trustInfo);
    ~PDETilingSecurityInfo() override;
    PDETilingSecurityInfo(const PDETilingSecurityInfo&) = delete;
    PDETilingSecurityInfo& operator=(const PDETilingSecurityInfo&) = delete;

    int32_t getStatus() const override { return iStatus; }
    // From 10.7 the current target's marks (number to mark dictionary);
    // below 10.7 they are written to the preference file and none is answered.
    std::optional<platform::cf::Value> saveSecurityInfo() override;

    // Set-up; default marks are made only once all seven steps are done.
    void setOverseasFlag(bool overseas) override;
    void setEncoding(uint32_t encoding) override;
    uint64_t getEncoding() const { return iEncoding; }
    // A name that is a value, cut to 32 bytes of the dialog's encoding.
    void setJobName(std::optional<std::string_view> name) override;
    // The first range of a target is kept.
    void setDensity(int32_t minimum, int32_t maximum, int32_t defaultDensity) override;
    void setMarkSize(int32_t minimum, int32_t maximum) override;
    // A paper of another whole size (16-bit, saturated) resets every frame.
    void setPaperRect(const platform::gfx::Rect& rect) override;
    platform::gfx::Rect getPaperRect() const override { return iPaperDefRect; }
    void set72dpiPageRect(const platform::gfx::Rect& rect) override;
    void set72dpiPaperRect(const platform::gfx::Rect& rect) { set72dpiPageRect(rect); }
    platform::gfx::Rect get72dpiPageRect() const override { return i72dpiPaperRect; }
    platform::gfx::Rect get72dpiPaperRect() const { return i72dpiPaperRect; }
    void setPreviewRect(const platform::gfx::Rect& rect) { iPreviewRect = rect; }
    platform::gfx::Rect getPreviewRect() const { return iPreviewRect; }
    void resetFrameRect() override;

    // Targets and the current mark.
    void setCurrentTarget(std::string_view target) override;
    std::optional<std::string> getCurrentTarget() const override { return iTarget; }
    std::string getDefaultMarkNo() const;
    bool setCurrentMarkNo(std::optional<std::string_view> number) override;
    std::optional<std::string> getCurrentMarkNo() const override { return getDefaultMarkNo(); }
    PDESecurityInfoData* securityInfoData(std::string_view target, std::optional<std::string_view> number);
    PDESecurityInfoData* currentSecurityInfoData();
    void deleteCurrentTilingSecurityInfo();
    bool delCurrentMarkNo(std::string_view number);

    // The mark list of the current target.
    void createSecurityInfo(const model::SecurityInfoDefaults& defaults) override;
    std::vector<std::string> getDataAllKeyList() const;
    std::vector<std::string> getDataUserKeyList() const;
    std::string getNextTilingSecurityNo() const;
    std::string getNextTilingSecurityName(std::string_view base) const;
    bool checkTilingSecurityName(std::string_view name) const;
    std::optional<std::string> getMarkNoFromMarkName(std::string_view name) const;
    void setMarkNoInfo(std::string_view number);
    void delMarkNoInfo(std::string_view number);
    void sortMarkNoInfo();

    // Records for drawing; owned by the marks, rebuilt on every call.
    _TilingSecurityInfo* getCurrentTilingSecurityInfo() override;
    _TilingSecurityInfo* tilingSecurityInfoFromTarget(std::string_view target, std::string_view number);
    _TilingSecurityInfo* getTilingSecurityInfo(std::string_view number) override;
    _SecurityStringInfo* getSecurityStringInfo(std::string_view number, size_t index);

    // Security strings of the current mark.
    std::optional<std::string> getCurrentStampmarkforstringCount();
    bool addCurrentStampmarkforTextStamp(std::string_view text, std::string_view number, int32_t index) override;
    bool setCurrentStampmarkforTextStamp(std::optional<std::string_view> text, std::optional<std::string_view> number,
                                         size_t index);
    bool delCurrentStampmarkforTextStamp(size_t index);
    bool setCurrentStampmarkforTextNo(std::string_view number, size_t index);
    std::optional<std::string> getCurrentStampmarkforTextNo(size_t index);
    std::optional<std::string> getCurrentStampmarkforTextStamp(size_t index);
    std::optional<std::string> getCurrentStampmarkforUserStampText(size_t index);

    // Fields of the current mark: setters answer whether there is one;
    // getters give numbers as decimal texts, none without a current mark.
    bool setCurrentStampmarkforFileName(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforFileName();
    std::shared_ptr<const platform::gfx::Image> getCurrentSecurityImage();
    bool setCurrentStampmarkforMarkName(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforMarkName() const override;
    bool setCurrentStampmarkforTilingType(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforTilingType();
    bool setCurrentStampmarkforSecurityType(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforSecurityType();
    bool setCurrentStampmarkforImageStampRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getCurrentStampmarkforImageStampRect();
    void setCurrentStampmarkforPreviewPaperRect(const platform::gfx::Rect& rect) override;
    platform::gfx::Rect getCurrentStampmarkforPreviewPaperRect() const override;
    bool setCurrentStampmarkforAngle(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforAngle();
    // Also sets the mark's maximum density from the target's range.
    bool setCurrentStampmarkforDensity(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforDensity();
    bool setCurrentStampmarkforColor(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforColor();
    bool setCurrentStampmarkforStrBlank(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforStrBlank();
    bool setCurrentStampmarkforMovePoint(const platform::gfx::Point& point);
    platform::gfx::Point getCurrentStampmarkforMovePoint();
    bool setCurrentStampmarkforChangeString(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforChangeString();
    bool setCurrentStampmarkforTrustMarkTileRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getCurrentStampmarkforTrustMarkTileRect();
    bool setCurrentStampmarkforFontName(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforFontName();
    bool setCurrentStampmarkforFontSize(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforFontSize();
    bool setCurrentStampmarkforStyleUnderLine(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforStyleUnderLine();
    bool setCurrentStampmarkforStyleSquare(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforStyleSquare();
    bool setCurrentStampmarkforStyleCircle(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforStyleCircle();
    bool setCurrentStampmarkforPosition(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforPosition();
    bool setCurrentStampmarkforTileSize(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforTileSize();
    bool setCurrentStampmarkforBackPattern(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforBackPattern();
    bool setCurrentStampmarkforCopyResult(std::string_view value);
    bool setCurrentStampmarkforFrameRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getCurrentStampmarkforFrameRect();
    bool setCurrentStampmarkforPaperCenterFrameRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getCurrentStampmarkforPaperCenterFrameRect();
    bool setCurrentStampmarkforSystemEncoding(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforSystemEncoding();
    bool setCurrentStampmarkforFontID(std::string_view value);
    // Bold, italic and the origin rectangle are not kept by these marks.
    bool setCurrentStampmarkforStyleBold(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforStyleBold();
    bool setCurrentStampmarkforStyleItalic(std::string_view value);
    std::optional<std::string> getCurrentStampmarkforStyleItalic();
    bool setCurrentStampmarkforStampOrgRect(const platform::gfx::Rect& rect);
    platform::gfx::Rect getCurrentStampmarkforStampOrgRect();

    // Ranges, alpha and angle.
    uint32_t getDensityMax() const;
    void setDensityMax(std::string_view value);
    std::optional<std::string> getCurrentStampmakforMaxDensity() const;
    std::optional<std::string> getCurrentStampmakforMinDensity() const;
    std::optional<std::string> getCurrentStampmakforMaxMarkSize() const;
    std::optional<std::string> getCurrentStampmakforMinMarkSize() const;
    std::string getCurrentStampmarkforAlpha();
    float getAngle();

    // Geometry: the tile square of a tile size (1 to 3), and a preview
    // mark rectangle in page points.
    static platform::gfx::Rect getTrustMarkTileRect(int16_t tileSize);
    platform::gfx::Rect getMarkRectToMarkOrgRect(const platform::gfx::Rect& rect) const override;

private:
    struct DensityRange {
        uint32_t minimum;
        uint32_t maximum;
        uint32_t defaultDensity;
    };
    struct SizeRange {
        uint32_t minimum;
        uint32_t maximum;
    };
    using TargetDictionary = std::map<std::string, std::unique_ptr<PDESecurityInfoData>, std::less<>>;

    bool isReady() const;
    TargetDictionary& _targetDictionary(std::string_view target);
    TargetDictionary& _currentTargetDictionary();
    const TargetDictionary* currentTargetDictionary() const;
    const DensityRange* currentDensityRange() const;
    void _setCurrentTilingSecurityDict(const platform::cf::Value& stored);
    platform::cf::Value _currentSecurityPrefDict() const;
    int16_t _getSecurityType() const;
    int32_t _loadSecurityPref();
    int32_t _loadSecurityPref2(const platform::cf::Value* stamp, const platform::cf::Value* trust);
    int32_t _writeSecurityPref() const;
    platform::cf::Value _defaultSecurityInfoDict(const model::SecurityInfoDefaults& defaults, size_t index,
                                                 const std::optional<std::string>& systemFont) const;
    std::optional<std::string> _getTemplalteText(int32_t textNo) const;
    float _getAlphaFromDensity(double density) const;
    bool _removeSecurityStringInfoData(std::string_view number, size_t index);
    // Stores a text through the setter into the current mark; false without one.
    bool setCurrentValue(void (PDESecurityInfoData::*setter)(const platform::cf::Value*), std::string_view value);
    // Stored text values kept to their record fields.
    static void boundStoredTexts(PDESecurityInfoData& mark, preview::MarkResources& resources);

    std::string iSMarkNo;
    std::string iTMarkNo;
    std::optional<std::string> iTarget;
    std::optional<std::string> iJobName;
    std::map<std::string, DensityRange, std::less<>> iDensityRangeDict;
    std::map<std::string, SizeRange, std::less<>> iMarkSizeRangeDict;
    std::map<std::string, std::vector<std::string>, std::less<>> iMarkNoInfoDict;
    mutable std::optional<std::string> iIPAddress_String;
    uint64_t iEncoding = 4;
    platform::gfx::Rect i72dpiPaperRect{};
    platform::gfx::Rect iPreviewRect{};
    platform::gfx::Rect iPaperDefRect{};
    std::string iPrinterName;
    uint8_t iStatus = 1;
    std::map<std::string, TargetDictionary, std::less<>> iDataDict;
    uint8_t isOverseas = 0;
    uint16_t initMode = 0;
};

// The dialog's mark models for the per-queue store: this tiled model and
// the first-generation stamp model. Lives as long as the program.
const model::MarkModelFactory& markModels();

}  // namespace dialog::security
