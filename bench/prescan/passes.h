#pragma once
// The interpreter's two passes as a job runs them, for the pre-scan
// benchmark and the run program: an offline colour job with colour
// discrimination as the only duty, the output pass into the counting
// device of tests/support and the pre-scan pass through its own device.

#include <cstdint>
#include <memory>

#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/prescan/two_pass.h"
#include "filter/prescan/two_pass_output_dev.h"
#include "test_support/recording_output_dev.h"

namespace prescan_bench {

constexpr int32_t kResolution = 600;

// The job object every pass reads; it is the global one while it lives.
struct Job {
    std::unique_ptr<filter::job::GlobalVPParams> params = filter::job::testing::makeOfflineJob();

    explicit Job(int32_t pages)
    {
        params->setTotalPages(pages);
        globalVPParams = params.get();
    }
    ~Job() { globalVPParams = nullptr; }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Colour printing with automatic colour discrimination as the only duty.
    filter::prescan::TwoPassSettings colourOnly() const
    {
        filter::prescan::TwoPassSettings s = filter::prescan::TwoPassSettings::fromJob(*params);
        s.color = 1;
        s.printMode = 2;
        s.autoDiscrim = 1;
        s.supportLevel = 0x1004;
        return s;
    }
};

// The colour-only pre-scan over pages 1 to pages, then its post-processing.
inline void prescanPass(PDFReference& doc, filter::prescan::TwoPass& twoPass, Job& job, int32_t pages)
{
    {
        filter::prescan::TwoPassOutputDev scan(&twoPass, job.params.get());
        doc.ProcessingPages(&scan, 1, pages, kResolution, 0);
    }
    twoPass.execPostprocess();
}

// The output pass into a device that only counts its calls; twoPass is the
// pre-scan's answers, or none for a job without a pre-scan. Returns the
// device calls.
inline uint64_t outputPass(PDFReference& doc, filter::job::TwoPass* twoPass, int32_t pages)
{
    test_support::RecordingOutputDev out(twoPass, test_support::RecordingOutputDev::Mode::Count);
    doc.ProcessingPages(&out, 1, pages, kResolution, 0);
    return out.calls();
}

}  // namespace prescan_bench
