#pragma once
// A test root with a stand-in rendering library laid out under a framework name, and the stand-in's call log.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filter/renderdev/vora.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace renderdev_test {

using filter::renderdev::VORA;
using filter::renderdev::VoraInfoParam;
using filter::renderdev::VoraJobSettings;

// Printer modes as (colour, host-based, S4) and their framework names.
struct ModeFlags {
    uint8_t colour;
    uint8_t hostBased;
    uint8_t s4;
    const char* framework;
};
inline constexpr ModeFlags kModes[] = {
    {0, 0, 0, "TessaPC2m.framework"},
    {0, 1, 0, "TessaHB2.framework"},
    {1, 0, 0, "TessaPC2.framework"},
    {1, 1, 1, "TessaHB4.framework"},
};

class StandinTest : public testing::Test {
protected:
    // Stages the variant for the mode and builds the facade, capturing its standard error.
    std::unique_ptr<VORA> make(int mode, const char* variant, const char* version, VoraJobSettings settings = {},
                               VoraInfoParam info = {})
    {
        const ModeFlags& m = kModes[mode];
        vora_standin::stageStandin(root_, variant, m.framework, version);
        testing::internal::CaptureStderr();
        auto facade = std::make_unique<VORA>(m.colour, m.hostBased, m.s4, &info, settings);
        stderr_ = testing::internal::GetCapturedStderr();
        return facade;
    }

    static std::string callLog(VORA& facade)
    {
        auto* read = reinterpret_cast<const char* (*)()>(facade.getFunctionPointerForName("VoraStandinCallLog"));
        return read != nullptr ? read() : std::string();
    }
    static void clearLog(VORA& facade)
    {
        auto* clear = reinterpret_cast<void (*)()>(facade.getFunctionPointerForName("VoraStandinClearLog"));
        clear();
    }

    test_support::TempRoot root_;
    std::string stderr_;
};

}  // namespace renderdev_test
