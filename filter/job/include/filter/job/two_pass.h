#pragma once
// TwoPass: the pre-scan object every output pass carries. This is the
// interface the page controller, the page loop and the output devices ask;
// its own bodies answer as an object with no duty and no tables does, so a
// job without a pre-scan uses TwoPass itself and the pre-scan overrides.

#include <cstdint>

class GfxState;

namespace filter::job {

class PageController;

// Duties of the pre-scan (bits of the duties word).
enum _twoPassMode : int32_t {
    kTwoPassColorDiscrimination = 1,
    kTwoPassObjectAnalysis = 2,
    kTwoPassBlankDetection = 8,
    kTwoPassPhotoCorrection = 16,
};

// Pass states (getTwoPassProc).
inline constexpr int32_t kTwoPassNoScan = 0;
inline constexpr int32_t kTwoPassOutputPass = 1;
inline constexpr int32_t kTwoPassScanPass = 2;
inline constexpr int32_t kTwoPassPostprocess = 3;

// Status that ends the pre-scan pass early (getTwoPassStatus).
inline constexpr int32_t kTwoPassStatusDone = 1000;
// A colour or print-mode judgement that had nothing to decide.
inline constexpr int32_t kTwoPassNoJudgement = -40001;

// Object kinds the pre-scan counts (countObjectData).
enum _twoPassDataInfo : int32_t {
    kTwoPassPaintOperation = 1,
    kTwoPassPaintObject = 2,
    kTwoPassImage = 3,
    kTwoPassOpaquePaint = 4,
    kTwoPassFillColor = 5,
    kTwoPassStrokeColor = 6,
};

class TwoPass {
public:
    // The first page is not used; the last page bounds the page tables.
    TwoPass(int32_t firstPage, int32_t lastPage);
    virtual ~TwoPass();
    TwoPass(const TwoPass&) = delete;
    TwoPass& operator=(const TwoPass&) = delete;

    // kTwoPassStatusDone while a pre-scan pass has learnt all it needs;
    // otherwise 0.
    virtual int32_t getTwoPassStatus();
    // The pass state (kTwoPassNoScan ... kTwoPassPostprocess).
    virtual int32_t getTwoPassProc();
    // The duties word (_twoPassMode bits); 0 without duty.
    virtual int32_t getTwoPassMode();
    // True when the duties word has no bit outside mode (so also without
    // duty).
    bool checkTwoPassMode(int32_t mode) { return (getTwoPassMode() & ~mode) == 0; }

    // 1 when page needs colour, 0 for mono; 1 without a colour table.
    virtual int32_t getTwoPassColorMode(int32_t page);
    // Records whether page was blank; below 1 means the current page.
    virtual void setTwoPassBlankPage(int32_t page);
    // 1 when page was found blank; 0 without a blank table.
    virtual int32_t getTwoPassBlankPage(int32_t page);
    // Pages from first to last that are not blank; an invalid range counts
    // 1 to the last page.
    virtual int32_t getTwoPassEffectivePages(int32_t first, int32_t last);
    // Keeps the page controller's booklet pages after the pass.
    virtual void setTwoPassBookletPaperNum();
    // The page at booklet position n; 1 without a booklet table.
    virtual int32_t getTwoPassBookletPageNum(int32_t n);

    // The controller of the running pass; not owned.
    virtual void setPageController(PageController* controller);
    virtual PageController* getPageController();
    // The photo-correction library's version; 0 without photo correction.
    virtual int32_t getQwdVersion();

    virtual void setColorMode(int32_t flag);
    // Per-page preparation of the pre-scan pass.
    virtual void TwoPassParamInit(int32_t page);
    // Ends the pre-scan pass; the print-mode decision, or
    // kTwoPassNoJudgement when there was nothing to decide.
    virtual int32_t execPostprocess();
    // 1 when page is to be interpreted.
    virtual int32_t checkTwoPassPrint(int32_t page);
    // Non-zero when the current page's scan may stop.
    virtual int32_t getTwoPassBreak();
    virtual void countObjectData(_twoPassDataInfo kind);
    virtual void setOPCount();
    // 1 when both opacities are full.
    virtual int32_t checkOpacity(double strokeOpacity, double fillOpacity);
    virtual void countImageData();
    // The interpreter's colour operators: the state's current fill (stroke)
    // colour, with n the operator's colour operand count.
    virtual void updateFillColor(GfxState* state, int32_t n);
    virtual void updateStrokeColor(GfxState* state, int32_t n);
    // The controller's last answer; 0 without a controller.
    virtual int32_t getCurPageNum();

    // Whether the job has already reported a pattern tiling cut short; the
    // first call answers false, later ones true. Both passes of a job share
    // this object, so the report is made once per job.
    bool tilingCapReported()
    {
        const bool was = tilingCapReported_;
        tilingCapReported_ = true;
        return was;
    }

protected:
    int32_t lastPage() const { return lastPage_; }

private:
    PageController* pageController_ = nullptr;
    int32_t lastPage_ = 0;
    bool tilingCapReported_ = false;
};

}  // namespace filter::job
