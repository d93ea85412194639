#pragma once
// The text tests' document: Helvetica on one page, shown through a graphics state at a chosen size and place; a
// facade that records the glyph calls it receives (the bytes it is handed checked, the masks freed as the library
// frees them), and the device's text over it with its graphics and state cache.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/drvdev/driver_text.h"
#include "filter/interp/gfx.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "glyph_fixture.h"
#include "model_job.h"
#include "no_page_libraries.h"

namespace drvdev_test {

inline const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

class TextDoc {
public:
    // The page shows content (none: the strings are shown through state()).
    explicit TextDoc(const std::string& name, const std::string& content = "")
        : doc_(pdffonts_test::openFontPage(page(content), name))
    {}

    // The document's embedded-font collection and the page's resources, as a device is given them.
    EmbeddedFont* embedded() const { return doc_.embedded.get(); }
    Dict* resources() const { return doc_.resources.isDict() ? doc_.resources.getDict() : nullptr; }

    // Runs the page's content through the interpreter into dev at dpi.
    void display(OutputDev& dev, int dpi) const
    {
        const GfxBox box{0, 0, 612, 792};
        PDFStream contents(doc_.page->doc.pages()[0], "Contents");
        Gfx gfx(&dev, 1, doc_.resources.getDict(), dpi, box, 0, box, 0, &pdffonts_test::env().params);
        gfx.display(&contents, 1);
    }

    // A 600 dpi state showing the font at size with the string's origin at (x, y) points from the page's bottom left.
    std::unique_ptr<GfxState> state(double size, double x, double y, int render = 0) const
    {
        auto s = glyphs_test::stateFor(doc_.font(), size);
        s->setTextMat(1, 0, 0, 1, x, y);
        s->textMoveTo(0, 0);
        s->setRender(render);
        return s;
    }

private:
    static pdf_files::PdfBuilder page(const std::string& content)
    {
        pdf_files::PdfBuilder b = pdffonts_test::fontPage("/F1 5 0 R", content);
        b.object(5, kHelvetica);
        return b;
    }
    glyphs_test::Doc doc_;
};

// Shows s in the state through show (the device's or the text object's drawString).
template <class Show>
void showText(Show&& show, GfxState& state, const char* s)
{
    GString text(s);
    show(&state, &text);
}

// The glyph calls of a library, as short lines.
class GlyphRecordingVora : public filter::renderdev::VORA {
public:
    static constexpr uint64_t kJob = 0x7171;

    static std::unique_ptr<GlyphRecordingVora> make()
    {
        const NoPageLibraries unbound;
        testing::internal::CaptureStderr();
        filter::renderdev::VoraInfoParam info;
        auto facade = std::unique_ptr<GlyphRecordingVora>(new GlyphRecordingVora(&info));
        testing::internal::GetCapturedStderr();
        return facade;
    }
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

    // The result the calls of that name answer; 0 for all others.
    std::string failing;
    uint16_t failure = 0;
    // Every buffer handed over ended in this many zero bytes.
    bool slackZero = true;
    // Set bits of every glyph stored.
    long storedInk = 0;
    // Quiet: calls are only counted, with nothing allocated.
    bool quiet = false;
    long quietCalls = 0;

    uint16_t VORA_SetImageCacheInfo(uint16_t n, uint64_t job) override { return add(job, "SetImageCacheInfo", {n}); }
    uint16_t VORA_SetImageCache(uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no,
                                uint64_t job) override
    {
        checkSlack(src, size);
        for (uint16_t i = 0; i < size; ++i) {
            storedInk += __builtin_popcount(src[i]);
        }
        return add(job, "SetImageCache", {type, w, h, size, no});
    }
    uint16_t VORA_PutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t job) override
    {
        if (quiet) {
            ++quietCalls;
            return 0;
        }
        return add(job, "PutImageCache", {x, y, no});
    }
    uint16_t VORA_PutImageMask(vora::VORAImage* image, int32_t x, int32_t y, uint16_t mode, uint64_t job) override
    {
        checkSlack(image->baseAddr, static_cast<size_t>(image->rowBytes) * static_cast<size_t>(image->height));
        const uint16_t result =
            add(job, "PutImageMask", {image->width, image->height, image->rowBytes, image->depth, x, y, mode});
        if (result == 0) {
            std::free(image->baseAddr);
        }
        return result;
    }

private:
    explicit GlyphRecordingVora(const filter::renderdev::VoraInfoParam* info) : VORA(0, 0, 0, info, {}) {}
    void checkSlack(const uint8_t* data, size_t bytes)
    {
        for (size_t i = 0; i < filter::drvdev::kGlyphBufferSlack; ++i) {
            slackZero = slackZero && data[bytes + i] == 0;
        }
    }
    uint16_t add(uint64_t job, const std::string& name, const std::vector<int64_t>& values)
    {
        if (quiet) {
            ++quietCalls;
            return 0;
        }
        EXPECT_EQ(job, kJob) << name;
        std::string line = name + "(";
        for (size_t i = 0; i < values.size(); ++i) {
            line += (i == 0 ? "" : ",") + std::to_string(values[i]);
        }
        lines_.push_back(line + ")");
        return name == failing ? failure : 0;
    }
    std::vector<std::string> lines_;
};

