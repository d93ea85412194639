/*
 * Turns a model number into a record that the filter can read without going back to the model
 * tables. The DependEnvParams constructor runs the calls of a ModelTableCalls set and keeps the
 * results as one ModelCapabilities on the heap and three byte vectors, which the accessors then
 * read. Values that belong to the job, such as the CUPS options, the cover page state and the
 * colour-matching handles, start empty and come in later through setters. PrintHBParams takes its
 * two compression limits from a DependEnvParams and keeps no pointer to it.
 */
#pragma once
// DependEnvParams: the job's copy of what the printer model can do, taken
// from the model records once and released at once; PrintHBParams: the
// per-band state of a host-based job.

#include <cstdint>
#include <memory>
#include <vector>

#include "modeltables/tabrix.h"

// Only pointers to the type pass through here, so this declaration is enough and users of the
// header need no CUPS header.
struct cups_option_s;

namespace filter::params {

// The model-table calls, replaceable for tests.
struct ModelTableCalls {
    // Plain function pointers, so a test's replacement cannot capture anything and has to keep its
    // state in static storage. The two get calls take a record the caller provides, while
    // createNext returns one that has to go back through releaseNext.
    int32_t (*getEnvironment)(int32_t, _TabrixEnvironment*);
    _TabrixEnvironmentNext* (*createNext)(int32_t);
    int32_t (*getTables)(int32_t, _TabrixEnvironment*);
    int32_t (*releaseTables)(_TabrixEnvironment*);
    void (*releaseNext)(_TabrixEnvironmentNext*);
};

// The real model tables.
const ModelTableCalls& tabrixCalls();

// Places of a copied list: entries 1 to count, entry 0 unused.
inline constexpr int kListPlaces = 33;
inline constexpr int kByteListPlaces = 32;

// Everything the filter keeps of the model, zero for a model it could not
// read. Lists hold at most kListPlaces - 1 entries: a model count beyond
// what its list holds, or below 0, is clamped.
struct ModelCapabilities {
    // No field declared here has an initializer, so the zeros come from value-initialization, as
    // in ModelCapabilities{} or std::make_unique; a plain local variable would hold leftovers.
    int32_t printerID, minorVersion;
    char printerName[256];
    uint8_t manualFeed, docInfoHBCmd, brightnessConversion;
    int16_t screenDefault, colorModelID, monochromeModelID;
    int32_t paperSizeCount, paperSourceCount, outputTrayCount, offsetMax, offsetMin, cmdTableSize;
    int32_t notDuplexPaperSizeCount, notCassettePaperSizeCount, notFaceUpCount, notDuplexPaperTypeCount,
        notCassettePaperTypeCount;
    int32_t resolutionDefault, compressionType, adjustPictureStep, driverVersion;
    char resourceURL[256], colorDeviceProfileURL[256];
    _PaperRecord paperRecord;
    uint8_t monochromePriority, roundupMaxCustomPaperSize;
    int16_t cmxSupportLevel, printModeDefault;
    // Each list is apart from its count, so change both together. With 33 places, a loop from 1 to
    // count stays inside the list for counts up to 32.
    int32_t paperSizeList[kListPlaces], paperSourceList[kListPlaces], outputTrayList[kListPlaces];
    uint8_t is1200DPI, isColor, isHostbase, thickness, skipBlankPage, overseas, stackerCmd, klxpageS02, backOffset,
        reserveJob, enlargeColorPattern, superLowMono, classicColor, finisher, jobInfoUnsupport, jobControl,
        duplexAdjustmentUnsupport, wantOffsetMM;
    int32_t defaultPaperSize, collateMemory;
    uint8_t compressPlaneREP;
    int32_t voraVersionColor, voraVersionMono;
    uint8_t mirror, klxpageS03;
    int32_t overrun300, overrun600, overrun1200;
    uint8_t jobMonitoringMib, klxpageS00, manualFeedAllPage, cmxProcessMode, classicPrinter;
    // A 0 is no limit of zero: PrintHBParams puts its own default in its place.
    int16_t xPlaneCompressLimit, cmykPlaneCompressLimit;
    int32_t bandBoundary;
    int16_t printerPageSupportLevel, printerMemoryDefault;
    uint8_t useDependCMM;
    int8_t flyingStartMode;
    uint8_t paperTypeTransform;
    _CustomPaperRecord customPaper;
    int16_t manualDuplexMode;
    uint8_t alphaBlend, cmxReverse, colorModelDistinction, economyColor;
    int32_t resolutionDefaultColor, twoPassSupportLevel, graphicThreshold1, graphicThreshold2, textThreshold,
        imageThreshold;
    int16_t webSmoothingMode;
    uint8_t monochromePriorityDefault, dotCorrectionUsed;
    // Signed, unlike the uint8_t flags around it, so a negative value stays negative and a test
    // for non-zero accepts it too.
    int8_t intersectByPrinter;
    uint8_t operationMode03;
    uint16_t ropMode, exceptionalOperationMode;
    int16_t operationContrast, operationBrightness, strokePatternMode;
    uint32_t forInformation;
    uint8_t alphaBlendPrinter;
    uint16_t trustMarkSupportMode;
    // Room for 31 bytes of text and the terminator; longer names have to be cut.
    char patternName[32];
    uint8_t spoolJob;
    int32_t notDuplexPaperTypeList[kListPlaces], notDuplexPaperSizeList[kListPlaces], notFaceUpList[kListPlaces];
    uint8_t cantSuperFineSizeList[kByteListPlaces];
    int32_t cantSuperFineSizeCount;
    uint8_t cantSuperFineTypeList[kByteListPlaces];
    int32_t cantSuperFineTypeCount;
    uint8_t labelToExtraThick, documentNameNotLimited, booklet, dumbModeUsesKLXPAGE, dumbModeUsesDriverPage;
    uint8_t filterFunction, printFunctions, qwdVersion;
    char qwdLibraryURL[256], qwdTXTRURL[256];
    // Unsigned 16-bit values are promoted to int in arithmetic, so a maximum less a larger minimum
    // comes out negative and does not wrap.
    uint16_t customWidthMax, customHeightMax, customWidthMin, customHeightMin;
    uint16_t lutOutRateSupportMode;
    int32_t notCassettePaperTypeList[kListPlaces];
    uint8_t trustMarkMessageType, pdeItemDisplayMode;
    // From the extended record.
    _FilterVORAPaperSizeRecord filterPaperSizes[10];
    // Counts an array of ten places, so its upper bound is not the one of the kListPlaces lists.
    int32_t filterPaperSizeCount;
    uint8_t printerProxy, paperTypeMode;
    uint8_t postCardList[34];
    int32_t postCardCount;
    uint8_t envelopeList[kByteListPlaces];
    int32_t envelopeCount;
    uint8_t changePaperTypeList[kByteListPlaces];
    int32_t changePaperTypeCount;
    uint8_t shortEdgeFeed, collateSeparateMode;
    int32_t outputPaperDirection, stampDensityMin, stampDensityMax;
    int32_t outputDirectionSizeCount;
    int32_t outputDirectionSizeList[kListPlaces];
    uint8_t stampDisableMono, customPaperDuplex, colorTuningReset, dotCorrectionDrv;
    int8_t textPrintedBlack;
    int16_t dotCorrectionList[18];
    uint8_t gammaRevisionDefault, klxpageS04, allPaperfaceFront;
    int32_t characterClearList[kListPlaces];
    int32_t characterClearCount;
    int8_t outputFaceUpSelect;
};

class DependEnvParams {
public:
    // Reads the model's records through calls and keeps what the filter
    // uses; every record and table it obtained is released before it
    // returns. Failures are reported with "ERROR" lines and leave zeros.
    explicit DependEnvParams(unsigned long modelID, const ModelTableCalls& calls = tabrixCalls());
    ~DependEnvParams();
    // Deleting the copies also rules out moves, so the object stays where it was built and the
    // member addresses handed out below hold for its whole life.
    DependEnvParams(const DependEnvParams&) = delete;
    DependEnvParams& operator=(const DependEnvParams&) = delete;

