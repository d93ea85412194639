#pragma once
// Document-information files as the Parvo family's writer leaves them:
// length-prefixed blocks in host order.

#include <cstdint>
#include <string>
#include <vector>

namespace statora3_test {

struct ParvoRecord {
    int32_t jobNo;
    uint64_t nameLength;  // the prefix; the name's own bytes follow
    std::string name;
    int16_t jobType;
    std::string id;
};

// The count block, an unused block of three bytes, then each record.
inline std::string parvoFile(int32_t count, const std::vector<ParvoRecord>& records)
{
    std::string file;
    const auto put = [&file](const auto& value) { file.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(uint32_t{4});
    put(count);
    put(uint32_t{3});
    file += "xyz";
    for (const ParvoRecord& record : records) {
        put(uint32_t{4});
        put(record.jobNo);
        put(record.nameLength);
        file += record.name;
        put(uint64_t{2});
        put(record.jobType);
        put(uint64_t{record.id.size()});
        file += record.id;
    }
    return file;
}

}  // namespace statora3_test
