#pragma once
// The pre-scan controller: duties chosen from the job, per-page colour,
// blank and booklet tables, the colour decision and the post-processing
// that settles the print mode and the colour of shared sheets.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter/prescan/qwd_parameter.h"
#include "filter/prescan/qwd_records.h"

#include "filter/job/two_pass.h"

class GfxImageColorMap;
class PDFStream;

namespace filter::job {
class GlobalVPParams;
}

namespace filter::prescan {

// What the pre-scan reads from the job when it is built.
struct TwoPassSettings {
    int32_t color = 0;      // colour printing chosen
    int32_t printMode = 0;  // current print mode
    int32_t drawingMode = 0;
    int32_t monoPrintMode = 0;
    int32_t hostbase = 0;    // host-based model (not in print mode 3 of a KLX/Page S04 model)
    int32_t colorModel = 0;  // the model prints colour
    int32_t nup = 1;
    int32_t bothSides = 0;
    int32_t supportLevel = 0;  // the model's pre-scan support level
    int32_t autoDiscrim = 0;
    int32_t stampMark = 0;
    int32_t trustMark = 0;
    int32_t trustMarkSupportMode = 0;
    int32_t colorCorrectionType = 0;
    int32_t skipBlank = 0;       // the job asks to skip blank pages
    int32_t modelSkipBlank = 0;  // the model can skip blank pages
    int32_t webSmoothing = 0;
    int32_t qwdVersion = 0;  // the photo library version of the model
    int32_t bookletSupport = 0;
    int32_t booklet = 0;
    int32_t duplexUnit = 0;
    int32_t totalPages = 0;
    // Photo-correction settings of the job.
    int32_t toneOn = 0;
    int32_t tone = 0;
    int32_t effectOn = 0;
    int32_t effect = 0;
    int32_t effectLevel = 0;
    int32_t digitalCamera = 0;
    std::string qwdLibrary;  // the photo library's location
    std::string qwdTexture;  // its texture resources

    static TwoPassSettings fromJob(filter::job::GlobalVPParams& job);
};

class TwoPass : public filter::job::TwoPass {
public:
    // Without a job there is no duty. job (not owned) receives the print
    // mode and object-drawing mode decided after the pass.
    TwoPass(int32_t firstPage, int32_t lastPage, const TwoPassSettings& settings,
            filter::job::GlobalVPParams* job = nullptr);
    ~TwoPass() override;

    int32_t getTwoPassStatus() override;
    int32_t getTwoPassProc() override { return proc_; }
    int32_t getTwoPassMode() override { return mode_; }
    int32_t getTwoPassColorMode(int32_t page) override;
    void setTwoPassBlankPage(int32_t page) override;
    int32_t getTwoPassBlankPage(int32_t page) override;
    void setTwoPassBookletPaperNum() override;
    int32_t getTwoPassBookletPageNum(int32_t n) override;
    int32_t getQwdVersion() override { return qwdVersion_; }
    void setColorMode(int32_t flag) override;
    void TwoPassParamInit(int32_t page) override;
    int32_t execPostprocess() override;
    int32_t checkTwoPassPrint(int32_t page) override;
    int32_t getTwoPassBreak() override { return break_; }
    void countObjectData(filter::job::_twoPassDataInfo kind) override;
    void setOPCount() override;
    void countImageData() override;
    void updateFillColor(GfxState* state, int32_t n) override;
    void updateStrokeColor(GfxState* state, int32_t n) override;

    // Writes page's colour entry; 0 means the current page, a page outside
    // the table is never written.
    void setTwoPassColorMode(int32_t page, int32_t flag);
    void IncreaseQWDImageCount() { countImageData(); }
    // The job-wide count of one object kind.
    int32_t objectCount(filter::job::_twoPassDataInfo kind) const;
    // The marking operations of the current page.
    int32_t pageOperations() const { return opCount_; }

    // Colour judgement of up to four byte values; kTwoPassNoJudgement
    // when there is none to make.
    int32_t checkColorMonoMode(const double* values, int32_t n);

