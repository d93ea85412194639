#pragma once
// A colour p-code job over the library's turns, its behaviour table and the
// stand-in encoders, its stream captured, with pages opened, drawn and
// closed through the shared entry points, for the page device, preparation
// and screen tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcode_standin/encoders.h"
#include "render/core/device.h"
#include "render/entries/geometry_entries.h"
#include "render/entries/handle.h"
#include "render/entries/job_entries.h"
#include "render/pcode/page_device.h"
#include "render/pcode/stream_behaviour.h"
#include "render/pcode/turn_services.h"
#include "test_support/pcode_capture.h"

namespace render::pcode::testing {

class StreamPage {
public:
    // A page of width x height pixels in bands of bandHeight rows.
    StreamPage(int32_t width, int32_t height, int32_t bandHeight, uint32_t flags = 0,
               const PcodeEncoders& encoders = pcode_standin::encoders())
        : form_(streamForm(&encoders))
    {
        info_.ImgDataOut = test_support::PcodeCapture::callback;
        info_.lParam = capture.user();
        info_.capabilities = flags;
        info_.dpi = 600;
        pageInfo_ = vora::PageInfo{width - 1, height - 1, bandHeight};
        job = jobInit(&info_, &pageInfo_, &turnServices(), &streamBehaviour(), form_);
        EXPECT_NE(job, nullptr);
        handle = reinterpret_cast<uintptr_t>(job);
    }
    ~StreamPage()
    {
        if (job != nullptr) {
            entries::VORAEnd(handle);
        }
    }
    StreamPage(const StreamPage&) = delete;
    StreamPage& operator=(const StreamPage&) = delete;

    // Opens a page under the unit matrix with black as the colour.
    void open(uint16_t mode)
    {
        mode_ = mode & kPageModeMask;
        ASSERT_EQ(entries::VORANewPage(static_cast<vora::VORAPageMode>(mode), handle), kOK);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        ASSERT_EQ(entries::VORASetMatrix(&unit, handle), kOK);
        vora::VORAColor black{0, 0, 0, 0};
        ASSERT_EQ(entries::VORASetColor(&black, 0, handle), kOK);
    }
    // Fills the rectangle; its result.
    uint16_t fill(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        const uint16_t path = entries::VORARectPath(x, y, w, h, handle);
        return path != kOK ? path : entries::VORAFill(1, handle);
    }
    // The library's page close.
    void close()
    {
        entries::closePageGeometry(job);
        ASSERT_EQ(jobClosePage(job), kOK);
    }
    device* dev() const { return job->page->dev; }
    gstate* state() const { return job->page->state; }

    // The checker's listing of the stream so far; every block must check.
    std::string dump(bool data = false) const
    {
        std::vector<std::string> args{"--mode", std::to_string(mode_)};
        if (data) {
            args.emplace_back("--data");
        }
        const test_support::CommandResult r = capture.dump(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return r.out;
    }

    test_support::PcodeCapture capture;
    gglobal* job = nullptr;
    uint64_t handle = 0;

private:
    JobForm form_;
    vora::JobInfo info_{};
    vora::PageInfo pageInfo_{};
    int32_t mode_ = 0;
};

}  // namespace render::pcode::testing
