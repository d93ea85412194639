// The keyword tables of the job parameters.
//
// Field names follow the filter's names; where the job record spells a
// field differently the row points at the record's field:
//   pgiQuality, pgiImageAdjust, pgiBrightnessAdjust -> pgiParam.PGI*
//   htImageAdjust, htBrightnessAdjust               -> halftoneParam.HT*
//   lutOutRate                                      -> printSetting.LUTOutRate
//   stampTextStyle                                  -> layout.stampRotateAngle
//   stampFontID, stampFontSize                      -> layout.fontInformation.fontValue1, fontValue2
//   stampFontName, stampFontFile                    -> layout.fontInformation.fontText1, fontText2
//   stampMarkRect (four floats)                     -> layout.stampMarkRect (four doubles)
//   trustMarkFile                                   -> layout.security.reserveName

#include "filter/params/option_keywords.h"

#include <cstddef>
#include <utility>

#include "modeltables/tabrix.h"

namespace filter::params {

namespace {

// Gives a member's byte offset from the start of _VP4Param, nested members included, so
// layout.security.isTrustMark counts from the record and not from security. Rows hold this number
// instead of a pointer, so one constant table can serve any instance of the record. Offsets are
// worked out again at each build and follow a member that moves. The cast narrows to 16 bits and
// would drop higher bits without a warning, so each named member must start below byte 65536. Both
// this macro and the next are undefined again after the tables.
#define AT(f) static_cast<uint16_t>(offsetof(_VP4Param, f))
// Gives a member's size in bytes. std::declval stands in for a record inside sizeof, which is not
// evaluated, so no _VP4Param is built. For a char array this is the whole array, so the size
// includes the place of a terminating zero. In kSettings the S::Chars rows use it, while the other
// rows write the width by hand to match their slot: 1 for U8 and I8, 2 for I16 and U16, 4 for U32,
// 8 for Double. When a member changes type, its slot and written width must be changed together.
#define SZ(f) static_cast<uint16_t>(sizeof(std::declval<_VP4Param&>().f))

using R = ValueRule;
using S = Slot;
using G = Guard;
using X = Special;

// The value lists here fill the last column of kSettings. They are string literals, which live as
// long as the program, so rows can share one pointer and own nothing. This list is not tied to
// R::Flag: lutOutRate, bookletOpenForm, bookletSeparate and trustMarkCopy are R::Number rows that
// use it, and colorMode is an R::Flag row that has "@colour" instead. The rule column therefore
// cannot be worked out from the list. kPrintKeywords uses it too, so an edit here reaches both
// tables.
constexpr const char* kFlag = "0,1";
// Shared by R::Number rows whose list is 0 to 3; the rows, such as outputDirection, stampColor and
// staplepos, are otherwise unrelated. A setting that gains a fifth value needs its own literal, as
// trustMarkDensity has with "0,1,2,3,4"; adding 4 here would widen every row that names kSmall.
// The slot may differ as well: stampTextStyle is U16 where the others are I16.
constexpr const char* kSmall = "0,1,2,3";
// Runs in steps of 5 and includes negatives, so the rows that use it need a signed slot; all of
// them are I16. In an unsigned 16-bit slot -10 would read back as 65526. The four offset rows use
// it, and so do brightness, contrast, chroma, cyan, magenta and yellow. pgiBrightnessAdjust also
// goes below zero, but in single steps from -2 to 2, so it has a literal of its own.
constexpr const char* kAdjust = "-10,-5,0,5,10";

// clang-format off
const SettingKeyword kSettings[] = {
    {"passwordUserName", nullptr, false, "KlxpagePrinterName", R::TextIfSet, S::Chars, AT(layout.security.passwordUserName), SZ(layout.security.passwordUserName), 0, G::Always, X::PrinterNameAsUser, nullptr},
    {"useRecommended", "SettingMode", false, "KlxpageSettingMode", R::Flag, S::U8, AT(print.useRecommended), 1, 0, G::Always, X::UseRecommended, kFlag},
    {"drawingMode", "DrawingMode", false, "KlxpageResolution", R::Number, S::I16, AT(printCommon.drawingMode), 2, 0, G::Always, X::DrawingMode, "@resolutions"},
    {"colorMode", "ColorMode", false, "KlxpageColorMode", R::Flag, S::U8, AT(printCommon.colorMode), 1, 0, G::Always, X::None, "@colour"},
    {"paperType", "PaperType", false, "KlxpagePaperType", R::Number, S::I16, AT(printCommon.paperType), 2, 0, G::Always, X::None, "@papertypes"},
    {"feeder", "Feeder", false, "KlxpagePaperSource", R::Number, S::I16, AT(printCommon.feeder), 2, 0, G::Always, X::None, "@sources"},
    {"stacker", "Stacker", false, "KlxpageStacker", R::Number, S::I16, AT(printCommon.stacker), 2, 0, G::Always, X::None, "@trays"},
    {"printingMode", "PrintingMode", false, "KlxpagePrintingMode", R::Number, S::I16, AT(printCommon.printingMode), 2, 0, G::Always, X::None, "@printmodes"},
    {"densityLevel", "DensityLevel", false, "KlxpageDensityLevel", R::Number, S::I16, AT(printCommon.densityLevel), 2, 0, G::Always, X::None, "1,2,3,4,5"},
    {"shift", "Shift", false, "KlxpageShift", R::Flag, S::U8, AT(printCommon.shift), 1, 0, G::Always, X::None, kFlag},
    {"mailBinNo", "MailBinNo", false, "KlxpageMailBinNo", R::Number, S::I16, AT(printCommon.mailBinNo), 2, 0, G::Always, X::None, "0,1,2,3,4"},
    {"mfeed", "ManualFeed", false, "KlxpageManualFeed", R::Flag, S::U8, AT(printCommon.mfeed), 1, 0, G::Always, X::None, kFlag},
    {"mfeedCnt", "Continuous", false, "KlxpageContinuous", R::Flag, S::U8, AT(printCommon.mfeedCnt), 1, 0, G::Always, X::None, kFlag},
    {"reserveJob", "ReserveJob", false, "KlxpageReserveJobSwitch", R::Flag, S::U8, AT(printCommon.reserveJob), 1, 0, G::Always, X::None, kFlag},
    {"reserveJobMode", "ReserveJobMode", false, "KlxpageReserveJobMode", R::Number, S::I16, AT(printCommon.reserveJobMode), 2, 0, G::Always, X::None, kSmall},
    {"reserveJobUserName", "ReserveJobUserName", true, "KlxpageReserveJobUserName", R::Text, S::Chars, AT(printCommon.reserveJobUserName), SZ(printCommon.reserveJobUserName), 0, G::Always, X::None, nullptr},
    {"reserveJobJobName", "ReserveJobJobName", true, "KlxpageReserveJobJobName", R::Text, S::Chars, AT(printCommon.reserveJobJobName), SZ(printCommon.reserveJobJobName), 0, G::Always, X::None, nullptr},
    {"reserveJobJobPassword", "ReserveJobJobPass", true, "KlxpageReserveJobJobPass", R::Text, S::Chars, AT(printCommon.reserveJobJobPassword), SZ(printCommon.reserveJobJobPassword), 0, G::Always, X::None, nullptr},
    {"reserveJobMakePreviewImage", "ReserveJobPreview", false, "KlxpageReserveJobPreview", R::Flag, S::U8, AT(printCommon.reserveJobMakePreviewImage), 1, 0, G::Always, X::None, kFlag},
    {"ecoColorMode", "EcoColorMode", false, "KlxpageEcoColorMode", R::Flag, S::U8, AT(printCommon.ecoColorMode), 1, 0, G::Always, X::None, kFlag},
    {"printModeMono", "ModeMono", false, "KlxpageModeMono", R::Number, S::I16, AT(printCommon.printModeMono), 2, 0, G::Always, X::None, kSmall},
    {"isTrustMark", "TrustMark", false, "KlxpageTrustMarkSwitch", R::Flag, S::U8, AT(layout.security.isTrustMark), 1, 0, G::Always, X::TrustMark, kFlag},
    {"outputDirection", "OutputDirection", false, "KlxpageOutputDirection", R::Number, S::I16, AT(printCommon.outputDirection), 2, 0, G::Always, X::None, kSmall},
    {"halftone", "Screen", false, "KlxpageScreen", R::Number, S::I16, AT(printSetting.halftone), 2, 0, G::TintScreen, X::None, "0,1,2,3,4,5,6"},
    {"useMXT", "MXT", false, "KlxpageMXTech", R::Flag, S::U8, AT(printSetting.useMXT), 1, 0, G::TintScreen, X::None, kFlag},
    {"tonerSave", "TonerSave", false, "KlxpageTonerSave", R::Flag, S::U8, AT(printSetting.tonerSave), 1, 0, G::TintScreen, X::None, kFlag},
    {"flip", "Mirror", false, "KlxpageMirror", R::Flag, S::U8, AT(printSetting.flip), 1, 0, G::Always, X::None, kFlag},
    {"skipBlankPage", "SkipBlankPage", false, "KlxpageSkipBlankPage", R::Flag, S::U8, AT(printSetting.skipBlankPage), 1, 0, G::Always, X::ZeroWhenAbsent, kFlag},
    {"topOffset", "TopOffset", false, "KlxpageFTopOffset", R::Number, S::I16, AT(printSetting.topOffset), 2, 0, G::Always, X::None, kAdjust},
    {"leftOffset", "LeftOffset", false, "KlxpageFLeftOffset", R::Number, S::I16, AT(printSetting.leftOffset), 2, 0, G::Always, X::None, kAdjust},
    {"backTopOffset", "BackTopOffset", false, "KlxpageBTopOffset", R::Number, S::I16, AT(printSetting.backTopOffset), 2, 0, G::Always, X::None, kAdjust},
    {"backLeftOffset", "BackLeftOffset", false, "KlxpageBLeftOffset", R::Number, S::I16, AT(printSetting.backLeftOffset), 2, 0, G::Always, X::None, kAdjust},
    {"webSmoothing", "WebSmoothingMode", false, "KlxpageWebSmoothingMode", R::Flag, S::U8, AT(printSetting.webSmoothing), 1, 0, G::Always, X::None, kFlag},
    {"bothside", "Duplicate", false, "KlxpageDuplex", R::Flag, S::U8, AT(printCommon.bothside), 1, 0, G::Always, X::Duplex, kFlag},
    {"bothSideBind", "DuplicateLocation", false, "KlxpageDuplicateLocation", R::Number, S::I16, AT(printSetting.bothSideBind), 2, 0, G::DuplexGroup, X::None, "0,1,2"},
    {"bindingFThread", "DuplicateForeWidth", false, "KlxpageDuplicateForeWidth", R::Number, S::I16, AT(printSetting.bindingFThread), 2, 0, G::DuplexGroup, X::None, "0,5,10,20"},
    {"bindingBThread", "DuplicateBackWidth", false, "KlxpageDuplicateBackWidth", R::Number, S::I16, AT(printSetting.bindingBThread), 2, 0, G::DuplexGroup, X::None, "0,5,10,20"},
    {"bindingFirstFace", "DuplicateFromMode", false, "KlxpageDuplicateFromMode", R::Flag, S::U8, AT(printSetting.bindingFirstFace), 1, 0, G::DuplexGroup, X::None, kFlag},
    {"paperSizeFree", "PaperSizeFree", false, "KlxpagePaperSizeFree", R::Flag, S::U8, AT(printSetting.paperSizeFree), 1, 0, G::Always, X::None, kFlag},
    {"autoDiscrim", "AutoDiscrim", false, "KlxpageAutoDiscrim", R::Flag, S::U8, AT(printSetting.autoDiscrim), 1, 0, G::Always, X::ZeroWhenAbsent, kFlag},
    {"addCoatMode", "AddCoatMode", false, "KlxpageAddCoatMode", R::Flag, S::U8, AT(printSetting.addCoatMode), 1, 0, G::Always, X::None, kFlag},
    {"panelPriority", "PanelPriority", false, "KlxpagePanelPriority", R::Flag, S::U8, AT(printSetting.panelPriority), 1, 0, G::Always, X::None, kFlag},
    {"autoContinue", "AutoContinue", false, "KlxpageAutoContinue", R::Flag, S::U8, AT(printSetting.autoContinue), 1, 0, G::Always, X::None, kFlag},
    {"pageProtect", "PageProtect", false, "KlxpagePageProtect", R::Flag, S::U8, AT(printSetting.pageProtect), 1, 0, G::Always, X::None, kFlag},
    {"avoidMemory", "MemoryProtect", false, "KlxpageMemoryProtect", R::Flag, S::U8, AT(printSetting.avoidMemory), 1, 0, G::Always, X::AvoidMemory, kFlag},
    {"detaCompressForm", "DataComressForm", false, "KlxpageDataComressForm", R::Number, S::I16, AT(printSetting.detaCompressForm), 2, 0, G::Always, X::None, "0,1,2"},
    {"luminosityConv", "LuminosityConv", false, "KlxpageLuminosityConv", R::Number, S::I16, AT(printSetting.luminosityConv), 2, 0, G::Always, X::Luminosity, "0,1,2"},
    {"monoPriority", "MonoPriority", false, "KlxpageMonoPriority", R::Flag, S::U8, AT(printSetting.monoPriority), 1, 0, G::Always, X::None, kFlag},
    {"flyingStartTiming", "FlyingStart", false, "KlxpageFlyingStart", R::Number, S::U8, AT(printSetting.flyingStartTiming), 1, 0, G::Always, X::None, "0,1,2"},
    {"lutOutRate", "LUTOutRate", false, "KlxpageLUTOutRate", R::Number, S::U16, AT(printSetting.LUTOutRate), 2, 0, G::Always, X::None, kFlag},
    {"bookletMode", "Booklet", false, "KlxpageBookletSwitch", R::Flag, S::U8, AT(printSetting.bookletMode), 1, 0, G::Always, X::None, kFlag},
    {"bookletOpenForm", "BookletOpenForm", false, "KlxpageBookletOpenForm", R::Number, S::I16, AT(printSetting.bookletOpenForm), 2, 0, G::Always, X::None, kFlag},
    {"bookletSeparate", "BookletSeparate", false, "KlxpageBookletSeparateMode", R::Number, S::I16, AT(printSetting.bookletSeparate), 2, 0, G::Always, X::None, kFlag},
    {"bookletSeparateSheet", "BookletSeparateSheet", false, "KlxpageBookletSeparateSheet", R::Number, S::I16, AT(printSetting.bookletSeparateSheet), 2, 0, G::Always, X::None, "0,5,10,15"},
    {"dotAdjust", "DotCorrection", false, "KlxpageDotCorrection", R::Flag, S::U8, AT(printSetting.dotAdjust), 1, 0, G::Always, X::None, kFlag},
    {"dotCorrectionMulti", "DotCorrectionMulti", false, "KlxpageDotCorrectionMulti", R::Number, S::I16, AT(printSetting.dotCorrectionMulti), 2, 0, G::Always, X::DotMulti, kSmall},
    {"textPrintedBlack", "TextPrintedBlack", false, "KlxpageTextPrintedBlack", R::Flag, S::I16, AT(printSetting.textPrintedBlack), 2, 0, G::Always, X::TextBlack, kFlag},
    {"characterClear", "CharacterClear", false, "KlxpageCharacterClear", R::Number, S::I16, AT(printSetting.characterClear), 2, 0, G::Always, X::None, kSmall},
    {"colorCorrectionType", "ColorCorrection", false, "KlxpageColorCorrection", R::Number, S::I8, AT(colorCorrection.colorCorrectionType), 1, 0, G::ColourGroup, X::None, "0,1,2"},
    {"method", "MatchingMethod", false, "KlxpageMatchingMethod", R::Number, S::I16, AT(colorCorrection.method), 2, 0, G::ColourGroup, X::None, "1,2,3,4,5"},
    {"brightness", "Brightness", false, "KlxpageBrightness", R::Number, S::I16, AT(colorCorrection.brightness), 2, 0, G::ColourGroup, X::None, kAdjust},
    {"contrast", "Contrast", false, "KlxpageContrast", R::Number, S::I16, AT(colorCorrection.contrast), 2, 0, G::ColourGroup, X::None, kAdjust},
    {"chroma", "Chroma", false, "KlxpageChroma", R::Number, S::I16, AT(colorCorrection.chroma), 2, 0, G::ColourGroup, X::None, kAdjust},
    {"cyan", "Cyan", false, "KlxpageCyan", R::Number, S::I16, AT(colorCorrection.cyan), 2, 0, G::ColourGroup, X::None, kAdjust},
    {"magenta", "Magenta", false, "KlxpageMagenta", R::Number, S::I16, AT(colorCorrection.magenta), 2, 0, G::ColourGroup, X::None, kAdjust},
    {"yellow", "Yellow", false, "KlxpageYellow", R::Number, S::I16, AT(colorCorrection.yellow), 2, 0, G::ColourGroup, X::Yellow, kAdjust},
    {"gammaRevision", "Gamma", false, "KlxpageGamma", R::Number, S::I16, AT(colorCorrection.gammaRevision), 2, 0, G::ColourGroup, X::None, kSmall},
    {"qwdDCamera", "QWDDigitalCamera", false, "KlxpageQWDDigitalCamera", R::Flag, S::U8, AT(colorCorrection.qwdDCamera), 1, 0, G::Always, X::None, kFlag},
    {"toneMode", "ToneMode", false, "KlxpageToneMode", R::Flag, S::U8, AT(colorCorrection.toneMode), 1, 0, G::Always, X::None, kFlag},
    {"effectMode", "EffectMode", false, "KlxpageEffectMode", R::Flag, S::U8, AT(colorCorrection.effectMode), 1, 0, G::Always, X::None, kFlag},
    {"qwdTone", "QWDTone", false, "KlxpageQWDTone", R::Number, S::I16, AT(colorCorrection.qwdTone), 2, 0, G::Always, X::None, kSmall},
    {"qwdEffect", "QWDEffect", false, "KlxpageQWDEffectChoice", R::Number, S::I16, AT(colorCorrection.qwdEffect), 2, 0, G::Always, X::None, kSmall},
    {"qwdEffectLevel", "QWDEffectLevel", false, "KlxpageQWDEffectLevel", R::Number, S::I16, AT(colorCorrection.qwdEffectLevel), 2, 0, G::Always, X::None, kSmall},
    {"qwdMemColor", "QWDMemColor", false, "KlxpageQWDMemColor", R::Number, S::I16, AT(colorCorrection.qwdMemColor), 2, 0, G::Always, X::None, "0,1,2"},
    {"fitPageSize", "PaperSize", false, nullptr, R::Number, S::I16, AT(layout.fitPageSize), 2, 0, G::Always, X::None, nullptr},
    {"layoutSet", "LayoutSet", false, "KlxpageLayoutSet", R::Flag, S::U8, AT(layout.layoutSet), 1, 0, G::Always, X::None, kFlag},
    {"stampMark", "StampMark", false, "KlxpageStampMarkSwitch", R::Flag, S::U8, AT(layout.stampMark), 1, 0, G::Always, X::None, kFlag},
    {"stampMarkNo", "StampMarkNo", false, "KlxpageStampMarkNo", R::Number, S::I16, AT(layout.stampMarkNo), 2, 0, G::Always, X::None, "0,1,2,3,4,5"},
    {"stampColor", "StampColor", false, "KlxpageStampColor", R::Number, S::I16, AT(layout.stampColor), 2, 0, G::Always, X::None, kSmall},
    {"stampDensity", "StampDensity", false, "KlxpageStampDensity", R::Number, S::I16, AT(layout.stampDensity), 2, 0, G::Always, X::None, "0,25,50,75,100"},
    {"stampOnlyOne", "StampOnlyOne", false, "KlxpageStampOnlyOne", R::Flag, S::U8, AT(layout.stampOnlyOne), 1, 0, G::Always, X::None, kFlag},
    {"rotateAngle", "StampRotateAngle", false, "KlxpageStampRotateAngle", R::Number, S::I16, AT(layout.rotateAngle), 2, 0, G::Always, X::None, "0,45,90"},
    {"stampMarkRect.x", nullptr, false, "KlxpageStampOriginX", R::Decimal, S::Double, AT(layout.stampMarkRect.origin.x), 8, 0, G::Always, X::OptionZeroWhenAbsent, nullptr},
    {"stampMarkRect.y", nullptr, false, "KlxpageStampOriginY", R::Decimal, S::Double, AT(layout.stampMarkRect.origin.y), 8, 0, G::Always, X::OptionZeroWhenAbsent, nullptr},
    {"stampMarkRect.width", nullptr, false, "KlxpageStampSizeWidth", R::Decimal, S::Double, AT(layout.stampMarkRect.size.width), 8, 0, G::Always, X::OptionZeroWhenAbsent, nullptr},
    {"stampMarkRect.height", nullptr, false, "KlxpageStampSizeHeight", R::Decimal, S::Double, AT(layout.stampMarkRect.size.height), 8, 0, G::Always, X::OptionZeroWhenAbsent, nullptr},
    {"stampType", "StampType", false, "KlxpageStampType", R::Number, S::I16, AT(layout.stampType), 2, 0, G::Always, X::None, "0,1,2,3,4"},
    {"stampPosition", "StampPosition", false, "KlxpageStampPosition", R::Number, S::I16, AT(layout.stampPosition), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6,7,8"},
    {"stampOrderChange", nullptr, false, "KlxpageStampOrderChange", R::Flag, S::U8, AT(layout.stampOrderChange), 1, 0, G::Always, X::None, kFlag},
    {"stampBetweenLine", nullptr, false, "KlxpageStampBetweenLine", R::Number, S::I16, AT(layout.stampBetweenLine), 2, 0, G::Always, X::None, "0,1,2"},
    {"stampName", "StampMarkFile", true, nullptr, R::TextIfSet, S::Chars, AT(layout.stampName), SZ(layout.stampName), 0, G::Always, X::StampName, nullptr},
    {"stampFontFile", nullptr, false, "KlxpageStampTextFontFile", R::Text, S::Chars, AT(layout.fontInformation.fontText2), SZ(layout.fontInformation.fontText2), 0, G::Always, X::OptionZeroWhenAbsent, nullptr},
    {"stampFontID", nullptr, false, "KlxpageStampTextFontID", R::Number, S::U32, AT(layout.fontInformation.fontValue1), 4, 0, G::Always, X::None, "0,1,2"},
    {"stampFontSize", nullptr, false, "KlxpageStampTextFontSize", R::Number, S::U32, AT(layout.fontInformation.fontValue2), 4, 0, G::Always, X::None, "12,24,36,48,72"},
    {"stampFontName", nullptr, false, "KlxpageStampTextFontName", R::TextIfSet, S::Chars, AT(layout.fontInformation.fontText1), SZ(layout.fontInformation.fontText1), 0, G::Always, X::None, nullptr},
    {"stampTextStyle", nullptr, false, "KlxpageStampTextStyle", R::Number, S::U16, AT(layout.stampRotateAngle), 2, 0, G::Always, X::None, kSmall},
    {"printHeader", "PrintHeader", false, "KlxpagePrintHeader", R::Flag, S::U8, AT(layout.printHeader), 1, 0, G::Always, X::None, kFlag},
    {"headerLeft", "HeaderLeft", false, "KlxpageHeaderLeft", R::Number, S::I16, AT(layout.headerLeft), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6"},
    {"headerCenter", "HeaderCenter", false, "KlxpageHeaderCenter", R::Number, S::I16, AT(layout.headerCenter), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6"},
    {"headerRight", "HeaderRight", false, "KlxpageHeaderRight", R::Number, S::I16, AT(layout.headerRight), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6"},
    {"footerLeft", "FooterLeft", false, "KlxpageFooterLeft", R::Number, S::I16, AT(layout.footerLeft), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6"},
    {"footerCenter", "FooterCenter", false, "KlxpageFooterCenter", R::Number, S::I16, AT(layout.footerCenter), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6"},
    {"footerRight", "FooterRight", false, "KlxpageFooterRight", R::Number, S::I16, AT(layout.footerRight), 2, 0, G::Always, X::None, "0,1,2,3,4,5,6"},
    {"trustMarkString", "TrustMarkString", false, "KlxpageTrustMarkString", R::Number, S::I16, AT(layout.security.trustMarkString), 2, 0, G::Always, X::None, "0,1,2,3,4"},
    {"trustMarkColor", "TrustMarkColor", false, "KlxpageTrustMarkColor", R::Number, S::I16, AT(layout.security.trustMarkColor), 2, 0, G::Always, X::None, "0,1,2"},
    {"passwordPrint", "PasswordPrint", false, "KlxpagePasswordPrint", R::Flag, S::U8, AT(layout.security.passwordPrint), 1, 0, G::Always, X::None, kFlag},
    {"passwordUserName", "PasswordUserName", true, "KlxpagePasswordUserName", R::NibbleIfSet, S::Chars, AT(layout.security.passwordUserName), SZ(layout.security.passwordUserName), 0, G::Always, X::None, nullptr},
    {"passwordJobName", "PasswordJobName", true, "KlxpagePasswordJobName", R::NibbleIfSet, S::Chars, AT(layout.security.passwordJobName), SZ(layout.security.passwordJobName), 0, G::Always, X::None, nullptr},
    {"passwordJobPassword", "PasswordPass", true, "KlxpagePasswordPass", R::Text, S::Chars, AT(layout.security.passwordJobPassword), SZ(layout.security.passwordJobPassword), 0, G::Always, X::None, nullptr},
    {"trustMarkAlignment", "TrustMarkAlignment", false, "KlxpageTrustMarkAlignment", R::Number, S::I8, AT(layout.security.trustMarkAlignment), 1, 0, G::Always, X::None, "0,1,2"},
    {"trustMarkLocalizeName", "TrustMarkLocalizeName", true, "KlxpageTrustMarkLocalizeName", R::Text, S::Chars, AT(layout.security.trustMarkLocalizeName), SZ(layout.security.trustMarkLocalizeName), 0, G::Always, X::None, nullptr},
    {"staple", "Staple", false, "KlxpageStapleSwitch", R::Flag, S::U8, AT(layout.staple), 1, 0, G::Always, X::None, kFlag},
    {"staplepos", "StaplePos", false, "KlxpageStaplePos", R::Number, S::I16, AT(layout.staplepos), 2, 0, G::Always, X::None, kSmall},
    {"trustMarkPosition", "TrustMarkPosition", false, "KlxpageTrustMarkPosition", R::Number, S::I16, AT(layout.security.trustMarkPosition), 2, 0, G::Always, X::None, "0,1,2"},
    {"trustMarkSize", "TrustMarkTileSize", false, "KlxpageTrustMarkTileSize", R::Number, S::I16, AT(layout.security.trustMarkSize), 2, 0, G::Always, X::None, "0,1,2"},
    {"trustMarkPattern", "TrustMarkBackPatternName", false, "KlxpageTrustMarkBackPatternName", R::Number, S::I16, AT(layout.security.trustMarkPattern), 2, 0, G::Always, X::None, kSmall},
    {"trustMarkDensity", "TrustMarkDensity", false, "KlxpageTrustMarkDensity", R::Number, S::I16, AT(layout.security.trustMarkDensity), 2, 0, G::Always, X::None, "0,1,2,3,4"},
    {"trustMarkCopy", "TrustMarkCopyResult", false, "KlxpageTrustMarkCopyResult", R::Number, S::I16, AT(layout.security.trustMarkCopy), 2, 0, G::Always, X::None, kFlag},
    {"trustMarkFile", "TrustMarkFile", true, "KlxpageTrustMarkFile", R::Text, S::Chars, AT(layout.security.reserveName), SZ(layout.security.reserveName), 0, G::Always, X::None, nullptr},
    {"pgiQuality", "ImageQuality", false, "KlxpageImageQuality", R::Number, S::I16, AT(pgiParam.PGIQuality), 2, 0, G::TintScreen, X::None, kSmall},
    {"pgiImageAdjust", "Image", false, "KlxpageImageCorrection", R::Number, S::I16, AT(pgiParam.PGIImageAdjust), 2, AT(halftoneParam.HTImageAdjust), G::TintScreen, X::None, "0,1,2,3,4"},
    {"pgiBrightnessAdjust", "LightDarkness", false, "KlxpageLightDarkness", R::Number, S::I16, AT(pgiParam.PGIBrightnessAdjust), 2, AT(halftoneParam.HTBrightnessAdjust), G::TintScreen, X::None, "-2,-1,0,1,2"},
};

// Each row points at a field that kSettings fills too, with the same name, slot and offset, so a
// change to such a field must be made in both tables. After the prefix, the keyword repeats the
// option keyword of kSettings and not its second column: topOffset has KlxpageFTopOffset and
// TopOffset there, and InstallableFTopOffset here. Rows carry no width, so it has to follow from
// the slot: one byte for U8, two for I16. The last column is true in the U8 rows and false in the
// I16 rows, a pairing that holds through the table.
const InstallableKeyword kInstallables[] = {
    {"InstallablePrintingMode", "printingMode", S::I16, AT(printCommon.printingMode), false},
    {"InstallableMXTech", "useMXT", S::U8, AT(printSetting.useMXT), true},
    {"InstallableFTopOffset", "topOffset", S::I16, AT(printSetting.topOffset), false},
    {"InstallableFLeftOffset", "leftOffset", S::I16, AT(printSetting.leftOffset), false},
    {"InstallableBTopOffset", "backTopOffset", S::I16, AT(printSetting.backTopOffset), false},
    {"InstallableBLeftOffset", "backLeftOffset", S::I16, AT(printSetting.backLeftOffset), false},
    {"InstallableAutoDiscrim", "autoDiscrim", S::U8, AT(printSetting.autoDiscrim), true},
    {"InstallableDensityLevel", "densityLevel", S::I16, AT(printCommon.densityLevel), false},
    {"InstallablePaperSizeFree", "paperSizeFree", S::U8, AT(printSetting.paperSizeFree), true},
    {"InstallableSkipBlankPage", "skipBlankPage", S::U8, AT(printSetting.skipBlankPage), true},
    {"InstallableAddCoatMode", "addCoatMode", S::U8, AT(printSetting.addCoatMode), true},
    {"InstallableDataComressForm", "detaCompressForm", S::I16, AT(printSetting.detaCompressForm), false},
    {"InstallableMonoPriority", "monoPriority", S::U8, AT(printSetting.monoPriority), true},
};

// Five texts share three numbers, so the mapping runs one way: 300dpi and Class600dpi both give 1,
// 600dpi and Class1200dpi both give 2, and 1200dpi gives 3. Going back from 2 finds two texts, and
// the first in table order is 600dpi. Texts must be compared whole. Class600dpi contains 600dpi,
// so a substring search for 600dpi would stop at the Class600dpi row and yield 1 instead of 2. No
// row serves as a default, so a text such as 2400dpi has no match and the lookup must deal with
// that itself.
const ResolutionText kResolutionTexts[] = {
    {"300dpi", 1}, {"Class600dpi", 1}, {"600dpi", 2}, {"Class1200dpi", 2}, {"1200dpi", 3},
};

// These keywords have a name and a value list but no slot or offset, so nothing here says where a
// value would go in _VP4Param. None of them occurs in kSettings, which means a walk over that
// table alone will not meet them. All share kFlag, so 0 and 1 are the listed values. A keyword
// that has to land in a record field belongs in kSettings instead, because its rows carry the
// rule, slot, offset and width for that.
const PrintKeyword kPrintKeywords[] = {
    {"KlxpageVPWRunning", kFlag},
    {"KlxpageIsMorePagesStatusSheet", kFlag},
    {"KlxpageOutputDataFile", kFlag},
    {"KlxpageOutputCMDFile", kFlag},
    {"KlxpageOutputXMLFile", kFlag},
    {"KlxpageOutputPDFFile", kFlag},
    {"KlxpagePrinterSharing", kFlag},
};
// clang-format on

#undef AT
#undef SZ

}  // namespace

// Hands out kSettings in table order, which matters because rows are not unique by field.
// passwordUserName comes twice at the same offset: first from KlxpagePrinterName as R::TextIfSet,
// much later from KlxpagePasswordUserName as R::NibbleIfSet. If rows are applied from first to
// last, a value from the later row replaces the printer name; swapping the two would reverse that.
// A search by field name that stops at the first hit finds the printer-name row. Likewise bothside
// stands ahead of the four DuplexGroup rows.
std::span<const SettingKeyword> settingKeywords()
{
    // The span takes its length from the array type, so a new row is counted without another edit.
    // There is no closing null row to look for, and a null keyword inside the table is normal:
    // fitPageSize and stampName have no option keyword, while stampOrderChange and the
    // stampMarkRect parts have no second-column keyword. Each row has at least one of the two.
    // Only pgiImageAdjust and pgiBrightnessAdjust give a second offset, so these rows name two
    // fields, one in pgiParam and one in halftoneParam; other rows hold 0 in that column.
    return kSettings;
}

// The table itself is local to this file, so this view is the way to reach it. It points at static
// storage and stays valid for the whole run, and the elements are const, so a caller can read rows
// but not change them. Field names are unique here, unlike in kSettings, so a search by name has
// one answer at most.
std::span<const InstallableKeyword> installableKeywords()
{
    // No row is copied: the result is a pointer and a count of 13 taken from the array, and
    // nothing has to be freed. The order differs from kSettings, where skipBlankPage precedes
    // topOffset, so rows of the two tables must be paired by name or offset and not by index.
    return kInstallables;
}

// Returns the text-to-number pairs and leaves the comparison to the caller. Because several texts
// give the same number, a reader that needs a text back from a number has to choose between rows,
// for instance 300dpi or Class600dpi for 1.
std::span<const ResolutionText> resolutionTexts()
{
    // The rows sit in ascending order of number, but not of text, so a binary search by text would
    // not work.
    return kResolutionTexts;
}

// Serves callers that need the keywords listed without a record field. To go through every option
// keyword of these tables, a caller has to combine these rows with those of settingKeywords(),
// skipping the null entries there; the two sets do not overlap.
std::span<const PrintKeyword> printKeywords()
{
    // Here each row has both members set, so the keyword needs no null test, unlike the option
    // column of kSettings.
    return kPrintKeywords;
}

}  // namespace filter::params
