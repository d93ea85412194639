// Jobs and source units whose n-th allocation fails, for every n: the result
// is 7, nothing is returned and nothing leaks (LeakSanitizer checks at exit).
// And the allocations a band costs once its unit exists: none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "photo/qwd/driver_setup.h"
#include "photo/qwd/effects.h"
#include "photo/qwd/job.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/pipeline.h"
#include "photo/qwd/preview.h"
#include "photo/qwd/tone_tables.h"

namespace {

// Found before any allocation is made to fail: finding it allocates.
const char* const kTextures = QWD_TEXTURE_DIR;

// Armed, the allocation numbered failAt fails.
long gCount = 0;
// A value of 0 or less disarms the counter. Tests set it back to -1 right after the call under
// test, because reporting a result may allocate too.
long gFailAt = -1;

bool failNow()
{
    // Counts only while armed, and fails exactly one allocation: later ones succeed again. The
    // counter keeps rising after the failure, so gCount >= n afterwards tells whether the n-th
    // allocation was reached.
    return gFailAt > 0 && ++gCount == gFailAt;
}

TEST(QwdAllocationFailures, AFailingSamplingRecordGivesOutOfMemory)
{
    _QwdInfo q{};
    q.size = sizeof q;
    q.mode = 3;
    q.tone = 0;
    q.effect = -1;
    q.effectLevel = 5;
    q.reserved9 = 1;
    tagCPhotoJob* job = nullptr;
    ASSERT_EQ(PhotoCreateJob(1, 0, &q, nullptr, &job, kTextures), 0u);
    tagCPhotoMan* manager = nullptr;
    ASSERT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
    _StrBitmapInfo source{8, 8, 24, QWD_FORMAT_RGB, 24, {0, 0, 0}};
    _StrBitmapInfo destination = source;
    uint32_t resolution = 300u << 16, factor = 0;
    int32_t m[4] = {};
    ASSERT_EQ(PhotoInit(manager, 0, &source, &destination, &resolution, 1, &m[0], &m[1], &m[2], &m[3], &factor, 0, 0),
              0x10000u);
    std::vector<uint8_t> rows(8 * 24, 90);
    gCount = 0;
    // Arms the very first allocation of the sampling call. The manager was created and initialised
    // before, so none of its own allocations are counted.
    gFailAt = 1;
    EXPECT_EQ(PhotoDoSamp(manager, 0, 0, &source, rows.data(), 0), 7u);
    gFailAt = -1;
    // The failed call must leave the state as it was, so that the same call can be repeated. The
    // retry below succeeds and moves the state to 1.
    EXPECT_EQ(manager->state, 0);
    EXPECT_EQ(PhotoDoSamp(manager, 0, 0, &source, rows.data(), 0), 0u);
    EXPECT_EQ(manager->state, 1);
    EXPECT_EQ(PhotoDestroy(manager), 0u);
    EXPECT_EQ(PhotoDestroyJob(job), 0u);
}

}  // namespace

// Replacement operators must be in the global namespace, hence the anonymous one is closed before
// them. The library's array forms forward to these, so new[] is counted as well.
void* operator new(std::size_t size)
{
    if (failNow()) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Code that allocates with std::nothrow has to be counted too, and gets null instead of an
// exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return failNow() ? nullptr : std::malloc(size == 0 ? 1 : size);
}

// Memory here comes from malloc, so each delete form has to be replaced to end in free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
// Called when a constructor throws after a nothrow allocation.
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

