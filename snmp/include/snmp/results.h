#pragma once
// Result codes of the SNMP libraries beyond the platform's (bad arguments
// answer platform::core::kParamErr). Several share a value: callers see
// only the value, the names tell the reader why it is returned.

#include "platform/core/errors.h"

namespace snmp {

// The octets are not a well-formed message within the packet's limits.
inline constexpr int kMalformed = -1;
// The printer did not do what was asked: a failed step of an exchange, an
// error status, a reply that is not the asked row, or a lock or readiness
// that did not come in time.
inline constexpr int kRequestFailed = -1;
// The request cannot be put: a job number, name or entry that does not fit
// a request, or an operation this library does not offer.
inline constexpr int kCannotAsk = -1;
// No job answers to the name asked for.
inline constexpr int kNoSuchJob = -1;
// No memory for a record of a job list.
inline constexpr int kNoRecordMemory = -1;
// The host does not resolve or no socket could be opened.
inline constexpr int kCannotOpen = -1;

}  // namespace snmp
