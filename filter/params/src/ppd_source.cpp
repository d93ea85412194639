// Where the job parameters get the queue's PPD text: the scheduler, asked
// once a job.

#include <map>
#include <memory>
#include <string>
#include <string_view>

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

PpdSource rememberedPpdSource(PpdSource source)
{
    auto answers = std::make_shared<std::map<std::string, std::optional<std::string>, std::less<>>>();
    return [source = std::move(source), answers](const char* queue) -> std::optional<std::string> {
        const std::string_view name = queue != nullptr ? queue : "";
        if (const auto it = answers->find(name); it != answers->end()) {
            return it->second;
        }
        std::optional<std::string> text = source ? source(queue) : std::nullopt;
        answers->emplace(std::string(name), text);
        return text;
    };
}

}  // namespace filter::params
