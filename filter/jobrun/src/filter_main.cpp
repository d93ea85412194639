// The filter entry: CUPS arguments, the job's input file, the job
// parameters, debug and replay copies, signal handlers, the job run and
// the end of the job.

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/private_files.h"
#include "common/system_queries.h"
#include "filter/fonts/cfont.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/job_signals.h"
#include "filter/jobrun/config_file.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/job_run.h"
#include "filter/jobrun/results.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/params/job_ppd.h"
#include "filter/params/print_parameter.h"
#include "platform/base/write_all.h"
#include "platform/core/clock.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"
#include "platform/text/font.h"

namespace filter::jobrun {

namespace {

constexpr size_t kCopyBlock = 8192;
constexpr uint32_t kLastBefore106 = 0x1005FF;
constexpr int kNumberedCopies = 99;
constexpr uint64_t kWaitStepMillis = 100;
constexpr const char* kDebugFolder = "/Library/Caches/Vorna/RKPrinter/PrinterDebugData";
constexpr const char* kOldDebugFolder = "/Users/Shared";

// Copies everything from in to out; false on a read or write error, and
// once cancel (when given) is set.
bool copyAll(int in, int out, const std::atomic<int32_t>* cancel = nullptr)
{
    char buf[kCopyBlock];
    for (;;) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0) {
            return false;
        }
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!platform::base::writeAll(out, std::string_view(buf, static_cast<size_t>(n)))) {
            return false;
        }
    }
}

// Standard input into a new private temporary file; its name, or empty
// with an "ERROR:" line written, or empty and no line once the job is
// cancelled (the file is gone in both cases).
std::string copyInputToTemporaryFile(int inputFd, bool* noFile, const std::atomic<int32_t>& cancel)
{
    char name[1024];
    const int fd = cupsTempFd(name, sizeof name);
    if (fd < 0) {
        std::fputs("ERROR: cannot make a temporary file for the job\n", stderr);
        *noFile = true;
        return {};
    }
    const bool copied = copyAll(inputFd, fd, &cancel);
    const bool closed = ::close(fd) == 0;
    if (cancel.load(std::memory_order_relaxed) != 0) {
        ::unlink(name);
        return {};
    }
    if (!copied || !closed) {
        std::fprintf(stderr, "ERROR: cannot copy the job from standard input: %s\n", std::strerror(errno));
        ::unlink(name);
        return {};
    }
    return name;
}

void settleDocumentName(filter::job::GlobalVPParams& g, const char* title)
{
    char name[256] = {};
    g.getdocument(name);
    if (name[0] != '\0') {
        return;
    }
    const auto converted =
        platform::core::convertText(title, platform::core::kEncodingUTF8, platform::core::kEncodingMacJapanese);
    if (converted && converted->size() < sizeof name) {
        std::memcpy(name, converted->data(), converted->size());
        name[converted->size()] = '\0';
        g.setdocument(name);
    }
}

// The job's file into a private file already opened; closes both.
void copyInto(const std::string& input, int out)
{
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
        copyAll(in, out);
        ::close(in);
    }
    ::close(out);
}

// A numbered private copy of the job: DataFile-01.pdf to -99.pdf, the next
// number whenever a name exists, else the bare base name.
void writeNumberedCopy(const std::string& input)
{
    if (::access(input.c_str(), R_OK) != 0) {
        return;
    }
    const std::string folder =
        platform::core::path(getOSVersion(nullptr) > kLastBefore106 ? kDebugFolder : kOldDebugFolder);
    for (int n = 1; n <= kNumberedCopies; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "DataFile-%02d.pdf", n);
        const int fd = createPrivateSharedFile(folder.c_str(), name);
        if (fd >= 0) {
            copyInto(input, fd);
            return;
        }
        if (errno != EEXIST) {
            return;
        }
    }
    const int fd = openPrivateSharedFile(folder.c_str(), "DataFile", 0);
    if (fd >= 0) {
        copyInto(input, fd);
    }
}

void writeReplayCopy(const std::string& input)
{
    if (::access(input.c_str(), R_OK) != 0) {
        return;
    }
    const int fd = openPrivateSharedFile(platform::core::path(kDebugFolder).c_str(), "DataFile-01.pdf", 0);
    if (fd >= 0) {
        copyInto(input, fd);
    }
}

// The job parameters with the real services; the PPD text the scheduler
// named in the environment, when it named one, instead of asking it.
std::unique_ptr<filter::job::GlobalVPParams> realParams(const std::optional<std::string>& ppd, const char* queue,
                                                        const char* jobId, const char* user, const char* copies,
                                                        const char* options, const char* file)
{
    filter::job::JobServices services = filter::job::defaultJobServices();
    if (ppd) {
        services.ppd = filter::params::fixedPpdSource(*ppd);
    }
    services.filterArguments = true;
    services.cancelFlag = &filter::job::processCancelFlag();
    services.jobUser = user;
    return std::make_unique<filter::job::GlobalVPParams>(queue, jobId, copies, options, file, std::move(services));
}

}  // namespace

