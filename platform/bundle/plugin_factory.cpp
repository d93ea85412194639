// COM-style plug-ins: the factories that a bundle's Info.plist registers for
// a type, and the reference counting of the instances they make.

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "platform/bundle/bundle.h"
#include "platform/cf/url.h"
#include "platform/core/errors.h"

namespace platform::bundle {

namespace {

// Gives nullptr both for a missing key and for a value that is not a dictionary. The result points
// into the bundle's own Info.plist data.
const cf::Dict* infoDict(const Bundle& bundle, std::string_view key)
{
    const cf::Value* value = bundle.infoDictionary().find(key);
    return value ? value->asDict() : nullptr;
}

// UUID keys are compared by their bytes, so the case of the texts does not
// matter; malformed keys never match.
const cf::Value* findByUUID(const cf::Dict& dict, const cf::UUIDBytes& uuid)
{
    // Each key has to be parsed before it can be compared, hence a scan instead of a lookup by
    // key.
    for (const auto& [key, value] : dict) {
        if (cf::parseUUID(key) == uuid)
            return &value;
    }
    return nullptr;
}

// The function name of the first factory listed for the type that is also
// registered under "CFPlugInFactories".
const std::string* factoryNameForType(const Bundle& bundle, const cf::UUIDBytes& type)
{
    const cf::Dict* types = infoDict(bundle, "CFPlugInTypes");
    const cf::Dict* factories = infoDict(bundle, "CFPlugInFactories");
    if (!types || !factories)
        return nullptr;
    const cf::Value* listed = findByUUID(*types, type);
    const cf::Array* factoryIDs = listed ? listed->asArray() : nullptr;
    if (!factoryIDs)
        return nullptr;
    // An entry is passed over when it is not a string, is malformed, is not registered or has no
    // function name as text. With two entries of which only the second is registered, the second
    // one's function is used.
    for (const cf::Value& id : *factoryIDs) {
        const std::string* idText = id.asString();
        const auto factory = idText ? cf::parseUUID(*idText) : std::nullopt;
        const cf::Value* name = factory ? findByUUID(*factories, *factory) : nullptr;
        if (name && name->asString())
            return name->asString();
    }
    return nullptr;
}

PluginUUID toPluginUUID(const cf::UUIDBytes& bytes)
{
    PluginUUID uuid;
    std::copy(bytes.begin(), bytes.end(), uuid.bytes);
    return uuid;
}

// The object's first word points to its table, so two dereferences reach it. The object must not
// be null.
const PluginIUnknownTable& table(void* object)
{
    return **static_cast<PluginIUnknownTable**>(object);
}

using UUIDKey = std::array<uint8_t, 16>;

// std::array brings the ordering that a map key needs; the C struct has none.
UUIDKey keyOf(const PluginUUID& uuid)
{
    UUIDKey key;
    std::copy(std::begin(uuid.bytes), std::end(uuid.bytes), key.begin());
    return key;
}

// The live instances per factory of this image.
struct InstanceRegistry {
    std::mutex mutex;
    // An entry exists only while its count is at least 1: the last removal erases it.
    std::map<UUIDKey, uint32_t> counts;
};

InstanceRegistry& registry()
{
    // Built on the first call, which C++ makes thread-safe, so a factory may register from any
    // thread.
    static InstanceRegistry instances;
    return instances;
}

}  // namespace

void addInstanceForFactory(const PluginUUID& factoryID)
{
    InstanceRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    // A new key starts at 0, so the first instance makes it 1.
    ++r.counts[keyOf(factoryID)];
}

bool removeInstanceForFactory(const PluginUUID& factoryID)
{
    InstanceRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.counts.find(keyOf(factoryID));
    if (it == r.counts.end()) {
        return false;
    }
    // After two adds, the first removal leaves 1, the second erases the entry, and a third returns
    // false without wrapping below zero.
    if (--it->second == 0) {
        r.counts.erase(it);
    }
    return true;
}

uint32_t instancesForFactory(const PluginUUID& factoryID)
{
    InstanceRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.counts.find(keyOf(factoryID));
    return it == r.counts.end() ? 0 : it->second;
}

std::optional<PluginUUID> pluginUUID(std::string_view text)
{
    const auto bytes = cf::parseUUID(text);
    if (!bytes)
        return std::nullopt;
    return toPluginUUID(*bytes);
}

int32_t createPluginInstance(Bundle& bundle, std::string_view typeUUIDText, void** instance)
{
    *instance = nullptr;
    const auto type = cf::parseUUID(typeUUIDText);
    if (!type)
        return core::kParamErr;
    // The plist is consulted before loading, so a type without a factory never brings the bundle's
    // code into the process.
    const std::string* factoryName = factoryNameForType(bundle, *type);
    if (!factoryName)
        return kPlugInNoFactoryErr;
    // Does nothing when already loaded. A failure further down leaves the bundle loaded.
    if (const int32_t loaded = bundle.load(); loaded != core::kNoErr)
        return loaded;
    // The template overload of function takes a function type and adds the pointer itself, so the
    // pointer is stripped from the ABI typedef.
    std::remove_pointer_t<PluginFactoryFunction>* factory = nullptr;
    if (const int32_t bound = bundle.function(*factoryName, &factory); bound != core::kNoErr)
        return bound;
    // The factory receives the address of this local, so the pointer is good only during the call.
    const PluginUUID typeID = toPluginUUID(*type);
    *instance = factory(nullptr, &typeID);
    return *instance ? core::kNoErr : kPlugInNoInstanceErr;
}

PluginResult queryInterface(void* object, const PluginUUID& iid, void** out)
{
    return table(object).QueryInterface(object, iid, out);
}

uint32_t addRef(void* object)
{
    return table(object).AddRef(object);
}

uint32_t release(void* object)
{
    return table(object).Release(object);
}

void PluginRef::reset(void* object) noexcept
{
    // The new object is stored before the old one is released, so code run by that release already
    // sees the new state. In a self-move, detach has emptied object_ first, so old is null and the
    // reference is kept.
    void* old = object_;
    object_ = object;
    if (old)
        release(old);
}

}  // namespace platform::bundle
