// Private files in shared folders over the shared-folder walker.

#include "common/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "common/results.h"
#include "common/shared_folder.h"

// Opens files for writing that end up with mode 0600 in a named folder. Both entry points walk to
// the folder, work relative to its descriptor and return a raw descriptor that the caller must
// close, or a result code. The first also takes a file that already exists, provided it is the
// caller's own; the second refuses it.
int32_t openPrivateSharedFile(const char* folder, const char* name, int32_t append)
{
    if (folder == nullptr || name == nullptr || *name == '\0') {
        return kernova::kUnusableArgument;
    }
    const kernova::SharedFd dir = kernova::openSharedFolder(folder, kernova::kMakeShared);
    if (!dir.valid()) {
        return kernova::kNotWritten;
    }
    const std::string file(name);
    const int flags = O_WRONLY | O_CLOEXEC | (append != 0 ? O_APPEND : O_TRUNC);
    kernova::SharedFd fd = kernova::createInSharedFolder(dir.get(), file, flags, 0600);
    if (!fd.valid() && errno == EEXIST) {
        fd = kernova::openInSharedFolder(dir.get(), file, flags, kernova::FileOwner::Self);
        // An existing file keeps whatever mode it had, so it is closed to group and others before
        // the caller can write through the descriptor.
        if (fd.valid() && ::fchmod(fd.get(), 0600) != 0) {
            return kernova::kNotWritten;
        }
    }
    if (!fd.valid()) {
        return kernova::kNotWritten;
    }
    return fd.release();
}

int32_t createPrivateSharedFile(const char* folder, const char* name)
{
    if (folder == nullptr || name == nullptr || *name == '\0') {
        return kernova::kUnusableArgument;
    }
    const kernova::SharedFd dir = kernova::openSharedFolder(folder, kernova::kMakeShared);
    if (!dir.valid()) {
        return kernova::kNotWritten;
    }
    kernova::SharedFd fd = kernova::createInSharedFolder(dir.get(), name, O_WRONLY | O_CLOEXEC, 0600);
    if (!fd.valid()) {
        return kernova::kNotWritten;
    }
    return fd.release();
}