    // Photo correction: a new group for the current page (kMemFullErr when
    // it cannot be had), a unit for the current group, and whether an
    // image of the interpreter's kind qualifies.
    int32_t addQwdParameter();
    // The unit as kept, or none when there is no group.
    ImageInformation* addImgInfoSUnit(std::unique_ptr<ImageInformation> unit);
    int32_t isQWDDataCheck(int32_t width, int32_t height, GfxImageColorMap* colorMap, GfxState* state, PDFStream* str,
                           int* maskColors, int32_t kind);
    int32_t getSMaskFlag() const { return smaskFlag_; }
    QWDParameter* getCurrentQwdParam() { return currentGroup_; }
    const std::vector<std::unique_ptr<QWDParameter>>& groups() const { return groups_; }
    const QwdSettings& qwdSettings() const { return qwd_; }

    // Sampling through the photo library: the job handle and support
    // answers, each group's units summed and their statistics computed.
    int32_t goQWDSamplingInit();
    int32_t goQWDSamplingOneImages();
    int32_t goQWDSamplingAllImages();
    // Ends the pass's sampling (the pre-scan device's end); a failure
    // leaves the job's photos uncorrected with one warning.
    void endSampling();
    tagCPhotoJob* getHJob() const { return job_handle_; }
    // Output pass: the next image's unit and its photo object (-1 without
    // duty or group, -2 for an image not recorded, else the library's
    // code); then one band converted. A failure leaves the image as it is.
    int32_t goPreQWDConvertImage(long width, long height, unsigned long* scale);
    int32_t goQWDConvertImage(long kind, long srcWidth, long srcHeight, long dstWidth, long dstHeight, char* src,
                              char* dst);
    // Walks every group and unit; writes nothing.
    void debugQWDParamList() const;
    // The last unit recorded is sampled at once for library version 1.
    int32_t sampleUnit(ImageInformation* unit);

protected:
    // Opens the photo library for the version; 0 when it is usable.
    virtual int32_t openPhotoLibrary(int32_t version);
    // Chooses duties and the pass state; derived tests call it again after
    // replacing the library.
    void choosePhotoDuty();

private:
    void updateColor(GfxState* state, int32_t n, bool stroke);
    void checkTwoPassBreak(int32_t page);
    int32_t checkPrintingMode();
    void setColorModeTbl();
    void settleColorGroup(const std::vector<int32_t>& pages);
    bool inTable(const std::vector<int32_t>& table, int32_t page) const;
    int32_t layoutEnd(int32_t page) const;

    TwoPassSettings s_;
    filter::job::GlobalVPParams* job_ = nullptr;
    int32_t lastPage_ = 0;
    int32_t mode_ = 0;
    int32_t proc_ = filter::job::kTwoPassNoScan;
    int32_t break_ = 0;
    int32_t opCount_ = 0;
    int32_t status_ = 0;
    int32_t qwdVersion_ = 0;
    int32_t sheetTotal_ = 0;
    int32_t sheetFirst_ = 0;
    int32_t sheetLast_ = 0;
    std::vector<int32_t> colorTbl_;
    std::vector<int32_t> blankTbl_;
    std::vector<int32_t> rangeTbl_;
    std::vector<int32_t> bookletTbl_;
    int32_t counts_[7] = {};
    bool tablesOk_ = false;
    bool photoWanted_ = false;
    QwdSettings qwd_;
    int32_t smaskFlag_ = 0;
    bool maskJudged_ = false;  // a soft mask was judged since the last masked image
    int32_t imageNumber_ = 0;
    bool libraryOpen_ = false;
    bool libraryAsked_ = false;
    bool photoFailed_ = false;
    tagCPhotoJob* job_handle_ = nullptr;
    int32_t enhancement_ = 0;
    ImageInformation* currentUnit_ = nullptr;
    tagCPhotoMan* photo_ = nullptr;
    uint32_t scale_ = 1;
    int32_t resolutionConversion_ = 0;

    void photoFailure();
    int32_t sumGroup(QWDParameter& group);
    int32_t calcGroup(QWDParameter& group);
    std::vector<std::unique_ptr<QWDParameter>> groups_;
    QWDParameter* currentGroup_ = nullptr;
};

}  // namespace filter::prescan
