// The job-language settings of a job object, and the names and ids its
// command writer takes from it.

#include "filter/pagelang/zrk_job_settings.h"

#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"

namespace {

// Every text accessor fills a caller's buffer; the job's fields are
// shorter than this.
constexpr size_t kTextBuffer = 1024;

// The accessor is given no size, so it must itself stay within kTextBuffer. The buffer starts
// zeroed, which makes the result empty if nothing is written, and the last byte is cleared after
// the read so that the string's end is found inside the buffer even when the text came without
// one.
template <typename Read>
std::string textOf(Read read)
{
    char buffer[kTextBuffer] = {};
    read(buffer);
    buffer[kTextBuffer - 1] = '\0';
    return buffer;
}

}  // namespace

// Takes a snapshot: a job value changed after this call reaches the settings only through another
// call. Each field bears the name of the accessor it is read from, so a new setting should be
// added as such a pair, with the cast that fits its field.
ZRKJobSettings zrkJobSettingsOf(const filter::job::GlobalVPParams& p)
{
    ZRKJobSettings s;
    // The accessors return numbers. Comparing with 0 makes 2 or -1 count as set, just like 1.
    s.isDependColor = p.isDependColor() != 0;
    s.isDependColorModelDistinction = p.isDependColorModelDistinction() != 0;
    s.isDependKLXPAGES00 = p.isDependKLXPAGES00() != 0;
    s.isDependKLXPAGES03 = p.isDependKLXPAGES03() != 0;
    s.isDependKLXPAGES04 = p.isDependKLXPAGES04() != 0;
    s.isDependHostbase = p.isDependHostbase() != 0;
    s.isDependCdbJE = p.isDependCdbJE() != 0;
    s.isDependAllPaperfaceFront = p.isDependAllPaperfaceFront() != 0;
    s.isDependDuplexAdjustmentUnsupport = p.isDependDuplexAdjustmentUnsupport() != 0;
    s.isDependBackOffset = p.isDependBackOffset() != 0;
    s.isDependCMXReverseSupport = p.isDependCMXReverseSupport() != 0;
    s.isDependCMXProcessModeSupport = p.isDependCMXProcessModeSupport() != 0;
    s.isDependWantOffsetMM = p.isDependWantOffsetMM() != 0;
    s.isDependShortEdgeFeedSupport = p.isDependShortEdgeFeedSupport() != 0;
    s.isDependOverseas = p.isDependOverseas() != 0;
    s.isDependManualFeedSupport = p.isDependManualFeedSupport() != 0;
    s.isDependManualFeedAllPage = p.isDependManualFeedAllPage() != 0;
    s.isDependSupport5100Q = p.isDependSupport5100Q() != 0;
    s.isDependJobMonitoringMib = p.isDependJobMonitoringMib() != 0;
    s.isDependJOBInfoUnsupport = p.isDependJOBInfoUnsupport() != 0;
    s.isDependReserveJob = p.isDependReserveJob() != 0;
    s.isDependJobControlSupport = p.isDependJobControlSupport() != 0;
    s.isUnlimitDocumentName = p.isUnlimitDocumentName() != 0;
    // Unlike the flags above, this one is a mode number of which only 1 counts: a mode of 2 gives
    // false here, where a comparison with 0 would give true.
    s.labelPaperTypeMode = p.labelPaperTypeMode() == 1;
    s.getDependManualDuplexMode = static_cast<int16_t>(p.getDependManualDuplexMode());
    // The cast keeps the low eight bits without a sign, so 255 stays 255, -1 becomes 255 and 256
    // becomes 0.
    s.getDependDotCorrectionMode = static_cast<uint8_t>(p.getDependDotCorrectionMode());
    s.getDependPDEItemDisplayMode = static_cast<uint8_t>(p.getDependPDEItemDisplayMode());
    s.getDependPrintFunctions = static_cast<uint8_t>(p.getDependPrintFunctions());
    s.getDependPaperTypeMode = static_cast<uint8_t>(p.getDependPaperTypeMode());
    // This byte is signed, so a negative selection such as -1 keeps its value; the range is -128
    // to 127.
    s.getOutputFaceUpSelect = static_cast<int8_t>(p.getOutputFaceUpSelect());
    // Sixteen bits are kept, because this value is a set of bits: the watermark command tests 0x10
    // in the job's own copy of it.
    s.getDependTrustMarkSupportMode = static_cast<uint16_t>(p.getDependTrustMarkSupportMode());

    // From here the values are mostly signed 16-bit ones, which hold -32768 to 32767 unchanged.
    s.getCurrentPrintMode = static_cast<int16_t>(p.getCurrentPrintMode());
    s.getPaper = static_cast<int16_t>(p.getPaper());
    s.getPDEpaperType = static_cast<int16_t>(p.getPDEpaperType());
    s.getPDEfeeder = static_cast<int16_t>(p.getPDEfeeder());
    s.getPDEdrawingMode = static_cast<int16_t>(p.getPDEdrawingMode());
    s.getPDEdensityLevel = static_cast<int16_t>(p.getPDEdensityLevel());
    s.getPDEseparateMode = static_cast<int16_t>(p.getPDEseparateMode());
    s.getPDEDotCorrectionMulti = static_cast<int16_t>(p.getPDEDotCorrectionMulti());
    s.getPDEprintModeMono = static_cast<int16_t>(p.getPDEprintModeMono());
    // A signed byte among 16-bit neighbours: only -128 to 127 pass unchanged.
    s.getPDEcolorCorrectionType = static_cast<int8_t>(p.getPDEcolorCorrectionType());
    s.getPDEstacker = static_cast<int16_t>(p.getPDEstacker());
    s.getPDEstaplepos = static_cast<int16_t>(p.getPDEstaplepos());
    s.getFinisherMode = static_cast<int16_t>(p.getFinisherMode());
    s.getPDEorientation = static_cast<int16_t>(p.getPDEorientation());
    s.getPDElayoutPage = static_cast<int16_t>(p.getPDElayoutPage());
    s.getPDEbothSideBind = static_cast<int16_t>(p.getPDEbothSideBind());
    // The offsets are signed, so -5 stays -5 through the cast.
    s.getPDEleftOffset = static_cast<int16_t>(p.getPDEleftOffset());
    s.getPDEtopOffset = static_cast<int16_t>(p.getPDEtopOffset());
    s.getPDEbackLeftOffset = static_cast<int16_t>(p.getPDEbackLeftOffset());
    s.getPDEtopbackTopOffset = static_cast<int16_t>(p.getPDEtopbackTopOffset());
    s.getPDEbindingFThread = static_cast<int16_t>(p.getPDEbindingFThread());
    s.getPDEbindingBThread = static_cast<int16_t>(p.getPDEbindingBThread());
    s.getPDEcopies = static_cast<int16_t>(p.getPDEcopies());
    s.getPDEreserveJobMode = static_cast<int16_t>(p.getPDEreserveJobMode());
    s.getManualDuplexPages = static_cast<int16_t>(p.getManualDuplexPages());
    // These four keep 32 bits. A job of 40000 pages would not fit the 16 bits used above.
    s.getPrintPages = static_cast<int32_t>(p.getPrintPages());
    s.gethasDuplexUnit = static_cast<int32_t>(p.gethasDuplexUnit());
    // Kept as a number here, while pageCommandJobOf reduces the same value to its launchMonitor
    // flag.
    s.getVPWRunning = static_cast<int32_t>(p.getVPWRunning());
    s.getMorePagesStatusSheet = static_cast<int32_t>(p.getMorePagesStatusSheet());
    s.isLandScape = p.isLandScape() != 0;
    s.isPDEcolor = p.isPDEcolor() != 0;
    s.isPDEbothside = p.isPDEbothside() != 0;
    s.isPDErotate180 = p.isPDErotate180() != 0;
    s.isPDEpanelPriority = p.isPDEpanelPriority() != 0;
    s.isPDEDotCorrection = p.isPDEDotCorrection() != 0;
    // setWaterMarkCommand asks the job itself for this flag and for the colour flag, so changing
    // them in the settings does not change what it does.
    s.isPDEtrustMark = p.isPDEtrustMark() != 0;
    s.isPDEmfeed = p.isPDEmfeed() != 0;
    s.isPDEmfeedCnt = p.isPDEmfeedCnt() != 0;
    s.isPDEuseMXT = p.isPDEuseMXT() != 0;
    s.isPDEtonerSave = p.isPDEtonerSave() != 0;
    s.isPDEshift = p.isPDEshift() != 0;
    s.isPDEpaperSizeFree = p.isPDEpaperSizeFree() != 0;
    s.isPDEskipBlankPage = p.isPDEskipBlankPage() != 0;
    s.isPDEpageProtect = p.isPDEpageProtect() != 0;
    s.isPDEstaple = p.isPDEstaple() != 0;
    s.isPDEstore = p.isPDEstore() != 0;
    s.isDriverCollate = p.isDriverCollate() != 0;
    s.isPDEpasswordPrint = p.isPDEpasswordPrint() != 0;
    s.isPDEreserveJob = p.isPDEreserveJob() != 0;
    s.isPDEMakePreviewImage = p.isPDEMakePreviewImage() != 0;
    s.isCancelJob = p.isCancelJob() != 0;
    // The lambda can capture by reference because textOf runs it before it returns.
    s.getPDEsecurityUserName = textOf([&](char* out) { p.getPDEsecurityUserName(out); });
    s.getPDEsecurityJobName = textOf([&](char* out) { p.getPDEsecurityJobName(out); });
    s.getPDEsecurityPassword = textOf([&](char* out) { p.getPDEsecurityPassword(out); });
    s.getdocument = textOf([&](char* out) { p.getdocument(out); });
    return s;
}

