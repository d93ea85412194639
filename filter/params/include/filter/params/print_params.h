#pragma once
// PrintParams: what the filter derives for one job from the user settings,
// the model, the job options and the queue's PPD (resolution, names, paper,
// page ranges, installed options, collation, dither matrices, gamma).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/zrk_status.h"
#include "filter/params/depend_env_params.h"
#include "filter/params/job_ppd.h"
#include "filter/params/user_params.h"
#include "modeltables/tabrix.h"

namespace filter::params {

// Most ranges a "page-ranges" option may hold.
inline constexpr int kMaxPageRanges = 1024;
// Highest page a range reaches ("5-" goes to the end).
inline constexpr int32_t kLastPossiblePage = 0x7FFFFFFF;
// Paper code of a custom size and of the fallback paper.
inline constexpr int16_t kCustomPaperCode = -1;  // 65535 as the record stores it
inline constexpr int16_t kFallbackPaperCode = 8;
inline constexpr const char* kDriverName = "VORNAZavadEduzero";
inline constexpr const char* kOSName = "MacOSX";
// The status-monitor launcher, a system path below the root.
inline constexpr const char* kMonitorApp = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app";
// A status record that carries no status.
inline constexpr uint16_t kNoStatusCode = 0xFFFF;

// Reads the printer's status record of a queue (0 when read).
using StatusReader = std::function<int32_t(_ZRKStatus* record, const char* queue, int16_t ioType)>;
StatusReader statusFileReader();

// A threshold matrix copied out of the model's table.
struct DitherMatrix {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;  // width × height bytes
};

// The pieces of "page-ranges", or nullopt when the text is unusable (a
// piece that is not N, N-M, N- or -M with pages from 1, a reversed range,
// no range at all, or more than kMaxPageRanges). Empty pieces are skipped;
// numbers beyond int32 mean kLastPossiblePage.
std::optional<std::vector<std::pair<int32_t, int32_t>>> parsePageRanges(std::string_view text);

// A custom size "Custom.<w>x<h>[unit]" in points (unit pt, mm, cm, in or
// none), or nullopt when it is not one or a side is not a finite size
// above zero.
struct CustomSize {
    double width = 0;
    double height = 0;
};
std::optional<CustomSize> parseCustomSize(std::string_view media);

// The document-name filter: control characters 1 to 31 and 127 dropped,
// '"' as %22 and '%' as %25, whole characters only (Mac Japanese double
// bytes when macJapanese, else UTF-8) and at most limit bytes.
std::string checkDocName2(std::string_view name, bool macJapanese, size_t limit);

// The matrix of a list entry: kind 2 picks from the 1200-dpi list, other
// kinds skip entries in the mono-mode-3 list (first) or the normal list.
// nullopt when the table does not hold a whole entry there.
enum class DitherList { MonoMode3 = 0, Normal = 1, Dpi1200 = 2 };
std::optional<DitherMatrix> ditherFromTable(std::span<const uint8_t> table, DitherList list, int index, int kind);

// Whether a matrix can serve the halftones: W >= 1 and H >= 1, and for the
// multi-level one W a multiple of 3 (three thresholds a pixel). Anything
// else would divide by zero or read past the record.
bool isUsableDither(const DitherMatrix& m, bool multiLevel);

// The rotation for an OS version, user orientation, rotate180 and print
// mode.
int rotationFor(uint32_t osVersion, int orientation, bool rotate180, int printMode);

class PrintParams {
public:
    PrintParams(DependEnvParams* env, UserParams* user, PpdSource ppd = schedulerPpdSource(),
                StatusReader status = statusFileReader());

    // Derives everything; called once after the queue name, device ID,
    // printer name and printer ID are set.
    void Initialize();
    // The user the scheduler runs the job for (the filter's user argument);
    // it stands in for the login user where no key names the user. Set
    // before Initialize; empty outside a scheduler's run.
    void setJobUser(std::string_view user);

