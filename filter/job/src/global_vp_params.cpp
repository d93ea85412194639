// Construction and destruction of GlobalVPParams: the queue's PPD, the
// model records, the printer's status, the parameter objects and the rules
// applied after reading them.

#include "filter/job/global_vp_params.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/status_files.h"
#include "common/system_queries.h"
#include "filter/job/job_option_layers.h"
#include "filter/job/results.h"
#include "filter/params/bounded.h"
#include "platform/printcore/job_options.h"
#include "platform/printcore/job_ppd.h"
#include "platform/printcore/wait_notice.h"

namespace filter::job {

namespace {

// The print mode number of the option that chooses the colour model.
constexpr int kColorOptionPrintMode = 1;
// Print modes whose tint-block bit the model may not keep.
constexpr int kPrintMode2 = 2;
constexpr int kPrintMode3 = 3;
constexpr int kReserveJobModeRamDisk = 3;
// Bits 0x0100 and 0x0200 together; settleTintBlock clears one of them only when both are present.
constexpr uint16_t kTintBothBits = 0x0300;
// Paper-type mode of a model that keeps its paper types as they are.
constexpr int kPaperTypeModeKeep = 2;

}  // namespace

GlobalVPParams::GlobalVPParams(const char* queue, const char* jobId, const char* copies, const char* options,
                               const char* file)
    : GlobalVPParams(queue, jobId, copies, options, file, defaultJobServices())
{}

// services.modelTables must be set, as it is dereferenced unchecked. The ppd, ioType and
// statusRequest services may be empty, and their steps are then skipped.
GlobalVPParams::GlobalVPParams(const char* queue, const char* jobId, const char* copies, const char* options,
                               const char* file, JobServices services)
    : services_(std::move(services))
{
    // Set-up, paper sizes and installable options all read the PPD: the
    // scheduler is asked for it once.
    services_.ppd = filter::params::rememberedPpdSource(std::move(services_.ppd));
    // Done before construct, because the status request made there is handed this flag.
    if (services_.cancelFlag != nullptr) {
        cancelJob_ = services_.cancelFlag;
    }
    // A null queue becomes an empty name, since askPrinterStatus takes its length.
    construct(queue != nullptr ? queue : "", jobId, copies, options, file);
}

GlobalVPParams::~GlobalVPParams()
{
    // The parameter objects go in the order they were made.
    depend_.reset();
    // user_, print_ and hb_ were given a plain pointer to depend_, which is gone by now, so their
    // destructors must not use it.
    user_.reset();
    print_.reset();
    hb_.reset();
}

// The order matters: the PPD gives the model number, the model gives the capabilities, and these
// decide whether the printer is asked. Both the printer's answer and the job's options may still
// change the model, so whatever depends on the final model comes after switchModelFromOptions.
void GlobalVPParams::construct(const char* queue, const char* jobId, const char* copies, const char* options,
                               const char* file)
{
    // These values stand when the queue has no readable PPD or there is no ioType service.
    printerID_ = 0;
    modelName_[0] = '\0';
    ioType_ = 10;
    const std::unique_ptr<platform::printcore::JobPpd> ppd = readQueuePpd(queue);
    if (services_.ioType) {
        ioType_ = services_.ioType(queue);
    }
    options_ = layeredJobOptions(options, ppd.get());
    optionCount_ = options_->count();
    depend_ = std::make_unique<filter::params::DependEnvParams>(printerID_, *services_.modelTables);
    askPrinterStatus(queue);
    // Set after the status request, which may have replaced depend_ with a new object that knows
    // no options.
    depend_->setCUPSnumOptions(optionCount_);
    depend_->setCUPSoptions(options_->options());

    coverPage_ = 0;
    coverPageCount_ = 0;
    filter::params::copyField(jobSheetName_, "none");
    setJobSheetInfo(filter::params::readInt(jobId), file);

    const int copyCount = filter::params::readInt(copies);
    buildParams(queue, copyCount);
    switchModelFromOptions(queue, copyCount);
    if (depend_->isHostbase()) {
        // Made only now: a model switch destroys depend_, and an earlier hb_ would be left
        // pointing at the old one.
        hb_ = std::make_unique<filter::params::PrintHBParams>(depend_.get());
    }
    forceSettings();
    if (print_->isCreateXMLFile()) {
        writeJobTicketFile();
    }
    if (print_->isCreateVORADebugFile()) {
        writeReplayArgumentFile(jobId, copies, options);
    }
    settlePaperType();
    settleTintBlock();
}

// Besides returning the PPD, this sets printerID_ and modelName_. Null means no source, no text or
// text that does not parse; both members then keep their defaults.
std::unique_ptr<platform::printcore::JobPpd> GlobalVPParams::readQueuePpd(const char* queue)
{
    if (!services_.ppd) {
        return nullptr;
    }
    const std::optional<std::string> text = services_.ppd(queue);
    if (!text) {
        return nullptr;
    }
    std::unique_ptr<platform::printcore::JobPpd> ppd = platform::printcore::JobPpd::fromText(*text);
    if (!ppd) {
        return nullptr;
    }
    const int model = ppd->modelNumber();
    // A number outside 16 bits becomes 0 instead of wrapping to another model: 40000 would
    // otherwise turn into -25536.
    printerID_ = model >= INT16_MIN && model <= INT16_MAX ? static_cast<int16_t>(model) : 0;
    filter::params::copyField(modelName_, ppd->modelName().c_str());
    return ppd;
}

// Learns the printer's disks and, on models that come in a colour and a monochrome variant, which
// of them is connected. On every early return statusGood_ stays false, and buildParams then leaves
// the disk settings of print_ alone.
void GlobalVPParams::askPrinterStatus(const char* queue)
{
    hasRAMDisk_ = false;
    hasHDDUnit_ = false;
    statusGood_ = false;
    const bool distinction = depend_->caps().colorModelDistinction != 0;
    // A host-based model counts for reserved jobs only if it is KLXPAGES04.
    const bool reserve = depend_->caps().reserveJob == 1 && (!depend_->isHostbase() || depend_->isKLXPAGES04());
    if ((!distinction && !reserve) || !mayAskPrinter()) {
        return;
    }
    auto env = std::make_unique<_TabrixEnvironment>();
    env->mMajorVersion = 1;
    if (services_.modelTables->getEnvironment(printerID_, env.get()) != 0) {
        return;
    }
    auto status = std::make_unique<_ZRKStatus>();
    // Without a stored status the record starts from zero, with only the port type, model and
    // queue name filled in.
    if (readZRKStatusFromDF(status.get(), queue, ioType_) != 0) {
        *status = _ZRKStatus{};
        status->pIOXType = ioType_;
        status->printerID = printerID_;
        // A long queue name fills the field without its terminator; every
        // reader of the field stops at its size.
        std::memcpy(status->statusFileName, queue, std::min(std::strlen(queue), sizeof status->statusFileName));
    }
    // The stored status carries this mark while the request runs. It is cleared below before the
    // result is looked at, so a failed request does not leave it set.
    status->isPMRunning = 1;
    addZRKStatusDF(status.get(), queue, ioType_);
    const bool newer = checkKernovaFunc("getPrinterStatusForModuleType");
    // Starts as a non-zero code, so a missing request service ends the same way as a failed
    // request.
    int32_t asked = kStatusNotAsked;
    if (services_.statusRequest) {
        // A printer that is off keeps the request waiting on its device for
        // seconds: the queue shows what the job waits for meanwhile.
        const platform::printcore::WaitNotice waiting(platform::printcore::Awaited::Status, queue, 0, 0);
        asked = services_.statusRequest(env.get(), status.get(), queue, newer, cancelJob_);
    }
    status->isPMRunning = 0;
    addZRKStatusDF(status.get(), queue, ioType_);
    if (asked != 0) {
        return;
    }
    hasRAMDisk_ = status->hasRAMDisk != 0;
    hasHDDUnit_ = status->hasHDDUnit != 0;
    statusGood_ = true;
    // Mode 0 leaves the model as it is, 1 selects the colour model, and other values the
    // monochrome one.
    if (distinction && status->optionPrintMode != 0) {
        const int16_t wanted = status->optionPrintMode == kColorOptionPrintMode ? depend_->caps().colorModelID
                                                                                : depend_->caps().monochromeModelID;
        if (wanted != printerID_) {
            printerID_ = wanted;
            depend_.reset();
            depend_ = std::make_unique<filter::params::DependEnvParams>(printerID_, *services_.modelTables);
        }
    }
}

// Runs once for the first model and again after a switch, so it passes everything to depend_
// afresh. user_ has to exist before print_, which takes both objects.
void GlobalVPParams::buildParams(const char* queue, int copies)
{
    depend_->setCUPSnumOptions(optionCount_);
    depend_->setCUPSoptions(options_->options());
    depend_->setCoverPage(coverPage_);
    depend_->setCoverPageMode(coverPageCount_);
    user_ = std::make_unique<filter::params::UserParams>(depend_.get(), copies, queue, services_.ppd);
    print_ = std::make_unique<filter::params::PrintParams>(depend_.get(), user_.get(), services_.ppd,
                                                           services_.printParamsStatus);
    print_->setQueueName(queue);
    print_->setDeviceID(ioType_);
    print_->setPrintName(modelName_);
    print_->setPrinterID(printerID_);
    print_->setJobUser(services_.jobUser);
    print_->Initialize();
    // The printer's own answer is applied after Initialize, so that nothing done there overwrites
    // it.
    if (statusGood_) {
        print_->setHasRAMDisk(hasRAMDisk_ ? 1 : 0);
        print_->setHasHDDUnit(hasHDDUnit_ ? 1 : 0);
    }
}

// The print mode option has the last word over the model the status request settled on. If the
// queue has the colour model and the option is 2, wanted is the monochrome model and all three
// objects are rebuilt.
void GlobalVPParams::switchModelFromOptions(const char* queue, int copies)
{
    if (depend_->caps().colorModelDistinction == 0 || print_->getOptionPrintMode() == 0) {
        return;
    }
    const int16_t wanted = print_->getOptionPrintMode() == kColorOptionPrintMode ? depend_->caps().colorModelID
                                                                                 : depend_->caps().monochromeModelID;
    if (wanted == printerID_) {
        return;
    }
    printerID_ = wanted;
    // user_ and print_ hold the old depend_, so they cannot be kept when it is replaced.
    depend_.reset();
    user_.reset();
    print_.reset();
    depend_ = std::make_unique<filter::params::DependEnvParams>(printerID_, *services_.modelTables);
    buildParams(queue, copies);
}

// Drops options that do not go together. It works through the accessors, so the parameter objects
// must exist.
void GlobalVPParams::forceSettings()
{
    if (getDependManualDuplexMode() != 0 && gethasDuplexUnit() == 0 && isPDEbothside() != 0) {
        resetPDESkipBlankPage();
    }
    if (depend_->isBookletSupport() && isPDEBooklet() != 0) {
        resetPDESkipBlankPage();
    }
    // Applies only where a RAM disk is the sole storage; with a hard disk the reserved job stays.
    if (getHasHDDUnit() == 0 && getHasRAMDisk() == 1 && isPDEreserveJob() == 1 &&
        getPDEreserveJobMode() == kReserveJobModeRamDisk) {
        resetPDEreserveJob();
    }
}

void GlobalVPParams::settlePaperType()
{
    const filter::params::ModelCapabilities& caps = depend_->caps();
    if (caps.paperTypeMode == kPaperTypeModeKeep) {
        return;
    }
    const int code = print_->getPaperCode();
    // Lists hold their entries from place 1; counts beyond a list are cut.
    const auto holds = [](const uint8_t* list, int32_t count, int32_t places, int value) {
        // The count is limited to the list's last place: a count of 40 in a 32-byte list checks
        // entries 1 to 31. A count of zero or less finds nothing.
        for (int32_t i = 1; i <= std::min(count, places - 1); ++i) {
            // Entries compare as signed bytes, so an entry of 0xFF matches -1 and not 255.
            if (static_cast<int8_t>(list[i]) == value) {
                return true;
            }
        }
        return false;
    };
    const int32_t postCardPlaces = static_cast<int32_t>(sizeof caps.postCardList);
    if (holds(caps.postCardList, caps.postCardCount, postCardPlaces, code)) {
        const int32_t changePlaces = static_cast<int32_t>(sizeof caps.changePaperTypeList);
        const int paperType = user_->record().printCommon.paperType;
        // On a postcard the chosen paper type survives only if the model lists it; with an empty
        // list, type 1 is set.
        if (caps.changePaperTypeCount <= 0 ||
            !holds(caps.changePaperTypeList, caps.changePaperTypeCount, changePlaces, paperType)) {
            user_->setPaperType(1);
        }
    }
    const int32_t envelopePlaces = static_cast<int32_t>(sizeof caps.envelopeList);
    // Envelopes have no such list: type 1 replaces whatever was chosen.
    if (holds(caps.envelopeList, caps.envelopeCount, envelopePlaces, code)) {
        user_->setPaperType(1);
    }
}

// Acts only for a trust mark on a KLXPAGES04 model whose mask has both tint bits. From 0x0300,
// print mode 2 leaves 0x0200 and mode 3 leaves 0x0100; other modes keep both.
void GlobalVPParams::settleTintBlock()
{
    if (isPDEtrustMark() == 0 || isDependKLXPAGES04() == 0) {
        return;
    }
    const auto mask = static_cast<uint16_t>(getDependTrustMarkSupportMode());
    if ((mask & kTintBothBits) != kTintBothBits) {
        return;
    }
    const int mode = getCurrentPrintMode();
    if (mode == kPrintMode2) {
        setDependTrustMarkSupportMode(mask & 0xFEFF);
    } else if (mode == kPrintMode3) {
        setDependTrustMarkSupportMode(mask & 0xFDFF);
    }
}

// depend_ was given the option array that options_ owns, so its pointer is cleared before the
// array is freed. buildParams must not run afterwards, as it reads options_ unchecked.
void GlobalVPParams::setCupsFreeOptions()
{
    depend_->setCUPSoptions(nullptr);
    depend_->setCUPSnumOptions(0);
    options_.reset();
    optionCount_ = 0;
}

}  // namespace filter::job
