#pragma once
// The I/O plug-in reached directly, without the I/O framework's instance:
// a byte-stream handler and a connection checker that load the plug-in
// bundle for themselves, and one-shot queries about a printer address. Each
// object and each query loads the plug-in anew and lets it go at its end.

#include <cstdint>
#include <memory>

#include "cmdaxa_core_export.h"
#include "common/io_handler.h"
#include "platform/iolink/xio.h"

class XPlugin;

// A handler with the operations, preconditions and results of CIOHandler,
// on an I/O interface of its own plug-in loader. Without the plug-in or its
// interface every operation but Close answers -1.
class CMDAXA_EXPORT IOHandler : public CXIOHandler {
public:
    // The two context pointers belong to the plug-in's set-up record; ours
    // takes none, and every caller passes NULL.
    IOHandler(const CIOAddress* address, void* context1, void* context2);
    // Closes an open handler, ends the binding, releases the interface and
    // then the plug-in.
    ~IOHandler() override;
    IOHandler(const IOHandler&) = delete;
    IOHandler& operator=(const IOHandler&) = delete;

    int32_t Open() override;
    int32_t Close() override;
    int32_t Cancel() override;
    int32_t Write(char* buffer, long* length) override;
    int32_t Flush(unsigned char mode) override;
    int32_t Tab() override;
    int32_t Read(char* buffer, long* length) override;
    int32_t Status(char* buffer) override;
    int32_t Control(ControlElement* element) override;
    int32_t GetInfo(XIOXInfo* info) override;
    int32_t IOCTL(long code, void* argument) override;

private:
    struct Road;
    std::unique_ptr<Road> road_;
};

// A connection checker on the plug-in's connection-check interface.
class CMDAXA_EXPORT PMCheckConnection : public PMCheckConnectionCXIO {
public:
    PMCheckConnection();
    ~PMCheckConnection() override;
    PMCheckConnection(const PMCheckConnection&) = delete;
    PMCheckConnection& operator=(const PMCheckConnection&) = delete;

    // The interface's answer; -9786 without an interface.
    int32_t Check(const char* a, const char* b, const char* c, const char* d) override;

private:
    std::unique_ptr<XPlugin> plugin_;  // only while it offers the interface
    void* interface_ = nullptr;        // owned
};

extern "C" {

// The I/O type (low 32 bits of the information word) and the device name
// into a buffer of XIO_DEVICE_NAME_BYTES (32) bytes, cut to fit. Both are
// cleared first. 0; -1 for a NULL argument or no interface; else the
// plug-in's result.
CMDAXA_EXPORT int32_t GetPrinterInfo(const CIOAddress* address, uint32_t* ioType, char* name);
// The IPv4 address, first octet in the most significant byte.
CMDAXA_EXPORT int32_t GetIPAddress(const CIOAddress* address, uint32_t* ipv4);
// The network entity name into a buffer of XIO_ENTITY_NAME_BYTES (128)
// bytes, cleared first.
CMDAXA_EXPORT int32_t GetAppleTalkEntity(const CIOAddress* address, char* entityName);
// As CIOHandlerStrCopy.
CMDAXA_EXPORT char* IOHandlerStrCopy(char* destination, const char* source);
}
