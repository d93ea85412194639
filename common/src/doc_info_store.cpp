// The document-information store: per queue, an XML property list in the
// temporary folder holding an array with one dictionary per record. The
// texts are kept as data, byte for byte, whatever their encoding.

#include <algorithm>
#include <cstring>
#include <string>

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

}  // namespace

extern "C" int32_t writeDocInformationXML(const char* queue, int32_t, const DocInformation* record)
{
    const std::optional<std::string> file = storeFile(queue);
    if (!file || record == nullptr) {
        return kernova::kUnusableArgument;
    }
    // A store that is no list of records is started afresh.
    cf::Array records = readRecords(*file).value_or(cf::Array{});
    cf::Dict stored;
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
    const std::optional<cf::Array> records = file ? readRecords(*file) : std::nullopt;
    return records ? static_cast<int32_t>(records->size()) : 0;
}

extern "C" int32_t readDocInformationXML(const char* queue, int32_t, DocInformation* record, int32_t index)
{
    const std::optional<std::string> file = storeFile(queue);
    const std::optional<cf::Array> records = file ? readRecords(*file) : std::nullopt;
    if (!records || record == nullptr || index < 1 || static_cast<size_t>(index) > records->size()) {
        return kernova::kNotFound;
    }
    const cf::Value& stored = (*records)[static_cast<size_t>(index) - 1];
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
    return file && kernova::removeSharedFile(*file) ? 0 : kernova::kNotWritten;
}