    int getResolution() const;
    int getResolutionClass() const { return resolutionClass_; }
    double getMinimumUnit() const { return minimumUnit_; }
    bool isLandScape() const { return isLandScape_ != 0; }
    void setIsLandScape(bool v) { isLandScape_ = v ? 1 : 0; }
    int isSideTransport() const { return isSideTransport_; }
    void setSideTransport(int v) { isSideTransport_ = v; }
    int16_t getPaper() const { return paper_; }
    int16_t getMonoFormat() const { return monoFormat_; }
    void setMonoFormat(int16_t v) { monoFormat_ = v; }
    int16_t getColorFormat() const { return colorFormat_; }
    void setColorFormat(int16_t v) { colorFormat_ = v; }
    int16_t getCurrentPrintMode() const { return currentPrintMode_; }
    void setCurrentPrintMode(int16_t v) { currentPrintMode_ = v; }
    int16_t getObjectDrawMode() const { return objectDrawMode_; }
    void setObjectDrawMode(int16_t v) { objectDrawMode_ = v; }
    bool isCurPageColor() const { return curPageColor_ != 0; }
    void setCurPageColor(bool v) { curPageColor_ = v ? 1 : 0; }
    void setmfeedCntCmd(int32_t v) { mfeedCntCmd_ = v; }
    int32_t getmfeedCntCmd() const { return mfeedCntCmd_; }

    const char* getDocument() const { return document_; }
    void setDocument(const char* text);
    const char* getPrintName() const { return printName_; }
    void setPrintName(const char* text);
    const char* getHostName() const { return hostName_; }
    const char* getUserName() const { return userName_; }
    const char* getDriverName() const { return driverName_; }
    const char* getOSName() const { return osName_; }
    const char* getLongPrinterName() const { return longPrinterName_; }
    const char* getDisplayPrinterNamePtr() const { return displayPrinterName_; }
    const char* getModelName() const { return modelName_; }
    const char* getQueueNamePtr() const { return queueName_; }
    void setQueueName(const char* text);

    int32_t getVPWRunning() const { return vpwRunning_; }
    int32_t getStartUnitCount() const { return startUnitCount_; }
    int32_t getEndUnitCount() const { return endUnitCount_; }
    int16_t getDeviceID() const { return deviceID_; }
    void setDeviceID(int16_t v) { deviceID_ = v; }
    int16_t getPrinterID() const { return printerID_; }
    void setPrinterID(int16_t v) { printerID_ = v; }

    std::pair<int32_t, int32_t> getPageSize() const { return pageSize_; }
    std::pair<int32_t, int32_t> getPaperSize() const { return paperSize_; }
    std::pair<int32_t, int32_t> getTruePaperSize() const { return truePaperSize_; }
    uint16_t getPrinterMemorySize() const { return printerMemorySize_; }
    bool isDriverCollate() const { return isDriverCollate_ != 0; }
    int32_t getHasHDDUnit() const { return hasHDDUnit_; }
    void setHasHDDUnit(int32_t v) { hasHDDUnit_ = v; }
    int32_t getHasDuplexUnit() const { return hasDuplexUnit_; }
    int16_t getFinisherMode() const { return finisherMode_; }
    int32_t getMorePagesStatusSheet() const { return morePagesStatusSheet_; }
    int16_t getManualDuplexPages() const { return manualDuplexPages_; }
    void setManualDuplexPages(int16_t v) { manualDuplexPages_ = v; }
    int16_t getOptionPrintMode() const { return optionPrintMode_; }
    int32_t getSystemEncoding() const { return systemEncoding_; }
    int32_t getPageToPaperMappingType() const { return pageToPaperMappingType_; }
    int32_t getHasRAMDisk() const { return hasRAMDisk_; }
    void setHasRAMDisk(int32_t v) { hasRAMDisk_ = v; }

    int32_t getFirstPage() const { return firstPage_; }
    int32_t getLastPage() const { return lastPage_; }
    int32_t getCountPageRange() const { return static_cast<int32_t>(pageRanges_.size()); }
    const std::vector<std::pair<int32_t, int32_t>>& getPageRangesTbl() const { return pageRanges_; }

    bool isCreateCMFile() const { return createCMFile_ != 0; }
    bool isCreateKLXPAGEFile() const { return createKLXPAGEFile_ != 0; }
    bool isCreatePDFFile() const { return createPDFFile_ != 0; }
    bool isCreateXMLFile() const { return createXMLFile_ != 0; }
    bool isCreateVORADebugFile() const { return createVORADebugFile_ != 0; }
    bool isPrintSharing() const { return printSharing_ != 0; }

    const _PaperArea& paperInfo() const { return paperInfo_; }
    int16_t getPaperCode() const { return paperInfo_.paperCode; }
    int16_t getPaperDirection() const { return paperInfo_.paperDirection; }
    int16_t tableHDPI() const { return tableHDPI_; }
    int16_t tableVDPI() const { return tableVDPI_; }

