#pragma once
// A COM-style plug-in bundle loaded by path, with one instance of a plug-in
// type, from which interfaces are asked by UUID text. The plug-in stays
// loaded for the object's whole life.

#include <optional>

#include "kernova_common_export.h"
#include "platform/bundle/bundle.h"

class KERNOVA_EXPORT XPlugin {
public:
    // An absolute system path below the root, and the type's UUID text. Any
    // failure leaves an object without plug-in or without instance.
    XPlugin(const char* bundlePath, const char* typeUUID);
    virtual ~XPlugin();
    XPlugin(const XPlugin&) = delete;
    XPlugin& operator=(const XPlugin&) = delete;

    // The interface that the instance's QueryInterface gives for the UUID,
    // or NULL. For IUnknown's UUID that is the instance itself, which holds
    // no reference of the caller's; any other interface is the caller's to
    // release.
    virtual void* GetInterface(const char* uuidText);

private:
    std::optional<platform::bundle::Bundle> plugin_;
    platform::bundle::PluginRef instance_;  // released before the plug-in unloads
};
