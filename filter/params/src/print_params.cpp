// PrintParams: defaults, orientation, names, installed options, collation
// and the debug switches, in the order that lets later sources override.

#include "filter/params/print_params.h"

#include <cstring>
#include <string>

#include "common/hex_text.h"
#include "common/preference_files.h"
#include "common/system_queries.h"
#include "filter/params/bounded.h"
#include "filter/params/job_options.h"
#include "filter/params/option_keywords.h"
#include "filter/params/ticket.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"

namespace filter::params {

namespace {

constexpr uint32_t kSnowLeopard = 0x100100;
constexpr int kOrientationDegrees90 = 90;
constexpr int kOrientationDegrees270 = 270;
// Limit for names taken from options: decodeNibbles and the job name stop reading there, and
// readNames sizes its ticket buffer with it.
constexpr size_t kNibbleBytes = 1024;
constexpr int32_t kOSNameBytes = 256;

// The landscape requests of "orientation-requested".
bool isLandscapeRequest(int v)
{
    return v == 2 || v == 4 || v == 5;
}

// A name the scheduler gives a job sent on this computer.
bool isLoopbackHost(std::string_view host)
{
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

// Nibble text decoded into a bounded buffer (the decoder works in place).
std::string decodeNibbles(const char* text)
{
    // A copy is needed because CharToHex writes into its argument; strnlen keeps the read bounded
    // when the text has no early terminator.
    std::string buffer(text, strnlen(text, kNibbleBytes));
    CharToHex(buffer.data());
    // Passing through c_str() ends the result at the first NUL, so bytes behind it in the buffer
    // are dropped.
    return std::string(buffer.c_str());
}

// Length of the next whole character at the start of text; a lead byte
// without its trail bytes stands alone, so it never hides a quote.
size_t characterLength(std::string_view text, bool macJapanese)
{
    // The text must not be empty, since its first byte is read without a check; checkDocName2
    // calls this only while bytes remain.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (macJapanese) {
        const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!doubleByte || text.size() < 2) {
            return 1;
        }
        const auto trail = static_cast<unsigned char>(text[1]);
        // Example: 0x83 followed by a quote (0x22) gives 1, because 0x22 is below the trail range.
        // The quote is then read as a character of its own and escaped.
        return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
    }
    // UTF-8 length from the lead byte: 0xE3 announces 3 bytes. ASCII and a stray continuation byte
    // (0x80 to 0xBF) both count as 1.
    const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n > text.size()) {
        return 1;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return n;
}

}  // namespace

// Builds the name piece by piece and stops before the first piece that would pass limit, so
// neither an escape nor a multi-byte character is cut in half. The limit counts bytes without a
// terminator. With limit 4, the input ab"c gives ab, because %22 would make 5 bytes.
std::string checkDocName2(std::string_view name, bool macJapanese, size_t limit)
{
    std::string out;
    while (!name.empty()) {
        const size_t n = characterLength(name, macJapanese);
        const std::string_view ch = name.substr(0, n);
        name.remove_prefix(n);
        const auto c = static_cast<unsigned char>(ch[0]);
        // Control characters are dropped and the name goes on; a NUL is not matched here because
        // it ends the name below.
        if (n == 1 && ((c >= 1 && c <= 31) || c == 127)) {
            continue;
        }
        const std::string_view piece = ch == "\"" ? "%22" : ch == "%" ? "%25" : ch;
        if (c == 0 || out.size() + piece.size() > limit) {
            break;
        }
        out.append(piece);
    }
    return out;
}

// The result is 0 unless both the system version and orientation 2 match. Print mode 4 and
// rotate180 each swap the two angles: mode 4 alone gives 270, mode 4 with rotate180 gives 90, and
// any other mode with rotate180 gives 270 again.
int rotationFor(uint32_t osVersion, int orientation, bool rotate180, int printMode)
{
    if (osVersion != kSnowLeopard || orientation != 2) {
        return 0;
    }
    if (rotate180) {
        return printMode == 4 ? kOrientationDegrees90 : kOrientationDegrees270;
    }
    return printMode == 4 ? kOrientationDegrees270 : kOrientationDegrees90;
}

