// The I/O plug-in bundle: a COM-style instance of the plug-in type whose
// QueryInterface hands out the framework's three interfaces.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "interfaces.h"
#include "iopex_export.h"
#include "platform/bundle/plugin_abi.h"
#include "platform/iolink/xio.h"

namespace {

// Canonical text of a UUID's bytes.
void uuidText(const PluginUUID& uuid, char (&text)[37])
{
    // 32 hex digits, 4 hyphens and the terminator fill the 37 bytes exactly. The upper-case digits
    // matter to the factory, which compares this text with strcmp.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  uuid.bytes[0], uuid.bytes[1], uuid.bytes[2], uuid.bytes[3], uuid.bytes[4], uuid.bytes[5],
                  uuid.bytes[6], uuid.bytes[7], uuid.bytes[8], uuid.bytes[9], uuid.bytes[10], uuid.bytes[11],
                  uuid.bytes[12], uuid.bytes[13], uuid.bytes[14], uuid.bytes[15]);
}

// A reference-counted object reached through its table. It starts with one reference, which
// belongs to the factory's caller, and deletes itself when release() drops the last one.
class IopexInstance {
public:
    static IopexInstance* of(void* self) { return static_cast<IopexInstance*>(self); }

    PluginResult queryInterface(PluginUUID iid, void** out)
    {
        *out = nullptr;
        const PluginUUID unknown = PLUGIN_IUNKNOWN_UUID_INIT;
        // Asking for IUnknown returns this same object, with one more reference for the caller to
        // release.
        if (std::memcmp(iid.bytes, unknown.bytes, sizeof iid.bytes) == 0) {
            addRef();
            *out = this;
            return PLUGIN_S_OK;
        }
        char text[37];
        // Any other interface is a separate object with its own single reference, so the
        // instance's count stays unchanged and the two can be released in either order.
        uuidText(iid, text);
        *out = platform::iolink::makeInterface(text);
        return *out != nullptr ? PLUGIN_S_OK : PLUGIN_E_NOINTERFACE;
    }

    uint32_t addRef() { return ++references_; }

    static uint32_t release(void* self)
    {
        // The result of the atomic decrement is kept and tested. Reading the counter again could
        // let two threads both see zero, or touch an object already deleted.
        const uint32_t left = --of(self)->references_;
        if (left == 0) {
            std::unique_ptr<IopexInstance> owned(of(self));
        }
        return left;
    }

    static const PluginIUnknownTable kTable;

private:
    const PluginIUnknownTable* table_ = &kTable;  // first: callers reach the table through it
    std::atomic<uint32_t> references_{1};
};

static_assert(std::is_standard_layout_v<IopexInstance>);

const PluginIUnknownTable IopexInstance::kTable = {
    nullptr,
    [](void* self, PluginUUID iid, void** out) { return IopexInstance::of(self)->queryInterface(iid, out); },
    [](void* self) { return IopexInstance::of(self)->addRef(); },
    &IopexInstance::release,
};

}  // namespace

// The factory that the bundle's Info.plist names for the plug-in type.
extern "C" IOPEX_EXPORT void* IopexFactory(void*, const PluginUUID* typeID)
{
    char text[37];
    if (typeID == nullptr) {
        return nullptr;
    }
    uuidText(*typeID, text);
    // The host passes the type it wants; for any other type the factory returns NULL and creates
    // nothing.
    if (std::strcmp(text, XIO_PLUGIN_TYPE_UUID) != 0) {
        return nullptr;
    }
    return std::make_unique<IopexInstance>().release();
}
