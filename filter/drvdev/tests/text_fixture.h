#pragma once
// The text tests' document: Helvetica on one page, shown through a graphics state at a chosen size and place, and a
// facade that records the glyph calls it receives (the bytes it is handed checked, the masks freed as the library
// frees them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/drvdev/driver_text.h"
#include "filter/renderdev/vora.h"
#include "glyph_fixture.h"

namespace drvdev_test {

inline const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

class TextDoc {
public:
    explicit TextDoc(const std::string& name) : doc_(pdffonts_test::openFontPage(page(), name)) {}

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
    static pdf_files::PdfBuilder page()
    {
        pdf_files::PdfBuilder b = pdffonts_test::fontPage("/F1 5 0 R");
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

    uint16_t VORA_SetImageCacheInfo(uint16_t n, uint64_t job) override { return add(job, "SetImageCacheInfo", {n}); }
    uint16_t VORA_SetImageCache(uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no,
                                uint64_t job) override
    {
        checkSlack(src, size);
        return add(job, "SetImageCache", {type, w, h, size, no});
    }
    uint16_t VORA_PutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t job) override
    {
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

}  // namespace drvdev_test
