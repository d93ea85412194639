#pragma once
// Lanzer2, the queue launcher: opened for a print queue (by `-P queue` or by
// the open-application event whose parameter 'prdt' names the queue), it
// brings up the printer's status monitor, or with --panel the remote panel
// when the model has one, else the lite panel when it is installed, else the
// monitor; it hands the printer over in the launch event and quits.
//
// From OS 10.6 on an application that is not installed is replaced by the
// lite panel.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmdaccess/launch_pref.h"
#include "lanzer2_tabrix_access.h"
#include "platform/events/events.h"

namespace lanzer2 {

// Modes of the choice: the monitor, or a panel (the Option key of the
// original, --panel here).
inline constexpr int32_t kMonitorMode = 0;
inline constexpr int32_t kPanelMode = 1;

// LaunchSTM's result for a queue whose model has no model data.
inline constexpr int32_t kNoModelData = -1;

// The queue the event names in its 'prdt' parameter, cut to 255 bytes on a
// character boundary and at a NUL; nullopt for an event without one.
std::optional<std::string> queueOfEvent(const platform::events::Event& event);

class Lanzer2 {
public:
    // The whole choice and hand-over for the queue: 0, or the error that
    // ended the attempt (the queue's launch information, kNoModelData, the
    // delivery's failure).
    int32_t LaunchSTM(std::string_view queue, int32_t mode);

    // Delivers the first record to the application of the signature (host
    // order) when it runs, else starts the application at path (a path below
    // the root) with it; signature 0 from OS 10.6 on hands the second record
    // to the lite panel, running or not.
    int32_t LaunchApplication(const std::string& path, const void* param, size_t size, const void* param2, size_t size2,
                              uint32_t signature);

private:
    int32_t launchMonitor(_LaunchParam2& record, const TabrixAccess& access);
    int32_t launchPanel(_LaunchParam2& record, const TabrixAccess& access, std::string_view queue, bool litePanel);
};

// What main does with its arguments: 0 when the application was handed the
// printer, 1 when it was not (with a line on standard error), 1 with the
// usage line when no queue was named by argument or event.
int lanzer2Main(int argc, char** argv);

}  // namespace lanzer2
