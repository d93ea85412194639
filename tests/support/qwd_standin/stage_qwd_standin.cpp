// Laying the stand-in photo-correction library out in a test root and
// reading its log.

#include "qwd_standin/stage_qwd_standin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cf/plist.h"

namespace qwd_standin {

namespace fs = std::filesystem;

namespace {

// Stages a chosen build of the library as a bundle under a test root and reads its log through the
// dynamic loader. stageStandin must run first, since the other functions open the link it makes.
// HeldStandin loads the library and keeps it loaded, while isLoaded and loggedCalls look at a copy
// that is already loaded and never load one themselves.
std::string executableOf(const test_support::TempRoot& root, const std::string& where)
{
    return (root.path(where) / "QWD2003").string();
}

}  // namespace

void stageStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view version,
                  const std::string& where)
{
    platform::cf::Value info;
    info.set("CFBundleExecutable", "QWD2003");
    info.set("CFBundleVersion", version);
    root.writeFile(where + "/Resources/Info.plist", platform::cf::writeXmlPlist(info));
    const fs::path executable = executableOf(root, where);
    // create_symlink fails on an existing name, so an earlier variant's link goes first; remove
    // takes the link, not its target, and accepts a missing one.
    fs::remove(executable);
    fs::create_symlink(fs::path(QWD_STANDIN_DIR) / (std::string(variant) + ".so"), executable);
}

bool isLoaded(const test_support::TempRoot& root, const std::string& where)
{
    void* handle = dlopen(executableOf(root, where).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
        // A successful RTLD_NOLOAD open still adds a reference, which would keep the library
        // loaded.
        dlclose(handle);
    }
    return handle != nullptr;
}

HeldStandin::HeldStandin(const test_support::TempRoot& root, const std::string& where)
    : handle_(dlopen(executableOf(root, where).c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (handle_ == nullptr) {
        ADD_FAILURE() << dlerror();
        // Empty substitutes keep control(), calls() and clear() usable after the reported failure.
        static Log noLog;
        static Control noControl;
        log_ = &noLog;
        control_ = &noControl;
        return;
    }
    log_ = reinterpret_cast<QwdStandinLogFn*>(dlsym(handle_, "qwdStandinLog"))();
    control_ = reinterpret_cast<QwdStandinControlFn*>(dlsym(handle_, "qwdStandinControl"))();
}

HeldStandin::~HeldStandin()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

std::vector<Call> HeldStandin::calls() const
{
    return std::vector<Call>(log_->calls, log_->calls + log_->count);
}

std::vector<Call> loggedCalls(const test_support::TempRoot& root, const std::string& where)
{
    void* handle = dlopen(executableOf(root, where).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        return {};
    }
    auto* logOf = reinterpret_cast<QwdStandinLogFn*>(dlsym(handle, "qwdStandinLog"));
    const Log* log = logOf ? logOf() : nullptr;
    std::vector<Call> out;
    if (log) {
        out.assign(log->calls, log->calls + log->count);
    }
    // Must follow the copy above, because the log lies inside the library.
    dlclose(handle);
    return out;
}

}  // namespace qwd_standin
