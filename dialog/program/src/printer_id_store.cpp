// The per-user store of the dialog's printer ID.

#include "dialog/program/printer_id_store.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/preference_files.h"
#include "platform/cf/plist.h"

namespace dialog::program {
namespace {

constexpr const char* kFileName = "vornaprint.plist";

// The file's dictionary of queues; empty for anything else.
platform::cf::Dict readQueues(const std::string& path)
{
    platform::cf::ReadResult read = platform::cf::readPlistFile(path);
    const platform::cf::Dict* queues = read.ok() ? read.value.asDict() : nullptr;
    return queues != nullptr ? *queues : platform::cf::Dict{};
}

}  // namespace

std::optional<PrinterIDStore> PrinterIDStore::forUser()
{
    std::array<char, 1024> folder{};
    if (getUserPrefFolderName(folder.data(), static_cast<int32_t>(folder.size())) != 0 || folder[0] == '\0') {
        return std::nullopt;
    }
    return PrinterIDStore(std::string(folder.data()) + "/" + kFileName);
}

void PrinterIDStore::restore(QueueHost& host) const
{
    const model::HostPrinter* printer = host.printer();
    if (printer == nullptr) {
        return;
    }
    const platform::cf::Dict queues = readQueues(path_);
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
    platform::cf::Dict queues = readQueues(path_);
    const platform::cf::Value* id = host.printSettings()->value(kPrinterIDKey);
    if (id != nullptr && id->asInteger()) {
        queues[printer->queueID] = platform::cf::Dict{{kPrinterIDKey, platform::cf::Value(*id->asInteger())}};
    } else {
        queues.erase(printer->queueID);
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    return platform::cf::writePlistFile(path_, platform::cf::Value(std::move(queues))) == 0;
}

}  // namespace dialog::program
