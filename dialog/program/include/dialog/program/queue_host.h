#pragma once
// The print host of the print-settings program: one of the print core's
// queues with its PPD, the print core's queues as the session's printers,
// and the job's options as the dialog marks them.

#include <memory>
#include <string>
#include <string_view>

#include "dialog/model/print_host.h"
#include "platform/printcore/job_options.h"
#include "platform/printcore/job_ppd.h"
#include "platform/printcore/printer.h"

namespace dialog::program {

class QueueHost final : public model::PrintHost {
public:
    // The host over the queue: its PPD with the defaults marked, the
    // print core's queues as the session's printers with this one chosen,
    // one copy, collated, the job's name, and the PPD's default paper in
    // portrait. Null with a message naming the queue in error when the
    // print core does not know the queue or its PPD cannot be read.
    static std::unique_ptr<QueueHost> open(platform::printcore::PrintCore& core, std::string_view queue,
                                           std::string_view jobName, std::string& error);

    // Moves the host to another queue of the print core, of the same
    // model: its PPD with the defaults marked, chosen among the session's
    // printers, the job's options begun anew, its marked paper the job's;
    // the other print settings and the orientation stay. False with a
    // message in error, the host unchanged, when the queue cannot be opened.
    bool switchQueue(platform::printcore::PrintCore& core, std::string_view queue, std::string& error);

    model::PrintSession* printSession() override { return &session_; }
    model::PrintSettings* printSettings() override { return &settings_; }
    model::PageFormat* pageFormat() override { return &format_; }
    const model::HostPrinter* printer() override { return session_.currentPrinter(); }
    platform::printcore::JobPpd* ppdFile() override { return ppd_.get(); }
    bool canMarkPPDOptions() const override { return true; }
    // Marks the choice in the PPD and makes it a job option, also when the
    // PPD lacks the option. A page size marked becomes the page format's
    // paper and the print settings' paper. True when the marked choices are
    // free of conflicts.
    bool willChangePPDOptionKeyValue(std::string_view option, std::string_view choice) override;

    // Every option marked, in the order first marked, with its last choice.
    const platform::printcore::OptionList& jobOptions() const { return options_; }

private:
    explicit QueueHost(std::unique_ptr<platform::printcore::JobPpd> ppd) : ppd_(std::move(ppd)) {}
    // The PPD's marked page size as the job's paper.
    void usePaperMarked();

    std::unique_ptr<platform::printcore::JobPpd> ppd_;
    model::PrintSession session_;
    model::PrintSettings settings_;
    model::PageFormat format_;
    platform::printcore::OptionList options_;
};

}  // namespace dialog::program
