// The command writer of a real job: the job's names and ids handed to the
// writer, and the job object as the link its relay reports through.

#include <string>

#include "filter/job/global_vp_params.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"

namespace filter::pagedev {

namespace {

// The relay's reports land in the job object, where the page loop and the
// job run read them.
class JobLink final : public PageCommandJobLink {
public:
    explicit JobLink(filter::job::GlobalVPParams& params) : params_(params) {}
    void setCreateThread(int value) override { params_.setCreateThread(value); }
    int isCreateThread() const override { return params_.isCreateThread(); }
    void setCIOErr() override { params_.setCIOErr(); }

private:
    filter::job::GlobalVPParams& params_;
};

// Built before the writer, which keeps a reference to it.
struct JobLinkHolder {
    explicit JobLinkHolder(filter::job::GlobalVPParams& params) : link(params) {}
    JobLink link;
};

class JobWriter final : private JobLinkHolder, public KLXPageCommand {
public:
    JobWriter(const PageCommandJob& job, filter::job::GlobalVPParams& params)
        : JobLinkHolder(params), KLXPageCommand(job, link)
    {}
};

// The job's fixed-size text fields are at most this long.
constexpr size_t kTextField = 256;

std::string text(void (filter::job::GlobalVPParams::*get)(char*) const, const filter::job::GlobalVPParams& params)
{
    char buffer[kTextField * 2] = {};
    (params.*get)(buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

}  // namespace

PageCommandJob pageCommandJobOf(const filter::job::GlobalVPParams& params)
{
    PageCommandJob job;
    job.cupsJobID = params.getCUPSJobID();
    job.printerID = params.getPrinterID();
    const char* queue = params.getQueueNamePtr();
    job.queueName = queue != nullptr ? queue : "";
    const char* display = params.getDisplayPrinterNamePtr();
    job.displayPrinterName = display != nullptr ? display : "";
    job.printName = job.displayPrinterName;
    job.hostName = text(&filter::job::GlobalVPParams::gethostName, params);
    job.userName = text(&filter::job::GlobalVPParams::getuserName, params);
    job.documentName = text(&filter::job::GlobalVPParams::getdocument, params);
    // Any other device than our backend's is driven by the filter's own
    // relay (standalone runs).
    job.dataToStandardOutput = backendCarriesPrintData();
    return job;
}

std::unique_ptr<KLXPageCommand> makeJobWriter(filter::job::GlobalVPParams& params)
{
    return std::make_unique<JobWriter>(pageCommandJobOf(params), params);
}

std::unique_ptr<PageCommandJobLink> makeJobLink(filter::job::GlobalVPParams& params)
{
    return std::make_unique<JobLink>(params);
}

}  // namespace filter::pagedev