TEST(QwdAllocationFailures, EveryFailingAllocationOfAJobGivesOutOfMemory)
{
    for (int32_t effect : {0, 2, 3}) {
        SCOPED_TRACE(effect);
        _QwdInfo q{};
        q.mode = 3;
        q.tone = 1;
        q.effect = effect;
        q.effectLevel = 5;
        bool done = false;
        // Raises n until a run finishes without reaching it, so each allocation on the way to
        // success has failed once. A call that makes 12 allocations ends the loop at n = 13. The
        // later sweeps work the same way.
        for (long n = 1; !done; ++n) {
            // The trace message allocates, so it must come before the counter is armed.
            SCOPED_TRACE(n);
            tagCPhotoJob* job = nullptr;
            gCount = 0;
            gFailAt = n;
            const uint32_t result = PhotoCreateJob(1, 1, &q, nullptr, &job, kTextures);
            // Read before disarming and before any check. The result alone would not do: a call
            // that swallowed the failure would return 0 and pass for a finished sweep.
            const bool failed = gCount >= n;
            gFailAt = -1;
            if (failed) {
                EXPECT_EQ(result, 7u);
                // With no job handed out, the caller has nothing to destroy, so whatever was built
                // by then must already be released.
                EXPECT_EQ(job, nullptr);
            } else {
                ASSERT_EQ(result, 0u);
                EXPECT_EQ(PhotoDestroyJob(job), 0u);
                done = true;
            }
        }
    }
}

}  // namespace