// Both env and user are kept as pointers and used by the later steps, so they must outlive this
// object; env is read here already and must not be null. The initialisers read the parameter env
// and not the member env_, so they don't depend on the order in which the members are declared.
// The table resolutions are copied here once and serve all later conversions to dots.
PrintParams::PrintParams(DependEnvParams* env, UserParams* user, PpdSource ppd, StatusReader status)
    : env_(env), user_(user), ppd_(std::move(ppd)), status_(std::move(status)), numOptions_(env->getCUPSnumOptions()),
      options_(env->getCUPSoptions()), tableVDPI_(env->caps().paperRecord.ivDPI),
      tableHDPI_(env->caps().paperRecord.ihDPI)
{}

void PrintParams::setDocument(const char* text)
{
    copyField(document_, text);
}

void PrintParams::setPrintName(const char* text)
{
    copyField(printName_, text);
}

void PrintParams::setQueueName(const char* text)
{
    copyField(queueName_, text);
}

const char* PrintParams::option(const char* name) const
{
    return findOption(name, numOptions_, options_);
}

// The steps depend on each other. The paper can only be converted to dots once resolutionClass_ is
// known, settleShortEdgeFeed needs both the paper code and the collation decided in setPdefParam,
// and the dither choice needs the resolution class. The document, queue and user names must be set
// before this call, because the steps read them or replace them from the options.
void PrintParams::Initialize()
{
    setPdefParamDefault();
    setPdefParam();
    setPdefParamFromDict();
    // The launcher is installed below the root like every system file.
    int32_t error = 0;
    // A result of 0 clears vpwRunning_ whatever the options said, so the test has to follow both
    // option readers.
    if (checkFileName(platform::core::path(kMonitorApp).c_str(), &error) == 0) {
        vpwRunning_ = 0;
    }
    setPageRanges();
    getPaperInformation();
    // Sets paper_ from the chosen paper record; the tint block test below and settleShortEdgeFeed
    // compare that code.
    settleSizes();
    // No tint block on these papers.
    if (user_->isTrustMark() && (paper_ == 40 || paper_ == 47)) {
        user_->setTrustMark(false);
    }
    objectDrawMode_ = 0;
    settleShortEdgeFeed();
    setDither();
    setHBDither();
    setGammaTable();
}

// Gives the fields a starting value, because the option readers that follow leave a field alone
// when its key is missing.
void PrintParams::setPdefParamDefault()
{
    resolutionClass_ = env_->resolutionDefault();
    isLandScape_ = 0;
    isSideTransport_ = 0;
    paper_ = kFallbackPaperCode;
    minimumUnit_ = 0.24;
    monoFormat_ = 10;
    colorFormat_ = 30;
    currentPrintMode_ = 2;
    objectDrawMode_ = 0;
    curPageColor_ = env_->isColor() ? 1 : 0;
    copyField(driverName_, kDriverName);
    copyField(osName_, kOSName);
    endUnitCount_ = 1;
    // Placeholders until settleSizes replaces all three sizes with dots at the job's resolution.
    pageSize_ = {2360, 3388};
    paperSize_ = {595, 842};
    truePaperSize_ = paperSize_;
    printerMemorySize_ = static_cast<uint16_t>(env_->printerMemoryDefault());
    // For host-based models other than KLXPAGES04 this value stands, since decideCollation returns
    // early for them; for the others it is worked out again there.
    isDriverCollate_ = env_->isHostbase() && !env_->isKLXPAGES04() ? 1 : 0;
    systemEncoding_ = static_cast<int32_t>(platform::core::kSystemEncoding);
    pageToPaperMappingType_ = 1;
    scaleX_ = 1.0;
    scaleY_ = 1.0;
    firstPage_ = 1;
    // A last page of 0 together with an empty range list stands for all pages; setPageRanges goes
    // back to the same state when it refuses the option.
    lastPage_ = 0;
    pageRanges_.clear();
}

// Layouts of 2 and 6 pages turn the sheet, so they answer a landscape request the other way round.
// With 2 pages, a landscape request gives 0 and no request gives 1; with 4 pages it is 1 and 0.
void PrintParams::setOrientation()
{
    const char* requested = option(option::kOrientation);
    const int nUp = user_->getLayoutPage();
    const bool twoOrSix = nUp == 2 || nUp == 6;
    if (requested != nullptr && isLandscapeRequest(readInt(requested))) {
        isLandScape_ = (nUp == 1 || nUp == 4 || nUp == 9 || nUp == 16) ? 1 : 0;
    } else {
        isLandScape_ = twoOrSix ? 1 : 0;
    }
    if (twoOrSix) {
        // This toggles the user's setting and does not assign a fixed value, so a second run on
        // the same UserParams would undo the first.
        user_->setIsRotate180(!user_->isRotate180());
    }
}

