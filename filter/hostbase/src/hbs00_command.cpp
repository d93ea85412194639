// HBS00Command: the bare records of set 00.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"

using namespace filter::hostbase;

namespace {

constexpr uint8_t kEndPage00 = 0x03;
constexpr uint8_t kEndJob00 = 0x01;
// The start-page record comes from the builder shared with set 01, but set 00 sends just its first
// 25 bytes; set 01 also fills the byte at index 25.
constexpr size_t kStartPage00Bytes = 25;

}  // namespace

HBS00Command::HBS00Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HostBaseCommand(job, link, params, ferlay::HostBaseSet::S00, system)
{}

// The record is 7 or 8 bytes long depending on the drawing mode, so positions are counted in at
// and only the filled part is sent.
int HBS00Command::doHostStartDoc()
{
    auto& p = params();
    const int16_t drawingMode = p.getPDEdrawingMode();
    std::array<uint8_t, 8> record{};
    size_t at = 0;
    record[at++] = 0x00;
    record[at++] = nextSequence();
    // This byte exists only in modes 1 and 2 and shifts all that follow: the print-mode flag lands
    // at index 3 with it and at index 2 without.
    if (drawingMode == 1 || drawingMode == 2) {
        record[at++] = drawingMode == 2 ? 1 : 0;
    }
    record[at++] = p.getPDEprintModeMono() == 3 ? 1 : 0;
    record[at++] = p.isPDEuseMXT() != 0 ? 1 : 0;
    record[at++] = p.isPDEtonerSave() != 0 ? 1 : 0;
    record[at++] = static_cast<uint8_t>(p.getPDEpapers() - 1);
    record[at++] = static_cast<uint8_t>(p.getPDEdensityLevel());
    // False leaves out the GS header. The 4-byte length frame is a separate matter, added by
    // sendRecord when recordsFramed() says so.
    return sendRecord(false, std::span(record.data(), at));
}

int HBS00Command::doHostStartPage()
{
    auto& p = params();
    const int16_t feeder = p.getPDEfeeder();
    // Feeder 1 gives 0x80, or 0x81 on printer 257; feeder 3 gives 0x01, and any other feeder 0x00.
    const uint8_t source = feeder == 1 ? (p.getPrinterID() == 257 ? 0x81 : 0x80) : feeder == 3 ? 0x01 : 0x00;
    const auto record = startPageRecord01(0x02, 1, source);
    return sendRecord(false, std::span(record.data(), kStartPage00Bytes));
}

int HBS00Command::hostBaseSendBand(char* data, short mode, int size)
{
    return sendBandRecord01(0x04, false, data, mode, size);
}

int HBS00Command::doHostEndPage()
{
    return sendEndRecord(kEndPage00, false);
}

int HBS00Command::doHostEndDoc()
{
    return sendEndRecord(kEndJob00, false);
}
