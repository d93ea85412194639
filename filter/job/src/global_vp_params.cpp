// Construction and destruction of GlobalVPParams.

#include "filter/job/global_vp_params.h"

#include "platform/printcore/job_options.h"

namespace filter::job {

GlobalVPParams::GlobalVPParams(const char* queue, const char* jobId, const char* copies, const char* options,
                               const char* file)
    : GlobalVPParams(queue, jobId, copies, options, file, defaultJobServices())
{}

GlobalVPParams::GlobalVPParams(const char* queue, const char* jobId, const char* copies, const char* options,
                               const char* file, JobServices services)
    : services_(std::move(services))
{
    construct(queue, jobId, copies, options, file);
}

GlobalVPParams::~GlobalVPParams() = default;

JobServices defaultJobServices()
{
    return {};
}

void GlobalVPParams::construct(const char* queue, const char*, const char* copies, const char* options, const char*)
{
    options_ = std::make_unique<platform::printcore::JobOptions>(options);
    optionCount_ = options_->count();
    depend_ = std::make_unique<filter::params::DependEnvParams>(printerID_, *services_.modelTables);
    buildParams(queue, copies ? std::atoi(copies) : 0);
}

void GlobalVPParams::buildParams(const char* queue, int copies)
{
    depend_->setCUPSnumOptions(optionCount_);
    depend_->setCUPSoptions(options_->options());
    user_ = std::make_unique<filter::params::UserParams>(depend_.get(), copies, queue, services_.ppd);
    print_ = std::make_unique<filter::params::PrintParams>(depend_.get(), user_.get(), services_.ppd,
                                                           services_.printParamsStatus);
    print_->setQueueName(queue);
    print_->setDeviceID(ioType_);
    print_->setPrintName(modelName_);
    print_->setPrinterID(printerID_);
    print_->Initialize();
}

}  // namespace filter::job