void PrintParams::setPdefParam()
{
    setOrientation();
    resolutionClass_ = user_->getDrawingMode();
    // The unit halves as the resolution doubles: 0.24 at 300 dpi, 0.12 at 600 and 0.06 at 1200,
    // using the same classes as getResolution.
    minimumUnit_ = resolutionClass_ == 3 ? 0.06 : resolutionClass_ == 2 ? 0.12 : 0.24;
    currentPrintMode_ = static_cast<int16_t>(user_->getPrintingMode());
    readNames();

    const PMGetTicket ticket(kSettingPrefix, numOptions_, options_);
    // One variable serves all the lookups below. It is used only after a return of 0, so a value
    // left from an earlier key is not taken for a later one.
    long number = 0;
    if (ticket.PMGetTicketSInt32Type(printkey::kVPWRunning.ticketKey, 1, &number) == 0) {
        vpwRunning_ = number != 0 ? 1 : 0;
    }
    if (ticket.PMGetTicketSInt32Type(printkey::kMorePages.ticketKey, 1, &number) == 0) {
        morePagesStatusSheet_ = number != 0 ? 1 : 0;
    }
    if (ticket.PMGetTicketSInt32Type(printkey::kSystemEncoding.ticketKey, 1, &number) == 0) {
        systemEncoding_ = static_cast<int32_t>(number);
    }
    // Must come before decideCollation, which weighs the disk, the memory and the duplex unit
    // found here.
    getInstallableOptions();
    decideCollation();

    pageToPaperMappingType_ = 1;
    const PMGetTicket mapping(option::kPageToPaper, numOptions_, options_);
    if (mapping.PMGetTicketSInt32Type("", 1, &number) == 0) {
        pageToPaperMappingType_ = static_cast<int32_t>(number);
    }
    const std::pair<const PrintKey*, int32_t*> debugKeys[] = {{&printkey::kOutputDataFile, &createKLXPAGEFile_},
                                                              {&printkey::kOutputCMDFile, &createCMFile_},
                                                              {&printkey::kOutputXMLFile, &createXMLFile_},
                                                              {&printkey::kOutputPDFFile, &createPDFFile_}};
    for (const auto& [key, target] : debugKeys) {
        if (ticket.PMGetTicketSInt32Type(key->ticketKey, 1, &number) == 0) {
            *target = number != 0 ? 1 : 0;
        }
    }
    applyInformationFlags();
}

void PrintParams::readNames()
{
    // An absent or empty job name leaves document_ as setDocument filled it.
    const char* jobName = option(option::kJobName);
    if (jobName != nullptr && jobName[0] != '\0') {
        const std::string_view utf8(jobName, strnlen(jobName, kNibbleBytes));
        const auto converted =
            platform::core::convertText(utf8, platform::core::kEncodingUTF8, platform::core::kEncodingMacJapanese);
        // The filter has to know which encoding it got: when the conversion fails, the UTF-8 text
        // is used as it is and has to be split by UTF-8 rules.
        const bool macJapanese = converted.has_value();
        // One byte of document_ is left for the terminator.
        const std::string filtered =
            checkDocName2(macJapanese ? std::string_view(*converted) : utf8, macJapanese, sizeof(document_) - 1);
        copyField(document_, filtered.c_str());
    }

    const PMGetTicket ticket(kSettingPrefix, numOptions_, options_);
    char text[kNibbleBytes] = {};
    if (ticket.PMGetTicketString(printkey::kLongPrinterName.ticketKey, text, sizeof(text))) {
        copyField(longPrinterName_, text);
    }
    text[0] = '\0';
    if (ticket.PMGetTicketString(printkey::kPrinterName.ticketKey, text, sizeof(text))) {
        copyField(displayPrinterName_, decodeNibbles(text).c_str());
    }
    text[0] = '\0';
    if (ticket.PMGetTicketString(printkey::kModelName.ticketKey, text, sizeof(text))) {
        copyField(modelName_, text);
    }
    // The buffer is emptied before each lookup. The result of the next one is not tested, so
    // without this a missing machine name would decode the model name left from above. The same
    // holds for the user name.
    text[0] = '\0';
    ticket.PMGetTicketString(printkey::kMachineName.ticketKey, text, sizeof(text));
    std::string decoded = decodeNibbles(text);
    // An absent key and a text that decodes to nothing are treated alike: both lead to
    // ownerFallback.
    copyField(hostName_, (decoded.empty() ? ownerFallback(true) : decoded).c_str());
    text[0] = '\0';
    ticket.PMGetTicketString(printkey::kUserName.ticketKey, text, sizeof(text));
    decoded = decodeNibbles(text);
    copyField(userName_, (decoded.empty() ? ownerFallback(false) : decoded).c_str());
}

