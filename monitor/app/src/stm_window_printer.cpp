// The printer side of a status window on its serial worker.

#include "monitor/app/stm_window_printer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/system_queries.h"
#include "common/versions.h"

namespace statora {

namespace {

constexpr int32_t kShortName = 20;

void ownName(int32_t (*query)(char*, int32_t), char (&name)[256], bool namesNotLimited)
{
    // The query reports success with 0, and only then is there a name to shorten. namesNotLimited
    // leaves it as long as the 256 byte buffer allows.
    if (query(name, sizeof name) == 0 && !namesNotLimited) {
        restrictionString(name, kShortName);
    }
}

}  // namespace

STM_JobOwner STM_JobOwner::ofThisComputer(bool namesNotLimited)
{
    STM_JobOwner owner;
    ownName(getOSHostName, owner.host, namesNotLimited);
    ownName(getOSUserName, owner.user, namesNotLimited);
    std::snprintf(owner.osName, sizeof owner.osName, "%s", "Mac OS X");
    // Shortened in every case; namesNotLimited applies to the host and user names only.
    restrictionString(owner.osName, kShortName);
    return owner;
}

STM_WindowPrinterSide::STM_WindowPrinterSide(STM_StatusHandOff& handOff, STM_WindowPrinterSetup setup,
                                             const platform::locale::LocalizedStrings& strings)
    : handOff_(handOff), setup_(std::move(setup)), iIsParvoMode(::isParvoMode(setup_.queue.c_str()) != 0)
{
    // Reads from setup_, as the setup parameter has already been moved from. The job checker is
    // given a pointer to iSNMPControlClass, a member of the same object, so the two must stay
    // together.
    iCheckJobInfoClass.stm_setInformation(static_cast<uint32_t>(setup_.ioType), setup_.docs, &iSNMPControlClass,
                                          setup_.jobMode, iIsParvoMode, setup_.owner.host, setup_.owner.user,
                                          setup_.owner.osName, setup_.queue.c_str(), strings);
}

int16_t STM_WindowPrinterSide::openJobConnection()
{
    const bool failed =
        iSNMPControlClass.stm_OpenConnection(static_cast<int16_t>(setup_.ioType), setup_.mib, setup_.jobMode,
                                             setup_.queue.c_str(), setup_.entity.c_str(), iIsParvoMode);
    // stm_OpenConnection() returns true on failure, so 0 means the connection is open and 1 that
    // it is not.
    return failed ? 1 : 0;
}

std::unique_ptr<STM_CheckJobInfo> STM_WindowPrinterSide::mergeJobs(const STM_JobEdits& edits,
                                                                   const STM_JobMergeOptions& options)
{
    // The edits go in before the check, so the merge with the spool list already takes them into
    // account. The copy comes last and shows the result of both.
    iCheckJobInfoClass.stm_applyEdits(edits);
    iCheckJobInfoClass.stm_checkJobInfo(0, iSpoolJobInfoClass.stm_getSpoolJobList(), options.noticeJobEnd ? 1 : 0,
                                        options.displayMode, options.reserveDisplay);
    return iCheckJobInfoClass.stm_copyForDisplay();
}

std::unique_ptr<STM_CheckJobInfo> STM_WindowPrinterSide::clearJobs(const STM_JobEdits& edits, bool noticeJobEnd)
{
    iCheckJobInfoClass.stm_applyEdits(edits);
    // Both the job list and the display list are emptied before copying, or the returned copy
    // could still carry old entries.
    iCheckJobInfoClass.stm_removeAllJobList();
    iCheckJobInfoClass.stm_removeAllDispJobList(noticeJobEnd ? 1 : 0);
    return iCheckJobInfoClass.stm_copyForDisplay();
}

int16_t STM_WindowPrinterSide::spoolJobCount()
{
    // Capped at 32767 before the cast, since a larger count would not fit the 16 bit result and
    // could come out negative.
    return static_cast<int16_t>(std::min<size_t>(iSpoolJobInfoClass.stm_getSpoolJobList().size(), INT16_MAX));
}

}  // namespace statora
