/* A COM-style plug-in for the tests: one factory whose instances count
   their references, answer IUnknown and one adder interface, and free
   themselves at the last release. */

#include <stdlib.h>
#include <string.h>

#include "platform/bundle/plugin_abi.h"
#include "test_plugin_ids.h"

#define EXPORT __attribute__((visibility("default")))

/* The tests call through their own copy of this struct, so a slot added or moved here has to
   change there too. */
typedef struct AdderTable {
    PLUGIN_IUNKNOWN_SLOTS;
    int32_t (*Add)(void* self, int32_t a, int32_t b);
} AdderTable;

/* The table pointer has to stay the first member: callers treat the instance address as a pointer
   to a table pointer. */
typedef struct Instance {
    const AdderTable* table;
    uint32_t references;
} Instance;

static int liveInstances;

static int sameUUID(const PluginUUID* a, const PluginUUID* b)
{
    return memcmp(a->bytes, b->bytes, sizeof a->bytes) == 0;
}

static uint32_t addRef(void* self)
{
    return ++((Instance*)self)->references;
}

static uint32_t release(void* self)
{
    Instance* instance = self;
    /* The new count is kept in a local because the instance may be freed before the function
       returns. */
    uint32_t left = --instance->references;
    if (left == 0) {
        free(instance);
        --liveInstances;
    }
    return left;
}

static PluginResult queryInterface(void* self, PluginUUID iid, void** out)
{
    static const PluginUUID unknown = PLUGIN_IUNKNOWN_UUID_INIT;
    static const PluginUUID adder = TEST_PLUGIN_ADDER_INIT;
    if (sameUUID(&iid, &unknown) || sameUUID(&iid, &adder)) {
        /* Every successful query hands out a reference of its own, which the caller has to
           release. */
        addRef(self);
        *out = self;
        return PLUGIN_S_OK;
    }
    *out = NULL;
    return PLUGIN_E_NOINTERFACE;
}

static int32_t add(void* self, int32_t a, int32_t b)
{
    (void)self;
    return a + b;
}

/* Positional, so the order has to follow PLUGIN_IUNKNOWN_SLOTS, with Add last. */
static const AdderTable adderTable = {NULL, queryInterface, addRef, release, add};

EXPORT void* VornaTestPluginFactory(void* allocator, const PluginUUID* typeID)
{
    static const PluginUUID type = TEST_PLUGIN_TYPE_INIT;
    (void)allocator;
    if (!sameUUID(typeID, &type))
        return NULL;
    Instance* instance = malloc(sizeof *instance);
    if (!instance)
        return NULL;
    instance->table = &adderTable;
    /* The caller owns this first reference; one release without further queries frees the
       instance. */
    instance->references = 1;
    ++liveInstances;
    return instance;
}

EXPORT int vorna_test_plugin_live_instances(void)
{
    return liveInstances;
}
