#pragma once
// UserParams: the user's settings of one job, settled from the model's
// defaults, the PPD's installable defaults, the ticket keys, the Klxpage
// options and a validation against the model.

#include <cstdint>
#include <cstring>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_ppd.h"
#include "modeltables/tabrix.h"

namespace filter::params {

struct SecuFloatRect {
    float x, y, width, height;
};
struct SecuFloatPoint {
    float x, y;
};

// The tiling security-information area behind the record. A tiling text
// stamp (stamp type 8) fills its stamp half from the job's options; the
// rest stays zero.
struct SecurityInfoArea {
    SecuFloatRect trustMarkPaperRect, previewPaperRect, stampTextRect;
    char fontName[64];
    float trustMarkFontSize;
    uint16_t trustMarkStyle;
    int32_t systemEncoding, stampSystemEncoding;
    float trustMarkAngle, trustMarkAlpha, stampAlpha;
    int16_t trustMarkColor;
    float trustMarkStrBlank;
    SecuFloatPoint trustMovePoint, stampMovePoint;
    uint8_t trustMarkOrderChange;
    uint16_t trustStringCount, trustMarkNo[3];
    char trustMarkName[3][264];
    uint16_t stampStringCount, stampMarkNo[3];
    char stampMarkName[3][264];
};
static_assert(sizeof(SecurityInfoArea) <= 1800);

class UserParams {
public:
    // Builds the settings (copies is the filter's copies argument, 0 when
    // absent). ppd gives the queue's PPD for the installable defaults; an
    // empty source skips them. env is borrowed for construction only.
    UserParams(DependEnvParams* env, int copies, const char* queueName, const PpdSource& ppd = schedulerPpdSource());

    const _VP4Param& record() const { return vp_; }
    _VP4Param& record() { return vp_; }

    int getCopies() const { return vp_.print.copies; }
    int getDrawingMode() const { return vp_.printCommon.drawingMode; }
    void setDrawingMode(int v) { vp_.printCommon.drawingMode = static_cast<int16_t>(v); }
    int getPrintingMode() const { return vp_.printCommon.printingMode; }
    int getPrintModeMono() const { return vp_.printCommon.printModeMono; }
    int getOrientation() const { return vp_.pageSetup.orientation; }
    bool isRotate180() const { return vp_.pageSetup.rotate180 != 0; }
    void setIsRotate180(bool v) { vp_.pageSetup.rotate180 = v ? 1 : 0; }
    bool isColor() const { return vp_.printCommon.colorMode != 0; }
    bool isBothside() const { return vp_.printCommon.bothside != 0; }
    bool isStore() const { return vp_.printCommon.store != 0; }
    void setStore(bool v) { vp_.printCommon.store = v ? 1 : 0; }
    int getSeparateMode() const { return vp_.printCommon.outputDirection; }
    void setSeparateMode(int v) { vp_.printCommon.outputDirection = static_cast<int16_t>(v); }
    int getLayoutPage() const { return vp_.layout.layoutPage; }
    bool isTrustMark() const { return vp_.layout.security.isTrustMark != 0; }
    void setTrustMark(bool v) { vp_.layout.security.isTrustMark = v ? 1 : 0; }
    int getHalfimageAdjust() const { return vp_.halftoneParam.HTImageAdjust; }
    int getPGIimageAdjust() const { return vp_.pgiParam.PGIImageAdjust; }
    bool isPrintHeader() const { return vp_.layout.printHeader != 0; }
    void setPaperType(int v) { vp_.printCommon.paperType = static_cast<int16_t>(v); }
    // The six header and footer items in record order.
    int headerItem(int i) const;

    void setLayoutOrientation(uint8_t landscape, uint8_t rotate);
    bool IsBookletPrint(const DependEnvParams* env) const;
    static bool IsSeparatePaperCode(const DependEnvParams* env, int paperCode);

    // Image-adjust conversion: 0 when *value was set, kNoImageAdjust from
    // getMonoImageAdjust for drawing mode 3.
    static int32_t getImageAdjustConvert(uint8_t settingMode, int16_t kind, int16_t drawingMode, int16_t* value);
    static int32_t getMonoImageAdjust(int16_t drawingMode, int16_t kind, int16_t* value);

    // The seven "DEBUG" lines.
    void debugVP4ParamInfo() const;

    // The multi-level dot correction: the field's low byte.
    uint8_t getDotCorrectionMulti() const { return static_cast<uint8_t>(vp_.printSetting.dotCorrectionMulti); }
    // A new stamp-mark path, cut to the field.
    void setStampMarkFileName(const char* name);

    // The tiling security-information area (only a tiling text stamp fills it).
    const SecurityInfoArea& securityInfo() const { return secuInfo_; }
    SecurityInfoArea& securityInfo() { return secuInfo_; }

private:
    void setVP4ParamDefault(DependEnvParams* env);
    void getInstallableOptionFromPPD(const char* queueName, const PpdSource& ppd);
    void setVP4Param(DependEnvParams* env);
    void setVP4ParamFromDict(DependEnvParams* env);
    void readKeywords(DependEnvParams* env, bool ticketPass);
    void readStampSecurityInfo();
    void validateUserParamRecord(DependEnvParams* env);
    void adjustImages(DependEnvParams* env);
    void forceTintBlock(const DependEnvParams* env);

    _VP4Param vp_;
    int numOptions_ = 0;
    cups_option_s* options_ = nullptr;
    SecurityInfoArea secuInfo_{};
};

}  // namespace filter::params