// Builds the identity of the job for the command writer: ids, names and the few flags that decide
// how its output is handled. The texts go through textOf as above; the two names the job hands out
// as pointers are checked for null instead.
PageCommandJob pageCommandJobOf(const filter::job::GlobalVPParams& p)
{
    PageCommandJob job;
    job.cupsJobID = p.getCUPSJobID();
    job.printerID = p.getPrinterID();
    // This accessor returns a pointer instead of filling a buffer, and a null one is turned into
    // an empty name before it is assigned.
    const char* queue = p.getQueueNamePtr();
    job.queueName = queue != nullptr ? queue : "";
    // The dialog's display name is the relay's; the job information names
    // the model of the queue's PPD.
    const char* display = p.getDisplayPrinterNamePtr();
    job.displayPrinterName = display != nullptr ? display : "";
    job.printName = textOf([&](char* out) { p.getprintName(out); });
    job.hostName = textOf([&](char* out) { p.gethostName(out); });
    job.userName = textOf([&](char* out) { p.getuserName(out); });
    // The same accessor fills getdocument in zrkJobSettingsOf, so both hold the same text as long
    // as the job is not changed between the two calls.
    job.documentName = textOf([&](char* out) { p.getdocument(out); });
    job.driverName = textOf([&](char* out) { p.getdriverName(out); });
    job.launchMonitor = p.getVPWRunning() != 0;
    job.capture = p.isCreateKLXPAGEFile() != 0;
    // The writer keeps the flag only on the OS versions that share queues.
    job.printSharing = p.isPrintSharing() != 0;
    // The reserve texts come from getPDEuserName, getPDEjobName and getPDEjobPassword, not from
    // the getPDEsecurity accessors that zrkJobSettingsOf reads. The two sets must not be mixed up.
    job.reserveUserName = textOf([&](char* out) { p.getPDEuserName(out); });
    job.reserveJobName = textOf([&](char* out) { p.getPDEjobName(out); });
    job.reservePassword = textOf([&](char* out) { p.getPDEjobPassword(out); });
    job.dataToStandardOutput = p.printDataToStandardOutput();
    return job;
}
