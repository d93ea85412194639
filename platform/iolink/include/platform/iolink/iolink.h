#pragma once
// The I/O framework: printer addresses made from queue names or device
// URIs, I/O plug-in instances that hand out the interfaces of xio.h, and
// the address-type query.
//
// An address is the printer's device URI: DEVICE_URI when the process runs
// for that queue under CUPS (PRINTER names it), else the queue's
// "device-uri" from the scheduler. The framework drives "socket://host[:port]"
// (TCP, port 9100 by default), "file://path" (the job is appended to the
// file) and "usb://make/model[?serial=...]" (the kernel's usblp nodes);
// every other URI is an address of type kXIOTypeNotXIODevice.

#include "iolink_export.h"
#include "platform/iolink/xio.h"

extern "C" {

// A new address (release it with CIOAddressRelease), or NULL when the queue
// or URI gives none.
IOLINK_EXPORT CIOAddress* IolinkCreateCIOAddressFromQName(const char* queueName);
IOLINK_EXPORT CIOAddress* IolinkCreateCIOAddressFromDeviceURI(const char* deviceURI);

// A plug-in instance, or NULL. The queue name and the two further arguments
// are accepted and not needed. Both names of each call are exported.
IOLINK_EXPORT XIOInstance* IolinkIopexInstanceSetup(const char* queueName, void* reserved1, void* reserved2);
IOLINK_EXPORT void IolinkIopexInstanceRelease(XIOInstance* instance);
IOLINK_EXPORT XIOInstance* IolinkPluginInstanceSetup(const char* queueName, void* reserved1, void* reserved2);
IOLINK_EXPORT void IolinkPluginInstanceRelease(XIOInstance* instance);

// Selector 7 with an XIOExtensionRecord asking kXIOQueryAddressType: 0 with
// the address type in answer; kXIOParamErr for anything else.
IOLINK_EXPORT int32_t IolinkExtension(int32_t selector, void* record);
}
