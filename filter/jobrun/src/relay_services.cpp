// The relay services of a build with the relay: cancel and error state come
// from the relay's flags, blank host-based sides from the job's writer.

#include <atomic>

#include "filter/jobrun/relay_services.h"
#include "filter/pagelang/page_command.h"
#include "relay/ferlay.h"

namespace filter::jobrun {

namespace {

// The writer of the device that is printing; set and cleared by the job
// run on the main thread around the page loop.
std::atomic<PageCommand*> gCurrentWriter{nullptr};

void cancelRelay()
{
    setFerlayCancelJob();
}

int32_t relayError()
{
    return isFerlayIOOpenAndStatusError();
}

int32_t blankHostBasedSide(uint8_t endOfPrint)
{
    PageCommand* writer = gCurrentWriter.load();
    return writer != nullptr ? writer->doPrintHBDummyPage(endOfPrint) : 0;
}

constexpr RelayServices kRelay{cancelRelay, relayError, blankHostBasedSide};

}  // namespace

const RelayServices& relayServices()
{
    return kRelay;
}

void setCurrentCommandWriter(PageCommand* writer)
{
    gCurrentWriter.store(writer);
}

}  // namespace filter::jobrun
