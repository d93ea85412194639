// The CUPS backend installed as tcpipvorna and usbvorna: it hands its whole
// command line to the backend library and exits with the library's result.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/root.h"

namespace {

constexpr const char* kLibraryPath =
    "/Library/Printers/VORNA/Iolink/IolinkHelper.plugin/Contents/Libraries/vornabackend.dylib";
constexpr const char* kEntryName = "VORNABackendEntry";
constexpr int kRunBackend = 4;
constexpr int kBackendFailed = 1;

using Entry = int(int, int, char**);

bool trusted(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || (info.st_uid != 0 && info.st_uid != ::geteuid())) {
        return false;
    }
    // In a sticky folder others cannot rename or remove the trusted entry
    // below it, which is checked in turn.
    const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
    return sticky || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Code run as the scheduler's user: the library and every folder from it up
// to the root must be root's or ours and writable by nobody else (a sticky
// folder excepted).
bool trustedLibrary(const std::filesystem::path& library, const std::filesystem::path& root)
{
    if (!trusted(library)) {
        return false;
    }
    for (std::filesystem::path folder = library.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        if (!trusted(folder)) {
            return false;
        }
        if (folder == root) {
            break;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string library = platform::core::path(kLibraryPath);
    const std::string found = platform::core::root();
    const std::string root = found.empty() ? std::string("/") : found;
    // A job whose backend is missing must not count as printed.
    const bool job = argc == 6 || argc == 7;
    void* handle = trustedLibrary(library, root) ? ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL) : nullptr;
    Entry* entry = handle != nullptr ? reinterpret_cast<Entry*>(::dlsym(handle, kEntryName)) : nullptr;
    if (entry == nullptr) {
        if (handle != nullptr) {
            ::dlclose(handle);
        }
        if (job) {
            std::fprintf(stderr, "ERROR: The backend library could not be loaded from %s\n", library.c_str());
            return kBackendFailed;
        }
        return 0;
    }
    const int result = entry(kRunBackend, argc, argv);
    ::dlclose(handle);
    return result;
}
