// The protocol record's lifetime and the page spool of the two-way
// protocol: one file per page in the queue's page folder, kept until the
// printer reports the page printed.

#include <unistd.h>

#include <cstring>

#include "cmdaccess/spool_files.h"
#include "hb_replies.h"
#include "hb_spool.h"
#include "relay_state.h"

namespace ferlay {

namespace {

constexpr int32_t kPathBytes = 256;

}  // namespace

int generationOf(int32_t printerType)
{
    return printerType == kHostBased00 ? 0 : printerType == kHostBased01 ? 1 : 2;
}

HBProtocol& protocol()
{
    static HBProtocol record;
    return record;
}

void resetProtocol(int32_t printerType, uint8_t colour, PMWriteProc write)
{
    HBProtocol& p = protocol();
    p = HBProtocol{};
    p.bd = printerType;
    p.colour = colour;
    p.gPMProc = write;
    p.status.version = 0x51;
    std::memset(p.status.jobHostName, ' ', sizeof p.status.jobHostName);
}

bool protocolCancelled()
{
    return flags().gIsCancelJob.load() != 0;
}

PageFile openPageFile(const HBProtocol& p, uint16_t page, PageFileMode mode)
{
    char path[kPathBytes]{};
    switch (mode) {
    case PageFileMode::Write:
        return PageFile(OpenPageFileForWrite(p.queue.c_str(), p.jobNumber, page, path, kPathBytes));
    case PageFileMode::Append:
        return PageFile(OpenPageFileForAppendWrite(p.queue.c_str(), p.jobNumber, page, path, kPathBytes));
    case PageFileMode::Read:
        break;
    }
    return PageFile(OpenPageFileForRead(p.queue.c_str(), p.jobNumber, page, path, kPathBytes));
}

bool pageFileExists(const HBProtocol& p, uint16_t page)
{
    return openPageFile(p, page, PageFileMode::Read) != nullptr;
}

void RemovePageFile(uint16_t page)
{
    const HBProtocol& p = protocol();
    // The open call names the file in the queue's page folder, refusing
    // unsafe queue names and links; only that name is removed.
    char path[kPathBytes]{};
    const PageFile file(OpenPageFileForRead(p.queue.c_str(), p.jobNumber, page, path, kPathBytes));
    if (file != nullptr && path[0] != '\0') {
        ::unlink(path);
    }
}

void RemoveAllPageFiles()
{
    deleteAllPageFiles(protocol().queue.c_str());
}

void removePrintedPages(HBProtocol& p, int32_t printed)
{
    // The count comes from the printer: no page past those spooled exists.
    const int32_t upTo = printed < p.pagesReceived ? printed : p.pagesReceived;
    while (upTo > p.lastRemovedPage) {
        p.lastRemovedPage = static_cast<uint16_t>(p.lastRemovedPage + 1);
        RemovePageFile(p.lastRemovedPage);
    }
}

}  // namespace ferlay