void PrintParams::setJobUser(std::string_view user)
{
    jobUser_ = user;
}

// Who sent the job where no key names it: under the scheduler the job's
// user and the host it came from (a job sent on this computer names this
// computer), else the login user and this computer.
std::string PrintParams::ownerFallback(bool host) const
{
    if (host) {
        const char* origin = option(option::kOriginatingHost);
        if (origin != nullptr && *origin != '\0' && !isLoopbackHost(origin)) {
            return origin;
        }
    } else if (!jobUser_.empty()) {
        return jobUser_;
    }
    char os[kOSNameBytes] = {};
    const int32_t found = host ? getOSHostName(os, sizeof(os)) : getOSUserName(os, sizeof(os));
    // If the system query fails too, the name is empty and the caller stores an empty field.
    return found == 0 ? std::string(os) : std::string();
}

// Three sources in rising priority: the ticket keys or, in their place, a live status reading, and
// then the installable-option keywords one by one. A field that no source names keeps its earlier
// value.
void PrintParams::getInstallableOptions()
{
    const PMGetTicket ticket(kSettingPrefix, numOptions_, options_);
    long number = 0;
    // The memory size key decides for the whole group. If it is missing, the other ticket keys are
    // not looked at and the status reader, if there is one, is asked instead.
    if (ticket.PMGetTicketSInt32Type(printkey::kMemorySize.ticketKey, 1, &number) == 0) {
        printerMemorySize_ = static_cast<uint16_t>(number);
        if (ticket.PMGetTicketSInt32Type(printkey::kBothSideUnit.ticketKey, 1, &number) == 0) {
            hasDuplexUnit_ = number != 0 ? 1 : 0;
        }
        if (ticket.PMGetTicketSInt32Type(printkey::kHDDUnit.ticketKey, 1, &number) == 0) {
            hasHDDUnit_ = number != 0 ? 1 : 0;
        }
        if (ticket.PMGetTicketSInt32Type(printkey::kFinisherMode.ticketKey, 1, &number) == 0) {
            finisherMode_ = static_cast<int16_t>(number);
        }
        if (ticket.PMGetTicketSInt32Type(printkey::kOptionPrintMode.ticketKey, 1, &number) == 0) {
            optionPrintMode_ = static_cast<int16_t>(number);
        }
        if (ticket.PMGetTicketSInt32Type(printkey::kRAMDisk.ticketKey, 1, &number) == 0) {
            hasRAMDisk_ = number != 0 ? 1 : 0;
        }
    } else if (status_) {
        _ZRKStatus record;
        // Zeroed first, so that a field the reader does not fill counts as not installed.
        std::memset(&record, 0, sizeof(record));
        // Both tests must pass before anything is copied: a reader can succeed and still deliver a
        // record marked as having no status.
        if (status_(&record, queueName_, deviceID_) == 0 && static_cast<uint16_t>(record.statusCode) != kNoStatusCode) {
            printerMemorySize_ = static_cast<uint16_t>(record.memorySize);
            hasDuplexUnit_ = record.hasBothSide != 0 ? 1 : 0;
            hasHDDUnit_ = record.hasHDDUnit != 0 ? 1 : 0;
            finisherMode_ = record.finisherMode;
            optionPrintMode_ = record.optionPrintMode;
            hasRAMDisk_ = record.hasRAMDisk != 0 ? 1 : 0;
        }
    }
    // From here on each keyword overrides only its own field, whether the value came from the
    // ticket or from the printer.
    if (const char* v = option(printkey::kBothSideUnit.installable)) {
        hasDuplexUnit_ = readInt(v) != 0 ? 1 : 0;
    }
    if (const char* v = option(printkey::kFinisherMode.installable)) {
        finisherMode_ = static_cast<int16_t>(readInt(v));
    }
    if (const char* v = option(printkey::kMemorySize.installable)) {
        printerMemorySize_ = static_cast<uint16_t>(readInt(v));
    }
    if (const char* v = option(printkey::kHDDUnit.installable)) {
        hasHDDUnit_ = readInt(v) != 0 ? 1 : 0;
    }
    if (const char* v = option(printkey::kOptionPrintMode.installable)) {
        optionPrintMode_ = static_cast<int16_t>(readInt(v));
    }
    if (const char* v = option(printkey::kRAMDisk.installable)) {
        hasRAMDisk_ = readInt(v) != 0 ? 1 : 0;
    }
}

