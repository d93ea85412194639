#pragma once
// Byte-stream handlers to a printer and connection checkers. CIOHandler and
// PMCheckConnectionCIO forward to the interfaces of the I/O framework.

#include <cstdint>

#include "kernova_common_export.h"
#include "platform/iolink/xio.h"

// Every operation returns 0 for success.
class KERNOVA_EXPORT CXIOHandler {
public:
    virtual ~CXIOHandler() = default;
    virtual int32_t Open() = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Cancel() = 0;
    virtual int32_t Write(char* buffer, long* length) = 0;
    virtual int32_t Flush(unsigned char mode) = 0;
    virtual int32_t Tab() = 0;
    virtual int32_t Read(char* buffer, long* length) = 0;
    virtual int32_t Status(char* buffer) = 0;
    virtual int32_t Control(ControlElement* element) = 0;
    virtual int32_t GetInfo(XIOXInfo* info) = 0;
    virtual int32_t IOCTL(long code, void* argument) = 0;
};

// A handler on the I/O interface of the plug-in instance, bound to the
// address when it is made. Open, Cancel and IOCTL need the binding, the
// other operations an open handler; otherwise they return -1 and call
// nothing. Close of a handler that is not open does nothing. Destroying the
// handler closes it, ends the binding and releases the interface; the
// instance stays its owner's.
class KERNOVA_EXPORT CIOHandler : public CXIOHandler {
public:
    CIOHandler(const CIOAddress* address, XIOInstance* instance);
    ~CIOHandler() override;
    CIOHandler(const CIOHandler&) = delete;
    CIOHandler& operator=(const CIOHandler&) = delete;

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
    const XIOIOInterfaceTable& table() const { return **static_cast<const XIOIOInterfaceTable* const*>(interface_); }

    XIOInstance* instance_ = nullptr;  // not owned
    void* interface_ = nullptr;        // owned
    uint8_t setUp_ = 0;
    uint8_t open_ = 0;
};

class KERNOVA_EXPORT PMCheckConnectionCXIO {
public:
    virtual ~PMCheckConnectionCXIO() = default;
    virtual int32_t Check(const char* a, const char* b, const char* c, const char* d) = 0;
};

// A checker on the connection-check interface of its own plug-in instance.
class KERNOVA_EXPORT PMCheckConnectionCIO : public PMCheckConnectionCXIO {
public:
    PMCheckConnectionCIO();
    ~PMCheckConnectionCIO() override;
    PMCheckConnectionCIO(const PMCheckConnectionCIO&) = delete;
    PMCheckConnectionCIO& operator=(const PMCheckConnectionCIO&) = delete;

    // The interface's answer; -9786 without an interface.
    int32_t Check(const char* a, const char* b, const char* c, const char* d) override;

private:
    XIOInstance* instance_ = nullptr;  // owned
    void* interface_ = nullptr;        // owned
};
