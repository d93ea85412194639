#pragma once
// The queue's PPD as the job parameters read it: installable-option
// defaults and page sizes. The only door to the PPD calls of CUPS.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::printcore {

// A page size of the PPD, in points.
struct PpdPageSize {
    float width = 0;
    float length = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

class JobPpd {
public:
    // Opens PPD text; null when CUPS does not accept it. No file stays
    // behind.
    static std::unique_ptr<JobPpd> fromText(std::string_view text);
    ~JobPpd();
    JobPpd(const JobPpd&) = delete;
    JobPpd& operator=(const JobPpd&) = delete;

    // The default choice of a main keyword as the PPD writes it; nullopt
    // when the PPD has no such option.
    std::optional<std::string> defaultChoice(const char* keyword) const;

    // The size the PPD gives the name, custom sizes ("Custom.WxH")
    // included; nullopt when it gives none.
    std::optional<PpdPageSize> pageSize(const char* name) const;

    // "*cupsModelNumber" (0 when absent) and "*ModelName" (empty when absent).
    int modelNumber() const;
    std::string modelName() const;

private:
    struct File;
    explicit JobPpd(std::unique_ptr<File> file);
    std::unique_ptr<File> file_;
};

// Gives the PPD text of a queue, or nullopt.

}  // namespace platform::printcore
