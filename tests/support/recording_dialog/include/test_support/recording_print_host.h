#pragma once
// A print host for tests of the dialog model: it holds the queue's PPD
// (opened from text, defaults marked), print settings, a page format, a
// session and a printer that the test fills or takes away, and it collects
// every mark the dialog makes as the job's option list.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/model/print_host.h"
#include "platform/printcore/job_ppd.h"

namespace test_support {

class RecordingPrintHost final : public dialog::model::PrintHost {
public:
    // A host over the PPD text (none when it is empty or CUPS refuses it)
    // that can mark choices unless told otherwise. Print settings, page
    // format, session and printer start empty but present.
    explicit RecordingPrintHost(std::string_view ppdText = {}, bool canMark = true);

    dialog::model::PrintSession* printSession() override { return session_ ? &*session_ : nullptr; }
    dialog::model::PrintSettings* printSettings() override { return settings_ ? &*settings_ : nullptr; }
    dialog::model::PageFormat* pageFormat() override { return format_ ? &*format_ : nullptr; }
    const dialog::model::HostPrinter* printer() override { return printer_ ? &*printer_ : nullptr; }
    platform::printcore::JobPpd* ppdFile() override { return ppd_.get(); }
    bool canMarkPPDOptions() const override { return canMark_; }
    // Marks the choice in the PPD and records it; answers whether the
    // marked choices are free of conflicts, or the answer set below.
    bool willChangePPDOptionKeyValue(std::string_view option, std::string_view choice) override;

    // What the test fills; each may be taken away to play a host that
    // lacks it.
    std::optional<dialog::model::PrintSession>& session() { return session_; }
    std::optional<dialog::model::PrintSettings>& settings() { return settings_; }
    std::optional<dialog::model::PageFormat>& format() { return format_; }
    std::optional<dialog::model::HostPrinter>& hostPrinter() { return printer_; }
    // Answers every mark so from now on (nullopt: the PPD's answer again).
    void setAnswer(std::optional<bool> answer) { answer_ = answer; }

    // Every mark, in the order made.
    const std::vector<std::pair<std::string, std::string>>& marks() const { return marks_; }
    // The job's options: each option marked, once, in the order first
    // marked, with its last choice.
    std::vector<std::pair<std::string, std::string>> jobOptions() const;

private:
    std::unique_ptr<platform::printcore::JobPpd> ppd_;
    bool canMark_;
    std::optional<dialog::model::PrintSession> session_{std::in_place};
    std::optional<dialog::model::PrintSettings> settings_{std::in_place};
    std::optional<dialog::model::PageFormat> format_{std::in_place};
    std::optional<dialog::model::HostPrinter> printer_{std::in_place};
    std::optional<bool> answer_;
    std::vector<std::pair<std::string, std::string>> marks_;
};

}  // namespace test_support
