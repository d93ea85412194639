#pragma once
// A mono job for the page device and paint tests: the p-code writer of the
// record tests, a recording page writer over real band tables, and a job
// record pointing at both.

#include <cstdint>
#include <vector>

#include "pcode_fixture.h"
#include "pcode_mono_standin/recording_writer.h"
#include "render/mono/band_table.h"
#include "render/mono/page_device.h"

namespace render::mono {

struct MonoPage {
    explicit MonoPage(int32_t bandHeight = 64, int32_t bandCount = 10, int32_t rowBytes = 128)
        : records(rowBytes, bandHeight), writer(bandHeight)
    {
        job.pcodeGlobal = &records.global;
        job.pageWriter = &writer;
        job.pageWidth = rowBytes * 8;
        job.pageHeight = bandHeight * bandCount;
        job.bandHeight = static_cast<int16_t>(bandHeight);
        job.bandCount = bandCount;
    }
    // A device for the page; the test closes or discards it.
    device* open()
    {
        device* dev = GDNewGDevice(&job);
        EXPECT_NE(dev, nullptr);
        return dev;
    }

    // The drawing records of a band (state records left out) as written
    // and decoded; the band's manager goes.
    std::vector<mono_stream::Record> drawn(int band)
    {
        CMonoBandTbl& table = *writer.GetBandTbl(uint16_t(band));
        CPcodeManager* manager = table.GetPcode();
        if (manager == nullptr) {
            return {};
        }
        EXPECT_EQ(manager->PrepareEndBand(), kOK);
        EXPECT_EQ(manager->PcodeWriteCode(), kOK);
        table.VORAPcodeFreeBlock();
        const mono_stream::BandCode code =
            mono_stream::decodeRecords(mono_stream::bandCode(records.read(), uint16_t(band)));
        EXPECT_TRUE(code.ok()) << (code.ok() ? "" : code.errors.front());
        std::vector<mono_stream::Record> out;
        for (const mono_stream::Record& r : code.records) {
            if (r.opcode >= 0xC0) {
                out.push_back(r);
            }
        }
        return out;
    }

    PcodeJob records;
    pcode_mono_standin::RecordingPageWriter writer;
    gglobal job;
};

}  // namespace render::mono
