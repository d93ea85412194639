// TessaPC2's image, mask and glyph-cache roads with allocation number n
// failing, for every n until a run meets no failure: each call answers an
// interface code, and once the job has ended every block made is released
// exactly once (the tracked heap; ASan reports a second release).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"
#include "test_support/vora_calls.h"

namespace {

using pc2_test::Job;
using vora::VORAImage;

// A caller's block of the library's allocator.
VORAImage callerImage(int32_t w, int32_t h, uint8_t depth, uint8_t seed)
{
    // The size comes from the same packed row length that the descriptor reports, so the byte
    // count allocated and the rows the library walks agree.
    const auto rowBytes = static_cast<int32_t>(render::image::packedRowBytes(depth, w));
    const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(h);
    // This allocation can itself be the one made to fail, so the descriptor may carry a null
    // baseAddr and each scene has to test it before use.
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    if (data != nullptr) {
        for (size_t i = 0; i < size; ++i) {
            data[i] = static_cast<uint8_t>(seed + 29 * i);
        }
    }
    return VORAImage{data, w, h, rowBytes, depth};
}

// Draws, answering every result into answers; frees what stayed the caller's.
struct Scene {
    // Handed to the Job constructor, while mode goes to open(); modes 1 and 2 also get a band
    // window before draw runs.
    uint32_t flags;
    uint16_t mode;
    std::function<void(const Job&, std::vector<uint16_t>&)> draw;
};

// Sets the matrix, then places a fresh w x h image at (5, 6) in a dw x dh box. The ratio of box to
// image, with the job's flags and page mode, selects the road taken.
void put(const Job& job, std::vector<uint16_t>& answers, vora::VORAMatrix matrix, uint8_t depth, int32_t w, int32_t h,
         int32_t dw, int32_t dh)
{
    answers.push_back(VORASetMatrix(&matrix, job.handle));
    VORAImage image = callerImage(w, h, depth, 7);
    if (image.baseAddr == nullptr) {
        return;
    }
    const uint16_t result = VORAPutImage(&image, 5, 6, dw, dh, job.handle);
    answers.push_back(result);
    // Only kVoraBadArgument leaves the block with the caller. After any other answer,
    // kVoraNoMemory included, the library owns it, and a free here would be a second release.
    if (result == vora::kVoraBadArgument) {
        render::VORAMem_Free(image.baseAddr);
    }
}

// Walks one page through the cache's states: two cells placed, one replaced after its placement,
// one cleared, one stored after a band has been written, and last a placement under a clip that is
// no rectangle.
void glyphs(const Job& job, std::vector<uint16_t>& answers)
{
    answers.push_back(VORASetImageCacheInfo(8, job.handle));
    const auto store = [&](uint16_t slot, int32_t w, int32_t h, bool same) {
        // Rows are padded to whole bytes: 9 x 12 takes 2 * 12 = 24 bytes, 40 x 30 takes 5 * 30 =
        // 150.
        std::vector<uint8_t> rows(static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(h));
        for (size_t i = 0; i < rows.size(); ++i) {
            // Equal bytes make the run-length form the smaller one, while the i * 37 pattern keeps
            // the plain rows, so both download forms allocate in this scene.
            rows[i] = same ? 0x3C : static_cast<uint8_t>(i * 37);
        }
        answers.push_back(
            VORASetImageCache(0, static_cast<int16_t>(w), static_cast<int16_t>(h), 0, rows.data(), slot, job.handle));
    };
    store(0, 9, 12, false);
    store(1, 40, 30, true);
    answers.push_back(VORAPutImageCache(3, 15, 0, job.handle));
    answers.push_back(VORAPutImageCache(20, 30, 1, job.handle));
    // Slot 0's first cell is already placed on this page, so replacing it must keep the old cell
    // for the download.
    store(0, 7, 7, false);
    answers.push_back(VORAPutImageCache(50, 50, 0, job.handle));
    answers.push_back(VORAClearImageCache(1, job.handle));
    // In page mode 9 this writes a band together with the page's download, so the cell stored next
    // in slot 2 comes too late for it and is placed as a bitmap.
    answers.push_back(VORANextBand(1, job.handle));
    store(2, 6, 6, false);
    answers.push_back(VORAPutImageCache(10, 60, 2, job.handle));
    answers.push_back(VORAMoveTo(0, 0, job.handle));
    // The triangle becomes the clip, which sends the last placement down the bitmap road instead
    // of by cell number.
    vora::VORAPoint rest[2] = {{99, 0}, {0, 99}};
    answers.push_back(VORALinesTo(rest, 2, job.handle));
    answers.push_back(VORAClip(0, 1, job.handle));
    answers.push_back(VORAPutImageCache(10, 10, 0, job.handle));
}

void masks(const Job& job, std::vector<uint16_t>& answers)
{
    for (const uint16_t mode : {0, 1, 2}) {
        VORAImage mask = callerImage(20, 9, 1, 3);
        if (mask.baseAddr == nullptr) {
            return;
        }
        const uint16_t result = VORAPutImageMask(&mask, 10, 20, mode, job.handle);
        answers.push_back(result);
        // Storage mode 0 leaves the mask with the caller even on success; modes 1 and 2 hand it
        // over unless the call refuses it.
        if (mode == 0 || result == vora::kVoraBadArgument) {
            render::VORAMem_Free(mask.baseAddr);
        }
    }
}

void grayIndex(const Job& job, std::vector<uint16_t>& answers)
{
    answers.push_back(VORASelectSpace(1, job.handle));
    std::vector<vora::VORAColor> palette(16, vora::VORAColor{9, 9, 9, 0});
    answers.push_back(VORASetImageTable(16, palette.data(), nullptr, job.handle));
    // The second table replaces the first, whose copy has to be released even when an allocation
    // on the way fails.
    answers.push_back(VORASetImageTable(16, palette.data(), nullptr, job.handle));
    put(job, answers, {1, 0, 0, 1, 0, 0}, 4, 9, 5, 18, 10);
}

void white(const Job& job, std::vector<uint16_t>& answers)
{
    // The filled rectangle makes a band pending. With none pending a white image records nothing,
    // and the shortcut's own drawing would not be reached.
    answers.push_back(VORARectPath(0, 0, 50, 50, job.handle));
    answers.push_back(VORAFill(1, job.handle));
    answers.push_back(VORASetLogicalFunc(0xCC, job.handle));
    VORAImage image = callerImage(6, 6, 24, 0);
    if (image.baseAddr == nullptr) {
        return;
    }
    std::memset(image.baseAddr, 0xFF, 6 * 6 * 4);
    // White means colour bytes of 0xFF with a fourth byte of 0; any other fourth byte would send
    // the image down the ordinary road.
    for (int i = 0; i < 36; ++i) {
        image.baseAddr[4 * i + 3] = 0;
    }
    answers.push_back(VORAPutImage(&image, 3, 3, 12, 12, job.handle));
}

TEST(TessaPC2ImageAlloc, EveryRoadReleasesEachBlockOnceWhateverAllocationFails)
{
    const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    // The offset of 90 keeps the turned box on the page: x' = 90 - y and y' = x take the 32 x 18
    // box at (5, 6) to x 66 to 84, y 5 to 37.
    const vora::VORAMatrix quarter{0, 1, -1, 0, 90, 0};
    const vora::VORAMatrix half{-1, 0, 0, -1, 90, 90};
    // Boxes of twice the image size (16 x 9 to 32 x 18) are turned beforehand, 17 x 10 stays
    // plain, and flag 0x20 with factors 2 and 1 takes the whole-number road.
    const std::vector<std::pair<std::string, Scene>> scenes = {
        {"plain RGB", {0, 0, [&](const Job& j, auto& a) { put(j, a, unit, 24, 16, 9, 17, 10); }}},
        {"RGB turned beforehand", {0, 0, [&](const Job& j, auto& a) { put(j, a, quarter, 24, 16, 9, 32, 18); }}},
        {"index turned beforehand", {0, 9, [&](const Job& j, auto& a) { put(j, a, half, 8, 16, 9, 32, 18); }}},
        {"bits turned beforehand", {0, 1, [&](const Job& j, auto& a) { put(j, a, quarter, 1, 19, 9, 38, 18); }}},
        {"whole-number", {0x20, 0, [&](const Job& j, auto& a) { put(j, a, half, 24, 16, 9, 32, 9); }}},
        {"masks", {0, 2, masks}},
        {"gray index", {0x2, 0, grayIndex}},
        {"white", {0, 0, white}},
        {"glyphs", {0x2, 9, glyphs}},
    };
    for (const auto& [name, scene] : scenes) {
        uint64_t n = 1;
        for (; n < 3000; ++n) {
            SCOPED_TRACE(testing::Message() << name << ", allocation " << n);
            // Declared outside the job's block so that it outlives the job; the checks below then
            // see what the job's destructor released.
            render_standin::TrackedHeap heap;
            bool failed = false;
            {
                Job job(99, 99, 20, scene.flags);
                job.open(scene.mode);
                // Five bands of 20 rows cover the whole page of 100. This runs before the failure
                // is armed, so setup allocations are not counted in n.
                if (scene.mode == 1 || scene.mode == 2) {
                    ASSERT_EQ(VORANextBand(5, job.handle), 0);
                }
                std::vector<uint16_t> answers;
                render_standin::failAllocation(n);
                scene.draw(job, answers);
                answers.push_back(VORAClosePage(job.handle));
                // Read before the failure is disarmed, and disarmed before the job ends, so that
                // teardown runs without an injected failure.
                failed = render_standin::allocationFailed();
                render_standin::failAllocation(0);
                for (const uint16_t answer : answers) {
                    EXPECT_TRUE(test_support::isVoraCallCode(answer)) << answer;
                }
            }
            EXPECT_EQ(heap.liveOwners(), std::vector<std::string>{});
            EXPECT_EQ(heap.foreignFrees(), 0u);
            // A run that met no failure had fewer than n allocations, so each earlier one has had
            // its turn. A failed expectation also stops the loop, and as it stays set for the
            // whole test, later scenes then run once.
            if (!failed || testing::Test::HasFailure()) {
                break;
            }
        }
        // Reaching 3000 means that no run ever completed without a failure; the bound keeps such a
        // scene from looping forever.
        EXPECT_LT(n, 3000u) << name;
    }
}

}  // namespace
