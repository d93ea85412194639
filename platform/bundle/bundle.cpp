// Opening bundle folders by path, loading their executables and binding
// functions by name.

#include "platform/bundle/bundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "platform/core/errors.h"

namespace platform::bundle {

namespace fs = std::filesystem;

namespace {

// The folder that a path or a file URL names, with symbolic links resolved.
std::optional<fs::path> resolveFolder(std::string_view pathOrURL)
{
    // Both spellings end in one local path, so the checks below treat a URL and a plain path
    // alike.
    std::string path;
    if (pathOrURL.starts_with("file:")) {
        auto fromURL = cf::pathFromFileURL(pathOrURL);
        if (!fromURL)
            return std::nullopt;
        path = std::move(*fromURL);
    } else {
        path = pathOrURL;
    }
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    // canonical needs the path to exist, so a missing folder sets ec here. A path that leads to a
    // plain file passes this step and is turned away by is_directory.
    fs::path resolved = fs::canonical(path, ec);
    if (ec || !fs::is_directory(resolved, ec))
        return std::nullopt;
    return resolved;
}

// An absent key and a value that is not a string both read as empty text. The view points into
// info's own string, so it must not outlive info.
std::string_view infoString(const cf::Value& info, std::string_view key)
{
    const cf::Value* value = info.find(key);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

std::optional<Bundle> Bundle::open(std::string_view pathOrURL)
{
    std::optional<fs::path> folder = resolveFolder(pathOrURL);
    if (!folder)
        return std::nullopt;

    // A "Contents" folder marks the application-style shape; otherwise the
    // flat framework shape.
    std::error_code ec;
    const fs::path contents = *folder / "Contents";
    const bool contentsShape = fs::is_directory(contents, ec);
    const fs::path top = contentsShape ? contents : *folder;

    Bundle bundle;
    bundle.path_ = folder->string();
    bundle.resources_ = (top / "Resources").string();

    // A missing or unreadable Info.plist leaves the bundle usable by name.
    cf::ReadResult read =
        cf::readPlistFile((contentsShape ? contents / "Info.plist" : top / "Resources" / "Info.plist").string());
    // A plist whose root is an array or a string is ignored like an unreadable one, because the
    // key lookups need a dictionary.
    if (read.ok() && read.value.is(cf::Type::Dict))
        bundle.info_ = std::move(read.value);

    std::string executable(infoString(bundle.info_, "CFBundleExecutable"));
    // stem drops the last extension: "Tool.bundle" without CFBundleExecutable looks for an
    // executable named "Tool".
    if (executable.empty())
        executable = folder->stem().string();
    bundle.executable_ = ((contentsShape ? contents / "MacOS" : top) / executable).string();
    return bundle;
}

// The match goes by folder names alone: "/a/Tool.app/Contents/MacOS/x" opens "/a/Tool.app", while
// "/a/tools/x" opens "/a/tools". The executable itself is not looked up, only its folder must
// exist.
std::optional<Bundle> Bundle::ofExecutable(std::string_view executablePath)
{
    const fs::path folder = fs::path(executablePath).parent_path();
    const fs::path contents = folder.parent_path();
    if (folder.filename() == "MacOS" && contents.filename() == "Contents") {
        return open(contents.parent_path().string());
    }
    return open(folder.string());
}

std::optional<Bundle> Bundle::main()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return ofExecutable(self.string());
}

std::optional<Bundle> Bundle::ofAddress(const void* address)
{
    Dl_info info{};
    // dladdr answers 0 when no loaded image contains the address. An image without a file name
    // cannot lead to a folder either.
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return std::nullopt;
    }
    return ofExecutable(info.dli_fname);
}

std::string_view Bundle::identifier() const
{
    return infoString(info_, "CFBundleIdentifier");
}

std::string_view Bundle::version() const
{
    return infoString(info_, "CFBundleVersion");
}

int32_t Bundle::load()
{
    // Opening again would add a loader reference that the single dlclose in Unloader could not
    // balance.
    if (handle_)
        return core::kNoErr;
    // RTLD_NOW makes an unresolved function symbol fail here rather than at its first call.
    // RTLD_LOCAL keeps the exports out of the global lookup that processFunction does.
    void* handle = dlopen(executable_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return core::kCFBundleLoadErr;
    handle_.reset(handle);
    return core::kNoErr;
}

int32_t Bundle::function(std::string_view name, void** out) const
{
    *out = nullptr;
    if (!handle_)
        return core::kCFBundleLoadErr;
    // dlsym needs a terminating zero, which a string_view does not promise.
    const std::string symbol(name);
    void* address = dlsym(handle_.get(), symbol.c_str());
    if (!address)
        return core::kCfragNoSymbolErr;
    *out = address;
    return core::kNoErr;
}

int32_t processFunction(std::string_view name, void** out)
{
    *out = nullptr;
    const std::string symbol(name);
    // RTLD_DEFAULT searches the global scope, so no bundle has to be loaded first.
    void* address = dlsym(RTLD_DEFAULT, symbol.c_str());
    if (!address)
        return core::kCfragNoSymbolErr;
    *out = address;
    return core::kNoErr;
}

// unique_ptr calls this only for a non-null handle. dlclose drops one reference, so the image
// stays mapped while another handle holds it.
void Bundle::Unloader::operator()(void* handle) const noexcept
{
    dlclose(handle);
}

}  // namespace platform::bundle