    const std::optional<DitherMatrix>& getDither() const { return dither_; }
    const std::optional<DitherMatrix>& getPGIDither() const { return pgiDither_; }
    // The record the model gave that cannot serve ("bi-level" or
    // "multi-level"), or null when both are usable or absent. The
    // multi-level record only serves the mono mode 3 of host-based models,
    // so it is refused only when the job prints with it. In mono mode 3
    // the mono p-code library takes the job's record itself as a
    // multi-level one (three thresholds a dot): recordMultiLevel.
    const char* unusableDither(bool multiLevelUsed, bool recordMultiLevel = false) const;
    const float* getGammaTable() const { return gammaTable_; }

    void getMargin(int16_t* a, int16_t* b, int16_t* c, int16_t* d) const;
    void getRotation(int* degrees) const;
    bool isSupportCMSafeGray() const { return printerID_ != 32 && printerID_ != 160; }
    bool chekPrintHeader() const;
    void getPaperSizeCalc(int* a, int* b) const;
    void getPaperSizeForVORA(int* a, int* b) const;
    void getPageSizeCalc(int* a, int* b) const;

private:
    void setPdefParamDefault();
    void setPdefParam();
    void setOrientation();
    void readNames();
    void getInstallableOptions();
    void decideCollation();
    void applyInformationFlags();
    void setPdefParamFromDict();
    std::string ownerFallback(bool host) const;
    void setPageRanges();
    void getPaperInformation();
    bool setCustomPaper(const char* media);
    bool copyModelPaper(const char* name);
    void settleSizes();
    void settleShortEdgeFeed();
    void setDither();
    void setHBDither();
    void setGammaTable();
    const char* option(const char* name) const;
    std::optional<PpdPageSize> ppdSize(const char* name) const;

    DependEnvParams* env_;
    UserParams* user_;
    PpdSource ppd_;
    StatusReader status_;
    int numOptions_ = 0;
    cups_option_s* options_ = nullptr;
    std::string jobUser_;

    int32_t resolutionClass_ = 0, isLandScape_ = 0, isSideTransport_ = 0;
    int16_t paper_ = kFallbackPaperCode;
    double minimumUnit_ = 0.24;
    int16_t monoFormat_ = 10, colorFormat_ = 30, currentPrintMode_ = 2, objectDrawMode_ = 0;
    int32_t curPageColor_ = 0, mfeedCntCmd_ = 0;
    char document_[256] = {}, printName_[64] = {}, hostName_[64] = {}, userName_[64] = {};
    char driverName_[64] = {}, osName_[64] = {}, longPrinterName_[256] = {}, displayPrinterName_[256] = {};
    char modelName_[64] = {}, queueName_[256] = {};
    int32_t vpwRunning_ = 0, startUnitCount_ = 0, endUnitCount_ = 1;
    int16_t deviceID_ = 0, printerID_ = 0;
    std::pair<int32_t, int32_t> pageSize_{2360, 3388}, paperSize_{595, 842}, truePaperSize_{595, 842};
    uint16_t printerMemorySize_ = 0;
    int32_t isDriverCollate_ = 0, hasHDDUnit_ = 0, hasDuplexUnit_ = 0;
    int16_t finisherMode_ = 0;
    int32_t morePagesStatusSheet_ = 0;
    int16_t manualDuplexPages_ = 0, optionPrintMode_ = 0;
    int32_t systemEncoding_ = 0, pageToPaperMappingType_ = 1, hasRAMDisk_ = 0;
    double scaleX_ = 1.0, scaleY_ = 1.0;
    int32_t firstPage_ = 1, lastPage_ = 0;
    std::vector<std::pair<int32_t, int32_t>> pageRanges_;
    int32_t createCMFile_ = 0, createKLXPAGEFile_ = 0, createPDFFile_ = 0, createXMLFile_ = 0, createVORADebugFile_ = 0,
            printSharing_ = 0;
    _PaperArea paperInfo_{};
    bool customPaper_ = false;
    CustomSize customSize_;
    std::optional<PpdPageSize> customPpdSize_;
    std::optional<DitherMatrix> dither_, pgiDither_;
    float gammaTable_[40] = {};
    int16_t tableVDPI_ = 0, tableHDPI_ = 0;
};

}  // namespace filter::params
