#pragma once
// Runs a call on a handler of the library's own I/O plug-in, made from the
// printer address cached in the caller's record.

#include <cstdint>

#include "cmdaccess/io_handler.h"
#include "cmdaccess/printer_address.h"
#include "hb_exchange_steps.h"
#include "results.h"

namespace cmdaccess {

// The call's result; -1 without a record or a cached address.
template <class Call>
int32_t onCachedAddress(_ZRKStatus* status, Call call)
{
    if (status == nullptr) {
        return kNoAddress;
    }
    const OwnedAddress address(addressFromRecord(*status));
    if (!address) {
        return kNoAddress;
    }
    IOHandler handler(address.get(), nullptr, nullptr);
    return call(handler);
}

}  // namespace cmdaccess
