#ifndef PLATFORM_IOLINK_XIO_H
#define PLATFORM_IOLINK_XIO_H
/*
 * The binary contract of the I/O framework, usable from C and C++: printer
 * addresses, the plug-in instance, the three interfaces it hands out and the
 * records they take.
 *
 * Every interface is a pointer to a pointer to its table of functions. Slot
 * 0 is reserved, slot 1 releases the interface, and every function takes
 * the interface itself as its first argument.
 */

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Plug-in type of the I/O plug-in bundle and the interfaces it offers. */
#define XIO_PLUGIN_TYPE_UUID "0A4EA960-53B8-11D6-9E3D-003065F95C1E"
#define XIO_IO_INTERFACE_UUID "0AEBC5D8-53B8-11D6-8667-003065F95C1E"
#define XIO_CONNECTION_CHECK_INTERFACE_UUID "0B938F8D-53B8-11D6-B801-003065F95C1E"
#define XIO_INFORMATION_INTERFACE_UUID "AA40FA4A-54F3-11D6-B856-003065F95C1E"

/* Results. Callers retry an open that does not answer 0, and a write or
   flush that answers kXIOBusy. */
enum {
    kXIONoErr = 0,
    kXIOBusy = 1,
    kXIOErr = -1,      /* not set up, not open, cancelled, or no such device */
    kXIOUnimpErr = -4, /* a control code or query this device does not offer */
    kXIOIoErr = -36,   /* the connection failed or the printer closed it; the platform's kIoErr */
    kXIOParamErr = -50 /* the platform's kParamErr */
};

/* I/O types (low bits of the information word) and address types
   (IolinkExtension query 2). */
enum {
    kXIOTypeUSB = 1,
    kXIOTypeTCPIP = 4,
    kXIOTypeNotXIODevice = 10, /* address type: the framework does not drive it */
    kXIOTypeFile = 1000        /* a capture file; no network name */
};

/* Channel kinds that GetInfo reports: how the printer's status is had. */
enum {
    kXIOChannelOneWay = 0,  /* no back channel */
    kXIOChannelNetwork = 1, /* status answers a request */
    kXIOChannelUSB = 2      /* status answers a request */
};

/* Control codes of IOCTL. */
enum {
    kXIOControlJobStart = 2,       /* before open, argument 0; accepted */
    kXIOControlMonoHostBased = 3,  /* before open, argument 0; accepted */
    kXIOControlPrepare = 4,        /* before open, no argument; accepted */
    kXIOControlSNMP = 7,           /* SNMP pass-through (snmp_passthrough.h); network devices */
    kXIOControlDeviceID = 8,       /* XIODeviceIDRecord; USB only */
    kXIOControlStatusRequests = 9, /* before open, no argument: Status asks the printer itself, with the
                                      job-language status request, on a connection of its own (TCP) or
                                      on the device (USB), so that status polls never enter the job's
                                      data stream on the network */
    kXIOControlUltraSleep = 108    /* before open, argument 10; accepted */
};

/* The longest status text; buffers hold it and a terminator. */
#define XIO_STATUS_TEXT_MAX 255

/* A printer address. Its bytes are opaque to callers, who may keep a copy
   and make an equal address from it. */
#define XIO_ADDRESS_MAX_BYTES 1024
typedef struct CIOAddress {
    uint32_t length;
    uint8_t bytes[XIO_ADDRESS_MAX_BYTES];
} CIOAddress;

/* A new address holding a copy of the bytes; NULL when they do not fit. */
static inline CIOAddress* CIOAddressCreate(const void* bytes, size_t length)
{
    if (length > XIO_ADDRESS_MAX_BYTES || (bytes == NULL && length > 0)) {
        return NULL;
    }
    CIOAddress* address = (CIOAddress*)calloc(1, sizeof(CIOAddress));
    if (address != NULL) {
        address->length = (uint32_t)length;
        if (length > 0) {
            memcpy(address->bytes, bytes, length);
        }
    }
    return address;
}

static inline void CIOAddressRelease(CIOAddress* address)
{
    free(address);
}

/* Set-up record of the I/O interface (selector 1): five 64-bit words. */
typedef struct XIOSetupRecord {
    const CIOAddress* address;
    void* context1;
    void* context2;
    uint64_t reserved[2];
} XIOSetupRecord;

/* Information records (slot 2 of the information interface). */
enum { kXIOInfoPrinter = 1, kXIOInfoIPAddress = 3, kXIOInfoEntity = 4 };
#define XIO_DEVICE_NAME_BYTES 32
#define XIO_ENTITY_NAME_BYTES 128
typedef struct XIOPrinterInfoRecord {
    const CIOAddress* address;
    uint64_t information; /* low 32 bits: the I/O type */
    char deviceName[XIO_DEVICE_NAME_BYTES];
} XIOPrinterInfoRecord;
typedef struct XIOIPAddressRecord {
    const CIOAddress* address;
    uint32_t ipv4; /* first octet in the most significant byte */
} XIOIPAddressRecord;
typedef struct XIOEntityRecord {
    const CIOAddress* address;
    char entityName[XIO_ENTITY_NAME_BYTES];
} XIOEntityRecord;

