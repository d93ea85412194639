#pragma once
// CVP_Debug: a dump file for looking at generator data by hand. The file
// may hold job content, so it is private to its owner.

#include <cstddef>
#include <cstdio>
#include <memory>

#include "tindrel_core_export.h"

class TINDREL_EXPORT CVP_Debug {
public:
    CVP_Debug() = default;
    CVP_Debug(const CVP_Debug&) = delete;
    CVP_Debug& operator=(const CVP_Debug&) = delete;
    virtual ~CVP_Debug();

    // Opens the file for writing from its start ("wb"), closing a file that
    // is open. A new file gets mode 0600; an existing one must be a regular
    // file of ours with a single name, and is set to 0600 before it is
    // emptied. A link at the name is never followed. False when the file
    // cannot be opened so (nothing is open then).
    bool DDebugOpenFile(const char* path);
    // Writes length bytes; false without an open file or on a short write.
    bool DDebugWriteFile(const void* data, size_t length);
    // Writes the text without its terminator; false as DDebugWriteFile.
    bool DDebugWriteText(const char* text);
    // Closes the file; false when nothing was open or the close failed.
    bool DDebugClose();

private:
    struct Closer {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};
