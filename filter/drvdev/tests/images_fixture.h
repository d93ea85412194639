/*
 * Sets up the chain that image drawing needs, from a job and its writer through the state cache
 * and graphics to the image device, with a recording facade in the library's place. A test calls
 * build(), sets a matrix on state_ and draws; what the device sends ends up in the facade as text
 * lines and copied bytes. The test then reads the lines with calls() and the bytes from lastData.
 * The device objects are null until build() has run, so drawing must come after it, and a later
 * build() replaces them and clears the facade.
 */
#pragma once
// The rendering-library device's images over a facade that records image records, tables and clips as short lines
// and frees what it is handed as the library does, on a made-up 600 dpi model with a memory writer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_images.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "image_fixture.h"
#include "model_job.h"
#include "no_page_libraries.h"

namespace drvdev_test {

using Lines = std::vector<std::string>;
using filter::drvdev::ImageSender;
using filter::drvdev::LibraryBuffer;
// build() gives this number to the state cache and the graphics, and add() expects it back on
// every recorded call, so a call made for another job fails the test.
inline constexpr uint64_t kImageJob = 0x7171;
// Page height in dots, against which y is turned over: an image 100 dots high placed at y 20 is
// recorded at 1000 - 20 - 100 = 880.
inline constexpr double kImagePage = 1000;

// Two values 1 and 1 under the name Clip give "Clip(1,1)", which tests compare as text. The 64-bit
// values hold both signed and unsigned 32-bit arguments without a change of sign.
inline std::string joined(const std::string& name, const std::vector<int64_t>& values)
{
    std::string line = name + "(";
    for (size_t i = 0; i < values.size(); ++i) {
        line += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return line + ")";
}

class ImageRecordingVora : public filter::renderdev::VORA {
public:
    // Whatever the constructor prints is captured and dropped. GoogleTest allows one stderr
    // capture at a time, so the first build() of a test must not run inside a capture of the
    // test's own.
    static std::unique_ptr<ImageRecordingVora> make()
    {
        const NoPageLibraries unbound;
        testing::internal::CaptureStderr();
        filter::renderdev::VoraInfoParam info;
        auto facade = std::unique_ptr<ImageRecordingVora>(new ImageRecordingVora(&info));
        testing::internal::GetCapturedStderr();
        return facade;
    }
    // Leaves the list empty, so each call returns only what was recorded since the one before.
    Lines take() { return std::exchange(lines_, {}); }
    // As the library is between jobs: nothing recorded, kept or refused.
    void clear()
    {
        lines_.clear();
        lastData.clear();
        refusal = 0;
    }
    // The bytes of the last image or mask handed over.
    std::vector<uint8_t> lastData;
    // When set, image and mask calls answer it without taking the data, as
    // the library refuses a record in its argument checks.
    uint16_t refusal = 0;

    uint16_t VORA_PutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job) override
    {
        // The refusal comes before keep(), so the buffer is neither read nor freed here and stays
        // the caller's to free.
        if (refusal != 0) {
            return refusal;
        }
        keep(image->baseAddr, image->rowBytes, image->height);
        return add(job, joined("PutImage", {image->width, image->height, image->rowBytes, image->depth, x, y, dw, dh}));
    }
    uint16_t VORA_PutImageMask(vora::VORAImage* image, int32_t x, int32_t y, uint16_t mode, uint64_t job) override
    {
        if (refusal != 0) {
            return refusal;
        }
        keep(image->baseAddr, image->rowBytes, image->height);
        return add(job,
                   joined("PutImageMask", {image->width, image->height, image->rowBytes, image->depth, x, y, mode}));
    }
    // The older libraries' forms.
    uint16_t VORA_PutImage(vora::DSMImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job) override
    {
        if (refusal != 0) {
            return refusal;
        }
        keep(image->baseAddr, image->rowBytes, image->height);
        return add(job,
                   joined("DSMPutImage", {image->width, image->height, image->rowBytes, image->depth, x, y, dw, dh}));
    }
    uint16_t VORA_PutImageMask(vora::DSMImage* image, int32_t x, int32_t y, uint16_t mode, uint64_t job) override
    {
        if (refusal != 0) {
            return refusal;
        }
        keep(image->baseAddr, image->rowBytes, image->height);
        return add(job,
                   joined("DSMPutImageMask", {image->width, image->height, image->rowBytes, image->depth, x, y, mode}));
    }
    // Only the red and pad bytes of the first two entries are noted, which is enough to tell
    // tables apart in the tests. The table must hold at least two entries and the key pointer must
    // be valid.
    uint16_t VORA_SetImageTable(int16_t n, vora::VORAColor* t, uint32_t* key, uint64_t job) override
    {
        return add(job, joined("ImageTable", {n, t[0].red, t[0].pad, t[1].red, t[1].pad, int64_t(*key)}));
    }
    uint16_t VORA_SetAlphaBlendTable(vora::VORAColorMask* m, uint8_t alpha, uint16_t position, uint64_t job) override
    {
        // A null table has no ranges to read, so it gets a name of its own; with alpha 0 and
        // position 1 the line is "AlphaTable(null)(0,1)".
        if (m == nullptr) {
            return add(job, joined("AlphaTable(null)", {alpha, position}));
        }
        return add(job, joined("AlphaTable",
                               {m[0].low, m[0].high, m[1].low, m[1].high, m[2].low, m[2].high, alpha, position}));
    }
    uint16_t VORA_PushClip(uint64_t job) override { return add(job, "PushClip"); }
    uint16_t VORA_PopClip(uint64_t job) override { return add(job, "PopClip"); }
    uint16_t VORA_NewPath(uint64_t job) override { return add(job, "NewPath"); }
    uint16_t VORA_MoveTo(int32_t x, int32_t y, uint64_t job) override { return add(job, joined("MoveTo", {x, y})); }
    uint16_t VORA_LinesTo(vora::VORAPoint* p, uint32_t n, uint64_t job) override
    {
        // Only the first point is written to the line, so a call with more points has to fail here
        // or the rest would go unnoticed.
        EXPECT_EQ(n, 1u);
        return add(job, joined("LinesTo", {p[0].x, p[0].y}));
    }
    uint16_t VORA_ClosePath(uint64_t job) override { return add(job, "ClosePath"); }
    uint16_t VORA_Clip(uint16_t rule, uint16_t combine, uint64_t job) override
    {
        return add(job, joined("Clip", {rule, combine}));
    }
    uint16_t VORA_SetConstAlphaBlend(int32_t value, uint64_t job) override
    {
        return add(job, joined("ConstAlpha", {value}));
    }
    uint16_t VORA_AlphaBlend(uint8_t on, uint64_t job) override { return add(job, joined("AlphaBlend", {on})); }

private:
    explicit ImageRecordingVora(const filter::renderdev::VoraInfoParam* info) : VORA(0, 0, 0, info, {}) {}
    // The library's side of the hand-over: it frees with free(), which ASan matches against the device's malloc.
    void keep(uint8_t* data, int32_t rowBytes, int32_t height)
    {
        // Reads the full rowBytes x height bytes, so under ASan a buffer shorter than its record
        // claims is caught here. The copy must come before the free, as tests look at it later.
        lastData.assign(data, data + size_t(rowBytes) * size_t(height));
        std::free(data);
    }
    uint16_t add(uint64_t job, const std::string& line)
    {
        EXPECT_EQ(job, kImageJob) << line;
        lines_.push_back(line);
        return 0;
    }
    Lines lines_;
};

// The memory comes from the device's own allocator because its owner changes: the facade frees it
// with free() after taking a record, and the LibraryBuffer releases it otherwise.
inline filter::drvdev::LibraryBuffer filled(size_t bytes, uint8_t value)
{
    filter::drvdev::LibraryBuffer buffer = filter::drvdev::allocLibraryBuffer(bytes);
    std::memset(buffer.get(), value, bytes);
    return buffer;
}

class ImagesTest : public testing::Test {
protected:
    // Fake models are set outside the fixture object, so they are emptied here to keep one test's
    // models from reaching the next.
    void TearDown() override { filter::job::test::setFakeModels({}); }