// Looks for item code 6 among the six header items. The items don't count while header printing is
// off. decideCollation and settleShortEdgeFeed both use the answer to keep collation in the
// driver.
bool PrintParams::chekPrintHeader() const
{
    if (!user_->isPrintHeader()) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (user_->headerItem(i) == 6) {
            return true;
        }
    }
    return false;
}

// Decides whether the driver or the printer collates, and how many times the job end is to be
// counted. endUnitCount_ stays at its default of 1 unless a branch sets it to the number of
// copies.
void PrintParams::decideCollation()
{
    const int copies = user_->getCopies();
    if (env_->isHostbase() && !env_->isKLXPAGES04()) {
        if (chekPrintHeader()) {
            user_->setStore(true);
        }
        // KLXPAGES02 and KLXPAGES03 take the copy count only for stored jobs, other host-based
        // models in every case. The header test above has to come first because it can turn
        // storing on.
        if ((!env_->isKLXPAGES02() && !env_->isKLXPAGES03()) || user_->isStore()) {
            endUnitCount_ = copies;
        }
        return;
    }
    isDriverCollate_ = 1;
    // A disk or enough memory lets the printer collate. The tests that follow can only switch the
    // driver back on, so their place after this one matters: with a disk, but with manual duplex
    // on a model without duplex unit, the result is 1 again.
    if (hasHDDUnit_ != 0 || printerMemorySize_ >= env_->collateMemory()) {
        isDriverCollate_ = 0;
    }
    if (env_->manualDuplexMode() != 0 && hasDuplexUnit_ == 0 && user_->isBothside()) {
        isDriverCollate_ = 1;
    }
    if (chekPrintHeader()) {
        isDriverCollate_ = 1;
        user_->setStore(true);
    }
    // Separate mode 3 is judged here before the paper is known; settleShortEdgeFeed looks at it
    // again once it is.
    if (env_->isShortEdgeFeedSupport() && env_->collateSeparateMode() != 0 && user_->getSeparateMode() == 3) {
        isDriverCollate_ = 1;
        user_->setStore(true);
    }
    if (user_->isStore() && isDriverCollate_ != 0) {
        endUnitCount_ = copies;
    }
}

void PrintParams::applyInformationFlags()
{
    const uint32_t flags = env_->forInformation();
    if ((flags & 0x80) != 0) {
        createVORADebugFile_ = 1;
    }
    int32_t* const targets[] = {&createXMLFile_, &createPDFFile_, &createKLXPAGEFile_, &createCMFile_};
    // Only the lowest set bit counts, because the loop stops at the first hit: flags 0x06 switch
    // on createPDFFile_ and leave createKLXPAGEFile_ alone. Bit 0x80 above is independent of these
    // four. Flags only switch on, they never clear a switch.
    for (int bit = 0; bit < 4; ++bit) {
        if ((flags & (1U << bit)) != 0) {
            *targets[bit] = 1;
            break;
        }
    }
}

