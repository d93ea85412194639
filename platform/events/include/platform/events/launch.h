#pragma once
// Sending events to running applications and opening application bundles
// ("<Name>.app/Contents/Info.plist" with "CFBundleSignature" and
// "CFBundleExecutable", the program in "Contents/MacOS").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/events.h"

namespace platform::events {

// The bundle's "CFBundleSignature" (four characters, "????" counts as none).
std::optional<FourCharCode> applicationSignature(const std::string& appPath);

// Whether the path holds an application package: a bundle whose program is
// there to be started.
bool isApplicationPackage(const std::string& appPath);

// Hands the event to the running application with the signature. 0 once the
// event is on its way; kProcNotFound when none runs; kConnectionInvalid when
// it could not be sent.
int32_t sendEvent(FourCharCode signature, const Event& event);

// Delivers the event (without one: the open-application event) to the
// bundle's running application; when none runs, starts the bundle's program
// detached from the caller (own session, standard streams on /dev/null) and
// hands it the event, which its receiver takes first. 0 when the event was
// delivered or the program started; kApplicationNotFound, kNoExecutable,
// kLaunchFailed or a sendEvent failure otherwise.
int32_t openApplication(const std::string& appPath, const Event* event);

// Starts the program detached from the caller, as openApplication does,
// with the arguments as its argv, each as it is: no shell reads them.
// 0 once the program runs; kNoExecutable when the path is no executable
// file; kLaunchFailed when it could not be started.
int32_t startProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform::events
