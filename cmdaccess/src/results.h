#pragma once
// Result codes of the command-access library beyond the platform's (bad
// arguments of most entry points answer platform::core::kParamErr). Several
// codes share a value: callers see only the value, the names tell the
// reader why it is returned.

#include <cstdint>

#include "platform/core/errors.h"

namespace cmdaccess {

// Arguments the function cannot use: a null pointer, a queue name that is
// not a plain name, a request of more than one line, a command too long, a
// negative size.
inline constexpr int32_t kUnusableArgument = -1;
// The scheduler could not be reached, did not take the job, or gave no
// queue state.
inline constexpr int32_t kSchedulerFailed = -1;
// The printer gave no whole answer within the time limit.
inline constexpr int32_t kNoAnswer = -1;
// No record, no printer address cached in it, or no address for the queue.
inline constexpr int32_t kNoAddress = -1;
// No connection to the printer's device could be set up.
inline constexpr int32_t kNoConnection = -1;
// No SNMP session with the printer could be opened.
inline constexpr int32_t kNoSession = -1;
// The device could not be opened or did not answer the query.
inline constexpr int32_t kDeviceFailed = -1;
// A spool file or folder could not be made, opened, read, written or
// removed, or its path does not fit.
inline constexpr int32_t kFileFailed = -1;
// The answer does not fit the caller's buffer.
inline constexpr int32_t kNoRoom = -1;
// What was looked for is not there: a marker in a line, a value in the PPD.
inline constexpr int32_t kNotFound = -1;
// The back channel had nothing to read.
inline constexpr int32_t kNothingRead = -1;
// The I/O plug-in gave no interface.
inline constexpr int32_t kNoInterface = -1;

// No status instance of the I/O plug-in for the queue's device.
inline constexpr int32_t kNoStatusInstance = -2;
// The printer is not a host-based model.
inline constexpr int32_t kNotHostBased = -2;
// The queue has no address.
inline constexpr int32_t kNoQueueAddress = -2;
// An address kind that is neither the plug-in's nor the framework's.
inline constexpr int32_t kBadKind = -2;
// The address carries no network name.
inline constexpr int32_t kNoNetworkName = -3;
// An address type the library does not know.
inline constexpr int32_t kUnknownAddressType = -4;
// The printer is busy with another holder's work.
inline constexpr int32_t kPrinterBusy = -10;
// No address could be made from the device URI.
inline constexpr int32_t kNoDeviceURIAddress = -10;
// No I/O instance could be set up for the device URI.
inline constexpr int32_t kNoDeviceURIInstance = -20;
// The queue has no PPD.
inline constexpr int32_t kNoPPD = -192;
// The job was cancelled while the printer was asked; nothing is held any more.
inline constexpr int32_t kCancelled = -128;
// The I/O plug-in instance offers no connection-check interface.
inline constexpr int32_t kNoCheckInterface = -9786;

}  // namespace cmdaccess
