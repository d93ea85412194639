#pragma once
// GlobalVPParams: the filter's one job-parameter object. It reads the CUPS
// arguments, the queue's PPD, the model records and the printer's status
// once, owns the four parameter objects built from them, and hands every
// other part of the filter the job's settings through its accessors.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/zrk_status.h"
#include "filter/job/job_memory.h"
#include "filter/job/widening.h"
#include "filter/params/depend_env_params.h"
#include "filter/params/job_ppd.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"
#include "modeltables/tabrix.h"
#include "platform/gfx/color_space.h"

struct cups_option_s;

namespace platform::pdf {
class Value;
}

namespace platform::printcore {
class JobOptions;
}

namespace filter::job {

// A rectangle of four doubles in the order the layout stores them.
struct PMRect {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct FloatPoint {
    float x = 0;
    float y = 0;
};

// The printer's status asked before the job: the record to fill, the
// model's record, the queue, whether the common framework offers the newer
// entry, and the job's cancel flag, which ends the request at its next check.
// 0 when the printer answered.
using StatusRequest = std::function<int32_t(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue,
                                            bool newerEntry, const std::atomic<int32_t>* cancel)>;

// The "job-sheets" values of a job at the local scheduler; nullopt when
// there is no connection or no successful reply.
using JobSheetsQuery = std::function<std::optional<std::vector<std::string>>(int jobId)>;

// What construction reaches outside the process. The defaults are the real
// services; tests replace single members.
struct JobServices {
    filter::params::PpdSource ppd = filter::params::schedulerPpdSource();
    const filter::params::ModelTableCalls* modelTables = &filter::params::tabrixCalls();
    filter::params::StatusReader printParamsStatus = filter::params::statusFileReader();
    // The queue's I/O type; the value stays 10 when the lookup fails.
    std::function<int16_t(const char* queue)> ioType;
    // Whether the common framework exports a function (checkKernovaFunc).
    std::function<bool(const char* name)> kernovaExports;
    StatusRequest statusRequest;
    JobSheetsQuery jobSheets;
    // The folder of the debug files, a system path below the root.
    std::string debugFolder = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData";
    // The program's entry sets it: the process runs with CUPS arguments.
    bool filterArguments = false;
    // The cancel flag the process's signal handlers set, so that a cancel
    // that came before the parameters, or during their status request, is
    // kept; the parameters' own flag when null.
    std::atomic<int32_t>* cancelFlag = nullptr;
    // The user the job is printed for (the CUPS user argument); empty when
    // the login user stands for it.
    std::string jobUser;
};

// The real services (the defaults of JobServices with every member set).
JobServices defaultJobServices();

// The path of the common framework's executable below the root.
inline constexpr const char* kKernovaFramework =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Kernova.framework";

class GlobalVPParams {
public:
    // The CUPS arguments 0, 1, 4, 5 and 6; file is null for a job on
    // standard input. Never fails: what cannot be read leaves defaults.
    GlobalVPParams(const char* queue, const char* jobId, const char* copies, const char* options, const char* file);
    GlobalVPParams(const char* queue, const char* jobId, const char* copies, const char* options, const char* file,
                   JobServices services);
    ~GlobalVPParams();
    GlobalVPParams(const GlobalVPParams&) = delete;
    GlobalVPParams& operator=(const GlobalVPParams&) = delete;

    // Construction helpers that others call too.
    void setJobSheetInfo(int jobId, const char* file);
    bool checkKernovaFunc(const char* name) const;
    void setCupsFreeOptions();
    static int getIPPJobState(int jobId);
    static int getPrinterIDFromTicket(const char* text);

    // Derived values and layout.
    void calcLayoutParam(int16_t pageNo, double dpi, int* x, int* y, int* w, int* h, double* scaledDpi, PMRect* frame);
    int getPageNumber(int index, int nUp, int order, int landscape) const;
    PMRect getLayoutBorderBounds() const { return layoutBorderBounds_; }
    int getLayoutBorder(PMRect rects[2], double widths[2]) const;
    int isFirstPage(int unused) const;
    int isNeedFormFeed(int pageNo) const;
    int isSupportStrokePattern() const;
    void setPageInfoList();
    // Bytes the page-info list holds (0 when there is none); a reader of
    // the list stays below it.
    size_t getPageInfoListLength() const { return pageInfoList_.size(); }
    // The job's memory budget, which large buffers are held against.
    JobMemory& memory() { return memory_; }
    // Ends the job on a page it cannot print: one "ERROR:" line naming the
    // page and why (the first call only), and the job cancelled, so that
    // every loop stops at its next check.
    void failJob(int page, const char* why);
    bool isJobFailed() const { return jobFailed_.load(); }
    // The page the interpreter is drawing (or last drew), for failJob from
    // code that does not know it.
    void setPageInWork(int page) { pageInWork_ = page; }
    int pageInWork() const { return pageInWork_.load(); }
    // Keeps the last RGB profile among the document's output intents.
    void getICCProfileFromOutputIntent(const platform::pdf::Value& catalog);
    // The kept profile as a space sharing it; nullopt when there is none.
    std::optional<platform::gfx::ColorSpace> getICCColorRef() const { return outputIntent_; }
    static void deleteOldFiles(const char* dir, const char* tag, int jobId);
    static void deleteBackupFiles(const char* dir, const char* keep1, const char* keep2);
    void copyBackupStampMarkName(const char* name);
    char* getBackupStampMarkNamePtr() { return backupStampMarkName_; }

