#pragma once
// The job's CUPS options: lookup by name over the scheduler's list, and a
// parsed list that owns its entries (for the filter's entry and the tests),
// and how an option's value may appear in a log.

#include <string_view>
#include <vector>

#include "platform/printcore/printer.h"

struct cups_option_s;

namespace platform::printcore {

// The value of the option called name, or null. At most count entries of
// options are read; the list stays the caller's.
const char* findOption(const char* name, int count, const cups_option_s* options);

// Whether an option's value is a password (its name holds "Pass").
bool isPasswordOption(std::string_view name);

// The value as a log line may show it: "****" for password options.
std::string_view loggableValue(std::string_view name, std::string_view value);

// Options parsed from the filter's option argument, freed with the object.
class JobOptions {
public:
    explicit JobOptions(const char* text);
    ~JobOptions();
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    // Sets an option, replacing the value of one of that name.
    void set(const char* name, const char* value);
    // Removes the option of that name, if any.
    void remove(const char* name);

    int count() const { return count_; }
    cups_option_s* options() const { return options_; }
    // The name and value of entry i (0 to count - 1); null outside.
    const char* nameAt(int i) const;
    const char* valueAt(int i) const;

private:
    int count_ = 0;
    cups_option_s* options_ = nullptr;
};

// A job's options in the order their names were first set; setting a name
// again replaces its value.
class OptionList {
public:
    void set(std::string_view name, std::string_view value);
    const std::vector<JobOption>& entries() const { return entries_; }

private:
    std::vector<JobOption> entries_;
};

}  // namespace platform::printcore
