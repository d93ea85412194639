// The I/O interface: a device bound by its address, then opened, written,
// read and closed through the channel.

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>

#include "channel.h"
#include "interface_objects.h"
#include "snmp_passthrough.h"

namespace platform::iolink {
namespace {

// Drives one device for a caller that sees only a table of C functions. Each table entry turns the
// untyped self back into the object and calls the method of the same purpose, which mostly
// forwards to the channel. The optional channel is the object's whole state: setup() creates it
// from an address, endSetup() destroys it, and open() needs it to exist. Without it most calls
// answer kXIOErr, while close() and endSetup() still succeed. flush(), tab() and information()
// also require the channel to be open.
class IOInterface {
public:
    static IOInterface* of(void* self) { return static_cast<IOInterface*>(self); }

    int32_t setup(int32_t selector, const XIOSetupRecord* record)
    {
        if (selector != 1 || record == nullptr) {
            return kXIOParamErr;
        }
        std::optional<DeviceUri> device = deviceOfAddress(record->address);
        // A refused address leaves a channel from an earlier setup as it was; only a usable device
        // replaces it.
        if (!device || device->kind == DeviceKind::Other) {
            return kXIOErr;
        }
        // emplace destroys any earlier channel before it builds the new one, so a second setup
        // needs no endSetup() in between.
        channel_.emplace(std::move(*device));
        return kXIONoErr;
    }

    int32_t endSetup()
    {
        channel_.reset();
        return kXIONoErr;
    }

    int32_t open() { return channel_ ? channel_->open() : kXIOErr; }

    int32_t close()
    {
        if (channel_) {
            channel_->close();
        }
        // Closing succeeds with no device bound too, so a caller can close on every path of its
        // own clean-up.
        return kXIONoErr;
    }

    int32_t controlCode(long code, void* argument)
    {
        // Control codes need a bound device but not, at this level, an open channel.
        if (!channel_) {
            return kXIOErr;
        }
        switch (code) {
        // These codes are accepted with no action, so a caller that sends them as part of its
        // sequence can go on; an unknown code gets kXIOUnimpErr instead.
        case kXIOControlJobStart:
        case kXIOControlMonoHostBased:
        case kXIOControlPrepare:
        case kXIOControlUltraSleep:
            return kXIONoErr;
        case kXIOControlStatusRequests:
            channel_->askForStatus(true);
            return kXIONoErr;
        case kXIOControlDeviceID:
            // The code alone tells what the argument points to, so a caller must pair each code
            // with its own record type.
            return channel_->deviceID(static_cast<XIODeviceIDRecord*>(argument));
        case kXIOControlSNMP:
            // Takes only the device from the channel: the SNMP exchange runs over a datagram
            // socket of its own, beside the print data.
            return snmpPassThrough(channel_->device(), static_cast<XIOSNMPPassThroughRecord*>(argument));
        default:
            return kXIOUnimpErr;
        }
    }

    int32_t cancel()
    {
        if (!channel_) {
            return kXIOErr;
        }
        channel_->cancel();
        return kXIONoErr;
    }

    int32_t write(char* buffer, long* length) { return channel_ ? channel_->write(buffer, length) : kXIOErr; }

    // The channel hands every write to the device at once: nothing waits
    // here to be sent. A unit's end (mode 0, also the end of the data)
    // waits until the printer has taken it, so that no job passes for
    // printed while its bytes sit unread on the way.
    int32_t flush(uint8_t mode)
    {
        if (!channel_ || !channel_->isOpen()) {
            return kXIOErr;
        }
        return mode == 0 ? channel_->drained() : kXIONoErr;
    }
    // Sends nothing; the answer only tells whether the channel is open.
    int32_t tab() const { return channel_ && channel_->isOpen() ? kXIONoErr : kXIOErr; }

    int32_t status(char* text) { return channel_ ? channel_->status(text) : kXIOErr; }
    int32_t read(char* buffer, long* length) { return channel_ ? channel_->read(buffer, length) : kXIOErr; }

    int32_t information(XIOXInfo* info) const
    {
        if (info == nullptr) {
            return kXIOParamErr;
        }
        if (!channel_ || !channel_->isOpen()) {
            return kXIOErr;
        }
        info->channelKind = channel_->channelKind();
        // The type is narrowed to 16 bits because the caller's structure holds it in that width.
        info->ioType = static_cast<int16_t>(ioTypeOf(channel_->device()));
        return kXIONoErr;
    }

    static const XIOIOInterfaceTable kTable;

private:
    const XIOIOInterfaceTable* table_ = &kTable;  // first: callers reach the table through it
    std::optional<Channel> channel_;
};

// Standard layout is what lets a pointer to the object serve as a pointer to its first member,
// table_. A virtual function, or a data member with different access, would break that.
static_assert(std::is_standard_layout_v<IOInterface>);

// The entries are matched to the table's slots by position, so their order must follow the
// structure's declaration.
const XIOIOInterfaceTable IOInterface::kTable = {
    nullptr,
    [](void* self) { return releaseObject<IOInterface>(self); },
    [](void* self, int32_t selector, const XIOSetupRecord* record) {
        return IOInterface::of(self)->setup(selector, record);
    },
    [](void* self) { return IOInterface::of(self)->endSetup(); },
    [](void* self) { return IOInterface::of(self)->open(); },
    [](void* self) { return IOInterface::of(self)->close(); },
    [](void* self, long code, void* argument) { return IOInterface::of(self)->controlCode(code, argument); },
    [](void* self) { return IOInterface::of(self)->cancel(); },
    [](void* self, char* buffer, long* length) { return IOInterface::of(self)->write(buffer, length); },
    [](void* self, uint8_t mode) { return IOInterface::of(self)->flush(mode); },
    [](void* self) { return IOInterface::of(self)->tab(); },
    [](void* self, char* text) { return IOInterface::of(self)->status(text); },
    [](void* self, char* buffer, long* length) { return IOInterface::of(self)->read(buffer, length); },
    [](void*, ControlElement*) { return static_cast<int32_t>(kXIOUnimpErr); },
    [](void* self, XIOXInfo* info) { return IOInterface::of(self)->information(info); },
};

}  // namespace

void* makeIOInterface()
{
    return std::make_unique<IOInterface>().release();
}

}  // namespace platform::iolink
