// Where the job parameters get the queue's PPD text: the file the
// scheduler names in the environment, or the scheduler itself, asked once a
// job.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "filter/params/job_ppd.h"
#include "platform/printcore/scheduler.h"

namespace filter::params {

// The returned callable keeps nothing between calls: each one builds its own Scheduler and asks
// again, so a caller that needs the text repeatedly wraps it in rememberedPpdSource.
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
    // Held by shared pointer so that copies of the returned callable use one map. The map has no
    // lock, so calls must come from one thread at a time.
    auto answers = std::make_shared<std::map<std::string, std::optional<std::string>, std::less<>>>();
    return [source = std::move(source), answers](const char* queue) -> std::optional<std::string> {
        // A null queue shares the entry of the empty name, but the source still gets the pointer
        // as it came.
        const std::string_view name = queue != nullptr ? queue : "";
        if (const auto it = answers->find(name); it != answers->end()) {
            return it->second;
        }
        std::optional<std::string> text = source ? source(queue) : std::nullopt;
        // A missing answer is stored too, so a queue without PPD text is asked for only once.
        answers->emplace(std::string(name), text);
        return text;
    };
}

PpdSource fixedPpdSource(std::string text)
{
    return [shared = std::make_shared<const std::string>(std::move(text))](const char*) -> std::optional<std::string> {
        return *shared;
    };
}

std::optional<std::string> environmentPpdText(std::string* problem)
{
    // Cleared first, so that nullopt with an empty problem means the variable is unset, and
    // nullopt with a message means the file was refused.
    problem->clear();
    const char* path = std::getenv("PPD");
    if (path == nullptr) {
        return std::nullopt;
    }
    const std::string name = std::string("The PPD file \"") + path + "\"";
    std::string why;
    std::optional<std::string> text = platform::printcore::readPpdFile(path, &why);
    if (!text) {
        *problem = name + " cannot be read: " + why;
        return std::nullopt;
    }
    const std::unique_ptr<JobPpd> ppd = JobPpd::fromText(*text);
    if (!ppd) {
        *problem = name + " is not a PPD file that CUPS accepts";
        return std::nullopt;
    }
    const int model = ppd->modelNumber();
    // The model number has to fit 16 signed bits: 40000 is refused just as 0 is.
    if (model == 0 || model < INT16_MIN || model > INT16_MAX) {
        *problem = name + " names no printer model (*cupsModelNumber)";
        return std::nullopt;
    }
    return text;
}

}  // namespace filter::params
