#pragma once
// The files the relay writes besides the status file: the launch-parameter
// file for the status monitor and the debug capture file.

#include <string>

#include "relay/ferlay.h"

namespace ferlay {

constexpr int kCaptureNumbers = 99;

// Fills the launch record of this job and hands it, big-endian, to the
// common library's writeLaunchFile: 0 or its result.
int32_t writeLaunchParamFile(const FerlayInfo& info, const char* entityName, const char* modelName);

// Creates the next capture file ("<base>-NN.klxpage", mode 0600, never
// through a link; the base path itself once all 99 exist) and returns its
// descriptor, or -1. Its path goes to *made.
int openCaptureFile(std::string* made);

}  // namespace ferlay
