// The p-code stream as the callback receives it: framing, checksums, block
// announcements and every record's bytes, checked by the stream checker.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "render/core/caches.h"
#include "render/core/environment.h"
#include "render/core/memory.h"
#include "stream_fixture.h"

namespace render::pcode {
namespace {

using testing::calls;
using testing::Page;
using testing::StreamJob;

// Compressed data as the encoders hold it: a host-order length word that
// counts itself, then the bytes; exactly as long as the word says.
std::vector<uint8_t> compressed(std::initializer_list<uint8_t> bytes)
{
    // Six bytes give a ten-byte vector whose word holds 10; five bytes give nine and 9. No padding
    // is added here, so a writer that rounds up to four bytes must supply the zeros itself.
    std::vector<uint8_t> data(4 + bytes.size());
    const auto length = static_cast<uint32_t>(data.size());
    std::memcpy(data.data(), &length, 4);
    std::copy(bytes.begin(), bytes.end(), data.begin() + 4);
    return data;
}

// Builds the buffer a set call takes: one allocation with the header in front and the entries
// directly behind it. The tests pass the result straight into MakePcodeRectset, MakePcodeVset or
// MakePcodeLset and keep no pointer to it. The entry type must match the call, since the buffer
// itself does not record it.
template <class Entry>
void* setBuffer(std::initializer_list<Entry> entries, bool narrow = false)
{
    auto* head =
        static_cast<PcodeSetHeader*>(VORAMem_Alloc(sizeof(PcodeSetHeader) + sizeof(Entry) * entries.size(), 0));
    // The flag picks the record form: of the two Lset calls further down, the one with narrow set
    // is listed as 8D Lset short, the other as 84 Lset.
    head->narrow = narrow ? 0xFF : 0;
    // The callers also pass the number of entries as the first argument of the set call, so a
    // change to an entry list must be made in both places.
    head->count = static_cast<int16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), reinterpret_cast<Entry*>(head + 1));
    return head;
}

// Unlike setBuffer there is no header, so the count travels as an argument of MakePcodeCMPLset.
// Its sign picks the form: 2 gives the 94 record with two runs, -3 the 9D short record with three.
PcodeCMPLsetData* runs(std::initializer_list<PcodeCMPLsetData> entries)
{
    auto* data = static_cast<PcodeCMPLsetData*>(VORAMem_Alloc(sizeof(PcodeCMPLsetData) * entries.size(), 0));
    std::copy(entries.begin(), entries.end(), data);
    return data;
}

// One row of the framing table: run draws into a fresh job built from page, and expected is the
// exact text of the callback calls, with kind, band, length and bytes. The rows that set records
// to false send filler bytes that form no p-code, so the checker is not asked to read them.
struct Case {
    const char* name;
    Page page;
    std::function<void(StreamJob&)> run;
    const char* expected;
    bool records;  // the bytes are records the checker can read
};

