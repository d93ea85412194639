// PPGetDefaultVP4Param2: a job's default settings for a model.

#include <cstring>
#include <iterator>
#include <memory>

#include "modeltables/tabrix.h"
#include "platform/core/errors.h"
#include "results.h"

namespace modeltables {

namespace {

// Stands in when the model record gives 0 as its default paper size.
constexpr int16_t kDefaultPaper = 8;

// Lets unique_ptr hand the record back through the function that the header pairs with its
// creation; a plain delete would bypass it.
struct ExtendedRecordRelease {
    void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
};

// A non-zero colour default makes mColorPrinter decide: with colour 3 and plain 2, a value of 1
// gives 3 and any other value gives 2. The fallback to 1 belongs to the other branch alone, where
// the colour default is 0.
int16_t drawingModeDefault(const _TabrixEnvironment& e)
{
    if (e.mResolutionDefaultColor != 0) {
        return static_cast<int16_t>(e.mColorPrinter == 1 ? e.mResolutionDefaultColor : e.mResolutionDefault);
    }
    return static_cast<int16_t>(e.mResolutionDefault != 0 ? e.mResolutionDefault : 1);
}

// 2 draws through a rendering library, 3 in the page language.
int16_t printingModeDefault(const _TabrixEnvironment& e, const _TabrixEnvironmentNext& next)
{
    // One sign is enough: either flag equal to 1, or either page support level other than 0.
    const bool library = next.mS04Printer == 1 || e.mHostbasedPrinter == 1 || e.mDriverPageSupportLevel != 0 ||
                         e.mDriverPageSupportLevelMonochrome != 0;
    return library ? 2 : 3;
}

// The stamp list entry at the default index; an index outside the list
// names no stamp.
int16_t stampMarkDefault(const _TabrixEnvironment& e)
{
    const int16_t index = e.mStampMarkDefault;
    // The bound is the size of the array, not the count of stamps in use, so the read stays inside
    // the record whatever index the model file gave.
    if (index < 0 || static_cast<size_t>(index) >= std::size(e.mStampMarkList)) {
        return 0;
    }
    return static_cast<int16_t>(e.mStampMarkList[index]);
}

// Like the other setters, writes just the fields whose default is not simply zero and relies on
// the caller having cleared the whole block.
void setPageAndPrint(const _TabrixEnvironment& e, _VP4Param& p)
{
    _PageSetupParam& page = p.pageSetup;
    page.paper = e.mDefaultPaperSize != 0 ? static_cast<int16_t>(e.mDefaultPaperSize) : kDefaultPaper;
    page.orientation = 1;
    page.enlarge = 100;

    _PrintParam& print = p.print;
    print.copies = 1;
    print.pageAll = 1;
    print.startPage = 1;
    print.endPage = 9999;
    print.useRecommended = 1;
    print.presetColor = 2;
    print.frontTrayPaperType = 1;
    print.cassette1PaperType = 1;
    print.cassette2PaperType = 1;
    print.cassette3PaperType = 1;
    print.cassette4PaperType = 1;
    print.cassette5PaperType = 1;
    print.startPageCopy = 1;
    print.settingMode = 1;
}

void setPrintCommon(const _TabrixEnvironment& e, const _TabrixEnvironmentNext& next, _VP4Param& p)
{
    _PrintCommonParam& c = p.printCommon;
    c.drawingMode = drawingModeDefault(e);
    c.printModeMono = 2;
    // Zero and negative values both count as no default and give 2.
    c.paperType = next.mPaperTypeDefault > 0 ? static_cast<int16_t>(next.mPaperTypeDefault) : 2;
    c.colorMode = e.mColorPrinter;
    c.densityLevel = 3;
    c.mailBinNo = 1;
    c.feeder = 1;
    c.stacker = 1;
    c.printingMode = printingModeDefault(e, next);
    c.reserveJobMode = 1;
}

void setPrintSetting(const _TabrixEnvironment& e, const _TabrixEnvironmentNext& next, _VP4Param& p)
{
    _PrintSettingParam& s = p.printSetting;
    s.halftone = e.mScreenDefault != 0 ? e.mScreenDefault : 1;
    s.output = 1;
    s.fontSet = -1;
    // The record says what is unsupported or off, the job says what is on, so the sense is turned
    // round here and for autoDiscrim: 0 in the record becomes 1 in the job.
    s.useMXT = e.mMXTUnsupport == 0 ? 1 : 0;
    s.bindingFirstFace = 1;
    s.papers = 1;
    s.skipBlankPage = e.mSkipBlankPageDefault;
    s.autoDiscrim = e.mIsAutoDistinctionOff == 0 ? 1 : 0;
    s.monoPriority = e.mMonochromePriorityDefault == 1 ? 1 : 0;
    // Here 0 means that the model names no form, so a job never starts with 0.
    s.detaCompressForm = next.mDataCompressDefault != 0 ? next.mDataCompressDefault : 2;
    s.luminosityConv = 25;
    s.flyingStartTiming = static_cast<uint8_t>(e.mFlyingStartMode);
    s.LUTOutRate = e.mLUTOutRateDefault;
    s.bookletSeparateSheet = 1;
    s.characterClear = next.mCharacterClearDefault;
}

void setColorCorrection(const _TabrixEnvironmentNext& next, _VP4Param& p)
{
    _ColorCorrectionParam& c = p.colorCorrection;
    c.colorCorrectionType = 1;
    c.method = 1;
    c.toneMode = 1;
    c.effectMode = 1;
    c.qwdTone = 1;
    c.qwdEffect = 1;
    c.qwdEffectLevel = 1;
    c.qwdMemColor = 1;
    c.gammaRevision = next.mGammaRevisionDefault != 0 ? next.mGammaRevisionDefault : 2;
}

// The trust mark colour depends on mask 0x9, that is 1 + 8: mode 8 keeps the model's colour, while
// mode 6 (2 + 4) shares no bit with it and gives -1.
void setLayout(const _TabrixEnvironment& e, _VP4Param& p)
{
    _LayoutParam& l = p.layout;
    l.fitPageSize = 8;
    l.stampColor = e.mColorPrinter == 1 ? e.mStampMarkColorDefault : 1;
    l.stampDensity = e.mStampMarkDensityDefault;
    l.layoutPage = 1;
    l.layoutMode2Page = 1;
    l.layoutMode4Page = 1;
    l.printHeader = static_cast<uint8_t>(e.mHeaderDefault);
    // List entries start at index 1, so 1 to 3 fill the header and 4 to 6 the footer, each from
    // left to right.
    l.headerLeft = e.mHeaderDefaultList[1];
    l.headerCenter = e.mHeaderDefaultList[2];
    l.headerRight = e.mHeaderDefaultList[3];
    l.footerLeft = e.mHeaderDefaultList[4];
    l.footerCenter = e.mHeaderDefaultList[5];
    l.footerRight = e.mHeaderDefaultList[6];
    l.rotateAngle = e.mStampMarkAngle;
    l.mouseRotate = static_cast<uint8_t>(e.mStampMarkRotateDefault);
    l.stampOnlyOne = static_cast<uint8_t>(e.mStampMarkFirstPage);
    l.staplepos = 1;
    l.stampMarkNo = stampMarkDefault(e);
    l.security.trustMarkString = e.mWaterMarkDefault;
    // Bits 0 and 3 of the support mode: the tint block takes a colour.
    l.security.trustMarkColor = (e.mTrustMarkSupportMode & 0x9) != 0 ? e.mWaterMarkColorDefault : int16_t{-1};
    l.stampMarkRect.size.width = 5.0;
    l.stampMarkRect.size.height = 5.0;
}

// Gathers both model records first, then builds the settings in a block of its own. The caller's
// block is written once, at the very end, so an early return or an exception leaves it as it was.
int32_t fillJobDefaults(int32_t printerID, _VP4Param& param)
{
    auto env = std::make_unique<_TabrixEnvironment>();
    // Must come before the call below, which expects the caller to have set the version.
    env->mMajorVersion = 1;
    if (const int32_t result = PPGetDependEnvironment(printerID, env.get()); result != 0) {
        return result;
    }
    // Owned from here on, so the record is also released if the allocation below throws.
    const std::unique_ptr<_TabrixEnvironmentNext, ExtendedRecordRelease> next(PPCreateDependEnvironmentNext(printerID));
    if (!next) {
        return kNoExtendedRecord;
    }

    auto p = std::make_unique<_VP4Param>();
    // Has to precede the setters: it supplies the 0 of each field they leave out, and clears the
    // padding that the final memcpy copies along.
    std::memset(p.get(), 0, sizeof *p);
    setPageAndPrint(*env, *p);
    setPrintCommon(*env, *next, *p);
    setPrintSetting(*env, *next, *p);
    setColorCorrection(*next, *p);
    setLayout(*env, *p);
    p->pgiParam.PGIQuality = 2;
    p->pgiParam.PGIImageAdjust = 2;
    p->pgiParam.PGIBrightnessAdjust = 3;
    // Tests the raw field, not the drawing mode derived from it: a default of 0 gives 2 here, even
    // where drawingModeDefault falls back to 1.
    p->halftoneParam.HTImageAdjust = env->mResolutionDefault == 1 ? 3 : 2;
    p->halftoneParam.HTBrightnessAdjust = 3;
    std::memcpy(&param, p.get(), sizeof param);
    return platform::core::kNoErr;
}

}  // namespace

}  // namespace modeltables

// Catches everything because an exception, such as a failed allocation, must not cross the C
// interface; the caller sees an error code instead.
extern "C" int32_t PPGetDefaultVP4Param2(int32_t printerID, _VP4Param* param)
{
    if (!param) {
        return platform::core::kParamErr;
    }
    try {
        return modeltables::fillJobDefaults(printerID, *param);
    } catch (...) {
        return platform::core::kParamErr;
    }
}
