// Named sounds: the lookup by name, and plays through ALSA's "null" device,
// which takes the frames without a sound card.

#include "platform/sound/sound_player.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/harness_files.h"
#include "wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::sound::SoundPlayer;

// Runs a player against a folder holding one good sound, one file that is no WAV and one directory
// named like a sound. The tests that check a count wait until the worker is quiet before reading
// played(), because play() returns before the outcome is known. The folder is made for each test
// and removed after it.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = test_support::makeTempFolder("vorna-sounds");
        ASSERT_FALSE(folder_.empty());
        // A twentieth of a second of silence at 8 kHz.
        ASSERT_TRUE(test_support::writeTextFile(folder_ / "13.wav", sound_test::wavFile({}, std::string(800, '\0'))));
        ASSERT_TRUE(test_support::writeTextFile(folder_ / "14.wav", "RIFF, but not a sound"));
        fs::create_directory(folder_ / "15.wav");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(SoundPlayerTest, FindsOnlyPlainNamesOfFilesThere)
{
    SoundPlayer player(folder_.string(), "null");
    EXPECT_EQ(player.soundPath("13"), (folder_ / "13.wav").string());
    // 15 is the directory, and "13.wav" would need a file 13.wav.wav. 16 and -1 have no file; the
    // others fail on the name itself.
    for (const char* name : {"16", "-1", "", "15", "../13", "./13", ".13", "a/13", "13.wav"}) {
        EXPECT_FALSE(player.soundPath(name)) << name;
        EXPECT_FALSE(player.play(name)) << name;
    }
    player.waitUntilQuiet();
    EXPECT_EQ(player.played(), 0u);
}

TEST_F(SoundPlayerTest, PlaysThroughTheNullDevice)
{
    SoundPlayer player(folder_.string(), "null");
    ASSERT_TRUE(player.play("13"));
    // Without this wait the second request could replace the first one before the worker takes it,
    // and the count would end at 1.
    player.waitUntilQuiet();
    EXPECT_EQ(player.played(), 1u);
    ASSERT_TRUE(player.play("13"));
    player.waitUntilQuiet();
    EXPECT_EQ(player.played(), 2u);
}

TEST_F(SoundPlayerTest, NoDeviceOrABadFilePlaysNothing)
{
    SoundPlayer noDevice(folder_.string(), "no_such_device");
    // The file exists, so play() agrees; the device is opened only later, on the worker.
    EXPECT_TRUE(noDevice.play("13"));
    noDevice.waitUntilQuiet();
    EXPECT_EQ(noDevice.played(), 0u);

    SoundPlayer badFile(folder_.string(), "null");
    EXPECT_TRUE(badFile.play("14"));
    badFile.waitUntilQuiet();
    EXPECT_EQ(badFile.played(), 0u);
    // Still working after the failure.
    ASSERT_TRUE(badFile.play("13"));
    badFile.waitUntilQuiet();
    EXPECT_EQ(badFile.played(), 1u);
}

TEST_F(SoundPlayerTest, EndsWithASoundStillWaiting)
{
    SoundPlayer player(folder_.string(), "null");
    // No wait follows, so the destructor has to cope with one sound playing and another still
    // waiting.
    for (int i = 0; i < 20; ++i) {
        player.play("13");
    }
}

}  // namespace