    // Dereferences without a check, so the constructor has to set caps_ even for a model it could
    // not read. The reference is good as long as this object lives.
    const ModelCapabilities& caps() const { return *caps_; }
    bool loaded() const { return loaded_; }
    int32_t status() const { return status_; }

    // Owned copies of the model's tables; empty when the model has none.
    const std::vector<uint8_t>& getGammaDataTable() const { return gamma_; }
    const std::vector<uint8_t>& getTHmAtTablePtr() const { return screen_; }
    const std::vector<uint8_t>& getDcmCMTDTable() const { return cmdTable_; }
    // Replaces the whole table: data pointers and iterators taken from the old one are no longer
    // valid. caps().cmdTableSize does not follow, so take the length from the vector.
    void setDcmCMTDTable(std::vector<uint8_t> table) { cmdTable_ = std::move(table); }

    // The job's CUPS options (not owned).
    int getCUPSnumOptions() const { return numOptions_; }
    // Set together with setCUPSoptions: the count describes that array, and nothing here checks
    // one against the other.
    void setCUPSnumOptions(int n) { numOptions_ = n; }
    cups_option_s* getCUPSoptions() const { return options_; }
    // Just the pointer is kept, so the caller's array has to outlive its use through this object.
    void setCUPSoptions(cups_option_s* options) { options_ = options; }

