// Trust patterns: where the model's pattern table is looked for, which of
// its entries the job asks for, and what each lookup failure gives; the
// tables are made by the tests' container writer.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "filter/security/security.h"
#include "security_job.h"
#include "test_support/temp_root.h"
#include "test_support/tint_block_test_support.h"

namespace filter::security {
namespace {

using tintblock_test::Bytes;
using tintblock_test::ContainerBuilder;
using tintblock_test::EntrySpec;

// Part of the table's file name, so writeTable and the expected paths have to use the same number
// as the job's model.
constexpr int kModelId = renderdev_test::kFakeModel;

// An entry whose width tells it apart: 8 dots a row per step of width.
EntrySpec entry(uint16_t format, uint16_t colour, uint16_t resolution, uint16_t variant, uint32_t width)
{
    const uint32_t height = 2;
    // Rows are padded to whole bytes: a width of 1022 gives 128 bytes a row and 256 for the two
    // rows.
    Bytes image((width + 7) / 8 * height);
    for (size_t i = 0; i < image.size(); ++i) {
        // The cast keeps the low eight bits, so the bytes vary along the image and with the width:
        // byte 7 at width 16 is 7 * 37 + 16 = 275, stored as 19.
        image[i] = static_cast<uint8_t>(i * 37 + width);
    }
    EntrySpec e = tintblock_test::codedEntry(5, format, 1, width, height, image, width);
    // These are the fields the lookup matches against the job, along with format; a test sets them
    // to make an entry fit or miss.
    e.colour = colour;
    e.resolution = resolution;
    e.variant = variant;
    // Two palette entries of four bytes each, which puts 8 bytes between a record's header and its
    // rows.
    e.palette = {0xFF, 0xFF, 0xFF, 0, 0x10, 0x20, 0x30, 0};
    return e;
}

// The defaults describe a mono job at 600 dpi that asks for format 8, colour 0 and variant 2; each
// test changes only what it is about.
struct JobSetup {
    std::string pattern = "TP.bundle";
    bool colourJob = false;
    int16_t trustColour = 0;
    int16_t trustString = 0;
    int resolutionCode = 2;
    uint16_t lutSupport = 0;
    uint16_t lutRate = 100;
    bool s04 = false;
    int16_t printMode = 2;
    std::string language;
    std::string folder = "/Res";  // below the root
};

class TrustPattern : public ::testing::Test {
protected:
    void build(const JobSetup& s)
    {
        // Security was made from the old job's parameters, so it goes before that job is replaced.
        security_.reset();
        const std::string folder = root_.path(s.folder).string() + "/";
        job_ = std::make_unique<security_test::SecurityJob>(
            [&s, folder](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
                security_test::setPascal(env.mResourceURL, sizeof env.mResourceURL, folder);
                security_test::setPascal(env.mPatternName, sizeof env.mPatternName, s.pattern);
                env.mResolutionCount = 3;
                env.mResolutionList[0] = 1;
                env.mResolutionList[1] = 2;
                env.mResolutionList[2] = 3;
                env.mLUTOutRateSupportMode = s.lutSupport;
                env.mColorPrinter = 1;
                env.mSuperFineSupport = 1;
                next.mS04Printer = s.s04 ? 1 : 0;
            },
            ("KlxpageResolution=" + std::to_string(s.resolutionCode)).c_str());
        auto& user = job_->params->userParams().record();
        user.printCommon.colorMode = s.colourJob ? 1 : 0;
        user.printSetting.LUTOutRate = s.lutRate;
        user.layout.security.trustMarkColor = s.trustColour;
        user.layout.security.trustMarkString = s.trustString;
        std::strncpy(user.layout.security.trustMarkLocalizeName, s.language.c_str(),
                     sizeof user.layout.security.trustMarkLocalizeName - 1);
        // The print mode is set before Security is made, so that it starts from a finished job.
        job_->params->setCurrentPrintMode(s.printMode);
        security_ = std::make_unique<Security>(*job_->params);
    }
    // Writes below /Res whatever folder a JobSetup names. English is the default because it is the
    // language used when the job gives none.
    void writeTable(const Bytes& table, const std::string& language = "English")
    {
        root_.writeFile("/Res/TP.bundle/Contents/Resources/" + language + ".lproj/VPPTB" + std::to_string(kModelId) +
                            ".tbl",
                        std::string(table.begin(), table.end()));
    }
    // The width of the entry the lookup picked; -result when it failed.
    int64_t picked(int form = 0)
    {
        unsigned char* record = nullptr;
        const int result = security_->getTrustPattern(&record, form);
        if (result != 0) {
            EXPECT_EQ(record, nullptr);
            // The lookup's code comes back unchanged, so tests compare it directly with the
            // kTintBlockData constants. The widths in the tables do not overlap with the codes the
            // tests expect.
            return result;
        }
        const auto* image = reinterpret_cast<const TintBlockDataImage*>(record);
        // The width is read out first, as the record is gone after the release.
        const int64_t width = image->width;
        EXPECT_EQ(security_->releaseTrustPattern(record), 0);
        return width;
    }
    void TearDown() override
    {
        // The reverse of the order in build: Security works on the job's parameters and must not
        // outlive them.
        security_.reset();
        job_.reset();
    }

