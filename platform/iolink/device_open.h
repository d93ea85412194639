#pragma once
// Opening the three kinds of device the framework drives. Each gives a
// non-blocking descriptor, or no descriptor and the result to report.

#include <cstddef>
#include <cstdint>

#include "device_uri.h"
#include "platform/base/unique_fd.h"

namespace platform::iolink {

struct Opened {
    base::UniqueFd fd;
    int32_t result = kXIOErr;
};

// TCP connection to host:port; kXIOBusy when it is refused or not made in
// time (the printer may be serving another host).
Opened connectSocket(const DeviceUri& device);

// The capture file, created when missing (mode 0644) and appended to;
// a symbolic link as the last component is refused.
Opened openCaptureFile(const DeviceUri& device);

// The usblp node whose device ID names the URI's make, model and serial;
// kXIOBusy when none is present or it is in use.
Opened openUsbPrinter(const DeviceUri& device);

// The device ID of an open usblp node with its two-byte length in front:
// kXIONoErr and the length delivered, or kXIOIoErr.
int32_t usbDeviceID(int fd, char* buffer, size_t size, size_t* delivered);

}  // namespace platform::iolink