// Compares whole callback sequences, so a change in chunking, padding, field order or checksum
// shows up as different text. The last word of each block is the plain sum of the bytes before it,
// and an announced length counts that word too.
TEST(StreamFormat, FramingAndRecordBytesAsTheReceiverGetsThem)
{
    // Six data bytes make the length word 10, which is not a multiple of four, so the bitmap and
    // image cases can show how each treats the odd length. The lambdas hold it by reference, so it
    // has to outlive the loop that runs them.
    const std::vector<uint8_t> ten = compressed({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    const PcodeSetsBBA pos{1, 2, {}};
    // Writes n bytes of value 1 and ends the block, so the checksum equals n: 2047 bytes sum to
    // 000007FF. The count is captured by value because the returned lambda outlives this call.
    const auto filler = [](int32_t n) {
        return [n](StreamJob& j) {
            const std::vector<uint8_t> ones(static_cast<size_t>(n), 1);
            ASSERT_EQ(j.global.GetSpool()->WriteStrBuffer(ones.data(), ones.size()), kOK);
            ASSERT_EQ(j.global.GetSpool()->PrintCodeBlock(CSpoolData::kBlockEnd), kOK);
        };
    };
    // The sum needs four bytes in a 2048-byte chunk. With none, one, two or three left, the data
    // goes out alone as kind 100 and the sum follows alone as kind 102; smaller blocks carry both
    // in one 102 call. The pages with mode 2 get no 101 announcement.
    const Case cases[] = {
        {"a block of exactly 2048 bytes", Page{},
         [](StreamJob& j) {
             // The number set here shows up as the band of the announcement, while the data and
             // end calls carry band 0.
             CSpoolData* s = j.global.GetSpool();
             s->SetNum(1);
             ASSERT_EQ(s->PrintInitCode(2048), kOK);
             // 512 words of 4 bytes fill the chunk exactly. Each adds A0 + CC = 16C to the sum,
             // and 512 times 16C is 2D800, the value the end call carries.
             for (int i = 0; i < 512; ++i) {
                 ASSERT_EQ(s->WriteLong(0xA0CC0000), kOK);
             }
             ASSERT_EQ(s->PrintCodeBlock(CSpoolData::kBlockEnd), kOK);
         },
         "101 band 1 len 2052\n100 band 0 len 2048\n102 band 0 len 4: 0002D800\n", true},
        {"one byte free", Page{}, filler(2047), "100 band 0 len 2047\n102 band 0 len 4: 000007FF\n", false},
        {"two bytes free", Page{}, filler(2046), "100 band 0 len 2046\n102 band 0 len 4: 000007FE\n", false},
        {"three bytes free", Page{}, filler(2045), "100 band 0 len 2045\n102 band 0 len 4: 000007FD\n", false},
        {"the page width block", Page{}, [](StreamJob& j) { ASSERT_EQ(j.global.VORAPcodePageWidth(7), kOK); },
         "101 band 7 len 8\n102 band 0 len 8: 8C001360 000000FF\n", true},
        {"pattern 255 short, 256 long", Page{.mode = 2},
         [](StreamJob& j) {
             // Patterns up to 255 fit the byte behind opcode A3, giving A3FF0003. 256 does not, so
             // B3 keeps the phase in its first word and puts the pattern in a second one,
             // 00000100.
             ASSERT_EQ(j.list(0)->MakePcodePutPattern(255, 3), kOK);
             ASSERT_EQ(j.list(0)->MakePcodePutPattern(256, 3), kOK);
             ASSERT_EQ(j.endBand(0), kOK);
         },
         "102 band 0 len 16: A3FF0003 B3000003 00000100 0000025C\n", true},
        {"palette 0x8005 in gray", Page{.mode = 2, .space = kPageSpaceGray},
         [](StreamJob& j) {
             // On a gray page the top bit of the palette number is dropped: 8005 is written as
             // 0005, and the sum is AB + 05 = B0.
             ASSERT_EQ(j.list(0)->MakePcodePutIndexColor(0x8005), kOK);
             ASSERT_EQ(j.endBand(0), kOK);
         },
         "102 band 0 len 8: AB000005 000000B0\n", true},
        {"palette 0x8005 in colour", Page{.mode = 2},
         [](StreamJob& j) {
             // The same number keeps its top bit on a colour page, so the sum grows by 80, from B0
             // to 130.
             ASSERT_EQ(j.list(0)->MakePcodePutIndexColor(0x8005), kOK);
             ASSERT_EQ(j.endBand(0), kOK);
         },
         "102 band 0 len 8: AB008005 00000130\n", true},
        {"compressed bitmap with length word 10", Page{.mode = 2},
         [&](StreamJob& j) {
             // The bitmap record writes the length word as the data holds it, 0A, though the six
             // bytes are padded with two zeros to a whole word. The words before it hold the row,
             // the x position, the flags, the height 3 and the width 16.
             ASSERT_EQ(j.list(0)->MakePcodeBitmap(&pos, 16, 3, 3, ten.data()), kOK);
             ASSERT_EQ(j.endBand(0), kOK);
         },
         "102 band 0 len 24: 83010002 0F030010 0000000A 11223344 55660000 00000217\n", true},
        {"compressed image of the same data", Page{.mode = 2},
         [&](StreamJob& j) {
             // The image record writes the padded length instead: 10 + 2 zeros = 12, or 0C. The
             // data bytes and the block length of 24 are the same as for the bitmap.
             ASSERT_EQ(j.list(0)->MakePcodeImage(&pos, 16, 3, kDataRGB, 3, ten.data(), 0), kOK);
             ASSERT_EQ(j.endBand(0), kOK);
         },
         "102 band 0 len 24: 82010002 43030010 0000000C 11223344 55660000 0000024C\n", true},
        {"the empty band", Page{},
         [](StreamJob& j) {
             // The returned list is not needed, as nothing is drawn. The block then holds just its
             // checksum, hence the announced length of 4.
             j.list(2);
             ASSERT_EQ(j.endBand(2), kOK);
         },
         "101 band 2 len 4\n102 band 0 len 4: 00000000\n", true},
        {"band 3 with a rectangle", Page{},
         [](StreamJob& j) {
             CPcodeManager* list = j.list(3);
             ASSERT_EQ(list->MakePcodeLogicalFunc(0xCC), kOK);
             const PcodeSetsBBA at{0, 16, {}};
             // Only five rows high, so the long form is used: 85, row 0, x 0010, then width 0020
             // and height 05. With the four-byte A0 and 87 records and the sum, the block is 4 + 8
             // + 4 + 4 = 20 bytes.
             ASSERT_EQ(list->MakePcodeRectangle(&at, 32, 5, 32, 0), kOK);
             ASSERT_EQ(list->MakePcodeBandEnd(), kOK);
             ASSERT_EQ(j.endBand(3), kOK);
         },
         "101 band 3 len 20\n102 band 0 len 20: A0CC0000 85000010 00200500 87000000 000002AD\n", true},
    };
    // Each case gets its own job, so no spool content, checksum or captured call carries over. An
    // ASSERT failing inside run leaves just that lambda; the comparisons below still execute for
    // the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamJob job(c.page);
        c.run(job);
        EXPECT_EQ(calls(job.capture), c.expected);
        // Ending a block must leave nothing waiting in the spool, or leftover bytes would be
        // counted into the next block.
        EXPECT_EQ(job.global.GetSpool()->Filled(), 0);
        if (c.records) {
            job.dump();
        }
    }
}

// Draws one band of plain records and one with a line target, then compares the checker's full
// listing. Arguments are chosen so that neighbouring fields differ, which makes swapped or
// truncated fields visible in the text.
TEST(StreamFormat, EveryRecordInItsPlainAndLineFormReadsBack)
{
    // Two bands are needed: band 0 takes the plain forms, band 1 the line forms of the same fills.
    StreamJob job(Page{.bands = 2, .flags = 0x10});
    // Exactly as long as the records say; ASan reports any read past them.
    std::vector<uint8_t> gray5x3(15, 0x7F);
    // Uncompressed colour takes four bytes a pixel, so 2 x 2 pixels need 16 bytes; the gray image
    // above takes one, 5 x 3 = 15.
    std::vector<uint8_t> rgb2x2(16, 0x40);
    const std::vector<uint8_t> packed = compressed({1, 2, 3, 4, 5});
    // A row of 13 dots rounds up to two bytes, and three rows give the six bytes listed for the
    // bitmap.
    std::vector<uint8_t> bits(2 * 3, 0xF0);
    std::vector<uint8_t> scaledRgb(2 * 2 * 4, 0x33);
    // The fourth component is the alpha. It is 9 so that the listing tells the forms apart: the
    // plain colour records show FF0000, the alpha ones FF000009.
    const IMRgbColor red{255, 0, 0, 9};
    const IMRgbColor blue{0, 0, 255, 0};
    CTableAlpha table;
    table.InitTableAlpha();
    const PcodeSetsBBA at{3, 100, {}};
    const PcodeSetsNro offsets{2, 7};

    CPcodeManager* plain = job.list(0);
    ASSERT_EQ(plain->MakePcodeLogicalFunc(0xCC), kOK);
    ASSERT_EQ(plain->MakePcodeMask1(0), kOK);
    // -0x18000 is -98304, which does not fit 16 signed bits, so a field cut to that size would not
    // read back.
    ASSERT_EQ(plain->MakePcodeMask2(3, -0x18000), kOK);
    ASSERT_EQ(plain->MakePcodePutPattern(7, 3), kOK);
    ASSERT_EQ(plain->MakePcodePutPattern(0xC001, 300), kOK);
    ASSERT_EQ(plain->MakePcodeClearPattern(), kOK);
    // The first argument picks the target: 1 is listed as pattern, 0 as source. The second is the
    // mode.
    ASSERT_EQ(plain->MakePcodeBackground(1, 0), kOK);
    ASSERT_EQ(plain->MakePcodeBackground(0, 1), kOK);
    // In these eight calls the second argument picks fore or back, and the third picks the record
    // with alpha, which is B7 for image and pattern colours alike.
    ASSERT_EQ(plain->MakePcodeImageColor(&red, 0, 0), kOK);
    ASSERT_EQ(plain->MakePcodeImageColor(&blue, 1, 0), kOK);
    ASSERT_EQ(plain->MakePcodePatternColor(&red, 0, 0), kOK);
    ASSERT_EQ(plain->MakePcodePatternColor(&blue, 1, 0), kOK);
    ASSERT_EQ(plain->MakePcodeImageColor(&red, 0, 1), kOK);
    ASSERT_EQ(plain->MakePcodeImageColor(&blue, 1, 1), kOK);
    ASSERT_EQ(plain->MakePcodePatternColor(&red, 0, 1), kOK);
    ASSERT_EQ(plain->MakePcodePatternColor(&blue, 1, 1), kOK);
    ASSERT_EQ(plain->MakePcodePutIndexColor(5), kOK);
    ASSERT_EQ(plain->MakePcodeClearIndexColor(), kOK);
    ASSERT_EQ(plain->MakePcodeDeleteIndexColor(3), kOK);
    ASSERT_EQ(plain->MakePcodeAlphaBlend(1), kOK);
    ASSERT_EQ(plain->MakePcodeAlphaBlend(0), kOK);
    ASSERT_EQ(plain->MakePcodeConstAlphaBlend(128), kOK);
    ASSERT_EQ(plain->MakePcodeAlphaBlendTable(0, &table), kOK);
    // Null tables with a new constant alpha: the listing goes from alpha 255 to 64, while the
    // masks read the same as after InitTableAlpha.
    table.SetTableAlpha(nullptr, nullptr, nullptr, 0x40);
    ASSERT_EQ(plain->MakePcodeAlphaBlendTable(1, &table), kOK);
    ASSERT_EQ(plain->MakePcodeClearImage(37), kOK);
    ASSERT_EQ(plain->MakePcodePutImage(&at, 12, 9, &offsets, 41), kOK);
    ASSERT_EQ(plain->MakePcodeImage(&at, 5, 3, kDataGray, 0, gray5x3.data(), 1), kOK);
    ASSERT_EQ(plain->MakePcodeImage(&at, 2, 2, kDataRGB, 0, rgb2x2.data(), 0), kOK);
    // Five bytes plus the word make 9. As in the framing cases, the image record lists the padded
    // 12 and the bitmap record two lines down the plain 9.
    ASSERT_EQ(plain->MakePcodeImage(&at, 2, 2, kDataRGB, 3, packed.data(), 0), kOK);
    ASSERT_EQ(plain->MakePcodeBitmap(&at, 13, 3, 0, bits.data()), kOK);
    ASSERT_EQ(plain->MakePcodeBitmap(&at, 13, 3, 3, packed.data()), kOK);
    // The record carries just the low 16 bits of each scale value: 0x28000 is listed as 32768 and
    // 0x30000 as 0. The next call uses 10 and 12, which pass through unchanged.
    ASSERT_EQ(plain->MakePcodeScaledImage(&at, 20, 6, 2, 2, kDataRGB, 0, 0x28000, 0x30000, scaledRgb.data(), 1,
                                          kPageSpaceColour),
              kOK);
    ASSERT_EQ(plain->MakePcodeScaledImage(&at, 20, 6, 2, 2, kDataRGB, 3, 10, 12, packed.data(), 0, kPageSpaceColour),
              kOK);
    // Run for both bands, so one set of arguments yields both forms. Each line opcode is the plain
    // one plus 40: 85 becomes C5 and 9D becomes DD. A failing ASSERT in here returns from the
    // lambda, not from the test.
    const auto fills = [&](CPcodeManager* list) {
        const PcodeSetsBBA wide{1, 40, {}};
        ASSERT_EQ(list->MakePcodeRectangle(&wide, 300, 4, 32, 0x10), kOK);
        list->RectClear();
        const PcodeSetsBBA whole{0, 500, {}};
        // Starting at row 0 with a height of 32, equal to the fourth argument, gives the short
        // form, which lists x and width but no row or height.
        ASSERT_EQ(list->MakePcodeRectangle(&whole, 20, 32, 32, 0x10), kOK);
        ASSERT_EQ(list->MakePcodeRectset(2, setBuffer<PcodeRectsetData>({{10, 20, 0, 3}, {30, 31, 5, 5}})), kOK);
        // Entries are listed in another order than they are stored: {0, 4, 7} reads back as 7/0+4,
        // that is x 7, top 0, length 4.
        ASSERT_EQ(list->MakePcodeVset(3, setBuffer<PcodeVsetData>({{0, 4, 7}, {2, 1, 9}, {9, 2, 11}})), kOK);
        ASSERT_EQ(list->MakePcodeLset(1, setBuffer<PcodeLsetData>({{4, 60, 700}})), kOK);
        ASSERT_EQ(list->MakePcodeLset(2, setBuffer<PcodeLsetData>({{4, 60, 70}, {5, 1, 2}}, true)), kOK);
        ASSERT_EQ(list->MakePcodeCMPLset(6, 2, runs({{100, 300}, {500, 2}})), kOK);
        ASSERT_EQ(list->MakePcodeCMPLset(7, -3, runs({{1, 2}, {10, 20}, {100, 200}})), kOK);
    };
    fills(plain);
    ASSERT_EQ(plain->MakePcodeBandEnd(), kOK);
    ASSERT_EQ(job.endBand(0), kOK);

    // Switched after band 0 has ended and before the list of band 1 is taken, so no plain record
    // of band 0 is affected.
    job.target.SetTargetType(TARGET_LINE);
    CPcodeManager* line = job.list(1);
    fills(line);
    ASSERT_EQ(job.endBand(1), kOK);

    EXPECT_EQ(job.dump(), "announce band 0 length 412\n"
                          "  A0 LogicalFunc rop=CC\n"
                          "  A1 Mask1 offset=0\n"
                          "  B1 Mask2 top=3 left=-98304\n"
                          "  A3 PutPattern pattern=7 phase=3\n"
                          "  B3 PutPattern pattern=C001 phase=300\n"
                          "  A4 ClearPattern\n"
                          "  A5 Background pattern mode=0\n"
                          "  A5 Background source mode=1\n"
                          "  A6 ImageColor fore FF0000\n"
                          "  A7 ImageColor back 0000FF\n"
                          "  A8 PatternColor fore FF0000\n"
                          "  A9 PatternColor back 0000FF\n"
                          "  B7 ImageColor fore alpha FF000009\n"
                          "  B7 ImageColor back alpha 0000FF00\n"
                          "  B7 PatternColor fore alpha FF000009\n"
                          "  B7 PatternColor back alpha 0000FF00\n"
                          "  AB PutIndexColor palette=5\n"
                          "  AC ClearIndexColor\n"
                          "  AD DeleteIndexColor palette=3\n"
                          "  BB AlphaBlend on\n"
                          "  BB AlphaBlend off\n"
                          "  BC ConstAlphaBlend alpha=128\n"
                          "  BD AlphaBlendTable fill alpha=255 masks=00FF00FF00FF\n"
                          "  BE AlphaBlendTable image alpha=64 masks=00FF00FF00FF\n"
                          "  C2 ClearImage cell=37\n"
                          "  C1 PutImage row=3 x=100 width=12 rows=9 offset=2,7 cell=41\n"
                          "  82 Image row=3 x=100 width=5 height=3 type=C0 bytes=15\n"
                          "  82 Image row=3 x=100 width=2 height=2 type=40 bytes=16\n"
                          "  82 Image row=3 x=100 width=2 height=2 type=43 compressed=12\n"
                          "  83 Bitmap row=3 x=100 width=13 height=3 flags=00 bytes=6\n"
                          "  83 Bitmap row=3 x=100 width=13 height=3 flags=0F compressed=9\n"
                          "  92 ScaledImage row=3 x=100 out=20x6 in=2x2 type=A0 scale=32768,0 bytes=16\n"
                          "  92 ScaledImage row=3 x=100 out=20x6 in=2x2 type=03 scale=10,12 compressed=12\n"
                          "  85 Rectangle row=1 x=40 width=300 height=4\n"
                          "  95 Rectangle short x=500 width=20\n"
                          "  8E Rectset n=2 10-20/0-3 30-31/5-5\n"
                          "  8B Vset n=3 7/0+4 9/2+1 11/9+2\n"
                          "  84 Lset n=1 60/4+700\n"
                          "  8D Lset short n=2 60/4+70 1/5+2\n"
                          "  94 CMPLset row=6 n=2 100+300 500+2\n"
                          "  9D CMPLset short row=7 n=3 1+2 10+20 100+200\n"
                          "  87 BandEnd\n"
                          "end sum=0000553B\n"
                          "announce band 1 length 100\n"
                          "  C5 Rectangle (line) row=1 x=40 width=300 height=4\n"
                          "  D5 Rectangle (line) short x=500 width=20\n"
                          "  CE Rectset (line) n=2 10-20/0-3 30-31/5-5\n"
                          "  CB Vset (line) n=3 7/0+4 9/2+1 11/9+2\n"
                          "  C4 Lset (line) n=1 60/4+700\n"
                          "  CD Lset short (line) n=2 60/4+70 1/5+2\n"
                          "  D4 CMPLset (line) row=6 n=2 100+300 500+2\n"
                          "  DD CMPLset short (line) row=7 n=3 1+2 10+20 100+200\n"
                          "end sum=00000CE8\n");
}

// Builds a captured call by hand, with the length taken from the data so the two agree. The length
// is read before the vector is moved into the result. Setting failed marks a chunk the receiver
// did not get.
test_support::PcodeCall call(uint16_t kind, uint16_t band, std::vector<uint8_t> data, bool failed = false)
{
    const auto length = static_cast<uint32_t>(data.size());
    return test_support::PcodeCall{kind, band, length, kind != CSpoolData::kKindAnnounce, failed, std::move(data)};
}

// An announcement carries no bytes of its own; its length is that of the block to come, so tests
// can make it disagree with what follows.
test_support::PcodeCall announce(uint16_t band, uint32_t length)
{
    return test_support::PcodeCall{CSpoolData::kKindAnnounce, band, length, false, false, {}};
}

// Feeds hand-made streams to the checker, so that a clean report in the other tests means
// something: each kind of damage must change the exit code and name what was found.
TEST(StreamChecker, FindsWhatBreaksAStream)
{
    using Calls = std::vector<test_support::PcodeCall>;
    // One A0 record and its sum: A0 + CC = 16C, stored high byte first in the last four bytes.
    const std::vector<uint8_t> good = {0xA0, 0xCC, 0, 0, 0, 0, 0x01, 0x6C};
    struct Case {
        const char* name;
        Calls calls;
        std::vector<std::string> arguments;
        int exitCode;
        const char* found;
    };
    // Broken cases keep the other rules intact so that the expected message is the one at stake:
    // the padding case stores 16D, the right sum for its changed byte, and the unknown opcode
    // stores 10. A length of 4 is accepted in mode 9 but is an error in mode 1. The last case
    // holds two pixels of one byte each, 5 and 6, padded with two zeros to a whole word.
    const Case cases[] = {
        {"a good block", {announce(1, 8), call(0x102, 0, good)}, {}, 0, "end sum=0000016C"},
        {"a wrong sum",
         {announce(1, 8), call(0x102, 0, {0xA0, 0xCC, 0, 0, 0, 0, 0x01, 0x6D})},
         {},
         1,
         "error: block sum 0000016D, its bytes sum to 0000016C"},
        {"a wrong length",
         {announce(1, 12), call(0x102, 0, good)},
         {},
         1,
         "error: block of band 1 announced 12 bytes, holds 8"},
        {"a length of 4 in mode 9", {announce(1, 4), call(0x102, 0, good)}, {"--mode", "9"}, 0, "  A0 LogicalFunc"},
        {"but not in mode 1", {announce(1, 4), call(0x102, 0, good)}, {"--mode", "1"}, 1, "announced 4 bytes"},
        {"padding that is not zero",
         {announce(1, 8), call(0x102, 0, {0xA0, 0xCC, 1, 0, 0, 0, 0x01, 0x6D})},
         {},
         1,
         "A0: padding is not zero"},
        {"an unknown opcode",
         {announce(1, 8), call(0x102, 0, {0x10, 0, 0, 0, 0, 0, 0, 0x10})},
         {},
         1,
         "unknown opcode 10"},
        {"a record past its block",
         {announce(1, 8), call(0x102, 0, {0x85, 0, 0, 0, 0, 0, 0, 0x85})},
         {},
         1,
         "needs 2 bytes, 0 left"},
        {"a short data chunk",
         {call(0x100, 0, std::vector<uint8_t>(100, 0)), call(0x102, 0, {0, 0, 0, 0})},
         {},
         1,
         "data chunk of 100 bytes"},
        {"a block never ended",
         {announce(1, 8), call(0x100, 0, std::vector<uint8_t>(2048, 0))},
         {},
         1,
         "stream ends inside a block"},
        {"an announcement inside a block",
         {announce(1, 8), announce(2, 8), call(0x102, 0, good)},
         {},
         1,
         "announcement of band 2 before the block of band 1 ended"},
        {"a lost chunk", {announce(1, 8), call(0x102, 0, good, true)}, {}, 1, "lost kind 0102 length 8"},
        {"a gray band's scaled image carries a byte a pixel",
         {announce(1, 28), call(0x102, 0, {0xAE, 0, 0, 0, 0x92, 0, 0, 0, 0, 2, 0, 1, 0, 1,
                                           0,    1, 0, 1, 0,    2, 5, 6, 0, 0, 0, 0, 1, 0x53})},
         {},
         0,
         "92 ScaledImage row=0 x=0 out=2x1 in=2x1 type=00 scale=1,1 bytes=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::PcodeCapture capture;
        capture.calls = c.calls;
        const test_support::CommandResult r = capture.dump(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        // The message is searched for, not compared whole, since the output can list other records
        // around it.
        EXPECT_NE(r.out.find(c.found), std::string::npos) << r.out;
    }
}

// Input that cannot be parsed ends with exit code 2 and a message on the error stream, apart from
// code 1 and a report on the output for a readable stream with faults.
TEST(StreamChecker, RefusesACaptureItCannotRead)
{
    test_support::PcodeCapture capture;
    capture.calls = {call(0x102, 0, {0, 0, 0, 0})};
    std::string cut = capture.captured();
    // The call still claims four data bytes but three remain, so the reader runs out in the middle
    // of them.
    cut.pop_back();
    const test_support::CommandResult r = test_support::dumpCapture(cut);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("capture ends inside a call's data"), std::string::npos) << r.err;
}

// The checker is kept running across checks: each answer stands alone, as
// a single run's would, and a forked child checks without its parent's.
TEST(StreamChecker, EveryCheckOfAProgramStandsAlone)
{
    test_support::PcodeCapture capture;
    capture.calls = {call(0x102, 0, {0, 0, 0, 0})};
    std::string cut = capture.captured();
    cut.pop_back();
    // The second round repeats the refused capture, the bad argument and the empty capture after
    // each other's traces, so state left by an earlier check would show as changed output or exit
    // codes.
    for (int round = 0; round < 2; ++round) {
        const test_support::CommandResult refused = test_support::dumpCapture(cut);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "pcode_dump: capture ends inside a call's data\n");
        const test_support::CommandResult wrong = test_support::dumpCapture({}, {"--mode", "10"});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_NE(wrong.err.find("usage: pcode_dump.py"), std::string::npos) << wrong.err;
        // No calls at all is a valid capture: exit code 0 and an empty error stream, even right
        // after two refusals.
        const test_support::CommandResult empty = test_support::dumpCapture({});
        EXPECT_EQ(empty.exitCode, 0) << empty.err;
        EXPECT_EQ(empty.err, "");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone. _exit skips the exit handlers and buffered
    // output copied from the parent, which would otherwise run or print twice.
    if (child == 0) {
        ::_exit(test_support::dumpCapture(cut).exitCode == 2 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has meaning only for a normal exit, so WIFEXITED is tested first; a child killed
    // by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent checks once more after the child is gone, so a child that disturbed the parent's
    // running checker would be noticed.
    EXPECT_EQ(test_support::dumpCapture(cut).exitCode, 2);
}

}  // namespace
}  // namespace render::pcode
