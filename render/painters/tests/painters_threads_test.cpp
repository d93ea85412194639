// Two bands replayed on two threads at once through the installed services
// table: each ends as it does when replayed alone. Runs under
// ThreadSanitizer too.

#include <latch>
#include <thread>

#include "painter_fixture.h"
#include "render/painters/alpha.h"

namespace render::painters::testing {
namespace {

// The records one band's replay paints, in order.
struct Script {
    // Selects the branch in replay; spans are filled for both kinds but painted only in gray
    // bands.
    bool colour;
    std::vector<PcodeLsetData> runs;
    std::vector<PcodeVsetData> lines;
    std::vector<PcodeCMPLsetData> spans;
    std::vector<uint8_t> pattern;
};

// Uses its own generator, so a script depends only on its seed and not on how many values the test
// has drawn.
Script makeScript(bool colour, uint32_t seed)
{
    std::mt19937 random(seed);
    Script s;
    s.colour = colour;
    for (int i = 0; i < 64; ++i) {
        const auto x = static_cast<uint16_t>(random() % 300);
        // The length stops at column 320: x 299 allows 1 to 21. The draws sit in a braced list,
        // which is evaluated left to right, so their order is fixed.
        s.runs.push_back(
            PcodeLsetData{static_cast<uint8_t>(random() % 64), x, static_cast<uint16_t>(1 + random() % (320 - x))});
    }
    for (int i = 0; i < 128; ++i) {
        const auto row = static_cast<uint8_t>(random() % 64);
        // row plus height is at most 64, the height of the test's bands.
        s.lines.push_back(
            PcodeVsetData{row, static_cast<uint8_t>(1 + random() % (64 - row)), static_cast<uint16_t>(random() % 320)});
    }
    for (int i = 0; i < 60; ++i) {
        const auto x = static_cast<uint16_t>(random() % 200);
        // The furthest span ends at 199 + 100 = 299, and 60 spans from row 2, where replay starts
        // them, end at row 61, so the list fits the band.
        s.spans.push_back(PcodeCMPLsetData{x, static_cast<uint16_t>(1 + random() % 100)});
    }
    s.pattern.resize(8 * 16);
    for (uint8_t& b : s.pattern) {
        b = static_cast<uint8_t>(random());
    }
    return s;
}

// Replays the script into band: fills under a few codes and patterns, and
// in gray bands the compressed lists too, each pass then blended over.
void replay(CGBand& band, Script& script)
{
    const RenderServices& services = paintersServices();
    const PainterContext& context = defaultContext();
    const uint8_t codes[] = {0xF0, 0x5A, 0xA0, 0xE2};
    for (int pass = 0; pass < 4; ++pass) {
        const IMImage pattern{
            script.pattern.data(), pass % 2 == 0 ? 0 : 64, 16, script.colour ? 2 : 8, pass % 2 == 0 ? 0 : 1, 0, 0};
        CEnvironment* env = band.GetEnv();
        env->SetPattern(&pattern);
        // pass / 2 gives modes 0, 0, 1, 1 while pass % 2 switches the pattern's form, so the four
        // passes meet each pairing once.
        env->SetPatMode(pass / 2);
        IMCPolyRaster runs{0, static_cast<uint16_t>(script.runs.size()), script.runs.data()};
        // The count is a byte here: 128 lines fit, but 256 would wrap to 0.
        IMCVerticalLine lines{0, static_cast<uint8_t>(script.lines.size()), script.lines.data()};
        IMCCMPPolyRaster spans{0, 2, static_cast<uint16_t>(script.spans.size()), script.spans.data()};
        if (script.colour) {
            band.GetColourEnv()->SetLogicalFunc(codes[pass]);
            services.imPolyRasterSpread(&band, band.GetColourEnv(), &runs);
            services.imVerticalSpread(&band, band.GetColourEnv(), &lines);
            composeRun(context, band, 5, pass, 300, IMRgbColor{9, 80, 200, 0}, 100, 0x07000000u);
        } else {
            band.GetGrayEnv()->SetLogicalFunc(codes[pass]);
            services.imPolyRasterSpreadGray(&band, band.GetGrayEnv(), &runs);
            services.imVerticalSpreadGray(&band, band.GetGrayEnv(), &lines);
            services.imCmpPolyRasterSpreadGray(&band, band.GetGrayEnv(), &spans);
            composeGrayRun(context, band, 5, pass, 300, 90, 100);
        }
    }
}

TEST(PainterThreads, TwoBandsReplayedAtOnceEndAsAlone)
{
    std::mt19937 random(5411);
    constexpr int kRounds = 4;
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "RGBX" : "gray");
        // Bands 0 and 1 alone, 2 and 3 at once on two threads.
        Bands bands(4, 320, 64, colour, random);
        State state = randomState(random, colour, PatternState::None, 0xF0);
        bands.apply(state);
        // scripts[t] serves the lone replay first and one thread later, so the two threads never
        // share a script.
        Script scripts[2] = {makeScript(colour, 1), makeScript(colour, 2)};
        for (int r = 0; r < kRounds; ++r) {
            // Later rounds paint over what earlier ones left, so both sides must run the same
            // number of rounds.
            replay(bands[0], scripts[0]);
            replay(bands[1], scripts[1]);
        }
        // Holds each thread until both have arrived; otherwise the first could finish its replay
        // before the second was even created.
        std::latch start(2);
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t) {
            // t is captured by value because the loop changes it; the rest is captured by
            // reference and outlives the threads, which are joined below.
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                for (int r = 0; r < kRounds; ++r) {
                    replay(bands[2 + t], scripts[t]);
                }
            });
        }
        // Joining comes before the comparison so that all writes to bands 2 and 3 are finished and
        // visible here.
        for (std::thread& t : threads) {
            t.join();
        }
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(std::memcmp(bands[t].GetBuf(), bands[2 + t].GetBuf(), static_cast<size_t>(bands[t].GetLength())),
                      0);
            EXPECT_EQ(bands[2 + t].GetRejectedRecords(), 0u);
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
