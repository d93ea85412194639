// The document-information store: per queue, an XML property list in the
// temporary folder holding an array with one dictionary per record. The
// texts are kept as data, byte for byte, whatever their encoding.
//
// Records are numbered as they are written and the store keeps the newest
// 64. A reader takes records by number: counting takes a snapshot of the
// records above the last one this process took, reading reads from it and
// deleting marks it taken. The writer is usually another user, whose file
// the reader cannot remove in the sticky folder; a reader that owns the file
// removes the records it took.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "common/results.h"
#include "platform/cf/plist.h"
#include "plist_store.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

namespace cf = platform::cf;

// The filter writes as the printing system's user, the monitor reads and
// empties as the logged-in user.
constexpr mode_t kStoreMode = 0666;
constexpr size_t kMaxRecords = 64;
constexpr char kNumberKey[] = "number";

// What this process took from one store.
struct Taking {
    int64_t taken = 0;   // the highest number taken
    cf::Array snapshot;  // records above it at the last count
};

std::mutex takingLock;
std::map<std::string, Taking> takings;

std::optional<std::string> storeFile(const char* queue)
{
    const std::optional<std::string> folder = kernova::tmpFolder();
    if (!folder || !kernova::isUsableQueueName(queue)) {
        return std::nullopt;
    }
    return *folder + "/" + queue + "_DocInformation.xml";
}

// The stored records; an empty list for a missing or emptied store, nullopt
// when the store cannot be read or is not a list of records.
std::optional<cf::Array> readRecords(const std::string& file)
{
    const kernova::SharedFileBytes bytes = kernova::readSharedFile(file);
    if (bytes.outcome == kernova::ReadOutcome::Missing ||
        (bytes.outcome == kernova::ReadOutcome::Read && bytes.bytes.empty())) {
        return cf::Array{};
    }
    if (bytes.outcome != kernova::ReadOutcome::Read) {
        return std::nullopt;
    }
    cf::ReadResult parsed = cf::parsePlist(bytes.bytes);
    cf::Array* records = parsed.ok() ? parsed.value.asArray() : nullptr;
    if (records == nullptr) {
        return std::nullopt;
    }
    return std::move(*records);
}

template <size_t N>
cf::Data textData(const char (&field)[N])
{
    const size_t length = ::strnlen(field, N);
    return cf::Data(field, field + length);
}

// Copies stored bytes into the field, cut to leave room for the terminator.
template <size_t N>
void putText(char (&field)[N], const cf::Value* value)
{
    const cf::Data* data = value != nullptr ? value->asData() : nullptr;
    const size_t length = data != nullptr ? std::min(data->size(), N - 1) : 0;
    if (length > 0) {
        std::memcpy(field, data->data(), length);
    }
    field[length] = '\0';
}

int64_t integerAt(const cf::Value& record, const char* key)
{
    const cf::Value* value = record.find(key);
    return value != nullptr ? value->asInteger().value_or(0) : 0;
}

int64_t numberOf(const cf::Value& record)
{
    return integerAt(record, kNumberKey);
}

int64_t highestNumber(const cf::Array& records)
{
    int64_t highest = 0;
    for (const cf::Value& record : records) {
        highest = std::max(highest, numberOf(record));
    }
    return highest;
}

// The records numbered above taken, in their order.
cf::Array recordsAbove(const cf::Array& records, int64_t taken)
{
    cf::Array above;
    for (const cf::Value& record : records) {
        if (numberOf(record) > taken) {
            above.push_back(record);
        }
    }
    return above;
}

}  // namespace

