// PPGetDependTables and PPReleaseDependTables: a model's binary tables,
// loaded whole into buffers that the record holds until they are released.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "key_reader.h"
#include "model_file.h"
#include "modeltables/tabrix.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"
#include "platform/core/unique_fd.h"
#include "results.h"

namespace modeltables {

namespace {

struct LoadedTable {
    std::unique_ptr<char[]> data;
    int32_t size = 0;
};

// The whole regular file at path, or nullopt.
std::optional<LoadedTable> loadFile(const std::string& path)
{
    const platform::core::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    LoadedTable table;
    table.size = static_cast<int32_t>(info.st_size);
    table.data = std::make_unique<char[]>(static_cast<size_t>(table.size));
    size_t done = 0;
    while (done < static_cast<size_t>(table.size)) {
        const ssize_t n = ::read(fd.get(), table.data.get() + done, static_cast<size_t>(table.size) - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;  // unreadable, or shorter than it said
        }
        done += static_cast<size_t>(n);
    }
    return table;
}

// A table name names one file of the folder it is looked for in.
bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Loads "<folder>/<name>" into the record's fields; 0 or -1.
int32_t loadTableFrom(const std::string& folder, std::string_view name, char*& data, int32_t& size)
{
    std::string path = folder;
    path += '/';
    path += name;
    std::optional<LoadedTable> table = loadFile(path);
    if (!table) {
        return kTableMissing;
    }
    // An earlier buffer is not freed here: callers load once per filled record.
    size = table->size;
    data = table->data.release();
    return platform::core::kNoErr;
}

// The first of the folders, in order, that holds the table; 0 or -1.
template <size_t N>
int32_t loadFromFirst(const std::string (&folders)[N], std::string_view name, char*& data, int32_t& size)
{
    if (!isPlainFileName(name)) {
        return kTableMissing;
    }
    int32_t result = kTableMissing;
    for (const std::string& folder : folders) {
        result = loadTableFrom(folder, name, data, size);
        if (result == platform::core::kNoErr) {
            break;
        }
    }
    return result;
}

// Command, gamma and screen tables: the model's own bundle, the shared
// tables bundle, the model's plain folder, the shared tables folder.
int32_t loadModelTable(int32_t printerID, std::string_view name, char*& data, int32_t& size)
{
    const std::string resources = platform::core::path(kResourceFolder);
    const std::string id = idText(printerID);
    const std::string folders[] = {
        resources + "/Printer" + id + ".bundle/Contents/Resources/",
        resources + "/Tables.bundle/Contents/Resources/",
        resources + "/Printer" + id,
        resources + "/Tables/",
    };
    return loadFromFirst(folders, name, data, size);
}

// The status-monitor table also lives with the model's status data.
int32_t loadStatusTable(int32_t printerID, std::string_view name, char*& data, int32_t& size)
{
    const std::string pageLibraries = platform::core::path(kPageLibrariesFolder);
    const std::string resources = platform::core::path(kResourceFolder);
    const std::string id = idText(printerID);
    const std::string folders[] = {
        pageLibraries + "/VPWPrinterData/Printer" + id + "Data.bundle/Contents/Resources",
        resources + "/Tables.bundle/Contents/Resources",
        pageLibraries + "/VPWPrinterData/Printer" + id + "Data.app/Contents/Resources",
        pageLibraries + "/VPWTable",
        resources + "/Tables",
    };
    return loadFromFirst(folders, name, data, size);
}

int32_t loadTables(int32_t printerID, _TabrixEnvironment& env)
{
    if (env.mPrinterID != printerID) {
        if (const int32_t result = PPGetDependEnvironment(printerID, &env); result != 0) {
            return result;
        }
    }
    struct Table {
        const uint8_t (&name)[32];
        char*& data;
        int32_t& size;
    };
    const Table modelTables[] = {
        {env.mCMDTableName, env.mCMDTable, env.mCMDTableSize},
        {env.mGammaTableName, env.mGammaDataTable, env.mGammaDataTableSize},
        {env.mScreenTableName, env.mScreenDataPtr, env.mScreenDataSize},
    };
    for (const Table& table : modelTables) {
        const std::string_view name = lengthPrefixedText(table.name);
        if (name.empty()) {
            continue;
        }
        if (const int32_t result = loadModelTable(printerID, name, table.data, table.size); result != 0) {
            return result;
        }
    }
    const std::string_view statusName = lengthPrefixedText(env.mVPWTableName);
    if (!statusName.empty()) {
        return loadStatusTable(printerID, statusName, env.mVPWDataPtr, env.mVPWDataSize);
    }
    return platform::core::kNoErr;
}

void releaseTable(char*& data)
{
    std::unique_ptr<char[]> owned(data);
    data = nullptr;
}

}  // namespace

}  // namespace modeltables

extern "C" int32_t PPGetDependTables(int32_t printerID, _TabrixEnvironment* env)
{
    if (!env) {
        return platform::core::kParamErr;
    }
    try {
        return modeltables::loadTables(printerID, *env);
    } catch (...) {
        return modeltables::kTableMissing;
    }
}

extern "C" int32_t PPReleaseDependTables(_TabrixEnvironment* env)
{
    if (env) {
        modeltables::releaseTable(env->mCMDTable);
        modeltables::releaseTable(env->mGammaDataTable);
        modeltables::releaseTable(env->mScreenDataPtr);
        modeltables::releaseTable(env->mVPWDataPtr);
    }
    return platform::core::kNoErr;
}
