/*
 * Lets tests drive the real graphics object and then compare, as text, the calls it makes on the
 * rendering library. build() wires a job, a writer, the recording facade, a status cache and the
 * graphics together under one job handle. Drawing through graphics_ lands in the facade's
 * overrides, which pass their arguments to add(), and calls() drains what has gathered there.
 * Nothing is usable before build() has run, since the owning pointers start out null.
 */
#pragma once
// The rendering-library device's graphics over a facade that records the path, clip and setting calls it receives
// as short lines (points read through the pointers), an in-memory writer and a job on a made-up model.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/drvdev/driver_graphics.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "model_job.h"

namespace drvdev_test {

using Lines = std::vector<std::string>;
// Given to both the cache and the graphics in build(); add() expects this same handle on each
// recorded call.
inline constexpr uint64_t kJob = 0x5151;
inline constexpr double kPage = 1000;

// A facade call without an override here leaves no line in the record.
class PathRecordingVora : public filter::renderdev::VORA {
public:
    // No library is loaded: the binding's error lines are swallowed.
    static std::unique_ptr<PathRecordingVora> make()
    {
        // GoogleTest allows one stderr capture at a time, so make(), and with it build(), must not
        // run while a test is capturing stderr itself.
        testing::internal::CaptureStderr();
        filter::renderdev::VoraInfoParam info;
        // The constructor is private, so std::make_unique could not reach it.
        auto facade = std::unique_ptr<PathRecordingVora>(new PathRecordingVora(&info));
        testing::internal::GetCapturedStderr();
        return facade;
    }
    // Empties the record as it returns it, so each call yields only the lines added since the
    // previous one.
    Lines take() { return std::exchange(lines_, {}); }

    // The result the next calls of that name answer; 0 for all others.
    std::string failing;
    // The name must match the recorded one exactly, such as "Gray" for VORA_SetColor. The failing
    // call is still recorded, and the result stays in force until a test changes it.
    uint16_t failure = 0;

    uint16_t VORA_NewPath(uint64_t job) override { return add(job, "NewPath"); }
    uint16_t VORA_MoveTo(int32_t x, int32_t y, uint64_t job) override { return add(job, "MoveTo", {x, y}); }
    uint16_t VORA_LinesTo(vora::VORAPoint* p, uint32_t n, uint64_t job) override
    {
        // Coordinates are copied out during the call, so the record does not depend on the
        // caller's buffer afterwards. With n of 0 the line is a bare "LinesTo".
        std::vector<int64_t> v;
        for (uint32_t i = 0; i < n; ++i) {
            v.push_back(p[i].x);
            v.push_back(p[i].y);
        }
        return add(job, "LinesTo", v);
    }
    uint16_t VORA_Bezier3To(vora::VORAPoint* p, uint64_t job) override
    {
        return add(job, "Bezier3To", {p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y});
    }
    uint16_t VORA_ClosePath(uint64_t job) override { return add(job, "ClosePath"); }
    uint16_t VORA_RectPath(int32_t x, int32_t y, int32_t w, int32_t h, uint64_t job) override
    {
        return add(job, "RectPath", {x, y, w, h});
    }
    uint16_t VORA_Clip(uint16_t rule, uint16_t combine, uint64_t job) override
    {
        return add(job, "Clip", {rule, combine});
    }
    uint16_t VORA_PushClip(uint64_t job) override { return add(job, "PushClip"); }
    uint16_t VORA_PopClip(uint64_t job) override { return add(job, "PopClip"); }
    uint16_t VORA_Fill(uint16_t rule, uint64_t job) override { return add(job, "Fill", {rule}); }
    uint16_t VORA_Stroke(uint64_t job) override { return add(job, "Stroke"); }
    uint16_t VORA_SetMatrix(vora::VORAMatrix* m, uint64_t job) override
    {
        return add(job, "SetMatrix", {m->a, m->b, m->c, m->d, m->tx, m->ty});
    }
    uint16_t VORA_SetColorCorrection(vora::VORAPoint* p, uint64_t job) override
    {
        return add(job, "SetColorCorrection", {p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y});
    }
    uint16_t VORA_SetLogicalFunc(uint16_t rop, uint64_t job) override { return add(job, "LogicalFunc", {rop}); }
    uint16_t VORA_ColorAttribute(int16_t a, int16_t b, int16_t c, uint64_t job) override
    {
        return add(job, "ColorAttribute", {a, b, c});
    }
    uint16_t VORA_ColorAttributeEx(int16_t a, int16_t b, int16_t c, int16_t d, uint64_t job) override
    {
        return add(job, "ColorAttributeEx", {a, b, c, d});
    }
    uint16_t VORA_SetColor(uint8_t gray, uint16_t position, uint64_t job) override
    {
        return add(job, "Gray", {gray, position});
    }
    uint16_t VORA_SetConstAlphaBlend(int32_t value, uint64_t job) override { return add(job, "ConstAlpha", {value}); }
    // The image is ignored, so a test sees only the background value.
    uint16_t VORA_SetScreen(vora::VORAImage*, uint8_t background, uint64_t job) override
    {
        return add(job, "Screen", {background});
    }

private:
    explicit PathRecordingVora(const filter::renderdev::VoraInfoParam* info) : VORA(0, 0, 0, info, {}) {}
    // Builds one line per call: "RectPath" with 10, 20, 30, 40 becomes "RectPath(10,20,30,40)",
    // and no values means no parentheses. A wrong handle fails the test without stopping it, so
    // the line is still added.
    uint16_t add(uint64_t job, const std::string& name, const std::vector<int64_t>& values = {})
    {
        EXPECT_EQ(job, kJob) << name;
        std::string line = name;
        if (!values.empty()) {
            line += "(";
            for (size_t i = 0; i < values.size(); ++i) {
                line += (i == 0 ? "" : ",") + std::to_string(values[i]);
            }
            line += ")";
        }
        lines_.push_back(line);
        return name == failing ? failure : 0;
    }
    std::vector<std::string> lines_;
};

class GraphicsTest : public testing::Test {
protected:
    // The fake models are set through a free function rather than held by the fixture, so they are
    // cleared to keep them from reaching the next test.
    void TearDown() override { filter::job::test::setFakeModels({}); }

