// Property-list files of shared folders, keyed at the top level.

#include "plist_store.h"

#include "common/results.h"
#include "platform/cf/plist.h"
#include "shared_files.h"

namespace kernova {

// Reads, looks up and rewrites property-list files through the shared-file helpers, turning their
// outcomes into a status or a result code. Reading loads the bytes first and parses them only when
// the load succeeded, so a file that is absent, unreadable or malformed stays distinguishable.
// Updates run through one locked read, change and write cycle, while lookups read without taking
// the lock.
StoredPlist readStoredPlist(const std::string& file, bool secret)
{
    const SharedFileBytes bytes = secret ? readSecretFile(file) : readSharedFile(file);
    switch (bytes.outcome) {
    case ReadOutcome::Missing:
        return {PlistStatus::Missing, {}};
    case ReadOutcome::Unreadable:
        return {PlistStatus::Unreadable, {}};
    case ReadOutcome::Read:
        break;
    }
    platform::cf::ReadResult parsed = platform::cf::parsePlist(bytes.bytes);
    if (!parsed.ok()) {
        return {PlistStatus::NotPlist, {}};
    }
    return {PlistStatus::Ok, std::move(parsed.value)};
}

bool writeStoredPlist(const std::string& file, const platform::cf::Value& value, mode_t mode)
{
    return replaceSharedFile(file, platform::cf::writeXmlPlist(value), mode) == WriteOutcome::Written;
}

// The callback moves the value out, so it may run only once; changeStoredPlist calls it at most
// once, and not at all when the lock or the read fails.
int32_t updateStoredPlist(const std::string& file, std::string_view key, platform::cf::Value value, mode_t mode)
{
    // Keys another process sets meanwhile are kept.
    return changeStoredPlist(
        file, [&](platform::cf::Dict& dict) { dict.insert_or_assign(std::string(key), std::move(value)); }, mode);
}

int32_t changeStoredPlist(const std::string& file, const std::function<void(platform::cf::Dict&)>& change, mode_t mode)
{
    // Taken before the read and held until return, so the write is based on what this call read.
    const FolderLock lock(file);
    if (!lock.held()) {
        return kernova::kNotWritten;
    }
    StoredPlist stored = readStoredPlist(file);
    // A missing file starts as an empty dictionary. A file that parses to another type, such as an
    // array, is refused before anything is written, which also makes the asDict dereference below
    // valid.
    if (stored.status == PlistStatus::Missing) {
        stored.value = platform::cf::Dict{};
    } else if (stored.status != PlistStatus::Ok || !stored.value.is(platform::cf::Type::Dict)) {
        return kernova::kNotRead;
    }
    change(*stored.value.asDict());
    return writeStoredPlist(file, stored.value, mode) ? 0 : kernova::kNotWritten;
}

int32_t lookupStoredPlist(const std::string& file, std::string_view key, platform::cf::Value* copy)
{
    const StoredPlist stored = readStoredPlist(file);
    switch (stored.status) {
    case PlistStatus::Missing:
    case PlistStatus::Unreadable:
        return kernova::kPlistNotRead;
    case PlistStatus::NotPlist:
        return kernova::kPlistNotParsed;
    case PlistStatus::Ok:
        break;
    }
    // On failure *copy keeps what the caller had in it.
    const platform::cf::Value* value = stored.value.find(key);
    if (value == nullptr) {
        return kernova::kNotFound;
    }
    *copy = *value;
    return 0;
}

}  // namespace kernova
