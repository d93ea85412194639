// The command writer of a real job: the job's names and ids handed to the
// writer, and the job object as the link its relay reports through.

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

}  // namespace

std::unique_ptr<KLXPageCommand> makeJobWriter(filter::job::GlobalVPParams& params)
{
    return std::make_unique<JobWriter>(pageCommandJobOf(params), params);
}

std::unique_ptr<PageCommandJobLink> makeJobLink(filter::job::GlobalVPParams& params)
{
    return std::make_unique<JobLink>(params);
}

}  // namespace filter::pagedev
