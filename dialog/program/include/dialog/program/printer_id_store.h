#pragma once
// The printer ID the dialog keeps in the print settings
// ("KlxpageCustomDrvPrinterID"), kept for each user and queue in a
// property list in the user's preferences folder, so that the next run
// starts from it.

#include <optional>
#include <string>

#include "dialog/program/queue_host.h"

namespace dialog::program {

inline constexpr const char* kPrinterIDKey = "KlxpageCustomDrvPrinterID";

class PrinterIDStore {
public:
    // The store in the file at the path.
    explicit PrinterIDStore(std::string path) : path_(std::move(path)) {}
    // The user's store, "vornaprint.plist" in the user's preferences
    // folder; none when no user is known.
    static std::optional<PrinterIDStore> forUser();

    // Sets the host's print settings from the store's value for the host's
    // queue; a missing, unreadable or foreign file, or no value, sets
    // nothing.
    void restore(QueueHost& host) const;
    // Keeps the value of the host's print settings for its queue (none
    // removes it), the other queues' values untouched. False when the file
    // cannot be written.
    bool save(QueueHost& host) const;

private:
    std::string path_;
};

}  // namespace dialog::program