    // The owned objects, for the code that needs them whole.
    filter::params::DependEnvParams& dependEnv() { return *depend_; }
    filter::params::UserParams& userParams() { return *user_; }
    filter::params::PrintParams& printParams() { return *print_; }
    filter::params::PrintHBParams* printHBParams() { return hb_.get(); }

    // Facts of construction.
    int16_t ioType() const { return ioType_; }
    const char* modelName() const { return modelName_; }
    int32_t coverPageFlag() const { return coverPage_; }
    int32_t coverPageCount() const { return coverPageCount_; }
    const char* jobSheetName() const { return jobSheetName_; }
    bool statusGood() const { return statusGood_; }

    // Where the print data go. A filter the scheduler started (CUPS
    // arguments, JobServices::filterArguments, and DEVICE_URI set) writes
    // them to standard output, whatever the queue's backend: the backend
    // carries them, on one connection to the printer. Standalone runs
    // (tests, tools) drive the device themselves.
    bool printDataToStandardOutput() const;

    // The accessor table: forwarders into the owned objects and the plain
    // accessors of the own fields.
#define VP_GET(name, W, expr) vp::W::Result name() const;
#define VP_GET_N(name, W, expr) vp::W::Result name(short n) const;
#define VP_HB_GET(name, W, field) vp::W::Result name() const;
#define VP_SET(name, Arg, W, lvalue) void name(Arg value);
#define VP_HB_SET(name, Arg, W, field) void name(Arg value);
#define VP_CALL(R, name, params, call) R name params;
#define VP_CALL_C(R, name, params, call) R name params const;
#include "filter/job/global_vp_accessors.h"
#undef VP_GET
#undef VP_GET_N
#undef VP_HB_GET
#undef VP_SET
#undef VP_HB_SET
#undef VP_CALL
#undef VP_CALL_C

private:
    void construct(const char* queue, const char* jobId, const char* copies, const char* options, const char* file);
    // The queue's PPD, opened; sets the printer ID and model name from it.
    std::unique_ptr<platform::printcore::JobPpd> readQueuePpd(const char* queue);
    void askPrinterStatus(const char* queue);
    bool mayAskPrinter() const;
    void buildParams(const char* queue, int copies);
    void switchModelFromOptions(const char* queue, int copies);
    void forceSettings();
    void writeJobTicketFile() const;
    void writeReplayArgumentFile(const char* jobId, const char* copies, const char* options) const;
    void settlePaperType();
    void settleTintBlock();

    JobServices services_;
    JobMemory memory_;
    int32_t optionCount_ = 0;
    std::unique_ptr<platform::printcore::JobOptions> options_;
    int16_t printerID_ = 0;
    int16_t ioType_ = 10;
    int32_t totalPages_ = 0;
    int32_t printPages_ = 0;
    char modelName_[256] = {};
    PMRect layoutBorderBounds_;
    int16_t layoutPageNumber_ = 0;
    int16_t unitCount_ = 0;
    int32_t sliceOffsetX_ = 0;
    int32_t sliceOffsetY_ = 0;
    double outDpi_ = 0;
    int32_t layoutPageCount_ = 0;
    double cmxBorderX_ = 0;
    double cmxBorderY_ = 0;
    std::unique_ptr<filter::params::DependEnvParams> depend_;
    std::unique_ptr<filter::params::UserParams> user_;
    std::unique_ptr<filter::params::PrintParams> print_;
    std::unique_ptr<filter::params::PrintHBParams> hb_;
    int32_t dcmVersion_ = 210;
    uint64_t cmdtOffset_ = 0;
    // Written by the signal handler: lock-free.
    std::atomic<int32_t> ownCancel_ = 0;
    std::atomic<int32_t>* cancelJob_ = &ownCancel_;
    int32_t cioErr_ = 0;
    std::atomic<bool> jobFailed_ = false;
    std::atomic<int> pageInWork_ = 0;
    int32_t cupsJobID_ = 1;
    int32_t createThread_ = 0;
    int32_t coverPage_ = 0;
    int32_t coverPageCount_ = 0;
    char jobSheetName_[256] = "none";
    FloatPoint printPoint_;
    char backupStampMarkName_[256] = {};
    std::vector<uint8_t> pageInfoList_;
    int32_t logicalPages_ = 0;
    std::optional<platform::gfx::ColorSpace> outputIntent_;
    bool hasRAMDisk_ = false;
    bool hasHDDUnit_ = false;
    bool statusGood_ = false;
};

}  // namespace filter::job