namespace {

TEST(QwdAllocationFailures, EveryFailingAllocationOfASourceUnitGivesOutOfMemory)
{
    using namespace photo::qwd;
    ChainContext context;
    context.sourceInfo = _StrBitmapInfo{64, 64, 24, QWD_FORMAT_RGB, 192, {0, 0, 0}};
    std::vector<uint8_t> rows(192);
    const _StrBitmapInfo band{64, 1, 24, QWD_FORMAT_RGB, 192, {0, 0, 0}};
    bool done = false;
    for (long n = 1; !done; ++n) {
        SCOPED_TRACE(n);
        // A new unit for each n, destroyed at the end of the pass when the counter is disarmed
        // again.
        std::unique_ptr<CSUnit> unit;
        gCount = 0;
        gFailAt = n;
        uint32_t result = CSUnit::NewCSUnit(context, 3, true, &unit);
        // The 257th band needs a second pool.
        for (int i = 0; result == 0 && i <= kBandPoolSize; ++i) {
            // The bands all share one position and one row buffer, as only their number matters
            // for the pools.
            result = unit->CSUSrcAdd(0, 0, band, rows.data());
        }
        const bool failed = gCount >= n;
        gFailAt = -1;
        if (!failed) {
            ASSERT_EQ(result, 0u);
            EXPECT_EQ(unit->poolCount(), 2u);
            done = true;
        } else {
            EXPECT_EQ(result, 7u);
            // If the unit exists, its creation succeeded and an added band failed. That must be
            // the one needing the second pool, so the first kBandPoolSize bands are still held.
            if (unit) {
                EXPECT_EQ(unit->bandCount(), kBandPoolSize);
            }
        }
    }
}

TEST(QwdAllocationFailures, AddingAndReleasingBandsAllocatesNothingOnceAPoolExists)
{
    using namespace photo::qwd;
    ChainContext context;
    context.sourceInfo = _StrBitmapInfo{64, 64, 24, QWD_FORMAT_RGB, 192, {0, 0, 0}};
    std::unique_ptr<CSUnit> unit;
    ASSERT_EQ(CSUnit::NewCSUnit(context, 1, false, &unit), 0u);
    std::vector<uint8_t> rows(192 * 64);
    const _StrBitmapInfo band{64, 8, 24, QWD_FORMAT_RGB, 192, {0, 0, 0}};
    gCount = 0;
    // failNow counts only with a positive limit, so disarming would leave gCount at 0 and prove
    // nothing.
    gFailAt = 1L << 40;  // counts without failing
    // Eight bands of eight rows cover the 64 lines. Each is released before the next arrives, so
    // one pool is enough.
    for (int32_t y = 0; y < 64; y += 8) {
        ASSERT_EQ(unit->CSUSrcAdd(0, y, band, rows.data() + y * 192), 0u);
        unit->notify(0, y, 63, y + 7);
        uint8_t* line = nullptr;
        unit->startLine(&line, nullptr);
        ASSERT_EQ(unit->CSUSrcRelease(0, y, 63, y + 7), 0u);
    }
    // Covers the passing ASSERT_EQ checks in the loop as well, which therefore must not allocate
    // either.
    const long allocations = gCount;
    gFailAt = -1;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(unit->bandCount(), 0);
}

TEST(QwdAllocationFailures, EveryFailingTableOrBlockLeavesNothingBehind)
{
    // Twenty tables, then the noise block and the sharpness block.
    for (int32_t bits : {8, 16}) {
        SCOPED_TRACE(bits);
        bool done = false;
        for (long n = 1; !done; ++n) {
            SCOPED_TRACE(n);
            B_PARAM b{};
            b.colorSpace = 0;
            b.bitsPerChannel = bits;
            b.imageWidth = 40;
            P_PARAM p{};
            M_PARAM m{};
            m.noiseClass = 3;
            m.sharpAmount = 2;
            m.skyShift[1] = 4;
            E_PARAM e{};
            gCount = 0;
            gFailAt = n;
            const int32_t result = photo::qwd::photo_create_initEnhance(&b, &p, &m, &e);
            const bool failed = gCount >= n;
            gFailAt = -1;
            if (failed) {
                EXPECT_EQ(result, photo::qwd::kEnhanceNoMemory);
                // The first and last tables and both blocks are checked, so a failure at any point
                // has to undo the allocations that came before it.
                EXPECT_EQ(e.baseLut.handle[0], nullptr);
                EXPECT_EQ(e.redLut.handle[3], nullptr);
                EXPECT_EQ(e.noiseLineHandle, nullptr);
                EXPECT_EQ(e.sharpLines[0], nullptr);
            } else {
                ASSERT_EQ(result, 0);
                // The first n that is not reached: 20 tables and 2 blocks make 22 allocations. A
                // change in the number of tables or blocks has to change this value.
                EXPECT_EQ(n, 23);
                done = true;
            }
            // Runs after a failure too, so deleting has to cope with a record whose handles are
            // already null.
            photo::qwd::photo_create_deleteEnhance(&e);
        }
    }
}

TEST(QwdAllocationFailures, AnImageWhoseTablesFailReportsIt)
{
    B_PARAM b{};
    P_PARAM p{};
    RES_PARAM res{};
    U_PARAM u{};
    photo::qwd::photo_driver_initBparaPpara(nullptr, &b, &p, &u, &res);
    b.imageWidth = b.areaWidth = 64;
    b.imageHeight = b.areaHeight = 64;
    S_PARAM s{};
    M_PARAM m{};
    E_PARAM e{};
    gCount = 0;
    // Six allocations succeed before this one, so the null handle below shows that finished tables
    // are released as well.
    gFailAt = 7;
    EXPECT_EQ(photo::qwd::photo_driver_initEnhance(&b, &u, &s, &p, &m, &e, &res), photo::qwd::kEnhanceNoMemory);
    gFailAt = -1;
    EXPECT_EQ(e.baseLut.handle[0], nullptr);
    EXPECT_EQ(b.imageWidth, 64);
}

TEST(QwdAllocationFailures, SoftFocusBuffersAreReleasedByExit)
{
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        SOFT_PARAM soft{};
        gCount = 0;
        gFailAt = n;
        // Unlike the tables above, a failed entry may leave buffers behind. The exit call has to
        // free what exists and reset the pointers, whichever of the three allocations failed.
        EXPECT_EQ(photo::qwd::photo_special_filter_SoftFocus_Entry(&soft, 1, 64), 1);
        gFailAt = -1;
        EXPECT_EQ(photo::qwd::photo_special_filter_SoftFocus_Exit(&soft), 0);
        EXPECT_EQ(soft.colSumR, nullptr);
        EXPECT_EQ(soft.colSumHandle[0], nullptr);
    }
}

}  // namespace