/* IolinkExtension selector 7. */
enum { kXIOExtensionAddressType = 7, kXIOQueryAddressType = 2 };
typedef struct XIOExtensionRecord {
    const CIOAddress* address;
    int32_t query;  /* kXIOQueryAddressType */
    int32_t answer; /* the address type */
} XIOExtensionRecord;

/* GetInfo of an open channel. */
typedef struct XIOXInfo {
    int16_t channelKind;
    int16_t ioType;
} XIOXInfo;

/* Control of the I/O interface's slot 13; no element is offered. */
typedef struct ControlElement {
    int32_t code;
    int32_t size;
    void* data;
} ControlElement;

/* Control code 8: the IEEE 1284 device ID with its two-byte big-endian
   length in front; size is the buffer's size in, the length delivered out. */
typedef struct XIODeviceIDRecord {
    char* buffer;
    uint64_t size;
} XIODeviceIDRecord;

typedef struct XIOIOInterfaceTable {
    void* reserved;                                                               /* 0 */
    int32_t (*Release)(void* self);                                               /* 1 */
    int32_t (*Setup)(void* self, int32_t selector, const XIOSetupRecord* record); /* 2 */
    int32_t (*EndSetup)(void* self);                                              /* 3 */
    int32_t (*Open)(void* self);                                                  /* 4 */
    int32_t (*Close)(void* self);                                                 /* 5 */
    int32_t (*ControlCode)(void* self, long code, void* argument);                /* 6 */
    int32_t (*Cancel)(void* self);                                                /* 7 */
    int32_t (*Write)(void* self, char* buffer, long* length);                     /* 8 */
    int32_t (*Flush)(void* self, uint8_t mode);                                   /* 9 */
    int32_t (*Tab)(void* self);                                                   /* 10 */
    int32_t (*Status)(void* self, char* text);                                    /* 11 */
    int32_t (*Read)(void* self, char* buffer, long* length);                      /* 12 */
    int32_t (*Control)(void* self, ControlElement* element);                      /* 13 */
    int32_t (*Information)(void* self, XIOXInfo* info);                           /* 14 */
} XIOIOInterfaceTable;

typedef struct XIOConnectionCheckTable {
    void* reserved;
    int32_t (*Release)(void* self);
    int32_t (*Check)(void* self, const char* a, const char* b, const char* c, const char* d);
} XIOConnectionCheckTable;

typedef struct XIOInformationTable {
    void* reserved;
    int32_t (*Release)(void* self);
    int32_t (*Query)(void* self, int32_t selector, void* record);
} XIOInformationTable;

/* An I/O plug-in instance of the framework: its first member hands out a new
   interface for a UUID text, or NULL. */
typedef struct XIOInstance {
    void* (*GetInterface)(struct XIOInstance* self, const char* uuid);
} XIOInstance;

#ifdef __cplusplus
}
#define XIO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define XIO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

XIO_STATIC_ASSERT(sizeof(void*) == 8, "the records hold 64-bit pointers");
XIO_STATIC_ASSERT(sizeof(XIOSetupRecord) == 40, "five 64-bit words");
XIO_STATIC_ASSERT(offsetof(XIOPrinterInfoRecord, information) == 8, "information word after the address");
XIO_STATIC_ASSERT(offsetof(XIOPrinterInfoRecord, deviceName) == 16, "device name after the word");
XIO_STATIC_ASSERT(sizeof(XIOPrinterInfoRecord) == 48, "selector 1 record");
XIO_STATIC_ASSERT(offsetof(XIOIPAddressRecord, ipv4) == 8, "address after the pointer");
XIO_STATIC_ASSERT(offsetof(XIOEntityRecord, entityName) == 8, "entity after the pointer");
XIO_STATIC_ASSERT(sizeof(XIOEntityRecord) == 136, "selector 4 record");
XIO_STATIC_ASSERT(offsetof(XIOExtensionRecord, query) == 8 && offsetof(XIOExtensionRecord, answer) == 12,
                  "extension record");
XIO_STATIC_ASSERT(sizeof(XIODeviceIDRecord) == 16, "two 64-bit words");
XIO_STATIC_ASSERT(offsetof(XIOIOInterfaceTable, Release) == 1 * sizeof(void*), "Release is slot 1");
XIO_STATIC_ASSERT(offsetof(XIOIOInterfaceTable, Setup) == 2 * sizeof(void*), "Setup is slot 2");
XIO_STATIC_ASSERT(offsetof(XIOIOInterfaceTable, Open) == 4 * sizeof(void*), "Open is slot 4");
XIO_STATIC_ASSERT(offsetof(XIOIOInterfaceTable, Write) == 8 * sizeof(void*), "Write is slot 8");
XIO_STATIC_ASSERT(offsetof(XIOIOInterfaceTable, Information) == 14 * sizeof(void*), "Information is slot 14");
XIO_STATIC_ASSERT(offsetof(XIOConnectionCheckTable, Check) == 2 * sizeof(void*), "Check is slot 2");
XIO_STATIC_ASSERT(offsetof(XIOInformationTable, Query) == 2 * sizeof(void*), "Query is slot 2");

#undef XIO_STATIC_ASSERT

#endif /* PLATFORM_IOLINK_XIO_H */
