#pragma once
// What the program hosting the print dialog hands the settings model: the
// job's print settings, its page format, the print session with its
// printers, the queue's parsed PPD and the call that marks a choice in it.
// The print-settings program implements PrintHost over the scheduler; tests
// use the recording host of tests/support.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cf/value.h"

namespace platform::printcore {
class JobPpd;
}

namespace dialog::model {

// The print settings' name of the paper the pages go on; the dialog takes
// its page size from it before the PPD's default.
inline constexpr std::string_view kPageToPaperMediaNameKey = "com.apple.print.PageToPaperMappingMediaName";

// The job's print settings: typed values under the print system's keys
// (the dialog reads "com.apple.print.PrintSettings.PMLayoutRows",
// "com.apple.print.PrintSettings.PMLayoutColumns",
// "com.apple.print.PageToPaperMappingType",
// "com.apple.print.PageToPaperMappingMediaName", "AP_ColorMatchingMode",
// "mirror", and reads and writes "KlxpageCustomDrvPrinterID"), and the
// copies, collation and job name. An unset value is one the settings cannot
// give.
class PrintSettings {
public:
    // The value under the key; null when there is none.
    const platform::cf::Value* value(std::string_view key) const;
    void setValue(std::string key, platform::cf::Value value);
    void removeValue(std::string_view key);

    std::optional<int32_t> copies() const { return copies_; }
    void setCopies(std::optional<int32_t> copies) { copies_ = copies; }
    std::optional<bool> collate() const { return collate_; }
    void setCollate(std::optional<bool> collate) { collate_ = collate; }
    const std::optional<std::string>& jobName() const { return jobName_; }
    void setJobName(std::optional<std::string> name) { jobName_ = std::move(name); }

private:
    platform::cf::Dict values_;
    std::optional<int32_t> copies_;
    std::optional<bool> collate_;
    std::optional<std::string> jobName_;
};

// The job's page format. Unset parts are ones the format cannot give.
struct PageFormat {
    std::optional<std::string> paperName;  // the paper's name, when it has one
    bool customPaper = false;              // the paper is one the user made
    std::optional<int32_t> orientation;    // 1 portrait, 2 landscape, ...
};

// A print queue as the session lists it.
struct HostPrinter {
    std::string queueID;      // the queue's name at the scheduler
    std::string displayName;  // what the user sees
    bool remote = false;      // shared from another computer
};

// The print session: the printers the user may choose from, the chosen one,
// and data other parts of the dialog left in it.
struct PrintSession {
    std::vector<HostPrinter> printers;
    int32_t currentIndex = -1;  // into printers; -1 for none
    platform::cf::Dict data;

    // The chosen printer; null when there is none.
    const HostPrinter* currentPrinter() const;
};

class PrintHost {
public:
    virtual ~PrintHost() = default;

    // Each null when the host has none. The host owns them; they live as
    // long as the host.
    virtual PrintSession* printSession() = 0;
    virtual PrintSettings* printSettings() = 0;
    virtual PageFormat* pageFormat() = 0;
    virtual const HostPrinter* printer() = 0;
    virtual platform::printcore::JobPpd* ppdFile() = 0;

    // Whether the host can mark choices in its PPD; a host that cannot
    // leaves the dialog without its PPD.
    virtual bool canMarkPPDOptions() const = 0;
    // Marks the choice in the host's PPD, and with it in the job's options,
    // and runs the host's constraint handling. True when the host accepts
    // the change.
    virtual bool willChangePPDOptionKeyValue(std::string_view option, std::string_view choice) = 0;
};

}  // namespace dialog::model