extern "C" int32_t writeDocInformationXML(const char* queue, int32_t, const DocInformation* record)
{
    const std::optional<std::string> file = storeFile(queue);
    if (!file || record == nullptr) {
        return kernova::kUnusableArgument;
    }
    const kernova::FolderLock lock(*file);
    if (!lock.held()) {
        return kernova::kNotWritten;
    }
    // A store that is no list of records is started afresh.
    cf::Array records = readRecords(*file).value_or(cf::Array{});
    const int64_t number = highestNumber(records) + 1;
    if (records.size() >= kMaxRecords) {
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kMaxRecords - 1));
    }
    cf::Dict stored;
    stored[kNumberKey] = cf::Value(number);
    stored["jobMonitoring"] = cf::Value(int64_t{record->jobMonitoring});
    stored["jobID"] = cf::Value(int64_t{record->jobID});
    stored["documentName"] = cf::Value(textData(record->documentName));
    stored["jobType"] = cf::Value(int64_t{record->jobType});
    stored["submissionID"] = cf::Value(textData(record->submissionID));
    records.emplace_back(std::move(stored));
    return kernova::writeStoredPlist(*file, cf::Value(std::move(records)), kStoreMode) ? 0 : kernova::kNotWritten;
}

extern "C" int32_t getDocInfoCount(const char* queue, int32_t)
{
    const std::optional<std::string> file = storeFile(queue);
    if (!file) {
        return 0;
    }
    const std::optional<cf::Array> records = readRecords(*file);
    const std::lock_guard guard(takingLock);
    Taking& taking = takings[*file];
    // A store with nothing as high as what we took was started afresh.
    if (records && highestNumber(*records) < taking.taken) {
        taking.taken = 0;
    }
    taking.snapshot = records ? recordsAbove(*records, taking.taken) : cf::Array{};
    return static_cast<int32_t>(taking.snapshot.size());
}

extern "C" int32_t readDocInformationXML(const char* queue, int32_t, DocInformation* record, int32_t index)
{
    const std::optional<std::string> file = storeFile(queue);
    if (!file || record == nullptr) {
        return kernova::kNotFound;
    }
    const std::lock_guard guard(takingLock);
    const auto taking = takings.find(*file);
    if (taking == takings.end() || index < 1 || static_cast<size_t>(index) > taking->second.snapshot.size()) {
        return kernova::kNotFound;
    }
    const cf::Value& stored = taking->second.snapshot[static_cast<size_t>(index) - 1];
    DocInformation read{};
    read.jobMonitoring = static_cast<int16_t>(integerAt(stored, "jobMonitoring"));
    read.jobID = static_cast<int32_t>(integerAt(stored, "jobID"));
    putText(read.documentName, stored.find("documentName"));
    read.jobType = static_cast<int16_t>(integerAt(stored, "jobType"));
    putText(read.submissionID, stored.find("submissionID"));
    *record = read;
    return 0;
}

extern "C" int32_t deleteDocInformationXML(const char* queue, int32_t)
{
    const std::optional<std::string> file = storeFile(queue);
    if (!file) {
        return kernova::kNotWritten;
    }
    const std::lock_guard guard(takingLock);
    Taking& taking = takings[*file];
    for (const cf::Value& record : taking.snapshot) {
        taking.taken = std::max(taking.taken, numberOf(record));
    }
    taking.snapshot.clear();

    // Only our own file can be rewritten or removed; records written since
    // the count stay for the next one.
    const kernova::FolderLock lock(*file);
    if (!lock.held() ||
        kernova::readSharedFile(*file, 0, kernova::FileOwner::Self).outcome != kernova::ReadOutcome::Read) {
        return 0;
    }
    const std::optional<cf::Array> records = readRecords(*file);
    if (!records) {
        return kernova::removeSharedFile(*file) ? 0 : kernova::kNotWritten;
    }
    cf::Array left = recordsAbove(*records, taking.taken);
    if (left.empty()) {
        if (!kernova::removeSharedFile(*file)) {
            return kernova::kNotWritten;
        }
        taking.taken = 0;
        return 0;
    }
    return kernova::writeStoredPlist(*file, cf::Value(std::move(left)), kStoreMode) ? 0 : kernova::kNotWritten;
}
