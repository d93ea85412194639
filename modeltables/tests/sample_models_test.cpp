// The staged sample models: each loads, is the kind it claims to be, and
// its generated tables have the shapes their readers walk.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model_files.h"

namespace modeltables_test {
namespace {

// Loads the listed models through the readers and holds the results against what the list says of
// them. LoadsAsItsKind compares flags and page levels of the two records with the kind and colour,
// then checks lists that depend on one another. TablesLoad follows offsets and lengths through the
// loaded blocks, checking them against the block's size on the way. One more test loads models 197
// and 198 side by side and compares their capabilities. Every load starts from a blank record.
enum class Kind { PageLanguage, PCode, HostBased00, HostBased01, HostBased02, HostBased03, HostBasedS04 };

struct Sample {
    int32_t id;
    bool colour;
    Kind kind;
};

const Sample kSamples[] = {
    {160, true, Kind::HostBased00},   {165, true, Kind::PCode},         {167, true, Kind::HostBased02},
    {169, false, Kind::HostBased03},  {170, false, Kind::HostBased01},  {178, false, Kind::PageLanguage},
    {179, true, Kind::PageLanguage},  {181, true, Kind::PageLanguage},  {183, true, Kind::PageLanguage},
    {186, false, Kind::PCode},        {189, true, Kind::PageLanguage},  {196, false, Kind::PageLanguage},
    {197, true, Kind::PageLanguage},  {198, false, Kind::PageLanguage}, {384, false, Kind::HostBasedS04},
    {385, false, Kind::HostBasedS04}, {386, false, Kind::HostBasedS04}, {387, false, Kind::HostBasedS04},
    {388, false, Kind::HostBasedS04},
};

uint32_t bigEndian32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

uint16_t bigEndian16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

uint32_t littleEndian32(const char* p)
{
    // Copied rather than read through a cast pointer, because an offset inside a block need not be
    // aligned.
    uint32_t v;
    std::memcpy(&v, p, sizeof v);  // the colour data is in the machine's order
    return v;
}

template <typename List>
bool listHolds(const List& list, int32_t count, int32_t value)
{
    // Counted lists start at index 1, so the last valid index equals count and slot 0 is never
    // looked at.
    for (int32_t k = 1; k <= count; ++k) {
        if (list[k] == value) {
            return true;
        }
    }
    return false;
}

// Threshold matrices: three big-endian offsets of entry lists.
void checkScreenTable(const char* data, int32_t size)
{
    ASSERT_GE(size, 12);
    for (int list = 0; list < 3; ++list) {
        const uint32_t at = bigEndian32(data + 4 * list);
        // A list ends where the next one starts and the last one ends with the block, so the
        // offsets must not decrease.
        const uint32_t end = list < 2 ? bigEndian32(data + 4 * list + 4) : static_cast<uint32_t>(size);
        ASSERT_LE(at, end);
        ASSERT_LE(end, static_cast<uint32_t>(size));
        for (uint32_t p = at; p < end;) {
            ASSERT_LE(p + 6, end);
            const uint16_t width = bigEndian16(data + p);
            const uint16_t height = bigEndian16(data + p + 2);
            // One byte for each cell follows the header: an 8 by 8 entry takes 6 + 64 = 70 bytes.
            // Width 0xFFFF marks an entry of the header alone, whatever its height.
            p += 6 + (width == 0xFFFF ? 0u : uint32_t{width} * height);
            ASSERT_LE(p, end);
        }
    }
}

// Colour data: decision table and the directories inside the block.
void checkColourData(const char* data, int32_t size)
{
    ASSERT_GE(size, 32);
    const uint32_t cmdt = littleEndian32(data + 16);
    ASSERT_LE(cmdt + 16, static_cast<uint32_t>(size));
    const auto* t = reinterpret_cast<const unsigned char*>(data + cmdt);
    // Bytes 1, 4 and 6 are counts; bytes 0, 2 and 5 must each stay below one of them, so a count
    // of zero fails.
    const uint32_t media = t[1], halftones = t[4], intents = t[6];
    EXPECT_LT(t[0], media);
    EXPECT_LT(t[2], halftones);
    EXPECT_LT(t[5], intents);
    const uint32_t luts = littleEndian32(data + cmdt + 8);
    const uint32_t defaults = littleEndian32(data + cmdt + 12);
    // Both directories hold four-byte offsets from the start of the block. With 2 media, 3
    // halftones and 4 intents the first has 24 of them, 96 bytes, and the second 6, 24 bytes, as
    // it does not vary by intent.
    ASSERT_LE(luts + 4 * media * halftones * intents, static_cast<uint32_t>(size));
    ASSERT_LE(defaults + 4 * media * halftones, static_cast<uint32_t>(size));
    for (uint32_t k = 0; k < media * halftones * intents; ++k) {
        const uint32_t lut = littleEndian32(data + luts + 4 * k);
        // Each table must lie whole in the block; several offsets may name the same table, as
        // nothing here asks them to differ.
        ASSERT_LE(lut + 19672, static_cast<uint32_t>(size));
        EXPECT_EQ(data[lut], 4);
    }
    for (uint32_t k = 0; k < media * halftones; ++k) {
        ASSERT_LE(littleEndian32(data + defaults + 4 * k) + 1024, static_cast<uint32_t>(size));
    }
}

// Status table: sections of a big-endian length, a second word and data.
void checkStatusTable(const char* data, int32_t size, int sections)
{
    int32_t p = 0;
    for (int k = 0; k < sections; ++k) {
        ASSERT_LE(p + 8, size);
        const int32_t length = static_cast<int32_t>(bigEndian32(data + p));
        // A negative length would move p backwards, so it is refused before the step; a length of
        // 20 moves p by 28.
        ASSERT_GE(length, 0);
        p += 8 + length;
    }
    // Reaching the exact end shows that the section count is right: one too many fails the header
    // check, one too few leaves bytes over.
    EXPECT_EQ(p, size);
    EXPECT_EQ(bigEndian16(data + 8), 1000);  // first status entry
}

// The samples are only read: one private root serves the whole suite.
class SampleModelsTest : public ::testing::TestWithParam<Sample> {
protected:
    static void SetUpTestSuite() { root_ = std::make_unique<test_support::TempRoot>(); }
    static void TearDownTestSuite() { root_.reset(); }

private:
    // Static because each test gets a fixture object of its own, while the root must outlive them
    // all.
    static inline std::unique_ptr<test_support::TempRoot> root_;
};

TEST_P(SampleModelsTest, LoadsAsItsKind)
{
    const Sample& s = GetParam();
    auto env = blankRecord();
    ASSERT_EQ(PPGetDependEnvironment(s.id, env.get()), 0);
    const _TabrixEnvironment& e = *env;
    EXPECT_EQ(e.mPrinterID, s.id);
    EXPECT_FALSE(text(e.mPrinterName).empty());
    EXPECT_EQ(e.mColorPrinter, s.colour ? 1 : 0);

    // The deleter releases the record even when a failed ASSERT leaves the test early.
    std::unique_ptr<_TabrixEnvironmentNext, void (*)(_TabrixEnvironmentNext*)> next(PPCreateDependEnvironmentNext(s.id),
                                                                                    PPReleaseTabrixEnvironmentNext);
    ASSERT_NE(next, nullptr);

    // Kinds other than the two named here count as host-based, so a kind added to the enum does
    // too unless it is excluded here.
    const bool hostBased = s.kind != Kind::PageLanguage && s.kind != Kind::PCode;
    EXPECT_EQ(e.mHostbasedPrinter, hostBased ? 1 : 0);
    EXPECT_EQ(e.mClassicHostbase, s.kind == Kind::HostBased00 ? 1 : 0);
    EXPECT_EQ(next->mS04Printer, s.kind == Kind::HostBasedS04 ? 1 : 0);
    if (hostBased) {
        EXPECT_EQ(e.mKLXPAGES02Support, s.kind == Kind::HostBased02 ? 1 : 0);
        EXPECT_EQ(e.mKLXPAGES03Support, s.kind == Kind::HostBased03 ? 1 : 0);
    }
    EXPECT_EQ(e.mPrinterPageSupportLevel != 0, s.kind == Kind::PageLanguage);
    if (s.kind != Kind::PageLanguage) {
        EXPECT_NE(e.mDriverPageSupportLevelMonochrome, 0);
        // Set 04 models name a colour type code even when mono: their
        // library pages are colour pages.
        EXPECT_EQ(e.mDriverPageSupportLevel != 0, s.colour || s.kind == Kind::HostBasedS04);
    }

    // Lists that refer to each other agree.
    EXPECT_TRUE(listHolds(e.mPaperSizeList, e.mPaperSizeCount, e.mDefaultPaperSize));
    EXPECT_TRUE(listHolds(e.mResolutionList, e.mResolutionCount, e.mResolutionDefault));
    EXPECT_EQ(e.mPaperRecord.paperSizeCount, e.mPaperSizeCount);
    for (int32_t k = 1; k <= e.mPaperSizeCount; ++k) {
        // The list counts from 1 and paperArea from 0, so list entry 1 is compared with
        // paperArea[0].
        EXPECT_EQ(e.mPaperRecord.paperArea[k - 1].paperCode, e.mPaperSizeList[k]);
    }
    EXPECT_GT(e.mPaperSourceCount, 0);
    EXPECT_GT(e.mOutputTrayCount, 0);

    _VP4Param param{};
    ASSERT_EQ(PPGetDefaultVP4Param2(s.id, &param), 0);
    EXPECT_EQ(param.printCommon.printingMode, s.kind == Kind::PageLanguage ? 3 : 2);
    EXPECT_EQ(param.pageSetup.paper, e.mDefaultPaperSize);
}

TEST_P(SampleModelsTest, TablesLoad)
{
    const Sample& s = GetParam();
    auto env = blankRecord();
    // Called on a blank record, without PPGetDependEnvironment first, so the version fields read
    // below must come from this call as well.
    ASSERT_EQ(PPGetDependTables(s.id, env.get()), 0);
    const _TabrixEnvironment& e = *env;

    ASSERT_NE(e.mGammaDataTable, nullptr);
    // The size must be whole blocks of 256 bytes, at least 14 of them, or 3584 bytes.
    EXPECT_EQ(e.mGammaDataTableSize % 256, 0);
    EXPECT_GE(e.mGammaDataTableSize, 14 * 256);
    ASSERT_NE(e.mScreenDataPtr, nullptr);
    checkScreenTable(e.mScreenDataPtr, e.mScreenDataSize);
    // A model with a status list has no status tables. The others have six
    // sections, generation 2 two more (generation 3: five and the
    // replacement parts the sample shows).
    if (e.mVPWVersion == 5) {
        EXPECT_EQ(e.mVPWDataPtr, nullptr);
    } else {
        ASSERT_NE(e.mVPWDataPtr, nullptr);
        checkStatusTable(e.mVPWDataPtr, e.mVPWDataSize, e.mVPWNewTableSupport == 1 ? 8 : 6);
    }
    const bool colourData = s.colour || s.kind == Kind::HostBasedS04;
    EXPECT_EQ(e.mCMDTable != nullptr, colourData);
    if (colourData) {
        checkColourData(e.mCMDTable, e.mCMDTableSize);
    }
    // Released last, because the checks above read the tables in place through the record.
    PPReleaseDependTables(env.get());
}

// The new monitor's two samples: its signature and name, and between them
// every capability the monitor reads, each in one sample and not in the
// other where the monitor has two roads.
TEST_F(SampleModelsTest, TheNewMonitorsSamplesCoverItsCapabilities)
{
    // The release function is given here because a function-pointer deleter has no usable default;
    // next starts out null and is filled by reset.
    struct Loaded {
        std::unique_ptr<_TabrixEnvironment> env;
        std::unique_ptr<_TabrixEnvironmentNext, void (*)(_TabrixEnvironmentNext*)> next{nullptr,
                                                                                        PPReleaseTabrixEnvironmentNext};
    };
    Loaded tables;
    Loaded list;
    // The loop makes the checks both samples must pass; their differences are compared after it,
    // which is why the loaded records are declared outside.
    for (auto [id, loaded] : {std::pair{197, &tables}, std::pair{198, &list}}) {
        SCOPED_TRACE(id);
        loaded->env = blankRecord();
        ASSERT_EQ(PPGetDependEnvironment(id, loaded->env.get()), 0);
        loaded->next.reset(PPCreateDependEnvironmentNext(id));
        ASSERT_NE(loaded->next, nullptr);
        EXPECT_EQ(loaded->env->mSTMSignature, 0x457A6277u);
        EXPECT_EQ(text(loaded->env->mSTMName), "Statora.app");
        EXPECT_NE(loaded->env->mReserveJobSupport, 0);
        EXPECT_NE(loaded->env->mTrustMarkSupportMode, 0);
        EXPECT_NE(loaded->env->mSTMSpoolJobSupport, 0);
        EXPECT_NE(loaded->next->mSTMOrderOnline, 0);
        EXPECT_GT(loaded->env->mPaperfewRedZoneCount, 0);
        EXPECT_GT(loaded->next->mSTMCassetMaxAmountListCount, 0);
    }
    const _TabrixEnvironment& t = *tables.env;
    const _TabrixEnvironment& l = *list.env;
    EXPECT_EQ(t.mVPWNewTableSupport, 2);
    EXPECT_EQ(l.mVPWVersion, 5);
    EXPECT_EQ(t.mIsJobMonitoringMib, 1);
    EXPECT_EQ(l.mIsJobMonitoringMib, 0);
    EXPECT_NE(t.mJobCompleteIndicationType, 0);
    EXPECT_EQ(l.mJobCompleteIndicationType, 0);
    EXPECT_EQ(tables.next->mSTMInformationService, 1);
    EXPECT_EQ(list.next->mSTMInformationService, 0);
    EXPECT_NE(tables.next->mSTMIsShowReplacementPage, 0);
    EXPECT_NE(t.mSTMAttribute & 0x40, 0);
    EXPECT_NE(t.mTakeVPWTroublenfo, 0);
    EXPECT_NE(t.mHowToSupport, 0);
    EXPECT_NE(tables.next->mSTMTonerColectGuidance, 0);
    EXPECT_NE(tables.next->mSTMIsWarning40bit, 0);
    EXPECT_NE(list.next->mSTMWarning64bit, 0);
    EXPECT_EQ(tables.next->mSTMCompatibleVersion, 501);
}

// The id becomes part of the test name, such as Printer160, so an id may appear only once in
// kSamples.
INSTANTIATE_TEST_SUITE_P(Samples, SampleModelsTest, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return "Printer" + std::to_string(info.param.id); });

}  // namespace
}  // namespace modeltables_test
