// The per-user store of the dialog's printer ID.

#include "dialog/program/printer_id_store.h"

#include "user_plist.h"

namespace dialog::program {
namespace {

// Carries one integer, stored under kPrinterIDKey, between a host's print settings and a property
// list in the user's preferences folder. The file's top dictionary maps a queue's ID to a small
// dictionary that holds the integer. A store keeps just the file's path: restore copies the
// current queue's value into the settings, and save writes the settings' value back.
constexpr const char* kFileName = "vornaprint.plist";

}  // namespace

std::optional<PrinterIDStore> PrinterIDStore::forUser()
{
    const std::optional<std::string> path = userPreferenceFile(kFileName);
    return path ? std::optional<PrinterIDStore>(PrinterIDStore(*path)) : std::nullopt;
}

// Without a current printer, an entry for its queue or an integer in that entry, the settings stay
// as they are.
void PrinterIDStore::restore(QueueHost& host) const
{
    const model::HostPrinter* printer = host.printer();
    if (printer == nullptr) {
        return;
    }
    const platform::cf::Dict queues = readDictFile(path_);
    const auto queue = queues.find(printer->queueID);
    const platform::cf::Value* id = queue != queues.end() ? queue->second.find(kPrinterIDKey) : nullptr;
    if (id != nullptr && id->asInteger()) {
        host.printSettings()->setValue(kPrinterIDKey, platform::cf::Value(*id->asInteger()));
    }
}

bool PrinterIDStore::save(QueueHost& host) const
{
    const model::HostPrinter* printer = host.printer();
    if (printer == nullptr) {
        return false;
    }
    const platform::cf::Value* id = host.printSettings()->value(kPrinterIDKey);
    const std::optional<int64_t> kept = id != nullptr ? id->asInteger() : std::nullopt;
    return changeDictFile(path_, [&](platform::cf::Dict& queues) {
        if (kept) {
            queues.insert_or_assign(printer->queueID, platform::cf::Dict{{kPrinterIDKey, platform::cf::Value(*kept)}});
        } else {
            // A setting that is absent or not an integer drops the queue's entry, so a later
            // restore finds nothing to set.
            queues.erase(printer->queueID);
        }
    });
}

}  // namespace dialog::program
