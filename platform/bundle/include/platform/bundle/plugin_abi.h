#ifndef PLATFORM_BUNDLE_PLUGIN_ABI_H
#define PLATFORM_BUNDLE_PLUGIN_ABI_H
/*
 * The binary contract between plug-in hosts and COM-style plug-ins, usable
 * from C and C++.
 *
 * An instance (and every interface it hands out) is a pointer to a pointer
 * to a table of functions. The first four slots of every table are the
 * same: a reserved pointer, QueryInterface, AddRef and Release; an
 * interface's own functions follow from slot 4 on. Every function takes
 * the instance or interface itself as its first argument.
 *
 * A plug-in bundle names its factories in its Info.plist: "CFPlugInFactories"
 * maps a factory UUID text to the exported name of a factory function, and
 * "CFPlugInTypes" maps a type UUID text to the factory UUID texts that make
 * instances of that type. A factory returns a new instance holding one
 * reference, or NULL when it does not make the asked type.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A UUID as its 16 bytes, in the order its text form writes them. */
typedef struct PluginUUID {
    uint8_t bytes[16];
} PluginUUID;

/* The IUnknown interface that every instance answers. */
#define PLUGIN_IUNKNOWN_UUID_INIT                                                                                      \
    {                                                                                                                  \
        {                                                                                                              \
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46             \
        }                                                                                                              \
    }

typedef int32_t PluginResult;
#define PLUGIN_S_OK ((PluginResult)0)
#define PLUGIN_E_NOINTERFACE ((PluginResult)0x80000004u)

/* The four slots that begin every function table; an interface's own table
   starts with this macro and adds its functions after it. */
#define PLUGIN_IUNKNOWN_SLOTS                                                                                          \
    void* reserved;                                                                                                    \
    PluginResult (*QueryInterface)(void* self, PluginUUID iid, void** out);                                            \
    uint32_t (*AddRef)(void* self);                                                                                    \
    uint32_t (*Release)(void* self)

typedef struct PluginIUnknownTable {
    PLUGIN_IUNKNOWN_SLOTS;
} PluginIUnknownTable;

/* Exported by name from the plug-in; allocator is unused (NULL). */
typedef void* (*PluginFactoryFunction)(void* allocator, const PluginUUID* typeID);

#ifdef __cplusplus
}
#define PLUGIN_ABI_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PLUGIN_ABI_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

PLUGIN_ABI_STATIC_ASSERT(sizeof(PluginUUID) == 16, "a UUID is 16 bytes");
PLUGIN_ABI_STATIC_ASSERT(offsetof(PluginIUnknownTable, QueryInterface) == 1 * sizeof(void*),
                         "QueryInterface is slot 1");
PLUGIN_ABI_STATIC_ASSERT(offsetof(PluginIUnknownTable, AddRef) == 2 * sizeof(void*), "AddRef is slot 2");
PLUGIN_ABI_STATIC_ASSERT(offsetof(PluginIUnknownTable, Release) == 3 * sizeof(void*), "Release is slot 3");
PLUGIN_ABI_STATIC_ASSERT(sizeof(PluginIUnknownTable) == 4 * sizeof(void*), "an interface's own slots start at slot 4");

#undef PLUGIN_ABI_STATIC_ASSERT

#endif /* PLATFORM_BUNDLE_PLUGIN_ABI_H */
