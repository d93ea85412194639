// The handler, the connection checker and the one-shot queries over the
// I/O plug-in bundle loaded by this library itself.

#include "cmdaccess/io_handler.h"

#include "common/cio_queries.h"
#include "common/information_queries.h"
#include "common/xplugin.h"
#include "results.h"

namespace {

constexpr const char* kIopexPath = "/Library/Printers/VORNA/ZavadEduzero/Common/Iopex.plugin";
using cmdaccess::kNoCheckInterface;
using cmdaccess::kNoInterface;

// A fresh information interface of a fresh plug-in loader.
int32_t pluginQuery(int32_t selector, void* record)
{
    XPlugin plugin(kIopexPath, XIO_PLUGIN_TYPE_UUID);
    return kernova::askInformationInterface(plugin.GetInterface(XIO_INFORMATION_INTERFACE_UUID), selector, record);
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
        : plugin(kIopexPath, XIO_PLUGIN_TYPE_UUID), instance{{&interfaceOf}, &plugin}, handler(address, &instance.base)
    {}

    // Destroyed in reverse: the handler lets its interface go before the
    // plug-in is unloaded.
    XPlugin plugin;
    Instance instance;
    CIOHandler handler;
};

IOHandler::IOHandler(const CIOAddress* address, void*, void*) : road_(std::make_unique<Road>(address))
{}

IOHandler::~IOHandler() = default;

int32_t IOHandler::Open()
{
    return road_->handler.Open();
}
int32_t IOHandler::Close()
{
    return road_->handler.Close();
}
int32_t IOHandler::Cancel()
{
    return road_->handler.Cancel();
}
int32_t IOHandler::Write(char* buffer, long* length)
{
    return road_->handler.Write(buffer, length);
}
int32_t IOHandler::Flush(unsigned char mode)
{
    return road_->handler.Flush(mode);
}
int32_t IOHandler::Tab()
{
    return road_->handler.Tab();
}
int32_t IOHandler::Read(char* buffer, long* length)
{
    return road_->handler.Read(buffer, length);
}
int32_t IOHandler::Status(char* buffer)
{
    return road_->handler.Status(buffer);
}
int32_t IOHandler::Control(ControlElement* element)
{
    return road_->handler.Control(element);
}
int32_t IOHandler::GetInfo(XIOXInfo* info)
{
    return road_->handler.GetInfo(info);
}
int32_t IOHandler::IOCTL(long code, void* argument)
{
    return road_->handler.IOCTL(code, argument);
}

PMCheckConnection::PMCheckConnection() : plugin_(std::make_unique<XPlugin>(kIopexPath, XIO_PLUGIN_TYPE_UUID))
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
    uint64_t information = 0;
    const int32_t result = kernova::queryPrinterInfo(&pluginQuery, address, &information, name);
    *ioType = static_cast<uint32_t>(information);
    return result;
}

extern "C" int32_t GetIPAddress(const CIOAddress* address, uint32_t* ipv4)
{
    return kernova::queryIPAddress(&pluginQuery, address, ipv4);
}

extern "C" int32_t GetAppleTalkEntity(const CIOAddress* address, char* entityName)
{
    return kernova::queryEntity(&pluginQuery, address, entityName);
}

extern "C" char* IOHandlerStrCopy(char* destination, const char* source)
{
    return CIOHandlerStrCopy(destination, source);
}
