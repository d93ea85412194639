#pragma once
// A mono p-code writer's page work for the device and emitter tests: real
// band tables, and one log line per block the page would write or download
// it would queue ("PageWidth 3", "EndBand 7", "PatternCache 32x16 #5").

#include <string>
#include <vector>

#include "render/mono/band_table.h"
#include "render/mono/device.h"

namespace pcode_mono_standin {

class RecordingPageWriter final : public render::mono::MonoPageWriter {
public:
    explicit RecordingPageWriter(int32_t bandHeight) : bandHeight_(bandHeight) {}

    render::Result InitBandTbl(int32_t bandCount) override;
    render::mono::CMonoBandTbl* GetBandTbl(uint16_t band) override { return &tables_.at(band); }
    bool VORAPcodeCheckCacheSize() override;
    render::Result VORAPcodeClearAllImage(render::mono::CPcodeManager* manager) override;
    render::Result VORAPcodePageWidth(render::mono::CPcodeManager* manager) override;
    render::Result VORAPcodeEndBand(render::mono::CPcodeManager* manager) override;
    render::Result VORAPcodeClearCache(render::mono::CPcodeManager* manager) override;
    render::Result RegisterCache() override;
    render::Result VORAPcodePatternCache(uint16_t width, uint16_t height, uint8_t* data, uint16_t number) override;
    render::Result VORAPcodePGIPatternCache(uint16_t width, uint16_t height, uint8_t* high, uint8_t* low,
                                            uint16_t number) override;

    std::vector<std::string> log;
    bool cachesOver = false;   // what VORAPcodeCheckCacheSize answers
    bool refuseBands = false;  // InitBandTbl answers kMemFull
    bool refuseQueue = false;  // the pattern queues answer kMemFull
    std::vector<render::mono::CMonoBandTbl>& tables() { return tables_; }

private:
    std::string band(render::mono::CPcodeManager* manager) const;

    int32_t bandHeight_;
    std::vector<render::mono::CMonoBandTbl> tables_;
};

}  // namespace pcode_mono_standin
