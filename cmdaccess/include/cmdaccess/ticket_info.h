#pragma once
// The ticket info of a queue: the print dialog's per-queue settings,
// stored in the queue's own PPD through a command job and read back from
// it. Only the keys "StampMark", "TintBlock" and "PrinterInfo" are stored.

#include "cmdaxa_core_export.h"
#include "platform/cf/value.h"

extern "C" {

// The stored ticket info as a new dictionary (the caller deletes it), or
// NULL when the queue's PPD cannot be had, holds none, misses a chunk or
// does not decode.
CMDAXA_EXPORT platform::cf::Value* sendTicketInfoToPDE(const char* queue);

// Stores the dictionary's three ticket keys in the queue's PPD unless it
// holds none of them, the PPD cannot be read or the stored ticket info is
// already equal. Nothing is awaited.
CMDAXA_EXPORT void receiveTicketInfoFromPDE(char* queue, const platform::cf::Value* ticketInfo);
}