void waitPrinterNotResponding(const filter::job::GlobalVPParams& params)
{
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t start = clock.nowMillis();
    for (;;) {
        const uint64_t elapsed = clock.nowMillis() - start;
        if (elapsed >= kNotRespondingMillis || params.isCancelJob()) {
            return;
        }
        clock.sleepMillis(std::min(kWaitStepMillis, kNotRespondingMillis - elapsed));
    }
}

int filterMain(int argc, char** argv, const FilterSetup& setup)
{
    if (argc != 6 && argc != 7) {
        const char* slash = argc > 0 && argv[0] != nullptr ? std::strrchr(argv[0], '/') : nullptr;
        const char* program = slash != nullptr ? slash + 1 : (argc > 0 && argv[0] != nullptr ? argv[0] : "");
        std::printf("Usage: %s job-id user title copies options [file]\n", program);
        std::fflush(stdout);
        return kExitOk;
    }
    // Before any other work: the copy of standard input and the status
    // request of the parameters take time, and a cancel in them is kept.
    filter::job::installCancelHandlers(JobCancel);
    const std::atomic<int32_t>& cancel = filter::job::processCancelFlag();

    // A PPD named but unfit ends the job here: without its model the job
    // would run in another print mode.
    std::string ppdProblem;
    const std::optional<std::string> ppd = filter::params::environmentPpdText(&ppdProblem);
    if (!ppdProblem.empty()) {
        std::fprintf(stderr, "ERROR: %s\n", ppdProblem.c_str());
        return kExitFailed;
    }

    // The job's fonts by name are found once each.
    const platform::text::FontLookupsHeld fontLookups;
    std::string input;
    const bool temporary = argc == 6;
    if (temporary) {
        bool noFile = false;
        input = copyInputToTemporaryFile(setup.inputFd, &noFile, cancel);
        if (input.empty()) {
            if (cancel.load(std::memory_order_relaxed) != 0) {
                return kExitOk;
            }
            return noFile ? kExitNoTemporaryFile : kExitFailed;
        }
    } else {
        input = argv[6];
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (std::getenv("APPLE_LANGUAGE") != nullptr || std::getenv("LANG") != nullptr) {
        std::setlocale(LC_MESSAGES, "");
    }

    const char* file = temporary ? nullptr : argv[6];
    auto params = setup.makeParams ? setup.makeParams(argv[0], argv[1], argv[4], argv[5], file)
                                   : realParams(ppd, argv[0], argv[1], argv[2], argv[4], argv[5], file);
    globalVPParams = params.get();
    if (cancel.load(std::memory_order_relaxed) != 0) {
        params->setCancelJob();
    }
    auto printParameter = std::make_unique<filter::params::PrintParameter>(configFile().c_str());
    if (const CFont* font = printParameter->GetFont(); font != nullptr && font->getJobMemoryBudgetMB() != 0) {
        params->memory().setBudget(font->getJobMemoryBudgetMB() << 20);
    }
    params->setCUPSJobID(std::atoi(argv[1]));
    settleDocumentName(*params, argv[3]);
    GString outputName("-");
    GString fileName(input.c_str());

    if (params->isCreatePDFFile()) {
        writeNumberedCopy(input);
    }
    const bool replay = params->isCreateVORADebugFile() != 0;
    if (replay) {
        writeReplayCopy(input);
    }
    // PDF pages inside marks (stamp files, preset watermarks) are drawn by
    // the job's own interpreter.
    registerSheetPageDrawer();

    int exitCode = kExitOk;
    if (!replay && !params->isCancelJob()) {
        if (execOutputDev(&fileName, &outputName, nullptr, printParameter.get(), setup.devices) != kJobDone) {
            exitCode = kExitFailed;
        }
    }

    if (temporary) {
        ::unlink(input.c_str());
    }
    params->setCupsFreeOptions();
    // Under the scheduler a relay failure is a lost standard output: the
    // backend or the scheduler is gone, there is no printer to wait for.
    if (params->isCIOErr() && !params->printDataToStandardOutput()) {
        std::fputs("STATE: +printer_not_responding-warning\n", stderr);
        std::fflush(stderr);
        waitPrinterNotResponding(*params);
        std::fputs("STATE: -printer_not_responding-warning\n", stderr);
        std::fflush(stderr);
    }
    globalVPParams = nullptr;
    params.reset();
    printParameter.reset();
    return exitCode;
}

}  // namespace filter::jobrun