    int32_t isCoverPage() const { return coverPage_; }
    void setCoverPage(int32_t v) { coverPage_ = v; }
    int32_t getCoverPageMode() const { return coverPageMode_; }
    void setCoverPageMode(int32_t v) { coverPageMode_ = v; }
    // Writes into the capabilities themselves, so caps() and trustMarkSupportMode() both give the
    // new mode from then on.
    void setTrustMarkSupportMode(uint16_t mode) { caps_->trustMarkSupportMode = mode; }

    // Colour-matching handles the rendering-library device stores.
    void* getDcmdecisionTablePtr() const { return decisionTable_; }
    void setDcmdecisionTablePtr(void* p) { decisionTable_ = p; }
    // Gives the address of the member, so a handle stored through it is what
    // getDcmdecisionTablePtr returns next, with no setter call.
    void** getDcmdecisionTablePtrPtr() { return &decisionTable_; }
    // Handles are numbered 0 to 3. Null means either an unset handle or a number outside the
    // range, such as -1 or 4.
    void* getDCMParamCMControlPtr(int n) const { return n >= 0 && n < 4 ? controls_[n] : nullptr; }
    // The place of handle n, null outside the four.
    void** getDCMParamCMControlPtrPtr(int n) { return n >= 0 && n < 4 ? &controls_[n] : nullptr; }
    // Two bytes of handle n's look-up block; 0 without a handle.
    uint8_t getDCMLookUpGridSize(int n) const;
    uint8_t getDCMLookUpAttribute(int n) const;
    void setDCMParamCMControlPtr(int n, void* handle)
    {
        // A number outside 0 to 3 is dropped without a report; without this test, n = 4 would
        // write past the array.
        if (n >= 0 && n < 4) {
            controls_[n] = handle;
        }
    }

