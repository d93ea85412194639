// A mono p-code writer's page work that logs what it would write.
#include "pcode_mono_standin/recording_writer.h"

namespace pcode_mono_standin {

using render::Result;

// Stands in for a mono p-code writer: it builds real band tables and answers each page operation
// with a line in the log instead of output. Tests set the public flags beforehand to choose the
// refusals, then compare the log. The helper here gives the manager's band number for a line, or
// "0" without a manager. Bands can be fetched only after InitBandTbl has made them.
std::string RecordingPageWriter::band(render::mono::CPcodeManager* manager) const
{
    return manager == nullptr ? "0" : std::to_string(manager->GetBandNumber());
}

Result RecordingPageWriter::InitBandTbl(int32_t bandCount)
{
    if (refuseBands) {
        return render::kMemFull;
    }
    // Replaces the whole vector, so pointers from an earlier GetBandTbl no longer hold.
    tables_ = std::vector<render::mono::CMonoBandTbl>(static_cast<size_t>(bandCount));
    for (int32_t i = 0; i < bandCount; ++i) {
        // Each table gets its band's offset: with a height of 128, band 2 gets 256.
        tables_[size_t(i)].InitBandTbl(i * bandHeight_);
    }
    return render::kOK;
}

bool RecordingPageWriter::VORAPcodeCheckCacheSize()
{
    return cachesOver;
}

Result RecordingPageWriter::VORAPcodeClearAllImage(render::mono::CPcodeManager* manager)
{
    log.push_back("ClearAllImage " + band(manager));
    return render::kOK;
}

Result RecordingPageWriter::VORAPcodePageWidth(render::mono::CPcodeManager* manager)
{
    log.push_back("PageWidth " + band(manager));
    return render::kOK;
}

Result RecordingPageWriter::VORAPcodeEndBand(render::mono::CPcodeManager* manager)
{
    log.push_back("EndBand " + band(manager));
    return render::kOK;
}

Result RecordingPageWriter::VORAPcodeClearCache(render::mono::CPcodeManager* manager)
{
    log.push_back("ClearCache " + band(manager));
    return render::kOK;
}

Result RecordingPageWriter::RegisterCache()
{
    log.emplace_back("RegisterCache");
    return render::kOK;
}

Result RecordingPageWriter::VORAPcodePatternCache(uint16_t width, uint16_t height, uint8_t*, uint16_t number)
{
    // Logged before the answer is chosen, so a refused download shows in the log too.
    log.push_back("PatternCache " + std::to_string(width) + "x" + std::to_string(height) + " #" +
                  std::to_string(number));
    return refuseQueue ? render::kMemFull : render::kOK;
}

Result RecordingPageWriter::VORAPcodePGIPatternCache(uint16_t width, uint16_t height, uint8_t*, uint8_t*,
                                                     uint16_t number)
{
    log.push_back("PGIPatternCache " + std::to_string(width) + "x" + std::to_string(height) + " #" +
                  std::to_string(number));
    return refuseQueue ? render::kMemFull : render::kOK;
}

}  // namespace pcode_mono_standin
