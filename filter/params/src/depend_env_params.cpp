// DependEnvParams: the model's records copied once per job.

#include "filter/params/depend_env_params.h"

#include <algorithm>
#include <cstring>

#include "colour/control_lookup.h"
#include "filter/params/log_message.h"

namespace filter::params {

namespace {

// The constructor reaches the model tables only through such a set of calls, so another set with
// the same signatures can take its place.
const ModelTableCalls kTabrix{PPGetDependEnvironment, PPCreateDependEnvironmentNext, PPGetDependTables,
                              PPReleaseDependTables, PPReleaseTabrixEnvironmentNext};

// Entries 0 to count of a model list, count clamped to what both lists hold.
template <size_t N, size_t M>
int32_t copyList(int32_t (&dst)[N], const int32_t (&src)[M], int32_t count)
{
    // count is the index of the last entry, not the number of entries: 2 copies three. With N 50,
    // M 40 and count 60, last is 39. A negative count becomes 0 and still copies entry 0.
    const int32_t last = std::clamp<int32_t>(count, 0, static_cast<int32_t>(std::min(N, M)) - 1);
    for (int32_t i = 0; i <= last; ++i) {
        dst[i] = src[i];
    }
    // The result is again a last index, so loops over the copied list must run to it inclusively.
    return last;
}

// The low byte of entries 0 to count.
template <size_t N, typename T, size_t M>
int32_t copyBytes(uint8_t (&dst)[N], const T (&src)[M], int32_t count)
{
    // Same last-index rule as copyList, but each entry is narrowed to a byte, so only values from
    // 0 to 255 keep their meaning: 300 would be stored as 44.
    const int32_t last = std::clamp<int32_t>(count, 0, static_cast<int32_t>(std::min(N, M)) - 1);
    for (int32_t i = 0; i <= last; ++i) {
        dst[i] = static_cast<uint8_t>(src[i]);
    }
    return last;
}

// A length-prefixed field as a terminated string, the length bounded by
// both fields.
template <size_t N>
void pascalToC(char* dst, size_t size, const uint8_t (&src)[N], size_t at = 0)
{
    // at is where writing starts, which lets a second call append to a string already in dst. An
    // offset outside the field leaves dst as it was.
    if (at >= size) {
        return;
    }
    // The first byte of src is the length. It is limited to the N - 1 bytes that follow it and to
    // the room left before the terminator: with size 64 and at 10, at most 53 bytes are copied.
    const size_t length = std::min<size_t>({src[0], N - 1, size - 1 - at});
    std::memcpy(dst + at, src + 1, length);
    dst[at + length] = '\0';
}

// Makes an owned copy, because the constructor releases the model's tables once copying is done. A
// null table or a size of zero or less gives an empty vector.
std::vector<uint8_t> copyTable(const char* table, int32_t size)
{
    if (table == nullptr || size <= 0) {
        return {};
    }
    return std::vector<uint8_t>(table, table + size);
}

}  // namespace

const ModelTableCalls& tabrixCalls()
{
    return kTabrix;
}

// Fetches the model's record, its extension and its tables, copies what the job needs into caps_
// and the table vectors, then releases the tables and the extension. If the first call fails, the
// capabilities stay zero and loaded_ is not set. If the table call fails, the code is kept in
// status_ and copying goes on, so loaded_ alone does not tell that the tables arrived.
DependEnvParams::DependEnvParams(unsigned long modelID, const ModelTableCalls& calls)
    : caps_(std::make_unique<ModelCapabilities>())
{
    std::memset(caps_.get(), 0, sizeof(ModelCapabilities));
    auto record = std::make_unique<_TabrixEnvironment>();
    // Zeroed so that fields the calls leave alone read as 0 and table pointers as null, which
    // copyTable turns into empty vectors.
    std::memset(record.get(), 0, sizeof(_TabrixEnvironment));
    record->mMajorVersion = 1;
    const auto id = static_cast<int32_t>(modelID);
    // Returning on failure here needs no cleanup, since neither the extension nor the tables have
    // been requested yet.
    const int32_t result = calls.getEnvironment(id, record.get());
    if (result != 0) {
        LogMessageWithCFString("ERROR", "PPGetDependEnvironment error(%d)", result);
        return;
    }
    _TabrixEnvironmentNext* next = calls.createNext(id);
    if (next == nullptr) {
        LogMessageWithCFString("ERROR", "PPGetDependEnvironment error(%d)", 0);
    }
    status_ = calls.getTables(id, record.get());
    if (status_ != 0) {
        LogMessageWithCFString("ERROR", "PPGetDependTables error(%d)", status_);
    }
    // Has to run before releaseTables, because copyRecord reads the gamma, screen and command
    // tables through pointers held in the record.
    copyRecord(*record);
    if (next != nullptr) {
        copyNext(*next);
    }
    calls.releaseTables(record.get());
    calls.releaseNext(next);
    loaded_ = true;
}

// Defined here, where ModelCapabilities is a complete type, as unique_ptr requires in order to
// delete it.
DependEnvParams::~DependEnvParams() = default;

// Flattens the model record into caps_. Several targets are named differently from their source,
// for example superLowMono from mAvoidMemorySupport and klxpageS00 from mClassicHostbase, so trace
// a value by its assignment and not by its name. Counts returned by copyList and copyBytes are
// last indexes.
void DependEnvParams::copyRecord(const _TabrixEnvironment& e)
{
    ModelCapabilities& c = *caps_;
    c.printerID = e.mPrinterID;
    pascalToC(c.printerName, sizeof(c.printerName), e.mPrinterName);
    c.minorVersion = e.mMinorVersion;
    c.manualFeed = e.mManualFeedSupport;
    c.docInfoHBCmd = e.mSupportDocInfoHBCmd;
    c.brightnessConversion = e.mBrightnessConversionSupport;
    c.screenDefault = e.mScreenDefault;
    c.colorModelID = e.mColorModelID;
    c.monochromeModelID = e.mMonochromeModelID;
    c.offsetMax = e.mOffsetMax;
    c.offsetMin = e.mOffsetMin;
    c.cmdTableSize = e.mCMDTableSize;
    c.notCassettePaperSizeCount = e.mNotCassettePaperSizeCount;
    c.resolutionDefault = e.mResolutionDefault;
    c.compressionType = e.mCompressonType;
    c.adjustPictureStep = e.mAdjustPictureStep;
    c.driverVersion = e.mDriverVersion;
    pascalToC(c.resourceURL, sizeof(c.resourceURL), e.mResourceURL);
    pascalToC(c.colorDeviceProfileURL, sizeof(c.colorDeviceProfileURL), e.mColorDeviceProfileURL);
    c.paperRecord = e.mPaperRecord;
    // The whole struct was copied just above, so its count is limited afterwards, to the range 0
    // to 50.
    c.paperRecord.paperSizeCount = std::clamp<long>(c.paperRecord.paperSizeCount, 0, 50);
    c.monochromePriority = e.mMonochromePriority;
    c.roundupMaxCustomPaperSize = e.mRoundupMaxCusutomPaperSize;
    c.cmxSupportLevel = e.mCMXSupportLevel;
    c.printModeDefault = e.mPrintModeDefault;
    c.paperSizeCount = copyList(c.paperSizeList, e.mPaperSizeList, e.mPaperSizeCount);
    c.paperSourceCount = copyList(c.paperSourceList, e.mPaperSourceList, e.mPaperSourceCount);
    // A negative tray or source count has a meaning of its own in validation.
    if (e.mPaperSourceCount < 0) {
        // copyList has already turned the negative count into 0, so the raw value is put back.
        // Code that loops over the source list must therefore expect a count below zero.
        c.paperSourceCount = e.mPaperSourceCount;
    }
    c.outputTrayCount = copyList(c.outputTrayList, e.mOutputTrayList, e.mOutputTrayCount);
    if (e.mOutputTrayCount < 0) {
        // Restores the sign in the same way for the output trays.
        c.outputTrayCount = e.mOutputTrayCount;
    }
    c.is1200DPI = e.mSuperFineSupport;
    c.isColor = e.mColorPrinter;
    c.isHostbase = e.mHostbasedPrinter;
    c.thickness = e.mThicknessSupport;
    c.skipBlankPage = e.mSkipBlankPage;
    c.overseas = e.misOverseas;
    c.stackerCmd = e.mStackerCmdSupport;
    c.klxpageS02 = e.mKLXPAGES02Support;
    c.backOffset = e.mBackOffsetSupport;
    c.reserveJob = e.mReserveJobSupport;
    c.enlargeColorPattern = e.mEnlargeColorPattern;
    c.superLowMono = e.mAvoidMemorySupport;
    c.classicColor = e.mClassicColorPrinter;
    c.finisher = e.mFinisherSupport;
    c.jobInfoUnsupport = e.mJOBInfoUnsupport;
    c.jobControl = e.mJobControlSupport;
    c.duplexAdjustmentUnsupport = e.mDuplexAdjustmentUnsupport;
    c.wantOffsetMM = e.mWantOffsetMM;
    // The three tables are kept as byte vectors outside caps_, each with the size the record
    // states.
    gamma_ = copyTable(e.mGammaDataTable, e.mGammaDataTableSize);
    screen_ = copyTable(e.mScreenDataPtr, e.mScreenDataSize);
    cmdTable_ = copyTable(e.mCMDTable, e.mCMDTableSize);
    c.defaultPaperSize = e.mDefaultPaperSize;
    c.collateMemory = e.mCollateSize;
    // Derived from the same field as compressionType: 1 when the type is exactly 1, and 0 for
    // every other type.
    c.compressPlaneREP = e.mCompressonType == 1 ? 1 : 0;
    c.voraVersionColor = e.mDriverPageSupportLevel;
    c.voraVersionMono = e.mDriverPageSupportLevelMonochrome;
    c.mirror = e.mMirrorSupport;
    c.klxpageS03 = e.mKLXPAGES03Support;
    c.overrun300 = e.mPreSpreadThreshold300;
    c.overrun600 = e.mPreSpreadThreshold600;
    c.overrun1200 = e.mPreSpreadThreshold1200;
    c.jobMonitoringMib = e.mIsJobMonitoringMib;
    c.klxpageS00 = e.mClassicHostbase;
    c.manualFeedAllPage = e.mManualFeedAllPage;
    c.cmxProcessMode = e.mCMXProcessModeSupport;
    c.classicPrinter = e.mClassicPrinter;
    c.xPlaneCompressLimit = e.mxPlaneCompressLimit;
    c.cmykPlaneCompressLimit = e.mcmykPlaneCompressLimit;
    c.bandBoundary = e.mBandBoundarySize;
    c.printerPageSupportLevel = e.mPrinterPageSupportLevel;
    c.printerMemoryDefault = e.mPrinterMemoryDefault;
    c.useDependCMM = e.mUseDependentCMM;
    c.flyingStartMode = e.mFlyingStartMode;
    c.paperTypeTransform = e.mPaperSizeWhichNeedCompensateBand;
    c.customPaper = e.mCustomPaperRecord;
    c.manualDuplexMode = e.mManualDuplexMode;
    c.alphaBlend = e.mAlphaBlendSupport;
    c.cmxReverse = e.mCMXReverseSupport;
    c.colorModelDistinction = e.mColorModelDistinction;
    c.economyColor = e.mEconomyColorSupport;
    c.resolutionDefaultColor = e.mResolutionDefaultColor;
    c.twoPassSupportLevel = e.m2PassSupportLevel;
    c.graphicThreshold1 = e.mGraphicThreshold1;
    c.graphicThreshold2 = e.mGraphicThreshold2;
    c.textThreshold = e.mTextThreshold;
    c.imageThreshold = e.mImageThreshold;
    c.webSmoothingMode = e.mWebSmoothingMode;
    c.monochromePriorityDefault = e.mMonochromePriorityDefault;
    c.dotCorrectionUsed = e.mDotCorrectionUsed;
    c.intersectByPrinter = e.mIntersectByPrinter;
    c.operationMode03 = e.mCorrespondsOperationMode03;
    c.ropMode = e.mROPMode;
    c.exceptionalOperationMode = e.mExceptionalOperationMode;
    c.operationContrast = e.mContrast;
    c.operationBrightness = e.mBrightness;
    c.strokePatternMode = e.mStrokePatternMode;
    c.forInformation = e.mForInformation;
    c.alphaBlendPrinter = e.mAlphaBlendSupportPrinter;
    // Keeps only the low 16 bits of the record's value.
    c.trustMarkSupportMode = static_cast<uint16_t>(e.mTrustMarkSupportMode);
    pascalToC(c.patternName, sizeof(c.patternName), e.mPatternName);
    c.spoolJob = e.mSTMSpoolJobSupport;
    c.notDuplexPaperTypeCount =
        copyList(c.notDuplexPaperTypeList, e.mNotDuplexPaperTypeList, e.mNotDuplexPaperTypeCount);
    c.notDuplexPaperSizeCount =
        copyList(c.notDuplexPaperSizeList, e.mNotDuplexPaperSizeList, e.mNotDuplexPaperSizeCount);
    c.notFaceUpCount = copyList(c.notFaceUpList, e.mNotFaceUpPaperTypeList, e.mNotFaceUpPaperTypeCount);
    // The two superfine exclusion lists are stored as bytes, unlike the int32 lists above, so
    // codes compared with them must fit in a byte.
    c.cantSuperFineSizeCount =
        copyBytes(c.cantSuperFineSizeList, e.mCantSuperFineSizeList, e.mCantSuperFinerSizeListCount);
    c.cantSuperFineTypeCount =
        copyBytes(c.cantSuperFineTypeList, e.mCantSuperFineTypeList, e.mCantSuperFineTypeListCount);
    c.labelToExtraThick = e.mIsSupportLabelToExtraThick;
    c.documentNameNotLimited = e.mDocumentNameNotLimited;
    c.booklet = e.mBookletSupport;
    c.dumbModeUsesKLXPAGE = e.mDumbModeUsesKLXPAGE;
    c.dumbModeUsesDriverPage = e.mDumbModeUsesDriverPage;
    c.filterFunction = e.mFilterFunction;
    c.printFunctions = e.mPrintFunctions;
    c.qwdVersion = e.mQWDVersion;
    pascalToC(c.qwdLibraryURL, sizeof(c.qwdLibraryURL), e.mQWDLibraryURL);
    // Appends the library name directly after the URL written by the line above, so the order of
    // the two calls matters. No separator is added, and the name is cut when the field is full.
    // The data URL and its file name are joined in the same way below.
    pascalToC(c.qwdLibraryURL, sizeof(c.qwdLibraryURL), e.mQWDLibraryName, std::strlen(c.qwdLibraryURL));
    pascalToC(c.qwdTXTRURL, sizeof(c.qwdTXTRURL), e.mQWDDataURL);
    pascalToC(c.qwdTXTRURL, sizeof(c.qwdTXTRURL), e.mQWDTXTRName, std::strlen(c.qwdTXTRURL));
    c.customWidthMax = e.mCustomPaperSizeWidthMax;
    c.customHeightMax = e.mCustomPaperSizeHeightMax;
    c.customWidthMin = e.mCustomPaperSizeWidthMin;
    c.customHeightMin = e.mCustomPaperSizeHeightMin;
    c.lutOutRateSupportMode = e.mLUTOutRateSupportMode;
    c.notCassettePaperTypeCount =
        copyList(c.notCassettePaperTypeList, e.mNotCassettePaperTypeList, e.mNotCassettePaperTypeCount);
    c.trustMarkMessageType = e.mTrustMarkMessageType;
    c.pdeItemDisplayMode = e.mPDEItemDisplayMode;
}

// Adds the fields of the extension record. It runs only when createNext returned one; otherwise
// these capabilities keep the zeros set in the constructor.
void DependEnvParams::copyNext(const _TabrixEnvironmentNext& n)
{
    ModelCapabilities& c = *caps_;
    // Unlike the copyList counts, this is a true number of entries: 3 copies three, and 0 copies
    // none. The limit of 10 bounds the copy.
    c.filterPaperSizeCount = std::clamp<int32_t>(n.mFilterVORAPaperSizeCount, 0, 10);
    std::copy_n(n.mFilterVORAPaperSize, c.filterPaperSizeCount, c.filterPaperSizes);
    c.printerProxy = n.mPrinterProxySupport;
    c.paperTypeMode = n.mPaperTypeMode;
    // The record's change-size list becomes the postcard list, and on the next line its
    // inactive-size list becomes the envelope list.
    c.postCardCount = copyBytes(c.postCardList, n.mChangePaperSizeList, n.mChangePaperSizeListCount);
    c.envelopeCount = copyBytes(c.envelopeList, n.mInactivePaperSizeList, n.mInactivePaperSizeListCount);
    c.changePaperTypeCount = copyBytes(c.changePaperTypeList, n.mChangePaperTypeList, n.mChangePaperTypeListCount);
    c.shortEdgeFeed = n.mShortEdgeFeedSupport;
    c.collateSeparateMode = n.mCollateSeparateMode;
    c.outputPaperDirection = n.mOutputPaperDirection;
    c.stampDensityMin = n.mStampMarkDensityMin;
    c.stampDensityMax = n.mStampMarkDensityMax;
    c.outputDirectionSizeCount =
        copyList(c.outputDirectionSizeList, n.mOutputPaperDirectionSizeList, n.mOutputPaperDirectionSizeListCount);
    c.stampDisableMono = n.mStampMarkDisableMonoMode;
    c.customPaperDuplex = n.mIsSupportCustomPaperDuplex;
    c.colorTuningReset = n.mIsColorTuningResetMode;
    c.dotCorrectionDrv = n.mDotCorrectionDrvSupport;
    c.textPrintedBlack = n.mTextPrintedBlack;
    // Copies raw bytes by the destination's size, so the source member must be at least that large
    // and share its layout. Check both when either type changes.
    std::memcpy(c.dotCorrectionList, &n.mDotCorrectionList, sizeof(c.dotCorrectionList));
    c.gammaRevisionDefault = n.mGammaRevisionDefault;
    c.klxpageS04 = n.mS04Printer;
    c.allPaperfaceFront = n.mPaperTypeCommandSetToFRONT;
    c.characterClearCount = copyList(c.characterClearList, n.mCharacterClearList, n.mCharacterClearListCount);
    c.outputFaceUpSelect = n.mOutputFaceUpSelect;
}

// A limit of 0 in the model means none was given, and 125 or 1000 is used instead. Each limit is
// decided separately, so a model may set one and take the default for the other. env is read at
// once and must not be null.
PrintHBParams::PrintHBParams(const DependEnvParams* env)
    : xPlaneLimit_(env->xPlaneCompressLimit() != 0 ? env->xPlaneCompressLimit() : 125),
      cmykPlaneLimit_(env->cmykPlaneCompressLimit() != 0 ? env->cmykPlaneCompressLimit() : 1000)
{}

// Looks the value up in the control record for n at each call instead of keeping it in caps_. n is
// not checked here, so what an out-of-range index gives is settled by the two functions called.
uint8_t DependEnvParams::getDCMLookUpGridSize(int n) const
{
    return colour::lookUpGridSize(getDCMParamCMControlPtr(n));
}

uint8_t DependEnvParams::getDCMLookUpAttribute(int n) const
{
    return colour::lookUpAttribute(getDCMParamCMControlPtr(n));
}

}  // namespace filter::params