    // The accessors the job parameters read most.
    int32_t printerID() const { return caps_->printerID; }
    // Any non-zero byte counts as true, so a model value of 2 reads the same as 1; take the field
    // from caps() where the exact value matters.
    bool isColor() const { return caps_->isColor != 0; }
    bool isHostbase() const { return caps_->isHostbase != 0; }
    bool is1200DPI() const { return caps_->is1200DPI != 0; }
    bool isSuperLowMonoPrinter() const { return caps_->superLowMono != 0; }
    bool isKLXPAGES02() const { return caps_->klxpageS02 != 0; }
    bool isKLXPAGES03() const { return caps_->klxpageS03 != 0; }
    bool isKLXPAGES04() const { return caps_->klxpageS04 != 0; }
    bool isMirror() const { return caps_->mirror != 0; }
    bool isShortEdgeFeedSupport() const { return caps_->shortEdgeFeed != 0; }
    bool isBookletSupport() const { return caps_->booklet != 0; }
    int32_t resolutionDefault() const { return caps_->resolutionDefault; }
    int32_t adjustPictureStep() const { return caps_->adjustPictureStep; }
    int32_t defaultPaperSize() const { return caps_->defaultPaperSize; }
    int32_t collateMemory() const { return caps_->collateMemory; }
    int32_t voraVersionColor() const { return caps_->voraVersionColor; }
    int32_t voraVersionMono() const { return caps_->voraVersionMono; }
    // The 16-bit field is widened with its sign, so -1 stays -1.
    int32_t printModeDefault() const { return caps_->printModeDefault; }
    int32_t printerPageSupportLevel() const { return caps_->printerPageSupportLevel; }
    int32_t CMXSupportLevel() const { return caps_->cmxSupportLevel; }
    int32_t printerMemoryDefault() const { return caps_->printerMemoryDefault; }
    uint32_t forInformation() const { return caps_->forInformation; }
    uint16_t trustMarkSupportMode() const { return caps_->trustMarkSupportMode; }
    int32_t manualDuplexMode() const { return caps_->manualDuplexMode; }
    int32_t collateSeparateMode() const { return caps_->collateSeparateMode; }
    int32_t xPlaneCompressLimit() const { return caps_->xPlaneCompressLimit; }
    int32_t cmykPlaneCompressLimit() const { return caps_->cmykPlaneCompressLimit; }

private:
    // Both copy steps take their record as const and write to caps_, which leaves releasing the
    // records to the caller.
    void copyRecord(const _TabrixEnvironment& env);
    void copyNext(const _TabrixEnvironmentNext& next);

    // A const unique_ptr still allows writes to what it points to; the const reference returned by
    // caps() is what keeps callers from changing the record.
    std::unique_ptr<ModelCapabilities> caps_;
    std::vector<uint8_t> gamma_, screen_, cmdTable_;
    int32_t status_ = 0;
    bool loaded_ = false;
    // A count of 0 with a null array reads as a job without options until both setters have run.
    int numOptions_ = 0;
    cups_option_s* options_ = nullptr;
    int32_t coverPage_ = 0, coverPageMode_ = 0;
    void* decisionTable_ = nullptr;
    void* controls_[4] = {};
};

// Per-band state of a host-based job.
class PrintHBParams {
public:
    // Compression limits from the model: 125 and 1000 where it gives 0.
    explicit PrintHBParams(const DependEnvParams* env);

    int32_t getHBxPlaneCompressLimit() const { return xPlaneLimit_; }
    int32_t getHBcmykPlaneCompressLimit() const { return cmykPlaneLimit_; }

    // The public state starts at zero or null and is written directly by the code that handles the
    // bands; no method here keeps the fields consistent with each other.
    uint8_t reverseTransfer = 0, dummyPage = 0, backSide = 0;
    int16_t transmissionMode = 0, nbitCompress = 0;
    // Raw pointers in a type without a destructor: whoever fills them also frees them, and a copy
    // of this object shares the same buffers.
    void* outBuffers[5] = {};
    void* rasterByteTable = nullptr;
    // The table's size is a separate field, so set it whenever rasterByteTable changes.
    int32_t rasterByteTableSize = 0, currentBandNum = 0;
    int32_t bandWidth = 0, topSkip = 0, leftSkip = 0, bandDotWidth = 0, effectiveLines = 0, allBandNum = 0;
    uint8_t pageDataMode = 0, kindOfScreen = 0, bandDataMode = 0, planeNum = 0;
    int32_t bandNum = 0, bandDataSize = 0;
    // Unsigned, while bandDataSize is signed: comparing the two converts the signed one, so -1
    // would count as 4294967295.
    uint32_t bandByte = 0;
    int32_t feedEdgeShort = 0;

private:
    // Neither limit has an initializer, so the constructor has to set both on every path; with no
    // setter, they then stay fixed unless the whole object is assigned.
    int32_t xPlaneLimit_;
    int32_t cmykPlaneLimit_;
};

}  // namespace filter::params
