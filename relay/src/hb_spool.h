#pragma once
// The two-way protocol's page spool: one file per page of the job in the
// queue's page folder, holding the page's records (32-bit length in host
// order, then the bytes) until the printer reports the page printed.

#include <cstdint>

#include "hb_protocol.h"

namespace ferlay {

enum class PageFileMode { Write, Append, Read };

// The page's spool file of the current job, opened as asked; null when it
// cannot be opened (or the queue name cannot name a folder).
PageFile openPageFile(const HBProtocol& p, uint16_t page, PageFileMode mode);
bool pageFileExists(const HBProtocol& p, uint16_t page);
// Removes one page's file; nothing when there is none.
void RemovePageFile(uint16_t page);
// Removes every page file of the queue.
void RemoveAllPageFiles();

}  // namespace ferlay
