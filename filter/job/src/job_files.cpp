// The page-selection list of GlobalVPParams and the clean-up of stamp-mark
// backup files.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "filter/job/global_vp_params.h"
#include "filter/params/bounded.h"
#include "platform/core/root.h"

namespace filter::job {

namespace {

// Longest path the clean-up builds.
constexpr size_t kMaxCleanUpPath = 255;

// Calls remove(name) for every plain entry of the folder below the root
// for which wanted(name) holds. Entries are removed relative to the open
// folder, so a renamed parent cannot redirect the removal; sub-folders are
// never removed.
template <typename Wanted>
void removeEntries(const char* dir, Wanted wanted)
{
    if (dir == nullptr) {
        return;
    }
    const std::string folder = platform::core::path(dir);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || std::string_view(dir).size() + 1 + name.size() > kMaxCleanUpPath) {
            continue;
        }
        if (wanted(name)) {
            ::unlinkat(fd, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

}  // namespace

void GlobalVPParams::setPageInfoList()
{
    pageInfoList_.clear();
    logicalPages_ = 0;
    const auto& ranges = print_->getPageRangesTbl();
    if (ranges.size() <= 1) {
        return;
    }
    const int64_t total = std::max<int64_t>(0, getTotalPages());
    const int64_t bytes = std::max<int64_t>(0, total + getFirstPage());
    pageInfoList_.assign(static_cast<size_t>(bytes), 0);
    int64_t logical = 0;
    for (const auto& [first, last] : ranges) {
        // A range counts only the document's pages: "5-" stops at the end.
        const int64_t from = std::max<int64_t>(first, 1);
        const int64_t to = std::min<int64_t>(last, total);
        // The list holds one byte per page: a page that two ranges select
        // is one logical page, else the controller would fill the extra
        // count with empty cells and blank sheets.
        for (int64_t p = from; p <= to; ++p) {
            if (p - 1 < bytes && pageInfoList_[static_cast<size_t>(p - 1)] == 0) {
                pageInfoList_[static_cast<size_t>(p - 1)] = 1;
                ++logical;
            }
        }
    }
    logicalPages_ = static_cast<int32_t>(std::min<int64_t>(logical, INT32_MAX));
}

void GlobalVPParams::deleteOldFiles(const char* dir, const char* tag, int jobId)
{
    if (tag == nullptr) {
        return;
    }
    removeEntries(dir, [&](std::string_view name) {
        if (name.find(tag) == std::string_view::npos) {
            return false;
        }
        const std::string number(name.substr(0, name.find('_')));
        return filter::params::readInt(number.c_str()) < jobId;
    });
}

void GlobalVPParams::deleteBackupFiles(const char* dir, const char* keep1, const char* keep2)
{
    removeEntries(dir, [&](std::string_view name) {
        const auto holds = [&](const char* part) {
            return part != nullptr && name.find(part) != std::string_view::npos;
        };
        return holds(".pdf") && !holds(keep1) && !holds(keep2) && !holds("_TB") && !holds("_WM");
    });
}

void GlobalVPParams::copyBackupStampMarkName(const char* name)
{
    filter::params::copyField(backupStampMarkName_, name);
}

}  // namespace filter::job
