// The staged monitors' status sounds: every sound code's name finds a WAV
// file in both bundles that the reader takes and the player plays through
// ALSA's "null" device.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/sound/sound_player.h"
#include "platform/sound/wav.h"
#include "test_support/temp_root.h"

namespace {

constexpr const char* kUtilities = "/Library/Printers/VORNA/ZavadEduzero/Utilities/";

TEST(MonitorSounds, EverySoundCodeHasAShortPlayableSound)
{
    test_support::TempRoot root;
    for (const char* application : {"Statora.app", "Statora3.app"}) {
        const std::string folder =
            root.path(std::string(kUtilities) + application + "/Contents/Resources/Sounds").string();
        platform::sound::SoundPlayer player(folder, "null");
        for (int code = 13; code <= 25; ++code) {
            char name[8];
            std::snprintf(name, sizeof name, "%02d", code);
            SCOPED_TRACE(std::string(application) + " " + name);
            const std::optional<std::string> path = player.soundPath(name);
            ASSERT_TRUE(path);
            const std::optional<platform::sound::PcmSound> sound = platform::sound::readWavFile(*path);
            ASSERT_TRUE(sound);
            EXPECT_GT(sound->frameCount(), 0u);
            // A status sound is a short chime, not a tune.
            EXPECT_LE(sound->frameCount(), sound->sampleRate);
        }
        ASSERT_TRUE(player.play("25"));
        player.waitUntilQuiet();
        EXPECT_EQ(player.played(), 1u);
    }
}

}  // namespace
