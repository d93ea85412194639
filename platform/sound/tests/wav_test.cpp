// The WAV reader on good files and on cut or lying ones.

#include "platform/sound/wav.h"

#include <gtest/gtest.h>

#include <span>

#include "test_support/fuzz_run.h"
#include "wav_fixture.h"

namespace {

using platform::sound::PcmSound;
using platform::sound::readWav;
using sound_test::wavFile;
using sound_test::WavHeader;

// Checks the reader on files built in memory, mostly by wavFile(), whose header fields can be set
// to values that contradict the content. Good files must give back their samples unchanged, while
// damaged ones must be refused or shortened to whole frames. The last two tests go over the cuts
// of one file and over mutated inputs. This helper passes a view of the string's bytes, which has
// to stay valid only during the call because the sound holds a copy.
std::optional<PcmSound> read(const std::string& file)
{
    return readWav(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
}

// The length is given because the zero bytes would otherwise end the literal early. The size field
// of 16 need not fit the chunks appended later, as readWav() does not read it.
const std::string kRiffStart("RIFF\x10\0\0\0WAVE", 12);
// Eight different bytes, so that a shifted or reordered copy shows in a comparison.
const std::string kSamples("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

TEST(WavReader, ReadsMonoSixteenBit)
{
    const std::optional<PcmSound> sound = read(wavFile({}, kSamples));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->sampleRate, 8000u);
    EXPECT_EQ(sound->bitsPerSample, 16);
    EXPECT_EQ(sound->frameCount(), 4u);
    EXPECT_EQ(std::string(sound->frames.begin(), sound->frames.end()), kSamples);
}

TEST(WavReader, SkipsOtherChunksWithTheirPadding)
{
    // An odd-sized chunk carries a pad byte that is not part of its size.
    const std::string list = sound_test::chunk("LIST", 3, std::string("abc\0", 4));
    // Two 8-bit channels take 2 bytes a frame, so the eight sample bytes give four frames. Had the
    // walk missed the pad byte, it would read the data tag one byte off and find no sound.
    const WavHeader stereo8{.channels = 2, .bitsPerSample = 8, .blockAlign = 2};
    const std::optional<PcmSound> sound = read(wavFile(stereo8, kSamples, list));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->bitsPerSample, 8);
    EXPECT_EQ(sound->frameCount(), 4u);
    EXPECT_EQ(sound->frames.front(), 0x01);
}

// wavFile() puts in the real size only for ~0u, so 0xFFFFFFF0 reaches the header as it stands and
// the reader has to limit it to the seven bytes left.
TEST(WavReader, DataLongerThanTheFileKeepsTheWholeFramesThere)
{
    // Seven bytes of 16-bit mono: three whole frames, the odd byte dropped.
    const std::optional<PcmSound> sound = read(wavFile({.dataSize = 0xFFFFFFF0u}, kSamples.substr(0, 7)));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frameCount(), 3u);
    EXPECT_EQ(sound->frames.size(), 6u);
}

TEST(WavReader, RefusesWhatCannotBePlayed)
{
    // Nine 2-byte channels come with a block align of 18 and zero channels with 0, so that only
    // the channel limits can refuse them. The file without a data chunk is cut at byte 36: 12 of
    // RIFF start, 8 of chunk head and 16 of format.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + wavFile({}, kSamples).substr(4)},
        {"not WAVE", wavFile({}, kSamples).replace(8, 4, "AVI ")},
        {"floating point", wavFile({.format = 3, .bitsPerSample = 32, .blockAlign = 4}, kSamples)},
        {"extensible", wavFile({.format = 0xFFFE}, kSamples)},
        {"no channels", wavFile({.channels = 0, .blockAlign = 0}, kSamples)},
        {"nine channels", wavFile({.channels = 9, .blockAlign = 18}, kSamples)},
        {"rate 0", wavFile({.sampleRate = 0}, kSamples)},
        {"12-bit", wavFile({.bitsPerSample = 12}, kSamples)},
        {"block align lies", wavFile({.blockAlign = 3}, kSamples)},
        {"format chunk too short", wavFile({.fmtSize = 14}, kSamples)},
        {"format chunk longer than the file", wavFile({.fmtSize = 0xFFFFFFFFu}, kSamples)},
        {"data before format", kRiffStart + sound_test::chunk("data", 8, kSamples)},
        {"no data chunk", wavFile({}, "").substr(0, 36)},
        {"huge unknown chunk",
         kRiffStart + sound_test::chunk("junk", 0xFFFFFFFFu, "xy") + wavFile({}, kSamples).substr(12)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(read(c.file)) << c.what;
    }
}

TEST(WavReader, EveryCutOfAGoodFileIsRefusedOrShortened)
{
    const std::string file = wavFile({}, kSamples);
    // 44 bytes: 12 of RIFF start, 24 of format chunk and 8 of data chunk head. A cut at 44 still
    // gives a sound, with no frames; a cut at 47 gives (47 - 44) / 2 = 1.
    const size_t header = file.size() - kSamples.size();
    for (size_t length = 0; length < file.size(); ++length) {
        // A copy of exactly that length, so that a read past it trips the
        // address checker.
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        const std::optional<PcmSound> sound = readWav(cut);
        if (length < header) {
            EXPECT_FALSE(sound) << length;
        } else {
            ASSERT_TRUE(sound) << length;
            EXPECT_EQ(sound->frameCount(), (length - header) / 2) << length;
        }
    }
}

TEST(WavReader, MutatedFilesNeverGiveMoreThanTheyHold)
{
    test_support::FuzzRun run("wav", 121,
                              {.tokens = {"RIFF", "WAVE", "fmt ", "data", "LIST", std::string("\xFF\xFF\xFF\xFF", 4)}});
    const std::string seed = wavFile({.channels = 2, .blockAlign = 4}, kSamples, sound_test::chunk("LIST", 1, "a\0"));
    const int passed = run.rounds(
        4000, [&](int) { return run.mutator().mutate(seed); },
        [](const std::string& input) {
            const std::vector<uint8_t> bytes(input.begin(), input.end());
            const std::optional<PcmSound> sound = readWav(bytes);
            // Refusal is a valid answer to a mutated file; only an accepted sound has rules to
            // meet.
            if (sound) {
                // Tested first, since the next check divides by it.
                ASSERT_GT(sound->bytesPerFrame(), 0u);
                ASSERT_EQ(sound->frames.size() % sound->bytesPerFrame(), 0u);
                ASSERT_LE(sound->frames.size(), bytes.size());
            }
        });
    EXPECT_GT(passed, 0);
    EXPECT_TRUE(run.keptInput().empty());
}

}  // namespace
