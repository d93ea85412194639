// Seeded mutation runs over model files: whatever a model file holds, the
// readers stay inside their records (checked under the sanitizers).

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "model_files.h"
#include "test_support/fuzz_run.h"

namespace modeltables_test {
namespace {

// Builds model texts, writes each under this one id and runs the readers on it. No result is
// compared, so what a round can show is a crash, a hang or a sanitizer report. RandomValues
// serializes a fresh dictionary each round, so its texts are well-formed and only the values are
// odd; MutatedText edits such text, which also puts the parsing to work. Both replay the stored
// corpus first, then pass their rounds through the same check.
constexpr int32_t kId = 9900;

// Keys of every shape the readers take apart.
const char* const kKeys[] = {
    "MajorVersion",
    "PrinterName",
    "VPPCname",
    "VPPGname",
    "VPPSname",
    "VPPEname",
    "ColorPrinter",
    "TrustMarkSupportMode",
    "ROPMode",
    "ManualDuplexMode",
    "IsSupportLabelToExtraThick",
    "DriverVersion",
    "TotalStatusVersion",
    "PaperSizeList",
    "HeaderDefaultList",
    "WaterMarkArrangeList",
    "PaperfewRedZoneList",
    "StampMarkList",
    "StampMarkDefault",
    "ihDPI",
    "PaperAreaList",
    "PopupWarningList",
    "HWMarginTop",
    "QWDDataURL",
    "FilterVORAPaperSize",
    "PaperTypeAdjustmentList",
    "DotCorrectionList",
    "DotCorrectionEnable",
    "DotCorrectionDefaultList",
    "RCPFogDensityList",
    "STMCassetMaxAmountList",
    "S04Printer",
    "PaperTypeDefault",
    "ResolutionDefaultColor",
    "paperName",
    "paperCode",
    "AdjustmentList",
    "dotWillCorrectionWithON",
    "dotCorrectionEnableFor600dpi",
    "value300dpi",
    "WarningNumberDefault",
};

// Model dictionaries of random shape, for the readers' walks.
class RandomModel {
public:
    // The generator is the only state, so the seed fixes the whole run of values; adding or
    // reordering a draw changes the values after it.
    explicit RandomModel(uint32_t seed) : rng_(seed) {}

    // n must be at least 1, as both bounds are inclusive: below(6) gives 0 to 5, while below(0)
    // would ask for the invalid range 0 to -1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Scalars of every kind; arrays and dictionaries near the top only, and
    // now and then an array longer than any list it could fill.
    Value randomValue(int depth)
    {
        // From depth 2 on, cases 6 and 7 cannot be drawn, which ends the recursion: an array at
        // depth 0 may hold an array at depth 1, whose items are then scalars.
        switch (below(depth >= 2 ? 6 : 8)) {
        case 0: {
            // Values around the limits of 8, 16, 32 and 64 bits: 256 cut to a byte and 65536 cut
            // to 16 bits both become 0.
            const int64_t edges[] = {0,
                                     1,
                                     -1,
                                     255,
                                     256,
                                     32767,
                                     65536,
                                     70000,
                                     std::numeric_limits<int32_t>::max(),
                                     std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int64_t>::max(),
                                     std::numeric_limits<int64_t>::min()};
            return Value(edges[below(std::size(edges))]);
        }
        case 1:
            return Value(int64_t{below(100)} - 10);
        case 2: {
            const double reals[] = {0.5, -2.5, 1e300, -1e300, 3.0, 1e-300};
            return Value(reals[below(std::size(reals))]);
        }
        case 3:
            return Value(below(2) == 0);
        case 4: {
            // One string in eight is 200 to 399 bytes long, so some pass the 255 that a one-byte
            // length can state; the others have 0 to 39 bytes and may be empty.
            const size_t length = static_cast<size_t>(below(8) == 0 ? 200 + below(200) : below(40));
            return Value(std::string(length, static_cast<char>('a' + below(26))));
        }
        case 5:
            return Value(std::string(kKeys[below(std::size(kKeys))]));
        case 6: {
            Array items;
            const int n = depth == 0 && below(4) == 0 ? 60 + below(20) : below(6);
            for (int k = 0; k < n; ++k) {
                items.push_back(randomValue(depth + 1));
            }
            return Value(std::move(items));
        }
        default:
            return Value(randomDict(depth + 1));
        }
    }

    Dict randomDict(int depth)
    {
        Dict dict;
        const int n = below(depth == 0 ? 30 : 5);
        for (int k = 0; k < n; ++k) {
            dict.insert_or_assign(kKeys[below(std::size(kKeys))], randomValue(depth));
        }
        // Set last so that it replaces a random version; one top dictionary in four keeps what it
        // drew, or has no version.
        if (depth == 0 && below(4) != 0) {
            dict.insert_or_assign("MajorVersion", Value(1));
        }
        return dict;
    }

private:
    std::mt19937 rng_;
};

// Every exported reader on the model file as it stands.
void readEverything()
{
    // Return codes are ignored, since a refused file is as valid an outcome as a loaded one. The
    // tables are released through the same record that received them.
    auto env = blankRecord();
    PPGetDependEnvironment(kId, env.get());
    PPGetDependTables(kId, env.get());
    PPReleaseDependTables(env.get());
    PPReleaseTabrixEnvironmentNext(PPCreateDependEnvironmentNext(kId));
    _VP4Param param{};
    PPGetDefaultVP4Param2(kId, &param);
}

// The model file's text as an input: both tests replay the same corpus.
void readModelText(const test_support::TempRoot& root, const std::string& text)
{
    writeModelText(root, kId, text);
    readEverything();
}

TEST(ModelFileFuzzTest, RandomValues)
{
    test_support::TempRoot root;
    RandomModel m(20240601);
    test_support::FuzzRun fuzz("model_file", 20240601);
    const auto check = [&](const std::string& text) { readModelText(root, text); };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        1000,
        [&](int) {
            Dict keys = m.randomDict(0);
            // Adds the version only when it is missing, so a random one already drawn stays.
            keys.try_emplace("MajorVersion", Value(1));
            return platform::cf::writeXmlPlist(Value(std::move(keys)));
        },
        check);
}

TEST(ModelFileFuzzTest, MutatedText)
{
    test_support::TempRoot root;
    RandomModel m(77);
    test_support::FuzzRun fuzz(
        "model_file", 77,
        {.maxEdits = 6,
         .tokens = {"<integer>", "</integer>", "<real>nan</real>", "<true/>", "<array>", "</array>", "<dict>",
                    "</dict>", "<string>", "&amp;", "<key>PaperAreaList</key>"}});
    // Drawn once, before the rounds, so that nine rounds in ten edit the same text; the others
    // draw a new one from m.
    const std::string base = platform::cf::writeXmlPlist(Value(m.randomDict(0)));
    const auto check = [&](const std::string& text) { readModelText(root, text); };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        1000,
        [&](int round) {
            const std::string seed = round % 10 == 0 ? platform::cf::writeXmlPlist(Value(m.randomDict(0))) : base;
            return fuzz.mutator().mutate(seed);
        },
        check);
}

}  // namespace
}  // namespace modeltables_test
