// The scheduler-free GlobalVPParams of the tests.

#include "filter/job/testing/offline_job.h"

#include <cstdlib>

#include "filter/job/results.h"

namespace filter::job::testing {

namespace {

// Builds a GlobalVPParams from an OfflineJob, with stub services in place of the printer, the job
// sheets and the model lookups. offlineServices fills the stubs, and both makeOfflineJob overloads
// end in the one that takes services. That one holds a DeadScheduler during construction, so
// CUPS_SERVER is changed for the whole process just that long and is back when the caller receives
// the job.
constexpr const char* kDeadScheduler = "/nonexistent/vorna-offline/cups.sock";

// Points the CUPS client at a socket that does not exist while it lives.
class DeadScheduler {
public:
    DeadScheduler()
    {
        // getenv points into the environment, which the setenv below changes, so the old value is
        // copied first.
        if (const char* old = std::getenv("CUPS_SERVER")) {
            old_ = old;
        }
        ::setenv("CUPS_SERVER", kDeadScheduler, 1);
    }
    ~DeadScheduler()
    {
        // An empty optional means the variable was unset, which is kept apart from a variable set
        // to an empty string.
        if (old_) {
            ::setenv("CUPS_SERVER", old_->c_str(), 1);
        } else {
            ::unsetenv("CUPS_SERVER");
        }
    }
    DeadScheduler(const DeadScheduler&) = delete;
    DeadScheduler& operator=(const DeadScheduler&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace

std::string samplePpd(int model)
{
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n*Manufacturer: \"Vorna\"\n"
           "*Product: \"(Test)\"\n*ModelName: \"Vorna Model " +
           std::to_string(model) +
           "\"\n*ShortNickName: \"Vorna\"\n*NickName: \"Vorna\"\n*PSVersion: \"(3010.000) 0\"\n"
           "*cupsVersion: 2.4\n*cupsModelNumber: " +
           std::to_string(model) +
           "\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n*CloseUI: *PageSize\n"
           "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n"
           "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n";
}

JobServices offlineServices(const std::optional<std::string>& ppd)
{
    JobServices services;
    // The PPD is captured by value, so the stub still answers after the caller's optional is gone.
    services.ppd = [ppd](const char*) { return ppd; };
    services.printParamsStatus = [](_ZRKStatus*, const char*, int16_t) { return kStatusNotAsked; };
    services.ioType = [](const char*) -> int16_t { return 10; };
    services.kernovaExports = [](const char*) { return false; };
    services.statusRequest = [](_TabrixEnvironment*, _ZRKStatus*, const char*, bool) { return kStatusNotAsked; };
    services.jobSheets = [](int) { return std::optional<std::vector<std::string>>(); };
    return services;
}

std::unique_ptr<GlobalVPParams> makeOfflineJob(const OfflineJob& job)
{
    return makeOfflineJob(job, offlineServices(job.ppd));
}

std::unique_ptr<GlobalVPParams> makeOfflineJob(const OfflineJob& job, JobServices services)
{
    // job.ppd is not read here: the PPD comes from services.ppd alone, so a caller of this
    // overload must put it there.
    const DeadScheduler dead;
    return std::make_unique<GlobalVPParams>(job.queue.c_str(), job.jobId.c_str(), job.copies.c_str(),
                                            job.options.c_str(), job.file ? job.file->c_str() : nullptr,
                                            std::move(services));
}

}  // namespace filter::job::testing