    // job: a job of the test's own; null makes one on the made-up model, edited so.
    void build(bool colourPage, bool alphaBlend = false, int correction = 1,
               const renderdev_test::ModelEdit& edit = nullptr,
               std::unique_ptr<filter::job::GlobalVPParams> job = nullptr)
    {
        // The old objects go in reverse order of their making, since the images hold references to
        // the graphics and the job, and the cache was given the writer. All must be gone before
        // job_ is replaced below.
        images_.reset();
        graphics_.reset();
        cache_.reset();
        job_ = job ? std::move(job) : renderdev_test::makeModelJob(edit);
        // The page colour is set in the user settings and as the current page's colour, both
        // before the writer, cache and graphics are made from the job.
        job_->userParams().record().printCommon.colorMode = colourPage ? 1 : 0;
        job_->userParams().record().colorCorrection.colorCorrectionType = static_cast<int8_t>(correction);
        job_->setcurPageColor(colourPage ? 1 : 0);
        writer_ = std::make_unique<filter::pagelang::testing::MemoryWriter>(job_.get());
        // One facade a test: making one copies a whole root.
        if (facade_) {
            facade_->clear();
        } else {
            facade_ = ImageRecordingVora::make();
        }
        cache_ = std::make_unique<filter::renderdev::IMMDCStatus>(writer_.get(), *job_, facade_.get(), kImageJob,
                                                                  alphaBlend ? 1 : 0);
        graphics_ = std::make_unique<filter::drvdev::DriverGraphics>(*facade_, *writer_, *job_);
        graphics_->bindJob(kImageJob, cache_.get());
        graphics_->pageHeight = kImagePage;
        graphics_->printableWidth = 900;
        graphics_->printableHeight = 900;
        graphics_->deviceGState().alphaBlend = alphaBlend ? 1 : 0;
        graphics_->deviceGState().pageHeight = kImagePage;
        images_ = std::make_unique<filter::drvdev::DriverImages>(*facade_, *writer_, *job_, *graphics_);
        // Drops lines recorded while the objects were being made, so the first calls() of a test
        // shows only what its own drawing caused.
        facade_->take();
    }
    // Only the lines that name one of the recorded image, table and clip calls.
    Lines calls()
    {
        Lines out;
        for (auto& line : facade_->take()) {
            // These two calls set blending state and are left out to keep the expected lists to
            // image work. The "AlphaTable" lines match neither prefix and stay in.
            if (line.rfind("ConstAlpha", 0) != 0 && line.rfind("AlphaBlend(", 0) != 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    // bytes holds three samples a pixel, and may be shorter than w x h needs when the image should
    // be dropped unread. maskColors, when given, has six values: a low and a high for each
    // component.
    void drawRGB(int w, int h, const std::string& bytes, int* maskColors = nullptr, int kind = 0)
    {
        image_test::BytesStream stream(bytes);
        std::unique_ptr<GfxImageColorMap> map(image_test::rgbMap());
        images_->drawImage(&state_, nullptr, &stream, w, h, map.get(), maskColors, 0, kind);
    }

    // Members are destroyed from the last to the first, so the images go before the graphics,
    // cache, facade, writer and job they were built on. Keep this order when adding one.
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::pagelang::testing::MemoryWriter> writer_;
    std::unique_ptr<ImageRecordingVora> facade_;
    std::unique_ptr<filter::renderdev::IMMDCStatus> cache_;
    std::unique_ptr<filter::drvdev::DriverGraphics> graphics_;
    std::unique_ptr<filter::drvdev::DriverImages> images_;
    // build() does not touch this state, so a matrix or fill colour set earlier in a test is still
    // in force after a second build().
    GfxState state_{72, 72, 0, 0, kImagePage, kImagePage, 0, 1};
};

}  // namespace drvdev_test
