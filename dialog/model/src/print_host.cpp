// The print settings store and the session's current printer.

#include "dialog/model/print_host.h"

namespace dialog::model {

// Keeps print settings by key and resolves the session's current printer; both lookups return null
// when nothing matches, otherwise a pointer into the container itself.
const platform::cf::Value* PrintSettings::value(std::string_view key) const
{
    const auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

void PrintSettings::setValue(std::string key, platform::cf::Value value)
{
    values_.insert_or_assign(std::move(key), std::move(value));
}

void PrintSettings::removeValue(std::string_view key)
{
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
}

const HostPrinter* PrintSession::currentPrinter() const
{
    // With two printers, indexes 0 and 1 pass; -1 and 2 give null.
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= printers.size()) {
        return nullptr;
    }
    return &printers[static_cast<size_t>(currentIndex)];
}

}  // namespace dialog::model
