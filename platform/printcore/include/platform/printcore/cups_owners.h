#pragma once
// Owners of the CUPS client library's connection and IPP message handles.

#include <memory>

// Declared as the CUPS headers declare them, so that code which only holds
// the handles needs no CUPS include.
typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;

namespace platform::printcore {

struct HttpClose {
    void operator()(http_t* http) const noexcept;
};
// An open connection to a scheduler, closed when the owner goes.
using HttpPtr = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const noexcept;
};
// An IPP request or reply, deleted when the owner goes. Calls that send a
// request free it themselves: hand them request.release().
using IppPtr = std::unique_ptr<ipp_t, IppDelete>;

}  // namespace platform::printcore
