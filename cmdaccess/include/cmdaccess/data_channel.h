#pragma once
// A data channel: a connection to a queue's device that a caller keeps open
// across several writes and reads. It is opened with the usual waiting,
// writes are flushed, reads have a time limit. The caller's status record
// caches the queue's printer address (addressSize, printerAddress) and
// receives its I/O type (pIOXType).

#include <cstdint>

#include "cmdaccess/module_type.h"
#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"

typedef struct DataChannel DataChannel;

extern "C" {

// A new channel, or NULL when there is no record, no address, no plug-in
// instance or handler, the device refuses to be prepared, or it does not
// open within 30 seconds (tried every 1.5 seconds).
CMDAXA_EXPORT DataChannel* openDataChannel(_ZRKStatus* status, const char* queue);
// The same; for the job filter and the command filter the queue name is
// given to the I/O plug-in instance.
CMDAXA_EXPORT DataChannel* openDataChannelForModuleType(_ZRKStatus* status, const char* queue, _ModuleType type);
// Closes and frees the channel; NULL is allowed. 0.
CMDAXA_EXPORT int32_t closeDataChannel(DataChannel* channel);

// Writes *length bytes (*length then holds the bytes taken; a length that is
// not positive becomes 0 and nothing is written), then flushes (mode 1; mode
// 0 for the remote panel's form and for the job filter and the command
// filter). A device busy on the write is asked again for up to 10 seconds,
// then 1 is returned; a flush still busy after 10 seconds ends the write
// with 0. Any other failure cancels the handler and is returned. A NULL
// channel or length does nothing and gives 0.
CMDAXA_EXPORT int32_t writeDataChannel(DataChannel* channel, const void* buffer, long* length);
CMDAXA_EXPORT int32_t writeDataChannelForRCP(DataChannel* channel, const void* buffer, long* length);
CMDAXA_EXPORT int32_t writeDataChannelForModuleType(DataChannel* channel, const void* buffer, long* length,
                                                    _ModuleType type);

// Reads into the buffer of *length bytes until something comes: 0 with
// *length the bytes read; a failed read cancels the handler and is
// returned; nothing within 10 seconds cancels it and gives -1 (*length 0).
// -50 for a NULL argument or a size that is not positive.
CMDAXA_EXPORT int32_t readDataChannel(DataChannel* channel, void* buffer, long* length);
}
