// HBS03Command: the records of set 03.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "set03_records.h"

using namespace filter::hostbase;

namespace {

constexpr std::array<uint8_t, 2> kENDPAGE03{'G', 0x01};
constexpr std::array<uint8_t, 2> kENDJOB03{'C', 0x01};
constexpr std::array<uint8_t, 2> kENDDOC03{'A', 0x01};

// A super-low mono model saving memory builds its job and page records at
// drawing mode 2 and goes back to mode 1 after them.
class AvoidMemoryMode {
public:
    explicit AvoidMemoryMode(filter::job::GlobalVPParams& params)
        : params_(params), active_(params.isDependSuperLowMonoPrinter() != 0 && params.isPDEavoidMemory() == 1)
    {
        if (active_) {
            params_.setPDEdrawingMode(2);
        }
    }
    ~AvoidMemoryMode()
    {
        if (active_) {
            params_.setPDEdrawingMode(1);
        }
    }

private:
    filter::job::GlobalVPParams& params_;
    bool active_;
};

}  // namespace

HBS03Command::HBS03Command(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                           const PageCommandSystem& system)
    : HostBaseCommand(job, link, params, ferlay::HostBaseSet::S03, system)
{}

int HBS03Command::doHostStartDoc()
{
    return sendStartDocRecord();
}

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
    mDummyBandCount = height.dummyBands;
    auto record = pageRecord03(*this, height, p.isDependColor() != 0, false);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

int HBS03Command::doHostDummyStartPage()
{
    auto record = blankRecord03(*this, false);
    record[1] = nextSequence();
    return sendRecord(true, record);
}

int HBS03Command::hostBaseSendTableData(char* data, int size)
{
    return sendTableRecord(data, size, (params().getDependExceptionalOperationMode() & 1) != 0 ? 0x03 : 0x04);
}

int HBS03Command::hostBaseSendBand(char* data, short mode, int size)
{
    const bool colourModel = params().isDependColor() != 0;
    return sendBandRecord(data, mode, size, colourModel, !colourModel);
}

int HBS03Command::hostBaseSendDummyBand()
{
    return sendEmptyBandRecord(params().getHBSBplaneNum());
}

int HBS03Command::doHostEndPage()
{
    appendEmptyBands(*this, mDummyBandCount);
    // The count belongs to the page just ended, not to a blank side after it.
    mDummyBandCount = 0;
    return sendRecord(true, kENDPAGE03);
}

int HBS03Command::doHostEndJob()
{
    return sendRecord(true, kENDJOB03);
}

int HBS03Command::doHostEndDoc()
{
    return sendRecord(true, kENDDOC03);
}

int HBS03Command::doPrintHBpre()
{
    if (mDocStarted == 0) {
        mDocStarted = 1;
        if (const int result = doHostStartDoc(); result != kHBNoErr) {
            return result;
        }
        if (const int result = doHostStartJob(); result != kHBNoErr) {
            return result;
        }
        if (params().isDependColor() != 0) {
            if (const int result = sendGrayTable(); result != kHBNoErr) {
                return result;
            }
        }
    }
    return doHostStartPage();
}

int HBS03Command::doPrintHBpost(long status, unsigned char last)
{
    if (status != 0) {
        return static_cast<int>(status);
    }
    if (const int result = doHostEndPage(); result != kHBNoErr || last == 0) {
        return result;
    }
    if (const int result = doHostEndJob(); result != kHBNoErr) {
        return result;
    }
    return doHostEndDoc();
}

int HBS03Command::doPrintHBDummyPage(unsigned char last)
{
    if (mDocStarted == 0) {
        mDocStarted = 1;
        if (const int result = doHostStartDoc(); result != kHBNoErr) {
            return result;
        }
        if (const int result = doHostStartJob(); result != kHBNoErr) {
            return result;
        }
    }
    if (const int result = doHostDummyStartPage(); result != kHBNoErr) {
        return result;
    }
    return doPrintHBpost(0, last);
}