    test_support::TempRoot root_;
    std::unique_ptr<security_test::SecurityJob> job_;
    std::unique_ptr<Security> security_;
};

TEST_F(TrustPattern, TheTablesPathFollowsThePatternNameAndTheJobsLanguage)
{
    const std::string folder = root_.path("/Res").string() + "/";
    const std::string file = "VPPTB" + std::to_string(kModelId) + ".tbl";
    struct Row {
        const char* name;
        std::string pattern;
        std::string language;
        std::string path;  // empty: refused
        std::optional<PatternPathError> error;
    };
    // A name ending in ".bundle" leads to the language folder inside it; any other name is taken
    // as the table file itself. The suffix is compared with case, so "TP.Bundle" is a file. The
    // language becomes part of a path, so a slash or a control byte is refused, but a plain table
    // file does not use it.
    const Row rows[] = {
        {"a bundle", "TP.bundle", "French", folder + "TP.bundle/Contents/Resources/French.lproj/" + file, {}},
        {"no language", "TP.bundle", "", folder + "TP.bundle/Contents/Resources/English.lproj/" + file, {}},
        {"a table file", "VPPTB9.tbl", "French", folder + "VPPTB9.tbl", {}},
        {"a capital suffix", "TP.Bundle", "French", folder + "TP.Bundle", {}},
        {"a climbing language", "TP.bundle", "../../x", "", PatternPathError::BadLanguage},
        {"a folder language", "TP.bundle", "a/b", "", PatternPathError::BadLanguage},
        {"a control byte", "TP.bundle", "En\tglish", "", PatternPathError::BadLanguage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        JobSetup s;
        s.pattern = row.pattern;
        s.language = row.language;
        build(s);
        const Security::PatternPath path = security_->patternTablePath();
        EXPECT_EQ(path.path, row.path);
        EXPECT_EQ(path.error, row.error);
    }
}

TEST_F(TrustPattern, APathCutByTheBoundIsNoPath)
{
    // A resource folder that leaves the bundle's file two bytes too few:
    // the cut name may be another file, so there is no path at all.
    JobSetup s;
    const size_t root = root_.dir().string().size();
    // Leaves at least ten characters of padding, and keeps 199 - root from wrapping around, since
    // both are unsigned.
    ASSERT_LT(root, 190u);
    // Root, slash and padding make 200 characters; the bundle part with its four-digit model
    // number adds 57, which gives the 257 checked below.
    s.folder = "/" + std::string(199 - root, 'd');
    const std::string whole = root_.path(s.folder).string() + "/TP.bundle/Contents/Resources/English.lproj/VPPTB" +
                              std::to_string(kModelId) + ".tbl";
    ASSERT_EQ(whole.size(), 257u);
    // Puts a real file at the first 255 characters, where the name ends in ".t". A lookup that cut
    // the path would open this file and report something other than an open error.
    root_.writeFile(whole.substr(root, 255 - root), "a cut name");
    build(s);
    const Security::PatternPath path = security_->patternTablePath();
    EXPECT_EQ(path.error, PatternPathError::TooLong);
    EXPECT_TRUE(path.path.empty());
    EXPECT_EQ(picked(), kTintBlockDataOpenErr);
}

TEST_F(TrustPattern, TheJobPicksItsEntryByColourResolutionStringAndOutRate)
{
    // Widths: pixel kind, colour, resolution and string kind in digits.
    ContainerBuilder builder;
    // All 36 combinations are in one table, so a wrong choice shows up as another width and not as
    // a missing entry.
    for (const uint16_t format : {8, 0}) {
        for (const uint16_t colour : {0, 1, 2}) {
            for (const uint16_t resolution : {300, 600, 1200}) {
                for (const uint16_t variant : {1, 2}) {
                    // Format 8, colour 0, 600 dpi and variant 2 give 1000 + 0 + 20 + 2 = 1022; the
                    // digits of a wrong width tell which field was mismatched.
                    const uint32_t width =
                        (format == 8 ? 1000 : 2000) + colour * 100 + (resolution / 300) * 10 + variant;
                    builder.add(entry(format, colour, resolution, variant, width));
                }
            }
        }
    }
    writeTable(builder.build());
    struct Row {
        const char* name;
        std::function<void(JobSetup&)> change;
        int64_t width;
    };
    // Colour counts only in a colour job, and colour 3 falls back to 0. String 2 asks for variant
    // 1, the default string for variant 2. Format 0, the 2000s, needs out-rate support 2 together
    // with rate 0; on an S04 model it also needs print mode 3, as modes 2 and 4 stay with format
    // 8.
    const Row rows[] = {
        {"mono 600", [](JobSetup&) {}, 1022},
        {"string 2 is kind 1", [](JobSetup& s) { s.trustString = 2; }, 1021},
        {"300 dpi", [](JobSetup& s) { s.resolutionCode = 1; }, 1012},
        {"1200 dpi", [](JobSetup& s) { s.resolutionCode = 3; }, 1042},
        {"mono asks colour 0", [](JobSetup& s) { s.trustColour = 2; }, 1022},
        {"colour 1", [](JobSetup& s) { s.colourJob = true, s.trustColour = 1; }, 1122},
        {"colour 2", [](JobSetup& s) { s.colourJob = true, s.trustColour = 2; }, 1222},
        {"colour 3 is 0", [](JobSetup& s) { s.colourJob = true, s.trustColour = 3; }, 1022},
        {"gray out rate", [](JobSetup& s) { s.lutSupport = 2, s.lutRate = 0; }, 2022},
        {"an out rate of its own", [](JobSetup& s) { s.lutSupport = 2, s.lutRate = 50; }, 1022},
        {"out-rate mode 1", [](JobSetup& s) { s.lutSupport = 1, s.lutRate = 0; }, 1022},
        {"S04 in mode 2", [](JobSetup& s) { s.lutSupport = 2, s.lutRate = 0, s.s04 = true; }, 1022},
        {"S04 in mode 4", [](JobSetup& s) { s.lutSupport = 2, s.lutRate = 0, s.s04 = true, s.printMode = 4; }, 1022},
        {"S04 in mode 3", [](JobSetup& s) { s.lutSupport = 2, s.lutRate = 0, s.s04 = true, s.printMode = 3; }, 2022},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh setup for each row, so one row's changes do not carry over to the next.
        JobSetup s;
        row.change(s);
        build(s);
        EXPECT_EQ(picked(), row.width);
    }
}

TEST_F(TrustPattern, EachLookupFailureHasItsResult)
{
    struct Row {
        const char* name;
        std::function<Bytes()> table;  // null: no file
        int form;
        int result;
    };
    // Builds a table with a single entry, so that a failure can only come from that entry or from
    // the table around it.
    const auto one = [](EntrySpec e) { return ContainerBuilder().add(std::move(e)).build(); };
    const Row rows[] = {
        {"no table", nullptr, 0, kTintBlockDataOpenErr},
        {"a broken checksum",
         [&] {
             Bytes t = one(entry(8, 0, 600, 2, 16));
             // Flipping bits after the table is built leaves its stored checksum out of step with
             // the contents.
             t.back() ^= 0x5A;
             return t;
         },
         0, kTintBlockDataChecksumErr},
        {"no entry for the job", [&] { return one(entry(8, 0, 300, 2, 16)); }, 0, kTintBlockDataNoEntryErr},
        {"stored in another form",
         [&] {
             Bytes image(2 * 2, 0x77);
             EntrySpec e = tintblock_test::codedEntry(30, 8, 1, 2, 2, image, 3);
             // Resolution and variant fit the default job, so the form is what rules the entry
             // out: it is stored as 30 and the caller asks for 5.
             e.resolution = 600;
             e.variant = 2;
             return one(e);
         },
         5, kTintBlockDataNoEntryErr},
        {"past the size limit",
         [&] {
             EntrySpec e = entry(8, 0, 600, 2, 16);
             // The sizes agree with each other: 0x10000000 dots are 0x2000000 bytes a row, and 64
             // rows make 0x80000000. The entry is therefore refused for its size, before anything
             // that large is allocated.
             e.width = 0x10000000;
             e.height = 64;
             e.decompressedSize = 0x80000000;
             return one(e);
         },
         0, kTintBlockDataMemoryErr},
        {"an unknown coding",
         [&] {
             EntrySpec e = entry(8, 0, 600, 2, 16);
             // The entry still matches the job, so the lookup finds it and fails only when it
             // comes to decode the image.
             e.compression = 7;
             return one(e);
         },
         0, kTintBlockDataDecodeErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the table of the row before, which would otherwise be found by the rows that
        // write none.
        std::filesystem::remove_all(root_.path("/Res"));
        if (row.table) {
            writeTable(row.table());
        }
        build(JobSetup{});
        EXPECT_EQ(picked(row.form), row.result);
    }
    // The stored form of a form-5 entry comes as it is.
    std::filesystem::remove_all(root_.path("/Res"));
    writeTable(one(entry(8, 0, 600, 2, 16)));
    build(JobSetup{});
    // Form 5 is what entry() stores, so the same request that failed for the form 30 entry
    // succeeds here.
    EXPECT_EQ(picked(5), 16);
}

TEST_F(TrustPattern, AnEntrysPaletteAndRowsComeAfterTheHeader)
{
    const EntrySpec e = entry(8, 0, 600, 2, 20);
    writeTable(ContainerBuilder().add(e).build());
    build(JobSetup{});
    unsigned char* record = nullptr;
    ASSERT_EQ(security_->getTrustPattern(&record, 0), 0);
    const auto* image = reinterpret_cast<const TintBlockDataImage*>(record);
    // The header takes 32 bytes and the palette 8, so the rows start at 32 + 8 = 40.
    EXPECT_EQ(image->paletteOffset, 32u);
    EXPECT_EQ(image->dataOffset, 40u);
    // 20 dots need (20 + 7) / 8 = 3 bytes a row, and two rows make 6.
    EXPECT_EQ(image->dataLength, 6u);
    EXPECT_EQ(image->depth, 1u);
    EXPECT_TRUE(holdsBandLayer(*image));
    EXPECT_EQ(Bytes(record + 32, record + 40), e.palette);
    security_->releaseTrustPattern(record);
    // Releasing null counts as success, so a caller may release without first checking whether a
    // lookup gave it a record.
    EXPECT_EQ(security_->releaseTrustPattern(nullptr), 0);
}

}  // namespace
}  // namespace filter::security
