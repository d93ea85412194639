#pragma once
// Bundles loaded by path: frameworks ("<Name>.framework/<Name>" with
// "Resources/Info.plist") and Contents-shaped bundles (".bundle", ".plugin",
// ".app": "Contents/Info.plist", "Contents/MacOS/<CFBundleExecutable>",
// "Contents/Resources"), their functions bound by name, and the COM-style
// plug-in factories that an Info.plist declares (see plugin_abi.h).
//
// Results are the platform's codes: 0, kCFBundleLoadErr (-4960) when the
// bundle or its executable does not load, kCfragNoSymbolErr (-2802) when a
// function is missing (platform/core/errors.h), and the plug-in codes below.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/bundle/plugin_abi.h"
#include "platform/cf/value.h"

namespace platform::bundle {

// The Info.plist names no factory for the asked type.
constexpr int32_t kPlugInNoFactoryErr = -4961;
// The factory was found and called but made no instance.
constexpr int32_t kPlugInNoInstanceErr = -4962;

class Bundle {
public:
    // Opens the bundle folder at a file-system path or a file URL
    // ("file://localhost/..."); symbolic links in the path are resolved.
    // nullopt when the folder does not exist. Nothing is loaded yet.
    static std::optional<Bundle> open(std::string_view pathOrURL);
    // The bundle an executable belongs to: "<bundle>/Contents/MacOS/<name>"
    // gives that bundle; any other executable, its own folder. nullopt when
    // the path does not lead to an existing folder.
    static std::optional<Bundle> ofExecutable(std::string_view executablePath);
    // The running program's bundle (ofExecutable of the program's own file).
    static std::optional<Bundle> main();
    // The bundle of the loaded image (program, library or plug-in) whose
    // code or data holds the address: ofExecutable of that image's file. A
    // plug-in finds its own bundle with the address of one of its functions.
    // nullopt when no loaded image holds it.
    static std::optional<Bundle> ofAddress(const void* address);

    Bundle(Bundle&&) noexcept = default;
    Bundle& operator=(Bundle&&) noexcept = default;
    ~Bundle() = default;  // unloads

    const std::string& path() const { return path_; }
    // The Info.plist dictionary; an empty dictionary when there is none.
    const cf::Value& infoDictionary() const { return info_; }
    // Where the executable is (whether or not it exists): named by
    // "CFBundleExecutable", else by the bundle's name.
    const std::string& executablePath() const { return executable_; }
    const std::string& resourcesPath() const { return resources_; }
    // "CFBundleIdentifier" / "CFBundleVersion"; empty when absent. The views
    // live as long as the bundle.
    std::string_view identifier() const;
    std::string_view version() const;

    // Loads the executable (once); 0 or kCFBundleLoadErr.
    int32_t load();
    bool isLoaded() const { return handle_ != nullptr; }
    // Unloads the executable; functions bound from it become invalid.
    void unload() { handle_.reset(); }

    // Binds an exported function. *out is NULL on failure: kCFBundleLoadErr
    // when not loaded, kCfragNoSymbolErr when the name is not found.
    int32_t function(std::string_view name, void** out) const;

    template <class Fn>
    requires std::is_function_v<Fn> int32_t function(std::string_view name, Fn** out)
    const
    {
        void* symbol = nullptr;
        const int32_t result = function(name, &symbol);
        *out = reinterpret_cast<Fn*>(symbol);
        return result;
    }

private:
    struct Unloader {
        void operator()(void* handle) const noexcept;
    };

    Bundle() = default;

    std::string path_;
    cf::Value info_;
    std::string executable_;
    std::string resources_;
    std::unique_ptr<void, Unloader> handle_;
};

// Binds a function that an image already loaded into the process exports
// (the program, or a library it links or loaded with global symbols), for
// code that uses a framework's function only when the framework is there.
// *out is NULL on failure: kCfragNoSymbolErr when no image exports the name.
int32_t processFunction(std::string_view name, void** out);

template <class Fn>
requires std::is_function_v<Fn> int32_t processFunction(std::string_view name, Fn** out)
{
    void* symbol = nullptr;
    const int32_t result = processFunction(name, &symbol);
    *out = reinterpret_cast<Fn*>(symbol);
    return result;
}

// The 16 bytes of a UUID text ("0A4EA960-53B8-11D6-9E3D-003065F95C1E", either
// case); nullopt when malformed.
std::optional<PluginUUID> pluginUUID(std::string_view text);

// Makes an instance of the plug-in type named by typeUUIDText with the first
// factory that the bundle's Info.plist registers for it, loading the bundle
// when needed. *instance holds one reference (or NULL on failure). Results:
// 0, kParamErr for a malformed type UUID, kPlugInNoFactoryErr,
// kCFBundleLoadErr, kCfragNoSymbolErr for a missing factory function,
// kPlugInNoInstanceErr when the factory returns NULL. The instance's code
// lives in the bundle: release it before the bundle unloads.
int32_t createPluginInstance(Bundle& bundle, std::string_view typeUUIDText, void** instance);

// The instances a plug-in keeps registered for its factories while they
// live: a factory adds each instance it makes, the last release removes it.
// The counts belong to the image that calls these (each plug-in links its
// own copy), so a plug-in answers for its own factories only.
void addInstanceForFactory(const PluginUUID& factoryID);
// False, and nothing changes, when the factory has no instance registered.
bool removeInstanceForFactory(const PluginUUID& factoryID);
uint32_t instancesForFactory(const PluginUUID& factoryID);

// Calls slots 1 to 3 of an instance's or interface's function table.
PluginResult queryInterface(void* object, const PluginUUID& iid, void** out);
uint32_t addRef(void* object);
uint32_t release(void* object);

// Owns one reference to an instance or interface and releases it at the end.
class PluginRef {
public:
    PluginRef() = default;
    explicit PluginRef(void* object) noexcept : object_(object) {}  // adopts
    PluginRef(PluginRef&& other) noexcept : object_(other.detach()) {}
    PluginRef& operator=(PluginRef&& other) noexcept
    {
        reset(other.detach());
        return *this;
    }
    ~PluginRef() { reset(); }

    void* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Gives up ownership without releasing.
    void* detach() noexcept
    {
        void* object = object_;
        object_ = nullptr;
        return object;
    }
    void reset(void* object = nullptr) noexcept;

private:
    void* object_ = nullptr;
};

}  // namespace platform::bundle
