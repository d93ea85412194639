// Records in the user's property lists: "<recordName>.plist" maps a first
// key to a dictionary that maps a second key to the record's dictionary.

#include <cstring>
#include <string>

#include "common/preference_files.h"
#include "common/results.h"
#include "plist_store.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

namespace cf = platform::cf;

// Keeps records as nested dictionaries, one property list per record name. readPlistData and
// writePlistData find or replace the entry under two keys and leave the fields to
// readDictionaryData and writeDictionaryData. The entry points after them choose the record name
// and second key; the two for the running mode reach into one field of the printer record. A write
// holds the folder lock from before the list is read until after it is replaced, since the whole
// list is written back.
constexpr mode_t kRecordFileMode = 0644;
// Reserved-job records carry job passwords.
constexpr mode_t kSecretFileMode = 0600;

std::string recordFile(const std::string& folder, const char* recordName)
{
    return folder + "/" + recordName + ".plist";
}

bool isSecret(const char* recordName)
{
    return std::strcmp(recordName, "ReserveJob") == 0;
}

const char* secondKey(const char* recordName, const char* key2)
{
    // Without a second key the record name serves as one, so a printer record lies under key1 and
    // then "PrinterInfo".
    return key2 != nullptr ? key2 : recordName;
}

}  // namespace

extern "C" int32_t readPlistData(const char* key1, void* record, const char* recordName, const char* key2)
{
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (!folder || key1 == nullptr || !kernova::isPlainName(recordName)) {
        return kernova::kUnusableArgument;
    }
    const kernova::StoredPlist stored = kernova::readStoredPlist(recordFile(*folder, recordName), isSecret(recordName));
    if (stored.status != kernova::PlistStatus::Ok) {
        return kernova::kNotRead;
    }
    const cf::Value* first = stored.value.find(key1);
    const cf::Value* second = first != nullptr ? first->find(secondKey(recordName, key2)) : nullptr;
    if (second == nullptr) {
        return kernova::kNotFound;
    }
    return readDictionaryData(second, recordName, record);
}

extern "C" int32_t writePlistData(const char* key1, const void* record, const char* recordName, const char* key2)
{
    cf::Value fields;
    // The fields are converted before the lock is taken, so a record that cannot be converted
    // fails without touching the file or making other writers wait.
    if (writeDictionaryData(&fields, recordName, record) != 0 || key1 == nullptr) {
        return kernova::kUnusableArgument;
    }
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (!folder || !kernova::ensureUserPrefsFolder()) {
        return kernova::kNotWritten;
    }
    const std::string file = recordFile(*folder, recordName);
    // Records of other keys in the file are kept, also those another
    // process writes meanwhile.
    const kernova::FolderLock lock(file);
    if (!lock.held()) {
        return kernova::kNotWritten;
    }
    // This read has to come after the lock: a list read earlier could lack another writer's
    // record, and writing it back would drop that record.
    kernova::StoredPlist stored = kernova::readStoredPlist(file, isSecret(recordName));
    // Only a missing file starts an empty list. One that is there but unreadable, or not a
    // dictionary, ends the call, because writing would replace all its contents with this one
    // record.
    if (stored.status == kernova::PlistStatus::Missing) {
        stored.value = cf::Dict{};
    } else if (stored.status != kernova::PlistStatus::Ok || !stored.value.is(cf::Type::Dict)) {
        return kernova::kNotRead;
    }
    cf::Value* first = stored.value.find(key1);
    // A value under key1 that is not a dictionary gives way to an empty one. If it is a
    // dictionary, its other second keys survive.
    if (first == nullptr || !first->is(cf::Type::Dict)) {
        stored.value.set(key1, cf::Dict{});
        first = stored.value.find(key1);
    }
    first->set(secondKey(recordName, key2), std::move(fields));
    const mode_t mode = isSecret(recordName) ? kSecretFileMode : kRecordFileMode;
    return kernova::writeStoredPlist(file, stored.value, mode) ? 0 : kernova::kNotWritten;
}

extern "C" int32_t readPrinterInfoPref(const char* key, _PrinterInfo* record)
{
    return readPlistData(key, record, "PrinterInfo", nullptr);
}

extern "C" int32_t writePrinterInfoPref(const char* key, const _PrinterInfo* record)
{
    return writePlistData(key, record, "PrinterInfo", nullptr);
}

extern "C" int32_t getPrinterInfoForVpwRunningMode(const char* key, int16_t, uint8_t* mode)
{
    if (mode == nullptr) {
        return platform::core::kParamErr;
    }
    _PrinterInfo info{};
    const int32_t result = readPrinterInfoPref(key, &info);
    if (result == 0) {
        *mode = static_cast<uint8_t>(info.printMonitorFlag & 0xFF);
    }
    return result;
}

extern "C" int32_t setPrinterInfoForVpwRunningMode(const char* key, int16_t, uint8_t mode)
{
    _PrinterInfo info{};
    if (readPrinterInfoPref(key, &info) != 0) {
        // The record is read first so that its other fields are kept. When there is none to read,
        // they are written as zero, except this flag.
        info.setInfoFlag = 1;
    }
    info.printMonitorFlag = mode;
    return writePrinterInfoPref(key, &info);
}

extern "C" int32_t getUserStampInfo(int32_t stampNumber, const char* key, _UserStampInfo* record)
{
    return readPlistData(key, record, "StampInfo", std::to_string(stampNumber).c_str());
}

extern "C" int32_t getUserStampInfoV4(int32_t stampNumber, const char* key, _UserStampInfo* record)
{
    return getUserStampInfo(stampNumber, key, record);
}

extern "C" int32_t setUserStampInfo(int32_t, const char* key, const _UserStampInfo* record)
{
    if (record == nullptr) {
        return kernova::kUnusableArgument;
    }
    // The second key comes from the record's own markNo, not from the first argument: markNo 3 is
    // stored under "3", where getUserStampInfo finds it with stampNumber 3.
    return writePlistData(key, record, "StampInfo", std::to_string(record->markNo).c_str());
}

extern "C" int32_t setUserStampInfoV4(int32_t ignored, const char* key, const _UserStampInfo* record)
{
    return setUserStampInfo(ignored, key, record);
}
