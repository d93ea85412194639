/* The C host of the status-sheet plug-ins. */

#include "status_sheet_test_host.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int ssTestHostOpen(SSTestHost* host, const char* bundlePath)
{
    /* Both pointers are cleared before the first check, so ssTestHostClose may follow any failed
       return: it finds a NULL library and skips dlclose. */
    memset(host, 0, sizeof *host);
    /* "<folder>/Status179.plugin" names "Status179" */
    const char* base = strrchr(bundlePath, '/');
    base = base != NULL ? base + 1 : bundlePath;
    const char* dot = strrchr(base, '.');
    /* For "/tmp/Status179.plugin" the last dot is 9 characters into base, so "%.*s" prints just
       "Status179". A name without a dot is used whole. */
    const size_t nameLength = dot != NULL ? (size_t)(dot - base) : strlen(base);
    char executable[4096];
    const int written =
        snprintf(executable, sizeof executable, "%s/Contents/MacOS/%.*s", bundlePath, (int)nameLength, base);
    /* snprintf returns the length it needed, so 4096 or more means the path was cut and must not
       be loaded. */
    if (written < 0 || (size_t)written >= sizeof executable) {
        return -1;
    }
    /* RTLD_NOW makes an unresolved symbol fail here instead of in a later plug-in call. */
    host->library = dlopen(executable, RTLD_NOW | RTLD_LOCAL);
    if (host->library == NULL) {
        return -1;
    }
    *(void**)(&host->factory) = dlsym(host->library, SS_FACTORY_FUNCTION);
    if (host->factory == NULL) {
        ssTestHostClose(host);
        return -1;
    }
    return 0;
}

void ssTestHostClose(SSTestHost* host)
{
    if (host->library != NULL) {
        dlclose(host->library);
    }
    memset(host, 0, sizeof *host);
}

void* ssTestHostCreate(const SSTestHost* host, const PluginUUID* typeID)
{
    return host->factory(NULL, typeID);
}

static const SSPlugInInterface* tableOf(void* object)
{
    /* The first field of an object or interface is the pointer to its function table, which is why
       the object's address is read as a pointer to a pointer. */
    return *(const SSPlugInInterface* const*)object;
}

PluginResult ssTestHostQuery(void* object, const PluginUUID* interfaceID, void** out)
{
    return tableOf(object)->QueryInterface(object, *interfaceID, out);
}

uint32_t ssTestHostAddRef(void* object)
{
    return tableOf(object)->AddRef(object);
}

uint32_t ssTestHostRelease(void* object)
{
    return tableOf(object)->Release(object);
}

int32_t ssTestHostPrint(void* interface, const void* launchParams, const void* status)
{
    /* The print entry takes no object argument; the interface serves only to find the table. */
    return tableOf(interface)->PrintStatusSheet(launchParams, status);
}

int32_t ssTestHostPrintSheet(const char* bundlePath, const void* launchParams, const void* status)
{
    static const PluginUUID type = SS_PLUGIN_TYPE_INIT;
    static const PluginUUID sheet = SS_INTERFACE_INIT;
    SSTestHost host;
    if (ssTestHostOpen(&host, bundlePath) != 0) {
        return -1;
    }
    int32_t result = -1;
    void* instance = ssTestHostCreate(&host, &type);
    if (instance != NULL) {
        void* interface = NULL;
        if (ssTestHostQuery(instance, &sheet, &interface) == PLUGIN_S_OK && interface != NULL) {
            result = ssTestHostPrint(interface, launchParams, status);
        }
        /* The release comes before ssTestHostClose because Release is reached through the
           plug-in's table, and its code may be unmapped by dlclose. */
        ssTestHostRelease(instance);
    }
    ssTestHostClose(&host);
    return result;
}
