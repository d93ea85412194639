#pragma once
// CMXtoDrvPageOutput: print mode 4 for models whose bitmap mode feeds a
// rendering library. The sheet is drawn and laid out as on the bitmap path
// (same page loop, placement and border); each complete side goes to the
// library as one image, and the library's bands come back to the writer.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "filter/bitmap/cmx_drv_library.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/renderdev/band_output.h"
#include "filter/renderdev/vora.h"

namespace filter::bitmap {

// Loads the library for (colour, host-based, third flag, info).
using CmxFacadeMaker = std::function<std::unique_ptr<filter::renderdev::VORA>(
    uint8_t colour, uint8_t hostBased, uint8_t third, const filter::renderdev::VoraInfoParam& info)>;
CmxFacadeMaker standardCmxFacadeMaker(filter::job::GlobalVPParams& params);

class CMXtoDrvPageOutput : public CMXOutput {
public:
    // A job this road cannot print (a mark the pre-flight refuses,
    // host-based mono without set 04, a rotated host-based job, no writer
    // for the model) writes one "ERROR:" line: isOK() false, failed() true.
    CMXtoDrvPageOutput(const char* outputName, void* writerContext, filter::job::TwoPass* twoPass,
                       filter::job::GlobalVPParams& params, std::unique_ptr<CmxDocument> document,
                       CmxWriterMaker makeWriter = standardCmxWriterMaker(CmxPath::Library),
                       CmxRelayState relayGone = nullptr, CmxFacadeMaker makeFacade = nullptr,
                       CmxSecurityMaker makeSecurity = nullptr);
    ~CMXtoDrvPageOutput() override;

    // The library job while the sheets are printed, else null.
    CmxDrvLibraryJob* libraryJob() const { return job_.get(); }
    int pagesPrinted() const { return mPagesPrinted; }
    // Library jobs opened so far (one more at each reopening per copy).
    int jobsOpened() const { return jobsOpened_; }

private:
    int libraryJobStart() override;
    void libraryJobEnd() override;
    int handOver(filter::job::PageController& pc, int32_t cell) override;

    bool openLibraryJob();
    void startPage(filter::job::PageController& pc, int32_t cell);
    int doPrintPage(filter::job::PageController& pc);
    int endPage(filter::job::PageController& pc);
    bool isBookletFirstPage() const;
    bool refuse(const char* why);
    // True (and the job failed with one "ERROR:" line) when a library
    // result says it ran out of memory.
    bool libraryOutOfMemory(int result);
    void dropPage();

    CmxFacadeMaker makeFacade_;
    std::unique_ptr<filter::renderdev::VORA> mFacade;
    std::unique_ptr<CmxDrvLibraryJob> job_;
    filter::renderdev::HBBandGlobals bandGlobals_;
    std::unique_ptr<filter::renderdev::ScopedBandGlobals> bandScope_;
    int32_t mClipWidth = 0;
    int32_t mClipHeight = 0;
    int16_t mResolution = 0;
    uint8_t mLayerFlag = 0;
    bool mManualDuplex = false;
    bool paperDirection_ = false;
    int jobsOpened_ = 0;
};

}  // namespace filter::bitmap
