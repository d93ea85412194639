// The pre-scan controller: duties, page tables and the per-page calls of
// the pre-scan pass.
#include "filter/prescan/two_pass.h"

#include <algorithm>
#include <new>

#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/prescan/results.h"
#include "qwdaccess/qwd_access.h"

namespace filter::prescan {

using namespace filter::job;

namespace {

// Levels of the model's pre-scan support.
constexpr int32_t kLevelNone = 0x1000;
// The levels are ordered, because the constructor compares them with >. This one lies above
// kLevelNone, so it still allows the colour duty, but it is singled out to leave out blank
// detection.
constexpr int32_t kLevelNoBlankSkip = 0x1001;
constexpr int32_t kLevelObjectAnalysis = 0x1002;
constexpr int32_t kLevelPhoto = 0x1003;
// Trust-mark support bits that allow the colour duty beside a trust mark.
constexpr int32_t kTrustMarkColorBits = 0x4 | 0x100;
constexpr int32_t kColorCorrectionPhoto = 2;
constexpr int32_t kMaxBlankPage = 9999;

// Reports failure as an empty vector, which a successful call cannot return because the
// constructor asks for at least one entry. The bounds checks of the accessors then supply their
// default answers.
std::vector<int32_t> allocTable(int64_t entries)
{
    try {
        return std::vector<int32_t>(static_cast<size_t>(entries), 0);
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

}  // namespace

// Copies the job's answers once, so that the duties are chosen from a fixed snapshot in s_ and not
// from a job that may change between calls.
TwoPassSettings TwoPassSettings::fromJob(GlobalVPParams& g)
{
    TwoPassSettings s;
    s.color = g.isPDEcolor();
    s.printMode = g.getCurrentPrintMode();
    s.drawingMode = g.getPDEdrawingMode();
    s.monoPrintMode = g.getPDEprintModeMono();
    s.hostbase = (g.isDependKLXPAGES04() != 0 && s.printMode == 3) ? 0 : g.isDependHostbase();
    s.colorModel = g.isDependColor();
    // A job without a layout prints one page per side.
    s.nup = std::max<int32_t>(1, g.getPDElayoutPage());
    s.bothSides = g.isPDEbothside();
    s.supportLevel = g.getDepend2PassSupportLevel();
    s.autoDiscrim = g.isPDEautoDiscrim();
    s.stampMark = g.isPDEstampMark();
    s.trustMark = g.isPDEtrustMark();
    s.trustMarkSupportMode = g.getDependTrustMarkSupportMode();
    s.colorCorrectionType = g.getPDEcolorCorrectionType();
    s.skipBlank = g.isPDEskipBlankPage();
    s.modelSkipBlank = g.isDependSkipBlankPage();
    s.webSmoothing = g.isPDEwebSmoothing();
    s.qwdVersion = g.getQwdVersion();
    s.bookletSupport = g.isDependBookletSupport();
    s.booklet = g.isPDEBooklet();
    s.duplexUnit = g.gethasDuplexUnit();
    s.totalPages = g.getTotalPages();
    s.toneOn = g.isPDEtone();
    s.tone = g.getPDEtone();
    s.effectOn = g.isPDEeffect();
    s.effect = g.getPDEeffect();
    s.effectLevel = g.getPDEeffectLevel();
    s.digitalCamera = g.isPDEDCamera();
    const char* library = g.getQwdLibraryURL();
    const char* texture = g.getQwdTxtrURL();
    // A null path becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    s.qwdLibrary = library != nullptr ? library : "";
    s.qwdTexture = texture != nullptr ? texture : "";
    return s;
}

TwoPass::TwoPass(int32_t firstPage, int32_t lastPage, const TwoPassSettings& settings, GlobalVPParams* job)
    : filter::job::TwoPass(firstPage, lastPage), s_(settings), job_(job), lastPage_(lastPage)
{
    const int32_t level = s_.supportLevel;
    if (level > kLevelNone) {
        // A trust mark blocks the colour duty unless both support bits are set: mode 0x104 passes,
        // 0x100 alone does not.
        if (s_.autoDiscrim == 1 && s_.color == 1 && s_.stampMark == 0 &&
            (s_.trustMark == 0 || (s_.trustMarkSupportMode & kTrustMarkColorBits) == kTrustMarkColorBits)) {
            mode_ |= kTwoPassColorDiscrimination;
        }
        if (s_.printMode == 1 || (s_.printMode == 4 && s_.color == 1 &&
                                  s_.colorCorrectionType != kColorCorrectionPhoto && level > kLevelObjectAnalysis)) {
            mode_ |= kTwoPassObjectAnalysis;
        }
        if (s_.hostbase != 0 && s_.skipBlank == 1 && s_.modelSkipBlank == 1 && level != kLevelNoBlankSkip) {
            mode_ |= kTwoPassBlankDetection;
        }
        if (s_.color == 1 && s_.printMode != 4 && level > kLevelPhoto &&
            (s_.webSmoothing == 1 || (s_.qwdVersion != 0 && s_.colorCorrectionType == kColorCorrectionPhoto))) {
            mode_ |= kTwoPassPhotoCorrection;
        }
    }

    // Tables of n + 1 entries, n the last page rounded up to 16; 64-bit so
    // that a huge last page cannot wrap.
    const int64_t n = std::max<int64_t>(0, (static_cast<int64_t>(lastPage) + 15) / 16 * 16);
    // Entry 0 is there so that page numbers index the tables directly. A last page of 17 is
    // rounded to 32 and gives 33 entries, pages 1 to 32.
    colorTbl_ = allocTable(n + 1);
    blankTbl_ = allocTable(n + 1);
    rangeTbl_ = allocTable(n + 1);
    bookletTbl_ = allocTable(n + 1);
    const bool tables = !colorTbl_.empty() && !blankTbl_.empty() && !rangeTbl_.empty() && !bookletTbl_.empty();
    // Pages of a colour job start as colour, so a page that gets no judgement stays colour.
    for (size_t i = 1; i < colorTbl_.size(); ++i) {
        colorTbl_[i] = s_.color != 0 ? 1 : 0;
    }
    if (rangeTbl_.size() > 1) {
        rangeTbl_[1] = lastPage;
    }
    // Positions map to themselves until setTwoPassBookletPaperNum fills in the real booklet order.
    for (size_t i = 0; i < bookletTbl_.size(); ++i) {
        bookletTbl_[i] = static_cast<int32_t>(i);
    }

    tablesOk_ = tables;
    // The wish is kept apart from mode_, because choosePhotoDuty clears the mode bit when the
    // library does not open.
    photoWanted_ = (mode_ & kTwoPassPhotoCorrection) != 0;
    choosePhotoDuty();
}

int32_t TwoPass::openPhotoLibrary(int32_t version)
{
    libraryAsked_ = true;
    return QWDAccess(version, s_.qwdLibrary.c_str(), s_.qwdTexture.c_str()) == 0 ? 0 : kPhotoUnavailable;
}

void TwoPass::choosePhotoDuty()
{
    // Without the photo duty a scan is worth running only if some other duty is set and all the
    // tables could be allocated.
    if (!photoWanted_) {
        proc_ = (mode_ != 0 && tablesOk_) ? kTwoPassScanPass : kTwoPassNoScan;
        return;
    }
    qwdVersion_ = s_.qwdVersion;
    if (openPhotoLibrary(qwdVersion_) == 0) {
        libraryOpen_ = true;
        mode_ |= kTwoPassPhotoCorrection;
        qwd_ = makeQwdSettings(s_, qwdVersion_);
        // Version 1 needs its job handle now, because units are sampled while the pages are
        // scanned. Other versions fetch it in goQWDSamplingAllImages. A failure here only marks
        // photos as unavailable; the scan pass still runs for the other duties.
        if (qwdVersion_ == 1 && goQWDSamplingInit() != 0) {
            photoFailure();
        }
        proc_ = kTwoPassScanPass;
    } else {
        // A library that cannot be used turns the whole pre-scan off.
        mode_ &= ~kTwoPassPhotoCorrection;
        proc_ = kTwoPassNoScan;
    }
}

TwoPass::~TwoPass()
{
    groups_.clear();
    if (libraryAsked_) {
        // Also releases the access object of a library that did not open.
        QWDAccessDelete(job_handle_);
    }
}

bool TwoPass::inTable(const std::vector<int32_t>& table, int32_t page) const
{
    return page >= 1 && static_cast<size_t>(page) < table.size();
}

// Has a side effect: asking outside the scan pass also resets the stored status to 0.
int32_t TwoPass::getTwoPassStatus()
{
    if (proc_ == kTwoPassScanPass) {
        return status_;
    }
    status_ = 0;
    return 0;
}

int32_t TwoPass::getTwoPassColorMode(int32_t page)
{
    // Outside the table the safe answer for a colour job is colour.
    return inTable(colorTbl_, page) ? colorTbl_[static_cast<size_t>(page)] : 1;
}

void TwoPass::setTwoPassColorMode(int32_t page, int32_t flag)
{
    // Negative pages are ignored, while 0 stands for the current page. Callers that hold a page
    // list must therefore keep 0 out of it.
    if (page < 0) {
        return;
    }
    if (page == 0) {
        page = getCurPageNum();
    }
    if (inTable(colorTbl_, page)) {
        colorTbl_[static_cast<size_t>(page)] = flag;
    }
}

int32_t TwoPass::getTwoPassBlankPage(int32_t page)
{
    return inTable(blankTbl_, page) ? blankTbl_[static_cast<size_t>(page)] : 0;
}

int32_t TwoPass::getTwoPassBookletPageNum(int32_t n)
{
    return (n >= 0 && static_cast<size_t>(n) < bookletTbl_.size()) ? bookletTbl_[static_cast<size_t>(n)] : 1;
}

int32_t TwoPass::layoutEnd(int32_t page) const
{
    const int64_t nup = s_.nup;
    // Rounds up to the end of the layout group, then cuts at the job's end: page 5 at 4 per side
    // gives 8, or 7 in a job of 7 pages.
    const int64_t end = (page + nup - 1) / nup * nup;
    return static_cast<int32_t>(std::min<int64_t>(s_.totalPages, end));
}

void TwoPass::TwoPassParamInit(int32_t page)
{
    // Reset before the early return, because blank detection needs a fresh count for one-up pages
    // too. Call this before the page's content is read.
    opCount_ = 0;
    if (proc_ != kTwoPassScanPass || s_.nup < 2 || blankTbl_.empty() || page < 1) {
        return;
    }
    const int64_t nup = s_.nup;
    const int64_t pages = s_.totalPages;
    // A booklet is first padded to a multiple of four pages: 10 pages at 2 per side give 12 / 2 =
    // 6 sides, against 5 without a booklet.
    sheetTotal_ = static_cast<int32_t>((s_.bookletSupport != 0 && s_.booklet != 0) ? (pages + 3) / 4 * 4 / nup
                                                                                   : (pages + nup - 1) / nup);
    // Page 6 at 4 per side gives 5 / 4 * 4 + 1 = 5, so the sheet holds pages 5 to 8.
    sheetFirst_ = static_cast<int32_t>((page - 1) / nup * nup + 1);
    sheetLast_ = layoutEnd(page);
}

int32_t TwoPass::checkTwoPassPrint(int32_t page)
{
    // Outside the scan pass the answer only mirrors break_. In the scan pass a pending break is
    // normally used up here: it is cleared and the answer is 1.
    if (proc_ != kTwoPassScanPass) {
        return break_ != 0 ? 0 : 1;
    }
    if (break_ == 0) {
        return 1;
    }
    if (s_.nup <= 1) {
        break_ = 0;
        return 1;
    }
    PageController* ctl = getPageController();
    const bool frontOfDuplexSheet =
        s_.bothSides != 0 && s_.hostbase != 0 && s_.nup >= 2 && ctl != nullptr && ctl->getIsBackSide() == 0;
    // A new sheet clears the break left by the sheet before it. The front side of a duplex sheet
    // is excepted and goes on to the colour check below.
    if (!frontOfDuplexSheet && page == sheetFirst_) {
        break_ = 0;
        return 1;
    }
    if (checkTwoPassMode(kTwoPassColorDiscrimination)) {
        // Here break_ stays set, so the next call meets the same pending break and judges it
        // again.
        status_ = kTwoPassStatusDone;
        return 0;
    }
    break_ = 0;
    return 1;
}

void TwoPass::setTwoPassBlankPage(int32_t page)
{
    if (proc_ != kTwoPassScanPass || (mode_ & kTwoPassBlankDetection) == 0 || blankTbl_.empty()) {
        return;
    }
    if (page < 1) {
        page = getCurPageNum();
    }
    if (!inTable(blankTbl_, page)) {
        return;
    }
    // Blank means that setOPCount was not called since TwoPassParamInit. Pages above 9999 are
    // recorded as not blank.
    blankTbl_[static_cast<size_t>(page)] = (page <= kMaxBlankPage && opCount_ == 0) ? 1 : 0;
    // The sheet is settled at its last page, when the flags of all its cells are known.
    if (s_.nup < 2 || page != sheetLast_ || !inTable(blankTbl_, sheetFirst_)) {
        return;
    }
    // A sheet is skipped only when every cell on it is blank.
    bool allBlank = true;
    for (int32_t p = sheetFirst_; p <= sheetLast_; ++p) {
        allBlank = allBlank && blankTbl_[static_cast<size_t>(p)] == 1;
    }
    for (int32_t p = sheetFirst_; p <= sheetLast_; ++p) {
        // If pages 5 to 8 share a sheet and only 6 is blank, its flag goes back to 0, so that its
        // empty cell keeps its place in the layout.
        blankTbl_[static_cast<size_t>(p)] = allBlank ? 1 : 0;
    }
}

void TwoPass::setTwoPassBookletPaperNum()
{
    PageController* ctl = getPageController();
    // sheetTotal_ comes from TwoPassParamInit, which has to run first for a many-up job.
    if (proc_ != kTwoPassScanPass || bookletTbl_.empty() || sheetTotal_ < 1 || ctl == nullptr) {
        return;
    }
    for (int32_t i = 1; i <= sheetTotal_; ++i) {
        int32_t left = 0;
        int32_t right = 0;
        ctl->getBookletPaperNum(i, &left, &right);
        // Sheet i owns entries 2i - 1 and 2i, so sheet 3 fills 5 and 6. The product is 64-bit so
        // that it cannot wrap before the bounds check.
        const int64_t at = 2 * static_cast<int64_t>(i);
        if (at < static_cast<int64_t>(bookletTbl_.size())) {
            bookletTbl_[static_cast<size_t>(at - 1)] = left;
            bookletTbl_[static_cast<size_t>(at)] = right;
        }
    }
}

void TwoPass::countObjectData(_twoPassDataInfo kind)
{
    // The range check also protects the index into counts_; kinds outside 1 to 6 are dropped.
    if (proc_ == kTwoPassScanPass && (mode_ & kTwoPassObjectAnalysis) != 0 && kind >= 1 && kind <= 6) {
        ++counts_[kind];
    }
}

int32_t TwoPass::objectCount(_twoPassDataInfo kind) const
{
    return (kind >= 1 && kind <= 6) ? counts_[kind] : 0;
}

void TwoPass::countImageData()
{
    ++counts_[kTwoPassImage];
    // This number ties a recorded photo to its later conversion. goPreQWDConvertImage counts
    // images again from 1, so both passes must count the same images in the same order.
    ++imageNumber_;
}

void TwoPass::setOPCount()
{
    ++opCount_;
    // One operation already proves that the page is not blank, so the break can be raised at once.
    if (proc_ == kTwoPassScanPass && checkTwoPassMode(kTwoPassBlankDetection) && break_ == 0) {
        break_ = 1;
    }
}

}  // namespace filter::prescan
