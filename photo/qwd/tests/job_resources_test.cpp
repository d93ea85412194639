// The job's texture files, luminance weights and cubic coefficient tables.
#include "photo/qwd/job_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "photo/qwd/interface_checks.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using namespace photo::qwd;

// A folder holding the built textures but the ones left out.
struct TextureFolder {
    // Declared before folder, whose initializer reads root.dir(); members are initialized in
    // declaration order, so swapping the two would read a root that is not built yet.
    test_support::TempRoot root;
    std::string folder = root.dir().string() + "/";

    explicit TextureFolder(std::initializer_list<int> without = {})
    {
        for (int n = 1; n <= 4; ++n) {
            if (std::find(without.begin(), without.end(), n) == without.end()) {
                fs::copy_file(name(QWD_TEXTURE_DIR, n), name(folder, n));
            }
        }
    }
    // Plain concatenation, so dir has to end in a slash: "/t/" and 3 give "/t/TXTER003.BIN".
    static std::string name(const std::string& dir, int n) { return dir + "TXTER00" + std::to_string(n) + ".BIN"; }
    // Opening truncates the file, so shorter bytes replace the built texture completely, and the
    // temporary stream closes at the end of the statement, before a test loads the file.
    void write(int n, const std::string& bytes) const { std::ofstream(name(folder, n), std::ios::binary) << bytes; }
};

TEST(QwdJobResources, TexturesLoadIntoTheirSlotsByEffect)
{
    TextureFolder all;
    struct Case {
        int32_t effect;
        bool slots[3];
    };
    for (const Case& c : {Case{2, {true, true, true}}, Case{3, {false, true, false}}, Case{0, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.effect);
        Textures t;
        ASSERT_EQ(loadTextures(c.effect, all.folder.c_str(), t), 0u);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(t[s] != nullptr, c.slots[s]);
        }
    }
    Textures t;
    ASSERT_EQ(loadTextures(2, all.folder.c_str(), t), 0u);
    // With effect 2, slot 0 takes file 3, so slot order is not file order. The comparison runs
    // over the file's full length, header included.
    std::ifstream third(TextureFolder::name(all.folder, 3), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(third)), {});
    ASSERT_EQ(t[0]->bytes.size(), bytes.size());
    EXPECT_EQ(std::memcmp(Res_Lock(t[0].get()), bytes.data(), bytes.size()), 0);
}

