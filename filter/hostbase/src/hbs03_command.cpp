// HBS03Command: the records of set 03.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "record_values.h"
#include "set03_records.h"

using namespace filter::hostbase;

HBS03Command::HBS03Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HBSLetterCommand(job, link, params, ferlay::HostBaseSet::S03, system)
{}

// The record body comes from a builder shared with set 04, which passes true where this set passes
// false. The sequence number is put in here, just before sending.
int HBS03Command::doHostStartJob()
{
    const AvoidMemoryMode avoid(params());
    auto record = jobRecord03(*this, false);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

int HBS03Command::doHostStartPage()
{
    auto& p = params();
    const AvoidMemoryMode avoid(p);
    const PageHeight height = pageHeight03(p);
    // Kept from the same height result that builds the record, so the stored count of dummy bands
    // agrees with the page announced.
    mDummyBandCount = height.dummyBands;
    auto record = pageRecord03(*this, height, p.isDependColor() != 0, false);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

// Leaves mDummyBandCount as the last real page set it.
int HBS03Command::doHostDummyStartPage()
{
    auto record = blankRecord03(*this, false);
    record[1] = nextSequence();
    return sendRecord(true, record);
}