    void build(const renderdev_test::ModelEdit& edit = nullptr)
    {
        // On a repeated build() the graphics go first, then the cache, because they were handed
        // pointers or references to the objects replaced below.
        graphics_.reset();
        cache_.reset();
        job_ = renderdev_test::makeModelJob(edit);
        writer_ = std::make_unique<filter::pagelang::testing::MemoryWriter>(job_.get());
        facade_ = PathRecordingVora::make();
        cache_ = std::make_unique<filter::renderdev::IMMDCStatus>(writer_.get(), *job_, facade_.get(), kJob, 0);
        graphics_ = std::make_unique<filter::drvdev::DriverGraphics>(*facade_, *writer_, *job_);
        graphics_->bindJob(kJob, cache_.get());
        // Must equal the offset in the matrix below for the two flips to cancel: y = 200 becomes
        // 1000 - 200 = 800, then 1000 - 800 = 200.
        graphics_->pageHeight = kPage;
        // User space maps to dots with y flipped once more by the device, so that the calls carry user coordinates.
        state_.setCTM(1, 0, 0, -1, 0, kPage);
        // state_ outlives a rebuild, so a path left from earlier drawing is dropped here.
        state_.clearPath();
    }
    // The record is reached through job_, so fetch it again after another build().
    _VP4Param& user() { return job_->userParams().record(); }
    Lines calls() { return facade_->take(); }
    GfxPath* path() { return state_.getPath(); }

    // Members are destroyed in reverse order, so graphics_ and cache_ go before the facade, writer
    // and job they were given; keep this order.
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::pagelang::testing::MemoryWriter> writer_;
    std::unique_ptr<PathRecordingVora> facade_;
    std::unique_ptr<filter::renderdev::IMMDCStatus> cache_;
    std::unique_ptr<filter::drvdev::DriverGraphics> graphics_;
    GfxState state_{72, 72, 0, 0, kPage, kPage, 0, 1};
};

// Appends a closed subpath, with close() supplying the last edge. For 10, 20, 30, 40 the corners
// are (10,20), (40,20), (40,60), (10,60).
inline void rect(GfxPath* p, double x, double y, double w, double h)
{
    p->moveTo(x, y);
    p->lineTo(x + w, y);
    p->lineTo(x + w, y + h);
    p->lineTo(x, y + h);
    p->close();
}

}  // namespace drvdev_test
