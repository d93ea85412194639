#pragma once
// A private root for one test: a fresh temporary folder holding the staged
// install tree, with VORNA_ROOT pointing at it while the object lives.

#include <sys/shm.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "test_support/scoped_env.h"

namespace test_support {

class TempRoot {
public:
    // Copies the staged tree ($VORNA_STAGE_DIR) into a new temporary folder
    // (large files and ELF objects are linked, not copied) and sets
    // VORNA_ROOT to it. Without a staged tree the root starts empty.
    // Busy-flag segments orphaned by killed test processes are removed.
    TempRoot();
    // Removes the folder and restores the previous VORNA_ROOT.
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    // dir() + systemPath, for absolute system paths such as "/Library/...".
    std::filesystem::path path(std::string_view systemPath) const;

    // Writes a file below the root (parents created); replaces, never writes
    // through, an existing file or link.
    void writeFile(std::string_view systemPath, std::string_view contents) const;

    // Reads a file below the root; empty when missing.
    std::string readFile(std::string_view systemPath) const;

    // Writes SystemVersion.plist with the given "ProductVersion".
    void setOSVersion(std::string_view version) const;

    // Lets the scheduler's user, as whom it runs filters and backends, read
    // and enter the root and every folder below it.
    void openToScheduler() const;

private:
    std::filesystem::path dir_;
    std::optional<ScopedEnv> rootEnv_;
};

// A busy-flag-sized segment that nobody has attached, whose creator has
// exited and that is at least minAge old.
bool isOrphanedBusyFlag(const shmid_ds& segment, std::chrono::seconds minAge);
// Removes every such segment.
void removeOrphanedBusyFlags(std::chrono::seconds minAge);

}  // namespace test_support
