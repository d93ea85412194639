#pragma once
// What the job run and the page loop ask of the print-data relay and of the
// job's command writer. A build without the relay links stubs that answer
// as a job without a relay thread does.

#include <cstdint>

class PageCommand;

namespace filter::jobrun {

struct RelayServices {
    // Asks the running relay thread to cancel and reset the printer. Called
    // on the main thread, never from a signal handler.
    void (*cancelJob)();
    // Non-zero when the relay could not open the device, or a status read or
    // data write failed, since its thread started.
    int32_t (*ioOpenAndStatusError)();
    // The current command writer's blank host-based side (endOfPrint non-zero
    // also ends the job); 0 without a command writer.
    int32_t (*printHBDummyPage)(uint8_t endOfPrint);
};

// The services this build links.
const RelayServices& relayServices();

// The command writer of the device that is printing (not owned), for
// printHBDummyPage; null when the device has none or none is printing.
void setCurrentCommandWriter(PageCommand* writer);

}  // namespace filter::jobrun