// The lines whose call is name.
inline std::vector<std::string> callsOf(const std::vector<std::string>& lines, const std::string& name)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind(name + "(", 0) == 0) {
            out.push_back(l);
        }
    }
    return out;
}

using Lines = std::vector<std::string>;
using filter::drvdev::DriverTextOutput;

// The state cache, with a log of the opacity calls the text makes.
class OpacityLoggingCache : public filter::renderdev::IMMDCStatus {
public:
    using IMMDCStatus::IMMDCStatus;
    void Opacity(double alpha, long kind) override
    {
        log.push_back("Opacity " + std::to_string(alpha).substr(0, 4) + " " + std::to_string(kind));
        IMMDCStatus::Opacity(alpha, kind);
    }
    void ResetOpacity() override
    {
        log.emplace_back("ResetOpacity");
        IMMDCStatus::ResetOpacity();
    }
    Lines log;
};

class TextTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The document's root, with its font set-up, comes before the job.
        doc();
        job_ = renderdev_test::makeModelJob();
        writer_ = std::make_unique<filter::pagelang::testing::MemoryWriter>(job_.get());
        facade_ = GlyphRecordingVora::make();
        cache_ =
            std::make_unique<OpacityLoggingCache>(writer_.get(), *job_, facade_.get(), GlyphRecordingVora::kJob, 0);
        graphics_ = std::make_unique<filter::drvdev::DriverGraphics>(*facade_, *writer_, *job_);
        graphics_->bindJob(GlyphRecordingVora::kJob, cache_.get());
        graphics_->pageHeight = 792 * 600 / 72;
        glyphCache_ = std::make_unique<FontCache>(filter::drvdev::kGlyphCellLimit, filter::drvdev::kGlyphCellLimit,
                                                  filter::drvdev::kGlyphCountLimit, filter::drvdev::kGlyphByteLimit);
        glyphCache_->Enable();
        text_ = std::make_unique<DriverTextOutput>(
            *facade_, *graphics_, *job_, glyphCache_, doc().embedded(),
            [this](uint8_t* data, int16_t w, int16_t h, int16_t rowBytes, int32_t x, int32_t y, int16_t mode) {
                vora::VORAImage image{data, w, h, rowBytes, 1};
                return facade_->VORA_PutImageMask(&image, x, y, static_cast<uint16_t>(mode), GlyphRecordingVora::kJob);
            });
        text_->setPageNumber(1);
    }
    void TearDown() override
    {
        text_.reset();
        graphics_.reset();
        filter::job::test::setFakeModels({});
    }

    // The glyph calls of showing s at size, (x, y) points.
    Lines show(const char* s, double size = 12, double x = 72, double y = 700, int render = 0)
    {
        auto state = doc().state(size, x, y, render);
        facade_->take();
        showText([this](GfxState* st, GString* str) { text_->drawString(st, str); }, *state, s);
        Lines out;
        for (const std::string& l : facade_->take()) {
            if (l.find("Image") != std::string::npos) {
                out.push_back(l);
            }
        }
        return out;
    }
    static const TextDoc& doc()
    {
        static const TextDoc d("drvdev-text.pdf");
        return d;
    }
    // The identifier and position fields of a line.
    static std::vector<long> fields(const std::string& line)
    {
        std::vector<long> v;
        const char* p = line.c_str() + line.find('(') + 1;
        while (*p != '\0' && *p != ')') {
            char* end = nullptr;
            v.push_back(std::strtol(p, &end, 10));
            p = *end == ',' ? end + 1 : end;
        }
        return v;
    }

    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::pagelang::testing::MemoryWriter> writer_;
    std::unique_ptr<GlyphRecordingVora> facade_;
    std::unique_ptr<OpacityLoggingCache> cache_;
    std::unique_ptr<filter::drvdev::DriverGraphics> graphics_;
    std::unique_ptr<FontCache> glyphCache_;
    std::unique_ptr<DriverTextOutput> text_;
};

}  // namespace drvdev_test
