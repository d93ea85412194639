#pragma once
// The launch-preference record with which the status monitors, the remote
// panels and the launchers start one another for a queue.

#include <cstddef>
#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/launch_params.h"

struct _LaunchPrefInfo {
    char QueueName[256];
    char PrinterName[256];
    _LaunchParam2 LaunchParamInfo;
    char dummy[256];
};

static_assert(sizeof(_LaunchPrefInfo) == 1560);
static_assert(offsetof(_LaunchPrefInfo, PrinterName) == 256);
static_assert(offsetof(_LaunchPrefInfo, LaunchParamInfo) == 512);
static_assert(offsetof(_LaunchPrefInfo, dummy) == 1304);

extern "C" {

// The second variant from OS 10.6 on when the flag's low byte is set, else
// the first. Every caller passes 0.
CMDAXA_EXPORT int32_t getQueueNameToLaunchPrefInfo(const char* queue, _LaunchPrefInfo* info, bool useDisplayName);

// First variant: model ID from the helpers, every name the queue name, the
// I/O type from the queue's address. The helpers' result; -1 when the queue
// has no address; the information query's error; for an AppleTalk printer
// (I/O type 3) the entity lookup's result.
CMDAXA_EXPORT int32_t getQueueNameToLaunchPrefInfoV4(const char* queue, _LaunchPrefInfo* info);

// Second variant: the display name in the record's PrinterName and in
// PrinterNameIOType; a shared queue of another computer whose PPD has a
// "FileVersion" of 5 or more gets I/O type 10 and the PPD's model number.
CMDAXA_EXPORT int32_t getQueueNameToLaunchPrefInfoV5(const char* queue, _LaunchPrefInfo* info);
}
