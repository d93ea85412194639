// The private root of a test: the staged tree copied into a temporary folder.

#include "test_support/temp_root.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/cf/plist.h"
#include "platform/core/unique_fd.h"
#include "test_support/harness_files.h"

namespace fs = std::filesystem;

namespace test_support {

using platform::core::UniqueFd;

namespace {

// Bigger files are linked to the staged tree instead of copied.
constexpr uintmax_t kMaxCopiedBytes = 256 * 1024;

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

fs::path makeTempDir()
{
    fs::path dir = makeTempFolder("vorna-root");
    if (dir.empty()) {
        fail("cannot make a temporary root");
    }
    return dir;
}

bool isElf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

void copyStagedTree(const fs::path& stage, const fs::path& dest)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stage)) {
        const fs::path target = dest / entry.path().lexically_relative(stage);
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status)) {
            // The staged shared folders keep their 1777.
            fs::create_directory(target);
            fs::permissions(target, status.permissions());
        } else if (fs::is_symlink(status)) {
            fs::copy_symlink(entry.path(), target);
        } else if (fs::is_regular_file(status)) {
            // Shared objects are linked so that tests load the built ones.
            if (entry.file_size() > kMaxCopiedBytes || isElf(entry.path())) {
                fs::create_symlink(entry.path(), target);
            } else {
                fs::copy_file(entry.path(), target);
            }
        }
    }
}

}  // namespace

// A printer's busy flag is a 276-byte segment keyed by ftok of the model's
// data file, and ftok's key follows the file's inode. A test process killed
// while holding a flag leaves its segment behind; a later root whose data
// file gets the same inode would then find the printer busy. Segments of
// that size that nobody has attached and whose creator is gone are such
// leftovers.
bool isOrphanedBusyFlag(const shmid_ds& segment, std::chrono::seconds minAge)
{
    constexpr size_t kBusyFlagBytes = 276;
    return segment.shm_segsz == kBusyFlagBytes && segment.shm_nattch == 0 &&
           ::time(nullptr) - segment.shm_ctime >= minAge.count() && ::kill(segment.shm_cpid, 0) == -1 && errno == ESRCH;
}

void removeOrphanedBusyFlags(std::chrono::seconds minAge)
{
    shm_info info{};
    const int highest = ::shmctl(0, SHM_INFO, reinterpret_cast<shmid_ds*>(&info));
    for (int index = 0; index <= highest; ++index) {
        shmid_ds segment{};
        const int id = ::shmctl(index, SHM_STAT, &segment);
        if (id >= 0 && isOrphanedBusyFlag(segment, minAge)) {
            ::shmctl(id, IPC_RMID, nullptr);
        }
    }
}

TempRoot::TempRoot() : dir_(makeTempDir())
{
    try {
        const char* stage = std::getenv("VORNA_STAGE_DIR");
        if (stage != nullptr && *stage != '\0' && fs::is_directory(stage)) {
            copyStagedTree(fs::absolute(stage), dir_);
        }
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        throw;
    }
    rootEnv_.emplace("VORNA_ROOT", dir_.string());
    // Old enough that no running test still counts on a flag its child
    // process left on purpose.
    removeOrphanedBusyFlags(std::chrono::seconds(60));
}

TempRoot::~TempRoot()
{
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

fs::path TempRoot::path(std::string_view systemPath) const
{
    std::string full = dir_.string();
    if (!systemPath.starts_with('/')) {
        full += '/';
    }
    full += systemPath;
    return full;
}

void TempRoot::writeFile(std::string_view systemPath, std::string_view contents) const
{
    const fs::path file = path(systemPath);
    fs::create_directories(file.parent_path());
    // Replace whatever is there; a link to the staged tree must not be written through.
    std::error_code ignored;
    fs::remove(file, ignored);
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        fail("open " + file.string());
    }
    while (!contents.empty()) {
        const ssize_t n = ::write(fd.get(), contents.data(), contents.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail("write " + file.string());
        }
        contents.remove_prefix(static_cast<size_t>(n));
    }
}

std::string TempRoot::readFile(std::string_view systemPath) const
{
    std::ifstream in(path(systemPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempRoot::setOSVersion(std::string_view version) const
{
    platform::cf::Value plist;
    plist.set("ProductName", "Mac OS X");
    plist.set("ProductVersion", version);
    writeFile("/System/Library/CoreServices/SystemVersion.plist", platform::cf::writeXmlPlist(plist));
}

void TempRoot::openToScheduler() const
{
    constexpr fs::perms kReadAndEnter =
        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_, kReadAndEnter, fs::perm_options::add);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
        if (entry.is_directory() && !entry.is_symlink()) {
            fs::permissions(entry.path(), kReadAndEnter, fs::perm_options::add);
        }
    }
}

}  // namespace test_support
