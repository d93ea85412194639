// The print-settings program's host over a queue of the print core.

#include "dialog/program/queue_host.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace dialog::program {

// Builds a host from a named queue and keeps its PPD, job options, print settings and page format
// in step. Opening fails with a message when the queue or its printer description is missing;
// otherwise it marks the PPD's defaults, lists the queues and fills in the first settings.
// Switching queues opens a second host and takes over its parts. An option change goes to both the
// job options and the PPD's marks, and the marked paper is then copied into the format and the
// settings.
std::unique_ptr<QueueHost> QueueHost::open(platform::printcore::PrintCore& core, std::string_view queue,
                                           std::string_view jobName, std::string& error)
{
    const std::string name(queue);
    const std::unique_ptr<platform::printcore::Printer> chosen = core.createPrinter(queue);
    if (!chosen) {
        error = "The print system has no queue \"" + name + "\".";
        return nullptr;
    }
    const std::optional<std::string> text = chosen->copyPPDData();
    std::unique_ptr<platform::printcore::JobPpd> ppd = text ? platform::printcore::JobPpd::fromText(*text) : nullptr;
    if (!ppd) {
        error = "The queue \"" + name + "\" has no printer description that can be read.";
        return nullptr;
    }
    // Has to come before usePaperMarked below, which reads the marked PageSize.
    ppd->markDefaults();
    std::unique_ptr<QueueHost> host(new QueueHost(std::move(ppd)));

    std::vector<std::string> names = core.queueNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        // A queue can be opened and yet be missing from the list; adding it makes sure the loop
        // meets it and sets currentIndex.
        names.push_back(name);
    }
    model::PrintSession& session = host->session_;
    for (const std::string& each : names) {
        const std::unique_ptr<platform::printcore::Printer> listed = each == name ? nullptr : core.createPrinter(each);
        const platform::printcore::Printer* printer = each == name ? chosen.get() : listed.get();
        if (printer == nullptr) {
            continue;  // gone since it was listed
        }
        if (each == name) {
            // The index counts printers kept so far, not names: with names a, b, q and b gone, q
            // gets index 1, where its place in the names would be 2.
            session.currentIndex = static_cast<int32_t>(session.printers.size());
        }
        session.printers.push_back({printer->name(), printer->displayName(), printer->isRemote()});
    }
    host->settings_.setCopies(1);
    host->settings_.setCollate(true);
    host->settings_.setJobName(std::string(jobName));
    host->usePaperMarked();
    host->format_.orientation = 1;
    return host;
}

// The new queue is opened completely before anything here changes, so on failure this host keeps
// its old queue. The print settings, such as copies, outlast the switch; only their paper is set
// anew, from the new PPD.
bool QueueHost::switchQueue(platform::printcore::PrintCore& core, std::string_view queue, std::string& error)
{
    std::unique_ptr<QueueHost> other = open(core, queue, settings_.jobName().value_or(""), error);
    if (!other) {
        return false;
    }
    ppd_ = std::move(other->ppd_);
    session_ = std::move(other->session_);
    options_ = std::move(other->options_);
    usePaperMarked();
    return true;
}

bool QueueHost::willChangePPDOptionKeyValue(std::string_view option, std::string_view choice)
{
    // Recorded whatever mark returns below: a false result reports a nonzero count from mark, not
    // that the change was refused.
    options_.set(option, choice);
    const bool free = ppd_->mark(std::string(option).c_str(), std::string(choice).c_str()) == 0;
    if (option == "PageSize") {
        usePaperMarked();
    }
    return free;
}

void QueueHost::usePaperMarked()
{
    // The dialog sizes the page from the print settings' paper, else from
    // the PPD's default: without this a chosen paper never reaches it.
    format_.paperName = ppd_->markedChoice("PageSize");
    if (format_.paperName) {
        settings_.setValue(std::string(model::kPageToPaperMediaNameKey), platform::cf::Value(*format_.paperName));
    } else {
        // Clears the paper of an earlier choice or queue, which would otherwise stay in the
        // settings.
        settings_.removeValue(model::kPageToPaperMediaNameKey);
    }
}

}  // namespace dialog::program
