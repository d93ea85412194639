// The order of records that the host-based sets follow: what opens the
// document and a page side, and what closes them.

#include "filter/hostbase/host_base_command.h"

using namespace filter::hostbase;

// Runs the document, job and page steps in order and stops at the first result other than
// kHBNoErr, which goes back to the caller. mDocStarted is set before the first send, so the
// opening steps are not repeated while it stays set.
int HostBaseCommand::openDocumentOnce(bool blankSide)
{
    if (mDocStarted != 0) {
        return kHBNoErr;
    }
    mDocStarted = 1;
    if (const int result = doHostStartDoc(); result != kHBNoErr) {
        return result;
    }
    if (const int result = doHostStartJob(); result != kHBNoErr) {
        return result;
    }
    return doHostJobSetup(blankSide);
}

int HostBaseCommand::doPrintHBpre()
{
    if (const int result = openDocumentOnce(false); result != kHBNoErr) {
        return result;
    }
    return doHostStartPage();
}

int HostBaseCommand::doPrintHBpost(long status, unsigned char last)
{
    // A failed page sends no closing records; its status becomes the result.
    if (status != 0) {
        return static_cast<int>(status);
    }
    // One test covers both a failed end of page and a page that is not the last.
    if (const int result = doHostEndPage(); result != kHBNoErr || last == 0) {
        return result;
    }
    if (const int result = doHostEndJob(); result != kHBNoErr) {
        return result;
    }
    return doHostEndDoc();
}

int HostBaseCommand::sendEndRecord(uint8_t kind, bool withHeader)
{
    const std::array<uint8_t, 2> record{kind, 0x01};
    return sendRecord(withHeader, record);
}
