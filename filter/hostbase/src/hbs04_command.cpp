// HBS04Command: the records of set 04.

#include <algorithm>
#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "set03_records.h"
#include "set03_values.h"

using namespace filter::hostbase;

HBS04Command::HBS04Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HBSLetterCommand(job, link, params, ferlay::HostBaseSet::S04, system)
{}

int HBS04Command::doHostStartJob()
{
    auto record = jobRecord03(*this, true);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

// The setup for this set is the colour-control record alone, and the flag passed in has no effect
// on it.
int HBS04Command::doHostJobSetup(bool)
{
    return hostBaseSetColorControl();
}

// Builds the 24-byte K record from the halftone, colour and gamma settings. Positions not assigned
// below stay zero from the initialiser.
int HBS04Command::hostBaseSetColorControl()
{
    auto& p = params();
    const auto screens = screenValues(p.getPDEhalftone(), p.getPDEmethod());
    std::array<uint8_t, 24> record{};
    record[0] = 'K';
    record[1] = nextSequence();
    record[3] = 0x01;
    // The screen values are split around byte 8, which stays zero: the first four go to bytes 4 to
    // 7 and the rest start at byte 9.
    std::copy(screens.begin(), screens.begin() + 4, record.begin() + 4);
    std::copy(screens.begin() + 4, screens.end(), record.begin() + 9);
    // The casts keep the low byte, so a negative setting goes out in two's complement: -1 becomes
    // 0xFF.
    record[14] = static_cast<uint8_t>(p.getPDEbrightness());
    record[15] = static_cast<uint8_t>(p.getPDEcontrast());
    record[16] = static_cast<uint8_t>(p.getPDEchroma());
    record[17] = static_cast<uint8_t>(p.getPDEred());
    record[18] = static_cast<uint8_t>(p.getPDEgreen());
    record[19] = static_cast<uint8_t>(p.getPDEblue());
    record[22] = gammaByte(p.getPDEgammaRevision());
    return sendRecord(true, record);
}

// The document must be open before a page record goes out, so a failed opening ends the call. The
// page then starts with the second form of the record, not the one from doHostStartPage.
int HBS04Command::doPrintHBpre()
{
    if (const int result = openDocumentOnce(false); result != kHBNoErr) {
        return result;
    }
    return doHostStartPage2();
}

// Uses the page builder shared with set 03, with both flags true.
int HBS04Command::doHostStartPage()
{
    const PageHeight height = pageHeight03(params());
    mDummyBandCount = height.dummyBands;
    auto record = pageRecord03(*this, height, true, true);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

// Differs from doHostStartPage in its builder, pageRecord04. It also stores the dummy band count,
// so whichever form ran last decides that count.
int HBS04Command::doHostStartPage2()
{
    const PageHeight height = pageHeight03(params());
    mDummyBandCount = height.dummyBands;
    auto record = pageRecord04(*this, height);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

int HBS04Command::doHostDummyStartPage()
{
    auto record = blankRecord03(*this, true);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

// The size argument is dropped, and 0 is passed to sendBandRecord in the place after the mode.
int HBS04Command::hostBaseSendBand(char* data, short mode, int)
{
    return sendBandRecord(data, mode, 0, true, false);
}