namespace {

// Building a chain of processing or magnification units when the statistics
// arrive: a failing allocation gives 7 and leaves the manager destroyable.
TEST(QwdAllocationFailures, EveryFailingAllocationOfAChainGivesOutOfMemory)
{
    struct Case {
        int32_t effect, destinationHeight;
    };
    // With a source height of 12, heights of 36 and 72 ask for enlargement by 3 and 6 without an
    // effect, while the other cases keep the size and vary the effect.
    for (const Case c : {Case{0, 12}, Case{1, 12}, Case{2, 12}, Case{3, 12}, Case{-1, 36}, Case{-1, 72}}) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << ", height " << c.destinationHeight);
        _QwdInfo q{};
        q.size = sizeof q;
        q.mode = 3;
        q.tone = 1;
        q.effect = c.effect;
        q.effectLevel = 5;
        q.reserved9 = 1;
        tagCPhotoJob* job = nullptr;
        ASSERT_EQ(PhotoCreateJob(1, 1, &q, nullptr, &job, kTextures), 0u);
        bool done = false;
        for (long n = 1; !done; ++n) {
            SCOPED_TRACE(n);
            // The job is shared by all passes, but each gets its own manager, since after a
            // failure a manager is only expected to be destroyable.
            tagCPhotoMan* manager = nullptr;
            ASSERT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
            _StrBitmapInfo source{12, 12, 24, QWD_FORMAT_RGB, 36, {}};
            _StrBitmapInfo destination{12, c.destinationHeight, 24, QWD_FORMAT_RGB, 36, {}};
            uint32_t resolution = 300u << 16, factor = 0;
            int32_t margins[4] = {};
            const uint32_t init = PhotoInit(manager, 1, &source, &destination, &resolution, 1, &margins[0], &margins[1],
                                            &margins[2], &margins[3], &factor, 0, 0);
            // Either result is a usable start, as the statistics are supplied by hand below
            // instead of being sampled.
            ASSERT_TRUE(init == 0 || init == 0x10000u) << init;
            S_PARAM stats{};
            stats.valid = 1;
            stats.levelCount = 200;
            gCount = 0;
            gFailAt = n;
            const uint32_t result = PhotoSetSampNOI(manager, &stats);
            const bool failed = gCount >= n;
            gFailAt = -1;
            if (failed) {
                EXPECT_EQ(result, 7u);
            } else {
                ASSERT_EQ(result, 0u);
                EXPECT_EQ(manager->state, 3);
                done = true;
            }
            // Needed on both paths: unlike job creation, the failing call here works on an object
            // the test already owns.
            EXPECT_EQ(PhotoDestroy(manager), 0u);
        }
        EXPECT_EQ(PhotoDestroyJob(job), 0u);
    }
}

TEST(QwdAllocationFailures, EveryFailingAllocationOfAPreviewGivesOutOfMemory)
{
    _StrBitmapInfo info{8, 6, 24, QWD_FORMAT_RGB, 24, {}};
    // Six rows of 24 bytes, which is 8 pixels of 3 bytes each.
    std::vector<uint8_t> pixels(144, 90);
    bool done = false;
    for (long n = 1; !done; ++n) {
        SCOPED_TRACE(n);
        tagCUIQwd* preview = nullptr;
        gCount = 0;
        gFailAt = n;
        const uint32_t result = UICreate(&info, pixels.data(), &preview, kTextures);
        const bool failed = gCount >= n;
        gFailAt = -1;
        if (failed) {
            // As with jobs, a failed creation must return no handle, so only the successful pass
            // has a preview to delete.
            EXPECT_EQ(result, 7u);
            EXPECT_EQ(preview, nullptr);
        } else {
            ASSERT_EQ(result, 0u);
            EXPECT_EQ(UIDelete(preview), 0u);
            done = true;
        }
    }
}

}  // namespace