TEST(QwdJobResources, MissingShortOrOversizedTexturesGiveNoResource)
{
    struct Case {
        const char* what;
        int32_t effect;
        int broken;
        std::string bytes;  // written over the texture; empty removes it
    };
    const std::string header = [] {
        std::ifstream in(TextureFolder::name(QWD_TEXTURE_DIR, 1), std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        return b;
    }();
    // The shortened contents are cut from the complete file of texture 1: 1078 bytes leave the
    // header without pixels, 100 bytes end inside the header. The last row goes past
    // kMaxResourceBytes by the length of that file.
    const Case cases[] = {
        {"resource 3 missing", 2, 3, ""},
        {"resource 4 missing", 3, 4, ""},
        {"one pixel short", 2, 1, header.substr(0, header.size() - 1)},
        {"header only", 3, 4, header.substr(0, 1078)},
        {"shorter than the header", 3, 4, header.substr(0, 100)},
        {"above 1 MiB", 2, 2, header + std::string(kMaxResourceBytes, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureFolder folder(c.bytes.empty() ? std::initializer_list<int>{c.broken} : std::initializer_list<int>{});
        if (!c.bytes.empty()) {
            folder.write(c.broken, c.bytes);
        }
        Textures t;
        EXPECT_EQ(loadTextures(c.effect, folder.folder.c_str(), t), 22u);
        // A failed load leaves no slot filled, even where the other files were present, as with
        // effect 2 and just file 3 missing.
        EXPECT_EQ(t[0] == nullptr && t[1] == nullptr && t[2] == nullptr, true);
    }
    // Sharpness needs no texture, so a folder without any serves.
    TextureFolder none({1, 2, 3, 4});
    Textures t;
    EXPECT_EQ(loadTextures(0, none.folder.c_str(), t), 0u);
    EXPECT_EQ(Res_Open(nullptr, 1), nullptr);
}

TEST(QwdJobResources, LuminanceWeightsSumTo128AndAreBuiltOnce)
{
    JobTables job;
    const LuminanceTables* first = nullptr;
    const LuminanceTables* second = nullptr;
    ASSERT_EQ(job.CPJGetYRGBTbl(&first), 0u);
    ASSERT_EQ(job.CPJGetYRGBTbl(&second), 0u);
    EXPECT_EQ(first, second);
    // The weights 38, 76 and 14 add up to 128, so white gives 128 * 255, and shifting right by 7
    // brings it back to 255. The mixed colour below gives 7600 + 7600 + 700 = 15900, which shifts
    // to 124.
    EXPECT_EQ(first->r[255] + first->g[255] + first->b[255], 128u * 255u);
    EXPECT_EQ((first->r[200] + first->g[100] + first->b[50]) >> 7, (38u * 200 + 76 * 100 + 14 * 50) >> 7);
}

TEST(QwdJobResources, CubicTablesFollowEffectAndLevel)
{
    struct Case {
        const char* what;
        int32_t factor, effect, level;
        std::vector<int32_t> coefficients;
    };
    // Level 7 sharpness has zero outer coefficients, like soft focus: factor 3 then weighs two
    // neighbours by 682 and 341 of 1023, two thirds and one third. The sum of a factor's
    // coefficients does not change with the level, for example -384 + 896 = 0 + 512 at factor 2.
    const Case cases[] = {
        {"factor 2 sharpness 10", 2, 0, 10, {-384, 896}},
        {"factor 2 soft focus", 2, 1, 10, {0, 512}},
        {"factor 2 level 7", 2, 0, 7, {0, 512}},
        {"factor 3 no effect is level 0", 3, -1, 0, {-152, 834, 417, -76}},
        {"factor 3 level 5", 3, 0, 5, {-228, 872, 493, -114}},
        {"factor 3 level 7", 3, 0, 7, {0, 682, 341, 0}},
        {"factor 4 level 0", 4, 0, 0, {-72, 888, 232, -24, -64, 576}},
        {"factor 4 texture", 4, 2, 0, {0, 768, 256, 0, 0, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobTables job;
        const int32_t* tables[6] = {};
        ASSERT_EQ(job.CPJGetMCubTbl(c.factor, c.effect, c.level, tables), 0);
        for (size_t t = 0; t < c.coefficients.size(); ++t) {
            // A table entry is its index times the coefficient, so a lookup can replace the
            // multiplication; -384 gives -97920 at 255.
            EXPECT_EQ(tables[t][1], c.coefficients[t]);
            EXPECT_EQ(tables[t][255], 255 * c.coefficients[t]);
            EXPECT_EQ(tables[t][0], 0);
        }
        const int32_t* again[6] = {};
        ASSERT_EQ(job.CPJGetMCubTbl(c.factor, c.effect, c.level, again), 0);
        // Equal pointers show that a repeated request gets the tables already built, not new ones.
        EXPECT_TRUE(std::equal(tables, tables + 6, again));
    }
    JobTables job;
    const int32_t* tables[6] = {};
    EXPECT_EQ(job.CPJGetMCubTbl(1, 0, 0, tables), -1);
    EXPECT_EQ(job.CPJGetMCubTbl(5, 0, 0, tables), -1);
}

TEST(QwdJobResources, MemoryLayerCopiesOverlapsAndFills)
{
    auto* block = static_cast<uint8_t*>(Mem_Alloc(8, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Mem_Lock(block), block);
    EXPECT_EQ(std::count(block, block + 8, 0), 8);
    for (uint8_t i = 0; i < 8; ++i) {
        block[i] = i;
    }
    // The ranges overlap by three bytes. A plain forward byte loop would read back what it had
    // just written and give 0 1 0 1 0 1 0 7, so the copy has to behave like memmove.
    Mem_Copy(block + 2, block, 5);
    EXPECT_EQ((std::vector<uint8_t>(block, block + 8)), (std::vector<uint8_t>{0, 1, 0, 1, 2, 3, 4, 7}));
    // As with memset, just the low byte of the value counts: 0x1FF fills with 0xFF.
    InitMemory(block, 0x1FF, 3);
    EXPECT_EQ(block[2], 0xFF);
    Mem_Clear(block, 8);
    EXPECT_EQ(std::count(block, block + 8, 0), 8);
    EXPECT_EQ(Mem_Unlock(block), 0);
    EXPECT_EQ(Mem_Free(block), 0);
}

}  // namespace
