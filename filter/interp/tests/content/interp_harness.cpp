// The interpreter test harness: page set-up around the recording device.

#include "interp_harness.h"

#include <gtest/gtest.h>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"

std::string InterpRun::text() const
{
    std::string out;
    for (const std::string& l : lines) {
        out += l + "\n";
    }
    return out;
}

InterpRun interpret(const std::string& content, const std::string& resources, filter::job::TwoPass* twoPass,
                    filter::job::GlobalVPParams* jobParams)
{
    test_support::RecordingOutputDev dev(twoPass);
    pdf_text::Obj res(resources.empty() ? "null" : resources);
    EXPECT_TRUE(resources.empty() || res->isDict()) << "resources do not parse";
    ContentStream str(content);
    size_t start = 0;
    {
        const GfxBox box{0, 0, 100, 100};
        Gfx gfx(&dev, 1, res->isDict() ? res->getDict() : nullptr, 72, box, 0, box, 0, nullptr, jobParams);
        start = dev.lines().size();
        gfx.saveState();
        gfx.display(&str, 1);
        gfx.restoreState();
    }
    InterpRun run;
    run.lines.assign(dev.lines().begin() + static_cast<long>(start), dev.lines().end());
    return run;
}
