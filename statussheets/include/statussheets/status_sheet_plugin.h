#ifndef STATUSSHEETS_STATUS_SHEET_PLUGIN_H
#define STATUSSHEETS_STATUS_SHEET_PLUGIN_H
/*
 * The status-sheet plug-in interface, shared by the seventeen plug-ins
 * "Status<N>.plugin" and their hosts (the remote panels, the command
 * filter), usable from C and C++.
 *
 * A host formats the bundle's name with SS_PLUGIN_NAME_FORMAT and the
 * printer ID, opens it in SS_PLUGIN_FOLDER below the root, makes an
 * instance of the type SS_PLUGIN_TYPE with the first factory the bundle's
 * Info.plist registers for it (every plug-in registers the factory
 * function SS_FACTORY_FUNCTION under SS_FACTORY), asks the instance for
 * SS_INTERFACE, calls PrintStatusSheet once and releases the instance
 * once. QueryInterface does not add a reference: the one Release frees
 * the instance.
 *
 * PrintStatusSheet is the one exception to plugin_abi.h's rule that every
 * function takes its instance first: it takes no instance, only the
 * 1296-byte launch record (_LaunchParam3, host byte order) and the
 * 2328-byte printer status (_ZRKStatus, host byte order) or NULL to let
 * the plug-in read the status itself. The plug-in copies what it needs;
 * both stay the caller's.
 *
 * One sheet is printed at a time in a process: a second call waits for the
 * first. The call waits on the printer and the scheduler, so a program with
 * a window makes it from a worker thread.
 */

#include <stddef.h>
#include <stdint.h>

#include "platform/bundle/plugin_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Below the root; the bundle's name is formatted with the printer ID. */
#define SS_PLUGIN_FOLDER "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/StatusSheet/"
#define SS_PLUGIN_NAME_FORMAT "Status%d.plugin"

/* The plug-in type that hosts look up. */
#define SS_PLUGIN_TYPE_TEXT "3999DE05-F629-4BB1-B52A-3CEDB2ACC956"
#define SS_PLUGIN_TYPE_INIT                                                                                            \
    {                                                                                                                  \
        {                                                                                                              \
            0x39, 0x99, 0xDE, 0x05, 0xF6, 0x29, 0x4B, 0xB1, 0xB5, 0x2A, 0x3C, 0xED, 0xB2, 0xAC, 0xC9, 0x56             \
        }                                                                                                              \
    }
/* The factory under which every plug-in registers its instances. */
#define SS_FACTORY_TEXT "F95E6462-ED98-4351-B781-3FF91E68154D"
#define SS_FACTORY_INIT                                                                                                \
    {                                                                                                                  \
        {                                                                                                              \
            0xF9, 0x5E, 0x64, 0x62, 0xED, 0x98, 0x43, 0x51, 0xB7, 0x81, 0x3F, 0xF9, 0x1E, 0x68, 0x15, 0x4D             \
        }                                                                                                              \
    }
/* The status-sheet interface. */
#define SS_INTERFACE_TEXT "D5FAF643-E855-4022-9289-A8BE2AC1239A"
#define SS_INTERFACE_INIT                                                                                              \
    {                                                                                                                  \
        {                                                                                                              \
            0xD5, 0xFA, 0xF6, 0x43, 0xE8, 0x55, 0x40, 0x22, 0x92, 0x89, 0xA8, 0xBE, 0x2A, 0xC1, 0x23, 0x9A             \
        }                                                                                                              \
    }
/* The factory function every plug-in exports. */
#define SS_FACTORY_FUNCTION "MyStatusSheetFactory"

#define SS_LAUNCH_PARAM_SIZE 1296
#define SS_STATUS_SIZE 2328
/* The launch mode that prints the sample sheet. */
#define SS_MODE_SAMPLE 10

/*
 * Results of PrintStatusSheet: 0 when the sheet was submitted; else the
 * status-file reader's result (-1 no status file, -3 no memory), the
 * printer-status read's result, or one of these.
 */
#define SS_ERR_PARAM (-50)            /* no launch record */
#define SS_ERR_BUSY (-10)             /* families B and C: a print job's relay owns the printer */
#define SS_ERR_NO_MEMORY (-108)       /* no memory for the sheet information */
#define SS_ERR_NO_REPLY_MARKER (-1)   /* family A over USB: the total-status text holds no reply */
#define SS_ERR_NO_RESOURCES (-1)      /* the plug-in's bundle has no resource folder */
#define SS_ERR_NO_TEMPLATE (-2)       /* the bundle has no "STATUS.pdf" */
#define SS_ERR_BAD_TEMPLATE (-3)      /* the template cannot be opened or has an empty art box */
#define SS_ERR_NO_QUEUE (-30871)      /* the scheduler has no such queue or cannot be reached */
#define SS_ERR_QUEUE_STOPPED (-30872) /* the queue is stopped */
#define SS_ERR_NO_PAPER (-30873)      /* the queue's PPD gives no default paper */
#define SS_ERR_PAGE (-30874)          /* the sheet's page could not be written */
#define SS_ERR_SUBMIT (-30875)        /* the scheduler refused the job */

/* Slot 5; see above. */
typedef int32_t (*SSPrintStatusSheetFunction)(const void* launchParams, const void* status);

/* The status-sheet interface's table: IUnknown's four slots, then print. */
typedef struct SSPlugInInterface {
    PLUGIN_IUNKNOWN_SLOTS;
    SSPrintStatusSheetFunction PrintStatusSheet;
} SSPlugInInterface;

#ifdef __cplusplus
}
#define SS_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define SS_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

SS_STATIC_ASSERT(offsetof(SSPlugInInterface, PrintStatusSheet) == 4 * sizeof(void*), "print is slot 5");
SS_STATIC_ASSERT(sizeof(SSPlugInInterface) == 5 * sizeof(void*), "the table has five slots");

#undef SS_STATIC_ASSERT

#endif /* STATUSSHEETS_STATUS_SHEET_PLUGIN_H */
