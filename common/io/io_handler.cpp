// The handler over the I/O interface of the framework, and the connection
// checker.

#include "common/io_handler.h"

#include "common/results.h"
#include "platform/iolink/iolink.h"

namespace {

using kernova::kNoCheckInterface;
using kernova::kNotReady;

}  // namespace

// Binds in two stages and stops at the first that fails. Without an interface, interface_ stays
// null; after a refused Setup the interface is kept for the destructor to release, but setUp_
// stays 0. In both cases every operation except Close answers kNotReady.
CIOHandler::CIOHandler(const CIOAddress* address, XIOInstance* instance) : instance_(instance)
{
    if (instance_ == nullptr) {
        return;
    }
    interface_ = instance_->GetInterface(instance_, XIO_IO_INTERFACE_UUID);
    if (interface_ == nullptr) {
        return;
    }
    const XIOSetupRecord record{address, nullptr, nullptr, {0, 0}};
    if (table().Setup(interface_, 1, &record) == kXIONoErr) {
        setUp_ = 1;
    }
}

// Undoes the stages in reverse order, Close, EndSetup, Release, and only those that succeeded. A
// handler whose Setup failed goes straight to Release.
CIOHandler::~CIOHandler()
{
    if (instance_ != nullptr && interface_ != nullptr) {
        if (setUp_ != 0) {
            if (open_ != 0) {
                table().Close(interface_);
            }
            table().EndSetup(interface_);
        }
        table().Release(interface_);
    }
    setUp_ = 0;
    open_ = 0;
    interface_ = nullptr;
    instance_ = nullptr;
}

int32_t CIOHandler::Open()
{
    if (setUp_ == 0) {
        return kNotReady;
    }
    const int32_t result = table().Open(interface_);
    // Only a successful Open sets the flag, so after a failed first Open the destructor does not
    // call Close on the interface.
    if (result == kXIONoErr) {
        open_ = 1;
    }
    return result;
}

int32_t CIOHandler::Close()
{
    if (open_ == 0) {
        return kXIONoErr;
    }
    // The interface's own result is dropped and the flag is cleared regardless, so a second Close,
    // or the destructor, does not close again.
    table().Close(interface_);
    open_ = 0;
    return kXIONoErr;
}

int32_t CIOHandler::IOCTL(long code, void* argument)
{
    return setUp_ != 0 ? table().ControlCode(interface_, code, argument) : kNotReady;
}

// Leaves open_ alone: a handler that was open still counts as open after a cancel and is still due
// a Close.
int32_t CIOHandler::Cancel()
{
    return setUp_ != 0 ? table().Cancel(interface_) : kNotReady;
}

int32_t CIOHandler::Write(char* buffer, long* length)
{
    // Testing open_ alone is enough before using table(): open_ is set only when setUp_ is, and
    // setUp_ only when interface_ is not null. The operations below rely on the same chain.
    return open_ != 0 ? table().Write(interface_, buffer, length) : kNotReady;
}

int32_t CIOHandler::Flush(unsigned char mode)
{
    return open_ != 0 ? table().Flush(interface_, mode) : kNotReady;
}

int32_t CIOHandler::Tab()
{
    return open_ != 0 ? table().Tab(interface_) : kNotReady;
}

int32_t CIOHandler::Status(char* buffer)
{
    return open_ != 0 ? table().Status(interface_, buffer) : kNotReady;
}

int32_t CIOHandler::Read(char* buffer, long* length)
{
    return open_ != 0 ? table().Read(interface_, buffer, length) : kNotReady;
}

int32_t CIOHandler::Control(ControlElement* element)
{
    return open_ != 0 ? table().Control(interface_, element) : kNotReady;
}

int32_t CIOHandler::GetInfo(XIOXInfo* info)
{
    return open_ != 0 ? table().Information(interface_, info) : kNotReady;
}

// Ends with both instance and interface or with neither: an instance that offers no check
// interface is released at once. Check therefore only has to test interface_.
PMCheckConnectionCIO::PMCheckConnectionCIO() : instance_(IolinkIopexInstanceSetup(nullptr, nullptr, nullptr))
{
    if (instance_ == nullptr) {
        return;
    }
    interface_ = instance_->GetInterface(instance_, XIO_CONNECTION_CHECK_INTERFACE_UUID);
    if (interface_ == nullptr) {
        IolinkIopexInstanceRelease(instance_);
        instance_ = nullptr;
    }
}

PMCheckConnectionCIO::~PMCheckConnectionCIO()
{
    if (instance_ != nullptr) {
        if (interface_ != nullptr) {
            (*static_cast<const XIOConnectionCheckTable* const*>(interface_))->Release(interface_);
        }
        // Comes after the interface's Release, because the interface was obtained from this
        // instance.
        IolinkIopexInstanceRelease(instance_);
    }
}

int32_t PMCheckConnectionCIO::Check(const char* a, const char* b, const char* c, const char* d)
{
    if (interface_ == nullptr) {
        return kNoCheckInterface;
    }
    return (*static_cast<const XIOConnectionCheckTable* const*>(interface_))->Check(interface_, a, b, c, d);
}
