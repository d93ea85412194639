#pragma once
// A p-code writer over a capturing callback, a page device as far as the
// band tables read it, and the captured calls as text, for the stream tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/core/device.h"
#include "render/core/pcode_global.h"
#include "render/pcode/stream_behaviour.h"
#include "test_support/pcode_capture.h"

namespace render::pcode::testing {

struct Page {
    int32_t width = 4961;
    int32_t bandHeight = 32;
    int32_t bands = 4;
    uint32_t flags = 0;
    int32_t mode = 0;
    int32_t space = kPageSpaceColour;
};

// One job's writer with an open page.
struct StreamJob {
    test_support::PcodeCapture capture;
    CColorPcodeGlobal global{&streamBehaviour()};
    CTargetType target;
    device dev{};

    explicit StreamJob(const Page& page = Page{})
    {
        EXPECT_EQ(global.InitPcodeGlobal(page.width, page.bands * page.bandHeight, page.bandHeight, page.bands,
                                         test_support::PcodeCapture::callback, capture.user(), page.flags, 0),
                  kOK);
        EXPECT_EQ(global.InitBandTbl(page.bands), kOK);
        global.InitWriteCache();
        global.VORAPcodeSelectSpace(page.space);
        dev.pcodeGlobal = &global;
        dev.pageMode = page.mode;
        dev.pageSpace = page.space;
        dev.flags = page.flags;
        dev.pageWidth = page.width;
        dev.pageHeight = page.bands * page.bandHeight;
        dev.bandHeight = page.bandHeight;
        dev.bandCount = page.bands;
        dev.targetType = &target;
    }

    CColorBandTbl* table(uint16_t band) { return global.GetBandTbl(band); }
    // The band's list, made when it has none.
    CPcodeManager* list(uint16_t band)
    {
        EXPECT_EQ(table(band)->NewPcodeManager(band, &dev), kOK);
        return table(band)->GetPcode();
    }
    Result endBand(uint16_t band, CFontCache* images = nullptr, CPatternControl* patterns = nullptr,
                   CIndexTableControl* palettes = nullptr)
    {
        const Result result =
            global.VORAPcodeEndBand(band, table(band), dev.pageMode, dev.pageSpace, images, patterns, palettes);
        table(band)->VORAPcodeFreeBlock();
        return result;
    }
    // The checker's report; expects every block to check.
    std::string dump(std::vector<std::string> arguments = {}) const
    {
        arguments.insert(arguments.begin(), {"--mode", std::to_string(dev.pageMode), "--space",
                                             dev.pageSpace == kPageSpaceGray ? "gray" : "colour"});
        const test_support::CommandResult r = capture.dump(arguments);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return r.out;
    }
};

inline std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0 && i % 4 == 0) {
            out += ' ';
        }
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += two;
    }
    return out;
}

// One line per call: kind, band argument, length and (up to 64 bytes) the data.
inline std::string calls(const test_support::PcodeCapture& capture)
{
    std::string out;
    char head[48];
    for (const test_support::PcodeCall& c : capture.calls) {
        std::snprintf(head, sizeof head, "%X band %u len %u", c.kind, c.band, c.length);
        out += head;
        if (c.hasData && c.data.size() <= 64) {
            out += ": " + hexBytes(c.data);
        }
        out += '\n';
    }
    return out;
}

}  // namespace render::pcode::testing
