#pragma once
// Free command bytes for the printer: open the device, wait until it is
// ready, write the bytes once and wait for them to drain. Each try that
// fails is followed by a pause of 1.5 s; every wait is bounded by 30 s.

#include <cstdint>

#include "common/io_handler.h"

namespace cmdaccess {

// Entrance: every open and flush try comes after a pause, the write after a
// pause too, and the device is closed 3 s after the bytes drained.
// ForModuleType: tries come at once and pause only after a failure; one
// pause after the bytes drained, then the device is closed.
enum class CommandTiming { Entrance, ForModuleType };

// 0 when the bytes were written and drained (the result of Close); the
// control-code-4 or open failure; 1 when the device stayed busy longer than
// its window; else the failing flush or write (the device is then closed).
// ultraSleep sends control code 108 (argument 10) before the open.
int32_t sendCommandBytes(CXIOHandler& handler, const char* data, int32_t length, CommandTiming timing, bool ultraSleep);

}  // namespace cmdaccess
