// The scripted device's plug-in instance and I/O interface.

#include "scripted_device.h"

#include <cstring>

#include "platform/core/clock.h"

namespace relay_test {

namespace {

// Puts a ScriptedDevice behind a table of C-style function pointers, as a plug-in host would call
// it. A caller asks the instance for an interface by UUID, gets a heap object that begins with the
// table, and passes that object back as self; deviceOf leads from it to the device. The entries
// for opening, writing, flushing, status and reading pass through the do methods, which call the
// replaceable functions. The mutex guards the records alone and is not held while such a function
// runs.
struct Interface {
    const XIOIOInterfaceTable* table;  // first: the handler calls through it
    ScriptedDevice* device;
};

ScriptedDevice& deviceOf(void* self)
{
    return *static_cast<Interface*>(self)->device;
}

const XIOIOInterfaceTable kTable = {
    nullptr,
    [](void* self) -> int32_t {
        // Frees what GetInterface allocated. There is no reference count, so the first call ends
        // the interface; the device itself stays.
        delete static_cast<Interface*>(self);
        return 0;
    },
    [](void*, int32_t, const XIOSetupRecord*) -> int32_t { return kXIONoErr; },
    [](void*) -> int32_t { return kXIONoErr; },
    [](void* self) -> int32_t { return deviceOf(self).doOpen(); },
    [](void*) -> int32_t { return kXIONoErr; },
    [](void*, long, void*) -> int32_t { return kXIONoErr; },
    [](void* self) -> int32_t {
        deviceOf(self).noteCancel();
        return kXIONoErr;
    },
    [](void* self, char* buffer, long* length) -> int32_t { return deviceOf(self).doWrite(buffer, length); },
    [](void* self, uint8_t mode) -> int32_t { return deviceOf(self).doFlush(mode); },
    [](void*) -> int32_t { return kXIONoErr; },
    [](void* self, char* text) -> int32_t { return deviceOf(self).doStatus(text); },
    [](void* self, char* buffer, long* length) -> int32_t { return deviceOf(self).doRead(buffer, length); },
    [](void*, ControlElement*) -> int32_t { return kXIOUnimpErr; },
    [](void* self, XIOXInfo* info) -> int32_t {
        info->channelKind = deviceOf(self).channelKind;
        info->ioType = deviceOf(self).ioType;
        return kXIONoErr;
    },
};

}  // namespace

struct ScriptedDevice::Instance {
    // Must stay first: GetInterface receives a pointer to base and casts it back to the whole
    // Instance.
    XIOInstance base;
    ScriptedDevice* device;
};

ScriptedDevice::ScriptedDevice() : instance_(new Instance{})
{
    instance_->device = this;
    // The lambda captures nothing and finds its device through self.
    instance_->base.GetInterface = [](XIOInstance* self, const char* uuid) -> void* {
        if (std::strcmp(uuid, XIO_IO_INTERFACE_UUID) != 0) {
            return nullptr;
        }
        // Each request makes a new object, which the caller gives back through the table's second
        // entry.
        return new Interface{&kTable, reinterpret_cast<Instance*>(self)->device};
    };
    open = [] { return kXIONoErr; };
    // Leaves the length as it came, so doWrite records the whole chunk as accepted.
    write = [](const char*, long*) { return kXIONoErr; };
    flush = [](uint8_t) { return kXIONoErr; };
    status = [](char* text) {
        text[0] = '\0';
        return kXIONoErr;
    };
    read = [](char*, long* length) {
        *length = 0;
        return kXIONoErr;
    };
}

ScriptedDevice::~ScriptedDevice()
{
    delete instance_;
}

XIOInstance* ScriptedDevice::instance()
{
    return &instance_->base;
}

std::string ScriptedDevice::written() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

std::vector<uint64_t> ScriptedDevice::statusTimes() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return statusTimes_;
}

int ScriptedDevice::opens() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
}

int ScriptedDevice::cancels() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return cancels_;
}

// Counts the attempt before asking for the answer, so a refused open counts too.
int32_t ScriptedDevice::doOpen()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++opens_;
    }
    return open();
}

// The function answers first and may lower the length to script a partial write: if it sets 5 to 3
// for "chunk", "chu" is recorded. A failed write records nothing.
int32_t ScriptedDevice::doWrite(const char* data, long* length)
{
    const int32_t result = write(data, length);
    if (result == kXIONoErr) {
        const std::lock_guard<std::mutex> lock(mutex_);
        written_.append(data, static_cast<size_t>(*length));
    }
    return result;
}

int32_t ScriptedDevice::doFlush(uint8_t mode)
{
    return flush(mode);
}

// Stamps the time before the answer, so a poll that fails is kept as well. The lock ends first,
// since the answering function may itself read the records and the mutex is not recursive.
int32_t ScriptedDevice::doStatus(char* text)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        statusTimes_.push_back(platform::core::clock().nowMillis());
    }
    return status(text);
}

int32_t ScriptedDevice::doRead(char* buffer, long* length)
{
    return read(buffer, length);
}

void ScriptedDevice::noteCancel()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    ++cancels_;
}

}  // namespace relay_test
