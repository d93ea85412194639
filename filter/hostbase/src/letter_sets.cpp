// HBSLetterCommand: what sets 02 to 04 send the same way.

#include <array>

#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "set02_values.h"
#include "set03_records.h"

using namespace filter::hostbase;

// Forwards the document, page and band steps to the shared record builders of HostBaseCommand,
// choosing only the arguments that differ by model. The choices are read from params() at the time
// of each send. A blank side passes through the same opening and closing steps as a printed one,
// with doHostDummyStartPage in place of the normal start of page.
HBSLetterCommand::HBSLetterCommand(const PageCommandJob& job, PageCommandJobLink& link,
                                   filter::job::GlobalVPParams& params, ferlay::HostBaseSet set,
                                   const PageCommandSystem& system)
    : HostBaseCommand(job, link, params, set, system)
{}

int HBSLetterCommand::doPrintHBDummyPage(unsigned char last)
{
    if (const int result = openDocumentOnce(true); result != kHBNoErr) {
        return result;
    }
    if (const int result = doHostDummyStartPage(); result != kHBNoErr) {
        return result;
    }
    return doPrintHBpost(0, last);
}

int HBSLetterCommand::doHostJobSetup(bool blankSide)
{
    return !blankSide && params().isDependColor() != 0 ? sendGrayTable() : kHBNoErr;
}

int HBSLetterCommand::doHostStartDoc()
{
    return sendStartDocRecord();
}

int HBSLetterCommand::hostBaseSendBand(char* data, short mode, int size)
{
    const bool colourModel = params().isDependColor() != 0;
    // Only the mono form advances the band number here, because the planes of one colour band have
    // to share a number.
    return sendBandRecord(data, mode, size, colourModel, !colourModel);
}

int HBSLetterCommand::hostBaseSendTableData(char* data, int size)
{
    return sendTableRecord(data, size, (params().getDependExceptionalOperationMode() & 1) != 0 ? 0x03 : 0x04);
}

int HBSLetterCommand::hostBaseSendDummyBand()
{
    return sendEmptyBandRecord(params().getHBSBplaneNum());
}

int HBSLetterCommand::doHostEndPage()
{
    // The empty bands have to go out before the end record that closes their page.
    appendEmptyBands(*this, mDummyBandCount);
    // The count belongs to the page just ended, not to a blank side after it.
    mDummyBandCount = 0;
    return sendEndRecord(kEndPage02);
}

int HBSLetterCommand::doHostEndJob()
{
    return sendEndRecord(kEndJob02);
}

int HBSLetterCommand::doHostEndDoc()
{
    return sendEndRecord(kEndDoc02);
}
