// TessaPC2m's job and page entries: the job record's refusals, page
// geometry, the additional information, the state stack, page ends, and a
// scripted job under every allocation failure.

#include <gtest/gtest.h>

#include "job_fixture.h"
#include "render_standin/render_standin.h"

namespace render::tessapc2m {
namespace {

// Limits are tested from both sides where possible: 255 against 256 for the band height, 65535
// against 65536 for the last x. A band height of 63 is refused with PGI and accepted without it.
TEST(TessaPC2mJob, InitRefusesWhatTheRecordsCannotCarry)
{
    struct Case {
        const char* name;
        JobSetup setup;
        // Kept apart from the setup because the job has to be started a second time with its
        // dither pointer cleared.
        bool nullDither;
        bool accepted;
    };
    // In the case at the y limit, 2147483647 rows rounded up to whole bands of 255 would be
    // 2147483775, which no longer fits int32_t.
    const Case cases[] = {
        {"band height 0", JobSetup{.bandHeight = 0}, false, false},
        {"band height 256", JobSetup{.bandHeight = 256}, false, false},
        {"band height 255", JobSetup{.bandHeight = 255}, false, true},
        {"no dither", JobSetup{}, true, false},
        {"odd PGI band", JobSetup{.bandHeight = 63, .pgi = 1}, false, false},
        {"odd band", JobSetup{.bandHeight = 63}, false, true},
        {"last x 65536", JobSetup{.lastX = 65536}, false, false},
        {"last x 65535", JobSetup{.lastX = 65535}, false, true},
        {"last y at the limit", JobSetup{.lastY = INT32_MAX - 1, .bandHeight = 255}, false, false},
        {"width 0", JobSetup{.lastX = 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(c.setup);
        if (c.nullDither) {
            // The fixture has already started a job, so that one is ended before its handle is
            // overwritten by the new attempt.
            VORAEnd(job.handle);
            job.info.dither = nullptr;
            job.handle = VORAInit(&job.info, &job.page);
        }
        EXPECT_EQ(job.handle != 0, c.accepted);
        // The caller's records are left as they were.
        EXPECT_EQ(job.page.w, c.setup.lastX);
        EXPECT_EQ(job.page.dh, c.setup.bandHeight);
    }
}

TEST(TessaPC2mJob, TheDitherRecordIsReadMostSignificantByteFirstAndCopied)
{
    Job job;
    ASSERT_NE(job.handle, 0u);
    // Were the bytes not swapped on a little-endian host, a width of 12 would read as 0x0C00, or
    // 3072.
    EXPECT_EQ(job.job()->dither.width, 12);
    EXPECT_EQ(job.job()->dither.height, 4);
    // A different address with equal contents shows that the 12 x 4 = 48 thresholds were copied,
    // so the job does not depend on the caller's array.
    EXPECT_NE(job.job()->dither.thresholds, job.thresholds.data());
    EXPECT_EQ(Bytes(job.job()->dither.thresholds, job.job()->dither.thresholds + 48), job.thresholds);
}

// The page is given by its last coordinates, so 4959 means 4960 dots or 620 bytes: a multiple of
// 4, but rounded up to 624 at a boundary of 8. A last x of 4960 needs 621 bytes and so 624 even at
// 4. The 7016 rows fill 109 bands of 64 and part of another, hence 110.
TEST(TessaPC2mJob, PageGeometryAndRowBytes)
{
    struct Case {
        int32_t lastX, lastY;
        uint32_t boundary;
        uint16_t rowBytes, bands;
    };
    for (const Case& c : {Case{4959, 7015, 4, 620, 110}, Case{4959, 7015, 8, 624, 110}, Case{4960, 7015, 4, 624, 110},
                          Case{31, 63, 4, 4, 1}, Case{32, 64, 8, 8, 2}}) {
        // Joins last x and boundary into one number, since the first two cases differ in the
        // boundary alone.
        SCOPED_TRACE(c.lastX * 10 + c.boundary);
        Job job(JobSetup{.lastX = c.lastX, .lastY = c.lastY, .boundary = c.boundary});
        ASSERT_NE(job.handle, 0u);
        vora::VORAReturnPageInfo info{};
        // The handle is valid here, but without an open page there is no geometry to report.
        EXPECT_EQ(VORAGetPageInfo(&info, job.handle), vora::kVoraBadArgument);
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAGetPageInfo(&info, job.handle), vora::kVoraOk);
        EXPECT_EQ(info.bandByte, c.rowBytes);
        EXPECT_EQ(info.bandNum, c.bands);
        // These two fields return the last coordinates as they were given, not the counts of dots
        // and rows.
        EXPECT_EQ(info.bandDotWidth, c.lastX);
        EXPECT_EQ(info.bandDotHeight, c.lastY);
        EXPECT_EQ(job.job()->pcodeGlobal->GetWidthRow(), c.rowBytes);
        EXPECT_EQ(VORADisposePage(job.handle), vora::kVoraOk);
    }
}

TEST(TessaPC2mJob, AdditionalInformationChangesTheNextPages)
{
    // 288 dots: 36 row bytes at a 4-byte boundary, 40 at 8.
    Job job(JobSetup{.lastX = 287});
    vora::VORAAddInfo add{};
    // With version 2 the call succeeds but changes neither value: the boundary stays 4 although 8
    // is passed.
    add.AddInfoVer = 2;
    add.pType = 0;
    add.BandBoundary = 8;
    EXPECT_EQ(VORAAdditionalInfo(&add, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.job()->bandBoundary, 4u);
    EXPECT_EQ(job.job()->typeFlags, 0x10u);
    add.AddInfoVer = 1;
    // All ones in a field means leave it as it is. The two fields are tested separately: here the
    // flags are kept while the boundary changes, and below it is the other way round.
    add.pType = 0xFFFFFFFFu;
    EXPECT_EQ(VORAAdditionalInfo(&add, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.job()->bandBoundary, 8u);
    EXPECT_EQ(job.job()->typeFlags, 0x10u);
    add.pType = 0x800;
    add.BandBoundary = 0xFFFFFFFFu;
    EXPECT_EQ(VORAAdditionalInfo(&add, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.job()->bandBoundary, 8u);
    EXPECT_EQ(job.job()->typeFlags, 0x800u);
    // The writer keeps the flags the job began with.
    EXPECT_EQ(job.job()->pcodeGlobal->GetCapabilities(), 0x10u);
    // The new page picks up both changes: the device gets the flags 0x800, and 36 row bytes become
    // 40 at the boundary of 8.
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.dev()->jobFlags, 0x800u);
    EXPECT_EQ(job.job()->pcodeGlobal->GetWidthRow(), 40);
    // A change during a page waits for the next one.
    add.BandBoundary = 4;
    EXPECT_EQ(VORAAdditionalInfo(&add, job.handle), vora::kVoraOk);
    vora::VORAReturnPageInfo info{};
    ASSERT_EQ(VORAGetPageInfo(&info, job.handle), vora::kVoraOk);
    // A boundary of 4 would give 36 bytes, so 40 shows that the open page keeps its own row
    // length.
    EXPECT_EQ(info.bandByte, 40);
}

TEST(TessaPC2mJob, UnsupportedEntriesAnswerSoAndChangeNothing)
{
    Job job;
    // The page is opened first so that the answers below come from the entries themselves and not
    // from a missing page.
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_EQ(VORAGetPageResource(&w, &h, job.handle), vora::kVoraUnsupported);
    EXPECT_EQ(VORAColorAttribute(0, 0, 0, job.handle), vora::kVoraUnsupported);
    EXPECT_EQ(VORANextBand(0, job.handle), vora::kVoraUnsupported);
    EXPECT_EQ(VORASelectSpace(0, job.handle), vora::kVoraUnsupported);
    EXPECT_EQ(VORASetReverseSide(job.handle), vora::kVoraUnsupported);
    EXPECT_EQ(VORASetQuantization(job.handle), vora::kVoraUnsupported);
    Bytes rows(4, 0xFF);
    vora::VORAImage image{rows.data(), 2, 2, 2, 8};
    EXPECT_EQ(VORAPutImageWithMask(&image, &image, 0, 0, 2, 2, job.handle), vora::kVoraUnsupported);
}

TEST(TessaPC2mJob, TheStateStackAndCallsOutsideAPage)
{
    Job job;
    // Outside a page a pop is a bad argument. Inside one, popping the base state has its own code,
    // kVoraBaseGState, as checked below.
    EXPECT_EQ(VORAPopGState(job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORAPushGState(job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORADisposePage(job.handle), vora::kVoraBadArgument);
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORANewPage(0, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORAPopGState(job.handle), vora::kVoraBaseGState);
    vora::VORAPoint curve[4] = {{0, 0}, {60, 120}, {180, 200}, {255, 255}};
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetColorCorrection(curve, job.handle), vora::kVoraOk);
    vora::VORAMatrix turned{0, 1, -1, 0, 500, 0};
    ASSERT_EQ(VORASetMatrix(&turned, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->level, 1);
    EXPECT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->level, 0);
    EXPECT_EQ(job.state()->matrix.type, GMat_Unit);
    // The device keeps its own copy of the matrix type, so a pop has to restore that as well as
    // the state.
    EXPECT_EQ(job.dev()->matrixType, GMat_Unit);
    EXPECT_EQ(VORAPopGState(job.handle), vora::kVoraBaseGState);
}

TEST(TessaPC2mJob, LineAttributesKeepTheirRangesAndOwners)
{
    Job job;
    int32_t dash[2] = {4, 2};
    // Line attributes belong to the page's state, so even a valid width is refused before a page
    // exists.
    EXPECT_EQ(VORASetLineWidth(3, job.handle), vora::kVoraBadArgument);
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->halfWidth, 0.5f);
    EXPECT_EQ(job.state()->lineJoin, 2);
    EXPECT_EQ(job.state()->miterLength, 5.0f);
    EXPECT_EQ(VORASetLineWidth(-1, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetMiterLimit(0, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetLineCap(3, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetLineJoin(4, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetLineDash(nullptr, 2, 0, job.handle), vora::kVoraBadArgument);
    // Refused values must leave the state untouched, so the default half width is read again after
    // the bad calls.
    EXPECT_EQ(job.state()->halfWidth, 0.5f);
    ASSERT_EQ(VORASetLineWidth(6, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetMiterLimit(2, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLineCap(2, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLineJoin(1, job.handle), vora::kVoraOk);
    // Fixed point with 16 fraction bits: width 6 gives a half width of 3, or 0x30000, and a miter
    // limit of 2 times that gives 6, or 0x60000.
    EXPECT_EQ(job.state()->halfWidthFixed, 0x30000);
    EXPECT_EQ(job.state()->miterLengthFixed, 0x60000);
    EXPECT_EQ(job.state()->lineCap, 2);
    EXPECT_EQ(job.state()->lineJoin, 1);
    // The base state's pattern survives a pushed state's own; each level
    // frees what it allocated (ASan reports a leak or a double free).
    ASSERT_EQ(VORASetLineDash(dash, 2, 5, job.handle), vora::kVoraOk);
    const float* outer = job.state()->dashArray;
    EXPECT_EQ(job.state()->dashIndex, 0u);
    EXPECT_EQ(job.state()->dashOn, 0);
    EXPECT_EQ(job.state()->dashRemain, 1.0f);
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    int32_t inner[3] = {1, 1, 1};
    ASSERT_EQ(VORASetLineDash(inner, 3, 0, job.handle), vora::kVoraOk);
    // The pushed state now owns an array of its own. The pop must free that one and bring back the
    // outer pointer unchanged.
    EXPECT_EQ(job.state()->dashOwner, 1);
    ASSERT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->dashArray, outer);
    EXPECT_EQ(job.state()->dashCount, 2u);
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    // Clearing the dash in a pushed state must not free the array inherited from the base state,
    // which is needed again after the pop.
    ASSERT_EQ(VORASetLineDash(nullptr, 0, 0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->dashCount, 0u);
    ASSERT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->dashArray, outer);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
}

TEST(TessaPC2mJob, ADashPatternThatCannotBeAllocatedChangesNothing)
{
    Job job;
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    int32_t old[2] = {3, 3};
    ASSERT_EQ(VORASetLineDash(old, 2, 0, job.handle), vora::kVoraOk);
    const float* kept = job.state()->dashArray;
    int32_t lengths[3] = {5, 1, 2};
    // Makes the first and then the second allocation fail, so a failure halfway through the call
    // is covered too.
    for (uint64_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        EXPECT_EQ(VORASetLineDash(lengths, 3, 1, job.handle), vora::kVoraNoMemory);
        // Switches the failures off again before the state is examined and the next round begins.
        render_standin::failAllocation(0);
        EXPECT_EQ(job.state()->dashArray, kept);
        EXPECT_EQ(job.state()->dashCount, 2u);
        // 0 belongs to the old pattern at offset 0. Had the new one been partly applied, offset 1
        // into its first length of 5 would leave 4.
        EXPECT_EQ(job.state()->dashRemain, 0.0f);
    }
    EXPECT_EQ(VORASetLineDash(lengths, 3, 1, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
}

// Covers both ways of ending an empty page, disposing and closing: neither may reach the output
// callback.
TEST(TessaPC2mJob, PagesWithoutContentSendNothing)
{
    Job job;
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORADisposePage(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    EXPECT_TRUE(job.capture.calls.empty());
    // A page left open at the job's end is thrown away.
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
}

TEST(TessaPC2mJob, ScaleKeepsTheWholeMatrix)
{
    Job job;
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix m{2, 0, 0, 2, 7, 9};
    ASSERT_EQ(VORASetMatrix(&m, job.handle), vora::kVoraOk);
    // Half of a scale of 2 is 1, so the matrix type has to be worked out again and becomes
    // GMat_Unit, while the translation of 7 is not scaled.
    ASSERT_EQ(VORASetScale(0.5f, job.handle), vora::kVoraOk);
    const GMatrix& g = job.state()->matrix;
    EXPECT_EQ(g.a, 1.0f);
    EXPECT_EQ(g.d, 1.0f);
    EXPECT_EQ(g.tx, 7.0f);
    EXPECT_EQ(g.type, GMat_Unit);
    EXPECT_EQ(VORASetScale(0.0f, job.handle), vora::kVoraBadArgument);
    // g refers to the live matrix of the state, so this reads the value after the refused scale of
    // 0.
    EXPECT_EQ(g.a, 1.0f);
}

}  // namespace
}  // namespace render::tessapc2m
