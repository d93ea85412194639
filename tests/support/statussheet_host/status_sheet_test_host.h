#ifndef TEST_SUPPORT_STATUS_SHEET_TEST_HOST_H
#define TEST_SUPPORT_STATUS_SHEET_TEST_HOST_H
/*
 * A status-sheet host written in C against the plug-in header alone: it
 * loads a plug-in bundle's executable itself, binds the factory by its
 * exported name and walks the interface table, so the plug-ins' binary
 * interface is checked apart from the bundle layer the real hosts use.
 */

#include <stdint.h>

#include "statussheets/status_sheet_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SSTestHost {
    void* library;
    void* (*factory)(void* allocator, const PluginUUID* typeID);
} SSTestHost;

/* Loads "<bundle>/Contents/MacOS/<name>" of a "<name>.plugin" folder and
   binds SS_FACTORY_FUNCTION. 0, or -1 (nothing stays loaded). */
int ssTestHostOpen(SSTestHost* host, const char* bundlePath);
/* Unloads; the host is zeroed. */
void ssTestHostClose(SSTestHost* host);

/* The factory's answer for the type; NULL when it makes none. */
void* ssTestHostCreate(const SSTestHost* host, const PluginUUID* typeID);
/* Slots 2 to 5 of an instance's or interface's table. */
PluginResult ssTestHostQuery(void* object, const PluginUUID* interfaceID, void** out);
uint32_t ssTestHostAddRef(void* object);
uint32_t ssTestHostRelease(void* object);
int32_t ssTestHostPrint(void* interface, const void* launchParams, const void* status);

/* The six host steps on the bundle: the print entry's result, or -1 when
   the bundle does not load, makes no instance or has no status-sheet
   interface. */
int32_t ssTestHostPrintSheet(const char* bundlePath, const void* launchParams, const void* status);

#ifdef __cplusplus
}
#endif

#endif /* TEST_SUPPORT_STATUS_SHEET_TEST_HOST_H */
