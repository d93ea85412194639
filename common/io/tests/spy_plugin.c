/* A COM-style plug-in whose instance notes every call of its first slots:
   'F' factory, 'Q' QueryInterface, 'A' AddRef, 'R' Release. It answers
   IUnknown with itself and the I/O interface UUID with a static object. */

#include <stdint.h>
#include <string.h>

#include "platform/bundle/plugin_abi.h"

#define SPY_EXPORT __attribute__((visibility("default")))

/* Room for 255 events and the terminator. */
static char spyLog[256];
static uint32_t references;

static void note(char event)
{
    size_t length = strlen(spyLog);
    /* The last event that fits goes to index 254 with its terminator at 255; later events are
       dropped without a sign. */
    if (length + 1 < sizeof spyLog) {
        spyLog[length] = event;
        spyLog[length + 1] = '\0';
    }
}

/* The bytes stand in the order of the UUID's text, 0AEBC5D8-53B8-11D6-8667-003065F95C1E. */
static const PluginUUID kIOInterface = {
    {0x0A, 0xEB, 0xC5, 0xD8, 0x53, 0xB8, 0x11, 0xD6, 0x86, 0x67, 0x00, 0x30, 0x65, 0xF9, 0x5C, 0x1E}};
static const PluginUUID kUnknown = PLUGIN_IUNKNOWN_UUID_INIT;

typedef struct SpyInstance {
    const PluginIUnknownTable* table;
} SpyInstance;

static SpyInstance instance;
static int interfaceObject;

static PluginResult spyQuery(void* self, PluginUUID iid, void** out)
{
    note('Q');
    if (memcmp(&iid, &kUnknown, sizeof iid) == 0) {
        /* Only this branch counts a reference. The object of the I/O interface is handed out
           uncounted, so a caller has nothing to release for it. */
        ++references;
        *out = self;
        return PLUGIN_S_OK;
    }
    if (memcmp(&iid, &kIOInterface, sizeof iid) == 0) {
        *out = &interfaceObject;
        return PLUGIN_S_OK;
    }
    *out = NULL;
    return PLUGIN_E_NOINTERFACE;
}

static uint32_t spyAddRef(void* self)
{
    (void)self;
    note('A');
    return ++references;
}

static uint32_t spyRelease(void* self)
{
    (void)self;
    note('R');
    /* Nothing is freed when the count reaches 0, because the instance is static. */
    return --references;
}

static const PluginIUnknownTable kTable = {NULL, spyQuery, spyAddRef, spyRelease};

SPY_EXPORT void* SpyPluginFactory(void* allocator, const PluginUUID* type)
{
    (void)allocator;
    (void)type;
    note('F');
    instance.table = &kTable;
    /* Every call of the factory returns the same instance and starts its count again at 1. */
    references = 1;
    return &instance;
}

SPY_EXPORT const char* SpyPluginLog(void)
{
    /* The caller gets the live buffer and must copy the text before it clears the log. */
    return spyLog;
}

SPY_EXPORT void SpyPluginClearLog(void)
{
    spyLog[0] = '\0';
}

SPY_EXPORT void* SpyPluginInterfaceObject(void)
{
    return &interfaceObject;
}
