// Where the job parameters get the queue's PPD text: the scheduler.

#include "filter/params/job_ppd.h"
#include "platform/printcore/scheduler.h"

namespace filter::params {

PpdSource schedulerPpdSource()
{
    return [](const char* queue) -> std::optional<std::string> {
        if (queue == nullptr || *queue == '\0') {
            return std::nullopt;
        }
        platform::printcore::Scheduler scheduler;
        return scheduler.ppd(queue);
    };
}

}  // namespace filter::params