void PrintParams::setPdefParamFromDict()
{
    const char* v = option(printkey::kLongPrinterName.dialogKeyword);
    if (v != nullptr && v[0] != '\0') {
        copyField(longPrinterName_, v);
    }
    v = option(printkey::kPrinterName.dialogKeyword);
    if (v != nullptr && v[0] != '\0') {
        const std::string decoded = decodeNibbles(v);
        // Text that decodes to nothing must not wipe out the display name read from the ticket.
        if (!decoded.empty()) {
            copyField(displayPrinterName_, decoded.c_str());
        }
    }
    const std::pair<const char*, char*> names[] = {{printkey::kMachineName.dialogKeyword, hostName_},
                                                   {printkey::kUserName.dialogKeyword, userName_}};
    for (const auto& [keyword, field] : names) {
        v = option(keyword);
        std::string decoded = v != nullptr ? decodeNibbles(v) : std::string();
        if (decoded.empty()) {
            // The table holds only pointers, so comparing with hostName_ tells the host entry from
            // the user entry.
            decoded = ownerFallback(field == hostName_);
        }
        // The array size is lost in the pointer, so it is given by hand; 64 must not exceed the
        // size of hostName_ or userName_.
        copyField(field, 64, decoded.c_str());
    }
    const std::pair<const char*, int32_t*> flags[] = {
        {printkey::kVPWRunning.dialogKeyword, &vpwRunning_},
        {printkey::kMorePages.dialogKeyword, &morePagesStatusSheet_},
        {printkey::kOutputDataFile.dialogKeyword, &createKLXPAGEFile_},
        {printkey::kOutputCMDFile.dialogKeyword, &createCMFile_},
        {printkey::kOutputXMLFile.dialogKeyword, &createXMLFile_},
        {printkey::kOutputPDFFile.dialogKeyword, &createPDFFile_},
        {option::kPrinterSharing, &printSharing_},
    };
    // An absent keyword leaves the ticket's value in place; any non-zero number is stored as 1.
    for (const auto& [keyword, target] : flags) {
        if ((v = option(keyword)) != nullptr) {
            *target = readInt(v) != 0 ? 1 : 0;
        }
    }
    if ((v = option(printkey::kSystemEncoding.dialogKeyword)) != nullptr) {
        systemEncoding_ = readInt(v);
    }
    // Applied a second time because the dialog keywords above may have cleared a switch that the
    // flags had turned on.
    applyInformationFlags();
}

// Has an effect only for models with short edge feed support and in print mode 2. It must run
// after settleSizes, since the test on the paper uses paper_.
void PrintParams::settleShortEdgeFeed()
{
    if (!env_->isShortEdgeFeedSupport() || currentPrintMode_ != 2) {
        return;
    }
    const int direction = user_->getSeparateMode();
    // Modes 2 and 3 need a paper that can be separated; on any other paper the mode falls back to
    // 1.
    if ((direction == 2 || direction == 3) && !UserParams::IsSeparatePaperCode(env_, paper_)) {
        user_->setSeparateMode(1);
    }
    const bool pageLanguage = !env_->isHostbase() || env_->isKLXPAGES04();
    // True when the pages don't have to be turned by hand: no manual duplex mode, a duplex unit
    // present, or a one-sided job.
    const bool noManualDuplex = env_->manualDuplexMode() == 0 || hasDuplexUnit_ != 0 || !user_->isBothside();
    if (pageLanguage && !chekPrintHeader() && noManualDuplex &&
        (hasHDDUnit_ != 0 || printerMemorySize_ >= env_->collateMemory())) {
        // With nothing left that forces the driver to collate, the printer does it. This takes
        // back the store flag and the copy count that decideCollation may have set, for instance
        // for separate mode 3.
        isDriverCollate_ = 0;
        user_->setStore(false);
        endUnitCount_ = 1;
    }
}

int PrintParams::getResolution() const
{
    return resolutionClass_ == 2 ? 600 : resolutionClass_ == 3 ? 1200 : 300;
}

void PrintParams::getMargin(int16_t* a, int16_t* b, int16_t* c, int16_t* d) const
{
    // The scale is 1, 2 or 4, so at 1200 dpi the margins are 200 and 40 dots.
    const int16_t scale = static_cast<int16_t>(getResolution() / 300);
    *a = static_cast<int16_t>(50 * scale);
    *b = static_cast<int16_t>(50 * scale);
    *c = static_cast<int16_t>(10 * scale);
    *d = static_cast<int16_t>(10 * scale);
}

void PrintParams::getRotation(int* degrees) const
{
    *degrees = rotationFor(getOSVersion(nullptr), user_->getOrientation(), user_->isRotate180(), currentPrintMode_);
}

}  // namespace filter::params
