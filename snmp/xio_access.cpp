// SNMP through the I/O framework's pass-through. The three pass-through
// functions belong to the common framework; they are looked up by name in
// the process when a channel opens, so that this library loads, and fails
// cleanly, without them.

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/bundle/bundle.h"
#include "snmp/results.h"
#include "snmp/snmp_access.h"
#include "snmp/snmp_records.h"

namespace {

// NULL when the process has no such function.
template <class Function>
Function* lookUp(const char* name)
{
    Function* function = nullptr;
    platform::bundle::processFunction(name, &function);
    return function;
}

}  // namespace

SNMPXIOAccess::SNMPXIOAccess() : reply_(new (std::nothrow) uint8_t[snmp::kWorkBufferSize])
{}

SNMPXIOAccess::~SNMPXIOAccess()
{
    SNMPClose();
}

short SNMPXIOAccess::SNMPOpen(const char* address, short ioType, int printerID)
{
    SNMPClose();
    const auto open = lookUp<decltype(SNMPOpenWithXIO)>("SNMPOpenWithXIO");
    sendAndGet_ = lookUp<decltype(SNMPSendAndGetDataWithXIO)>("SNMPSendAndGetDataWithXIO");
    close_ = lookUp<decltype(SNMPCloseWithXIO)>("SNMPCloseWithXIO");
    if (open != nullptr && sendAndGet_ != nullptr && close_ != nullptr && address != nullptr) {
        // The pass-through takes a mutable queue name; it gets its own copy.
        std::string queue(address);
        handle_ = open(queue.data(), ioType, printerID);
    }
    return 0;
}

void SNMPXIOAccess::SNMPClose()
{
    if (handle_ != nullptr && close_ != nullptr) {
        close_(handle_);
    }
    handle_ = nullptr;
}

short SNMPXIOAccess::SendData(uint8_t* data, unsigned long length)
{
    replyLength_ = 0;
    if (handle_ == nullptr || !reply_) {
        return snmp::kCannotAsk;
    }
    unsigned answered = snmp::kWorkBufferSize;
    const int result = sendAndGet_(handle_, data, static_cast<unsigned>(length), reply_.get(), &answered);
    // The answer's length is the framework's word; it never exceeds the buffer here.
    replyLength_ = std::min<unsigned>(answered, snmp::kWorkBufferSize);
    return static_cast<short>(result);
}

short SNMPXIOAccess::RcvData(uint8_t* buffer, unsigned long size, int* offset, unsigned long* received)
{
    *offset = 0;
    const unsigned long count = std::min<unsigned long>(replyLength_, size);
    if (count > 0) {
        std::memcpy(buffer, reply_.get(), count);
    }
    *received = count;
    return 0;
}
