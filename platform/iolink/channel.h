#pragma once
// One open connection to a device: the byte stream of the I/O interface.

#include <cstddef>
#include <cstdint>
#include <string>

#include "device_uri.h"
#include "platform/base/unique_fd.h"

namespace platform::iolink {

class Channel {
public:
    explicit Channel(DeviceUri device) : device_(std::move(device)) {}

    const DeviceUri& device() const { return device_; }
    bool isOpen() const { return fd_.valid(); }

    // 0 opened (also when already open); otherwise kXIOBusy or an error.
    int32_t open();
    // Ends the connection; bytes already written still reach the device.
    void close();
    // Ends the connection at once and drops what the device has not taken.
    void cancel();

    // Takes what the device accepts now: 0 with *length set to the bytes
    // taken, kXIOBusy (nothing taken) when it accepts nothing for a moment,
    // kXIOIoErr when the connection failed.
    int32_t write(const char* data, long* length);
    // Whether the device has taken what was written: 0 when a TCP printer
    // has acknowledged every byte (other devices take their writes whole),
    // kXIOBusy while some are still on their way (after a moment's wait),
    // kXIOIoErr once the connection failed.
    int32_t drained();
    // Back-channel bytes: 0 with *length set to the bytes read, 0 bytes
    // meaning nothing yet; kXIOIoErr once the device closed the connection
    // and nothing is left.
    int32_t read(char* buffer, long* length);
    // One line of the back channel (up to and with its line feed, at most
    // XIO_STATUS_TEXT_MAX bytes), terminated; an empty text when none came.
    // When asking, the status request goes out first: on a connection of
    // its own for TCP, whose answer is read there; on the device for USB.
    int32_t status(char* text);
    void askForStatus(bool ask) { askForStatus_ = ask; }
    int32_t deviceID(XIODeviceIDRecord* record);

    int16_t channelKind() const;

private:
    // Waits for the descriptor to become readable or writable.
    bool waitFor(short events, int timeoutMs) const;
    // One write or send of the bytes, restarted after a signal.
    ssize_t writeOnce(const char* data, size_t length) const;
    // Appends what the device sent, waiting up to timeoutMs for the first
    // byte. False once the device closed the connection.
    bool receive(int timeoutMs);
    bool twoWay() const { return device_.kind != DeviceKind::File; }
    // The status line of a connection made for the one request.
    int32_t statusOnOwnConnection(char* text);

    DeviceUri device_;
    base::UniqueFd fd_;
    std::string inbound_;  // back-channel bytes not handed out yet
    bool peerClosed_ = false;
    bool askForStatus_ = false;
};

}  // namespace platform::iolink
