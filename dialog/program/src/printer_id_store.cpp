// The per-user store of the dialog's printer ID.

#include "dialog/program/printer_id_store.h"

#include "user_plist.h"

namespace dialog::program {
namespace {

constexpr const char* kFileName = "vornaprint.plist";

}  // namespace

std::optional<PrinterIDStore> PrinterIDStore::forUser()
{
    const std::optional<std::string> path = userPreferenceFile(kFileName);
    return path ? std::optional<PrinterIDStore>(PrinterIDStore(*path)) : std::nullopt;
}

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
    platform::cf::Dict queues = readDictFile(path_);
    const platform::cf::Value* id = host.printSettings()->value(kPrinterIDKey);
    if (id != nullptr && id->asInteger()) {
        queues[printer->queueID] = platform::cf::Dict{{kPrinterIDKey, platform::cf::Value(*id->asInteger())}};
    } else {
        queues.erase(printer->queueID);
    }
    return writeDictFile(path_, std::move(queues));
}

}  // namespace dialog::program
