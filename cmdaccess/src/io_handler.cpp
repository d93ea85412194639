// The handler, the connection checker and the one-shot queries over the
// I/O plug-in bundle loaded by this library itself.

#include "cmdaccess/io_handler.h"

#include <cstring>

#include "common/cio_queries.h"
#include "common/xplugin.h"

namespace {

constexpr const char* kIopexPath = "/Library/Printers/VORNA/ZavadEduzero/Common/Iopex.plugin";
constexpr int32_t kNoInterface = -1;
constexpr int32_t kNoCheckInterface = -9786;

const XIOInformationTable& informationTable(void* interface)
{
    return **static_cast<const XIOInformationTable* const*>(interface);
}

// Asks a fresh information interface of a fresh plug-in loader.
template <class Record>
int32_t query(int32_t selector, Record& record)
{
    XPlugin plugin(kIopexPath, XIO_PLUGIN_TYPE_UUID);
    void* interface = plugin.GetInterface(XIO_INFORMATION_INTERFACE_UUID);
    if (interface == nullptr) {
        return kNoInterface;
    }
    const int32_t result = informationTable(interface).Query(interface, selector, &record);
    informationTable(interface).Release(interface);
    return result;
}

// A fixed-size field of the plug-in, copied up to its first NUL and at most
// Size - 1 bytes, terminated.
template <size_t Size>
void copyField(char* out, const char (&field)[Size])
{
    const size_t length = ::strnlen(field, Size - 1);
    std::memcpy(out, field, length);
    out[length] = '\0';
}

}  // namespace

// The handler's plug-in loader, presented to CIOHandler in the shape of the
// framework's plug-in instance, so that both handlers share one road to the
// I/O interface.
struct IOHandler::Road {
    struct Instance {
        XIOInstance base;  // first: the handler calls through it
        XPlugin* plugin;
    };

    static void* interfaceOf(XIOInstance* self, const char* uuid)
    {
        return reinterpret_cast<Instance*>(self)->plugin->GetInterface(uuid);
    }

    explicit Road(const CIOAddress* address)
        : plugin(kIopexPath, XIO_PLUGIN_TYPE_UUID), instance{{&interfaceOf}, &plugin},
          handler(address, &instance.base)
    {
    }

    // Destroyed in reverse: the handler lets its interface go before the
    // plug-in is unloaded.
    XPlugin plugin;
    Instance instance;
    CIOHandler handler;
};

IOHandler::IOHandler(const CIOAddress* address, void*, void*) : road_(std::make_unique<Road>(address)) {}

IOHandler::~IOHandler() = default;

int32_t IOHandler::Open() { return road_->handler.Open(); }
int32_t IOHandler::Close() { return road_->handler.Close(); }
int32_t IOHandler::Cancel() { return road_->handler.Cancel(); }
int32_t IOHandler::Write(char* buffer, long* length) { return road_->handler.Write(buffer, length); }
int32_t IOHandler::Flush(unsigned char mode) { return road_->handler.Flush(mode); }
int32_t IOHandler::Tab() { return road_->handler.Tab(); }
int32_t IOHandler::Read(char* buffer, long* length) { return road_->handler.Read(buffer, length); }
int32_t IOHandler::Status(char* buffer) { return road_->handler.Status(buffer); }
int32_t IOHandler::Control(ControlElement* element) { return road_->handler.Control(element); }
int32_t IOHandler::GetInfo(XIOXInfo* info) { return road_->handler.GetInfo(info); }
int32_t IOHandler::IOCTL(long code, void* argument) { return road_->handler.IOCTL(code, argument); }

PMCheckConnection::PMCheckConnection()
    : plugin_(std::make_unique<XPlugin>(kIopexPath, XIO_PLUGIN_TYPE_UUID))
{
    interface_ = plugin_->GetInterface(XIO_CONNECTION_CHECK_INTERFACE_UUID);
    if (interface_ == nullptr) {
        plugin_.reset();
    }
}

PMCheckConnection::~PMCheckConnection()
{
    if (interface_ != nullptr) {
        (*static_cast<const XIOConnectionCheckTable* const*>(interface_))->Release(interface_);
    }
}

int32_t PMCheckConnection::Check(const char* a, const char* b, const char* c, const char* d)
{
    if (interface_ == nullptr) {
        return kNoCheckInterface;
    }
    return (*static_cast<const XIOConnectionCheckTable* const*>(interface_))->Check(interface_, a, b, c, d);
}

extern "C" int32_t GetPrinterInfo(const CIOAddress* address, uint32_t* ioType, char* name)
{
    if (address == nullptr || ioType == nullptr || name == nullptr) {
        return kNoInterface;
    }
    *ioType = 0;
    std::memset(name, 0, XIO_DEVICE_NAME_BYTES);
    XIOPrinterInfoRecord record{address, 0, {}};
    if (const int32_t result = query(kXIOInfoPrinter, record); result != kXIONoErr) {
        return result;
    }
    *ioType = static_cast<uint32_t>(record.information);
    copyField(name, record.deviceName);
    return kXIONoErr;
}

extern "C" int32_t GetIPAddress(const CIOAddress* address, uint32_t* ipv4)
{
    if (address == nullptr || ipv4 == nullptr) {
        return kNoInterface;
    }
    XIOIPAddressRecord record{address, 0};
    if (const int32_t result = query(kXIOInfoIPAddress, record); result != kXIONoErr) {
        return result;
    }
    *ipv4 = record.ipv4;
    return kXIONoErr;
}

extern "C" int32_t GetAppleTalkEntity(const CIOAddress* address, char* entityName)
{
    if (address == nullptr || entityName == nullptr) {
        return kNoInterface;
    }
    std::memset(entityName, 0, XIO_ENTITY_NAME_BYTES);
    XIOEntityRecord record{address, {}};
    if (const int32_t result = query(kXIOInfoEntity, record); result != kXIONoErr) {
        return result;
    }
    copyField(entityName, record.entityName);
    return kXIONoErr;
}

extern "C" char* IOHandlerStrCopy(char* destination, const char* source)
{
    return CIOHandlerStrCopy(destination, source);
}
