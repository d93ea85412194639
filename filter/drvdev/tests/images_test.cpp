// The rendering-library device's images: the depth codes and row layouts, ownership, colour keys, host rendering of
// shrunk images, stencil masks on mono and colour pages, and the clip of rotated images.

#include <gtest/gtest.h>

#include "filter/pagedev/image_render.h"
#include "filter/renderdev/vora_results.h"
#include "images_fixture.h"

namespace drvdev_test {
namespace {

// Runs each sender at a height of 3 and checks row length, depth code and total size. Bytes a row
// follow from the width and the bits a pixel takes, rounded up to whole bytes for packed samples.
TEST(ImageRecordShape, EachSenderHasItsDepthCodeAndRowLayout)
{
    // bits varies only for the IndexColour rows, and rowBytes is the caller's own row length,
    // given only for PutMask. The other rows leave them at 1 and 0.
    struct Row {
        ImageSender sender;
        int64_t w;
        bool alpha;
        int bits;
        int64_t rowBytes;
        int32_t wantRow;
        uint8_t wantDepth;
    };
    // Alpha leaves a colour row at four bytes a pixel and only raises the depth from 24 to 124,
    // while gray grows from one byte to two, 13 to 26, and goes from 255 to 254. Two-bit indexes
    // are stored as four-bit ones: 13 pixels take 7 bytes, not the 4 that tight packing would
    // give.
    const Row rows[] = {
        // Depth-24 words: 4 x width bytes a row, whatever the width.
        {ImageSender::Colour, 13, false, 1, 0, 52, 24},
        {ImageSender::Colour, 13, true, 1, 0, 52, 124},
        {ImageSender::MarkColour, 8, false, 1, 0, 32, 24},
        {ImageSender::MarkColour, 8, true, 1, 0, 32, 124},
        {ImageSender::Gray, 13, false, 1, 0, 13, 255},
        {ImageSender::Gray, 13, true, 1, 0, 26, 254},
        {ImageSender::MarkGray, 5, true, 1, 0, 10, 254},
        {ImageSender::IndexColour, 13, false, 1, 0, 2, 1},
        {ImageSender::IndexColour, 13, false, 8, 0, 13, 8},
        {ImageSender::IndexColour, 13, false, 4, 0, 7, 4},
        {ImageSender::IndexColour, 13, false, 2, 0, 7, 4},
        {ImageSender::Mask, 12, false, 1, 0, 2, 1},
        {ImageSender::PutMask, 12, false, 1, 4, 4, 1},
        // A mask row of width / 8 bytes would lose the last pixels: it is widened.
        {ImageSender::PutMask, 12, false, 1, 1, 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "sender " << int(row.sender) << " w " << row.w << " alpha " << row.alpha
                                        << " bits " << row.bits);
        const auto shape = filter::drvdev::imageRecordShape(row.sender, row.w, 3, row.alpha, row.bits, row.rowBytes);
        ASSERT_TRUE(shape.has_value());
        EXPECT_EQ(shape->rowBytes, row.wantRow);
        EXPECT_EQ(shape->depth, row.wantDepth);
        // The size is the whole buffer's, so it is the row length times the height of 3 passed
        // above.
        EXPECT_EQ(shape->bytes, uint64_t(row.wantRow) * 3);
    }
}

// Each case converts two pixels, a coloured one and a black one, between three or four source
// bytes and one, two or four output bytes.
TEST(LibraryPixels, SamplesTakeTheLayoutOfTheirRecord)
{
    const uint8_t rgb[] = {200, 100, 50, 0, 0, 0};
    const uint8_t rgba[] = {200, 100, 50, 7, 0, 0, 0, 9};
    const uint8_t g = 124;  // 0.299 x 200 + 0.587 x 100 + 0.114 x 50, truncated
    struct Row {
        const uint8_t* src;
        int srcBytes;
        int outBytes;
        bool gray;
        bool keepAlpha;
        std::vector<uint8_t> want;
    };
    // A kept alpha is the fourth source byte, 7 and then 9; when it is not kept, four-byte output
    // gets 255 instead. Two-byte output is gray followed by alpha, and one-byte output is gray
    // alone.
    const Row rows[] = {
        {rgb, 3, 4, false, false, {200, 100, 50, 255, 0, 0, 0, 255}},
        {rgba, 4, 4, false, true, {200, 100, 50, 7, 0, 0, 0, 9}},
        {rgba, 4, 4, false, false, {200, 100, 50, 255, 0, 0, 0, 255}},
        {rgb, 3, 4, true, false, {g, g, g, 255, 0, 0, 0, 255}},
        {rgba, 4, 4, true, true, {g, g, g, 7, 0, 0, 0, 9}},
        {rgba, 4, 2, true, true, {g, 7, 0, 9}},
        {rgb, 3, 1, true, false, {g, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.srcBytes << " to " << row.outBytes << " gray " << row.gray);
        // None of the expected bytes is 0x55, so a byte the conversion fails to write shows up as
        // a difference.
        std::vector<uint8_t> out(row.want.size(), 0x55);
        filter::drvdev::toLibraryPixels(row.src, 2, row.srcBytes, out.data(), row.outBytes, row.gray, row.keepAlpha);
        EXPECT_EQ(out, row.want);
    }
}

// The library keeps what it is handed on every answer but a refusal in its
// argument checks (0xFF02) and an unbound entry: then the device frees the
// buffer, once (ASan and LSan watch both ways).
TEST_F(ImagesTest, ARecordTheLibraryRefusesOrCannotTakeIsFreedByTheDevice)
{
    for (const uint16_t answer : {vora::kVoraBadArgument, filter::renderdev::kVoraUnboundResult}) {
        SCOPED_TRACE(answer);
        // build() clears the facade's refusal along with its lines, so the answer has to be set
        // again after each build.
        build(true);
        facade_->refusal = answer;
        EXPECT_EQ(images_->VoraDoImage(filled(4 * 3 * 2, 7), 3, 2, 30, 20, 5, 6), answer);
        EXPECT_EQ(images_->VoraPutImageMask(filled(2 * 3, 1), 9, 3, 2, 0, 0, 1), answer);
        // Gray records are accepted only on a mono page, so this call needs a page of its own to
        // get as far as the facade's refusal.
        build(false);
        facade_->refusal = answer;
        EXPECT_EQ(images_->doImageVORAMonoCommand(filled(6, 9), 3, 2, 3, 2, 1, 1, 0), answer);
    }
}

TEST(ImageRecordShape, SizesFromThePdfAreCheckedIn64BitsAgainstTheCap)
{
    // A zero width or a negative height gives no shape at all, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(filter::drvdev::imageRecordShape(ImageSender::Colour, 0, 10));
    EXPECT_FALSE(filter::drvdev::imageRecordShape(ImageSender::Colour, 10, -1));
    // 4 x 2^30 words pass 32 bits; 2^16 x 2^15 words pass the cap.
    EXPECT_FALSE(filter::drvdev::imageRecordShape(ImageSender::Colour, int64_t{1} << 30, 1));
    EXPECT_FALSE(filter::drvdev::imageRecordShape(ImageSender::Colour, 65536, 32768));
    // The product of the two sides is just under 2^62 and still fits in 64 bits, so it is turned
    // down for its size and cannot wrap round to a small number.
    EXPECT_FALSE(filter::drvdev::imageRecordShape(ImageSender::Gray, INT32_MAX, INT32_MAX));
    // A full page must still pass: 4960 x 4 x 7016 is 139,197,440 bytes.
    EXPECT_TRUE(filter::drvdev::imageRecordShape(ImageSender::Colour, 4960, 7016));  // 600 dpi A4
}

TEST_F(ImagesTest, HandedBuffersBecomeTheLibrarysAndRefusedRecordsAreFreedByTheDevice)
{
    build(true);
    // The buffer is 4 bytes x 3 x 2 = 24. The call takes the target size before the position,
    // while the recorded line has the position 5,6 first and then the size 30,20.
    EXPECT_EQ(images_->VoraDoImage(filled(4 * 3 * 2, 7), 3, 2, 30, 20, 5, 6), 0);
    EXPECT_EQ(calls(), (Lines{"PutImage(3,2,12,24,5,6,30,20)"}));
    EXPECT_EQ(facade_->lastData, std::vector<uint8_t>(24, 7));

    // Alpha forms need alpha blending, and gray bytes a gray page: the library would refuse them and keep nothing,
    // so they are not sent (ASan sees the device free them).
    images_->softMask.assign(6, 1);
    // The six mask samples, one for each of the 3 x 2 pixels, turn both calls into alpha forms,
    // and this page was built without alpha blending.
    EXPECT_EQ(images_->VoraDoImage(filled(24, 1), 3, 2, 3, 2, 0, 0), vora::kVoraBadArgument);
    EXPECT_EQ(images_->VoraDoImageMono(filled(12, 1), 3, 2, 3, 2, 0, 0), vora::kVoraBadArgument);
    images_->softMask.clear();
    // With the mask gone the record is plain gray, and it is now the colour page that rules it
    // out.
    EXPECT_EQ(images_->VoraDoImageMono(filled(6, 1), 3, 2, 3, 2, 0, 0), vora::kVoraBadArgument);
    EXPECT_EQ(images_->doImageVORAIndexColorCommand(nullptr, 3, 2, 3, 2, 0, 0, 8), vora::kVoraBadArgument);
    EXPECT_TRUE(calls().empty());

    build(false);
    EXPECT_EQ(images_->doImageVORAMonoCommand(filled(6, 9), 3, 2, 3, 2, 1, 1, 0), 0);
    // Eight-bit indexes take one byte a pixel, so the row is 3 bytes and the depth 8; the 6 x 4
    // target leaves the scaling to the library.
    EXPECT_EQ(images_->doImageVORAIndexColorCommand(filled(3 * 2, 9), 3, 2, 6, 4, 1, 1, 8), 0);
    EXPECT_EQ(calls(), (Lines{"PutImage(3,2,3,255,1,1,3,2)", "PutImage(3,2,3,8,1,1,6,4)"}));
}

TEST_F(ImagesTest, AShortMaskRowIsWidenedKeepingWhatItHeld)
{
    build(false);
    // Width 12 with the text path's 1-byte rows: the library reads 2 bytes a row.
    LibraryBuffer mask = filled(3, 0);
    // Three different bytes, one a row, so that a row moved to the wrong place or filled from its
    // neighbour would be seen.
    mask.get()[0] = 0xA1;
    mask.get()[1] = 0xB2;
    mask.get()[2] = 0xC3;
    // Twelve pixels need 12 / 8 rounded up to 2 bytes, so the record says 2 although the caller
    // passed 1. The last argument 0 is recorded as mode 1.
    EXPECT_EQ(images_->VoraPutImageMask(std::move(mask), 12, 3, 1, 4, 5, 0), 0);
    EXPECT_EQ(calls(), (Lines{"PutImageMask(12,3,2,1,4,5,1)"}));
    // Each row keeps its byte in front and gets a zero byte after it, so the added pixels are
    // unset.
    EXPECT_EQ(facade_->lastData, (std::vector<uint8_t>{0xA1, 0, 0xB2, 0, 0xC3, 0}));
}

TEST_F(ImagesTest, PalettesAndTheTwoColourTables)
{
    build(true);
    // Entries are four bytes apart, so index 0 and index 4 are the red bytes of the first two
    // entries, which the recorded line shows as 11 and 22.
    uint8_t palette[256 * 4] = {};
    palette[0] = 11;
    palette[4] = 22;
    // One bit sends 2 entries, both 2 and 4 bits send 16, and 8 bits send 256. A depth of 3 sends
    // nothing, so five calls leave four lines.
    for (const int bits : {1, 2, 4, 8, 3}) {
        images_->ImmdsendPalette(palette, bits);
    }
    EXPECT_EQ(calls(), (Lines{"ImageTable(2,11,0,22,0,0)", "ImageTable(16,11,0,22,0,0)", "ImageTable(16,11,0,22,0,0)",
                              "ImageTable(256,11,0,22,0,0)"}));
    EXPECT_EQ(images_->VoraCheckIndexTable(0), 0);
    // The answer depends on the last value passed: changing from 0 to 1 gives 1, and passing 1
    // again gives 0.
    EXPECT_EQ(images_->VoraCheckIndexTable(1), 1);
    EXPECT_EQ(images_->VoraCheckIndexTable(1), 0);

    state_.setFillColorSpace(new GfxDeviceCMYKColorSpace());
    GfxColor cmyk{};
    cmyk.c[0] = dblToCol(0.25);
    cmyk.c[3] = dblToCol(0.5);
    state_.setFillColor(&cmyk);
    uint8_t table[8];
    // The first entry is white and the second the fill colour. With cyan 0.25 and black 0.5, red
    // is 1 - 0.75 = 0.25, or 63 of 255, and green and blue are 0.5, or 127, with fractions
    // dropped.
    images_->VoraSetColorTable(&state_, table);
    EXPECT_EQ(std::vector<uint8_t>(table, table + 8), (std::vector<uint8_t>{255, 255, 255, 255, 63, 127, 127, 255}));
}

TEST_F(ImagesTest, AnUprightImageAtItsOwnSizeGoesDirectAndAtHalfSizeIsDrawnOnTheHost)
{
    build(true, false, 1);
    const std::string red = [] {
        std::string s;
        for (int i = 0; i < 100 * 100; ++i) {
            s += std::string("\xff\x00\x00", 3);
        }
        return s;
    }();
    state_.setCTM(100, 0, 0, 100, 10, 20);
    drawRGB(100, 100, red);
    Lines got = calls();
    ASSERT_EQ(got.size(), 1u);
    // One sample falls on one dot, so the 100 x 100 samples go out as they are: 400 bytes a row,
    // with the top at 1000 - 20 - 100 = 880.
    EXPECT_EQ(got[0], "PutImage(100,100,400,24,10,880,100,100)");
    EXPECT_EQ(std::vector<uint8_t>(facade_->lastData.begin(), facade_->lastData.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));

    // Shrunk to 50 % the samples are drawn into their 50 x 50 box on the host.
    state_.setCTM(50, 0, 0, 50, 10, 20);
    drawRGB(100, 100, red);
    got = calls();
    ASSERT_EQ(got.size(), 1u);
    // The record's own size is now 50 x 50 and equals its target size, which shows that the
    // shrinking was done before the library saw it. The top is 1000 - 20 - 50 = 930.
    EXPECT_EQ(got[0], "PutImage(50,50,200,24,10,930,50,50)");
    EXPECT_EQ(std::vector<uint8_t>(facade_->lastData.begin(), facade_->lastData.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(ImagesTest, AGrayImageOnAMonoPageReachesTheLibraryAsGrayBytes)
{
    build(false);
    state_.setCTM(4, 0, 0, 2, 0, 0);
    // The length is given because the samples hold zero bytes, at the first of which a plain
    // string literal would end.
    image_test::BytesStream stream(std::string("\x00\xff\x00\xff\x00\xff\x00\xff", 8));
    std::unique_ptr<GfxImageColorMap> map(image_test::grayMap());
    images_->drawImage(&state_, nullptr, &stream, 4, 2, map.get(), nullptr, 0, 0);
    Lines got = calls();
    ASSERT_EQ(got.size(), 1u);
    // One byte a pixel gives rows of 4 at depth 255, and a height of 2 at the page's foot puts the
    // top at 998.
    EXPECT_EQ(got[0], "PutImage(4,2,4,255,0,998,4,2)");
    // A black sample is 0.
    EXPECT_EQ(facade_->lastData, (std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255}));
}

TEST_F(ImagesTest, AColourKeyReachesTheImageAlphaTableAndIsClearedAfterTheImage)
{
    build(true, true);
    state_.setCTM(2, 0, 0, 1, 0, 0);
    // The values are low and high pairs for red, green and blue. The first pixel is 15, 35, 55 and
    // lies inside all three ranges; the second is 255 throughout and lies outside.
    int key[6] = {10, 20, 30, 40, 50, 60};
    drawRGB(2, 1, std::string("\x0f\x23\x37\xff\xff\xff", 6), key);
    Lines got = calls();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front(), "AlphaTable(10,20,30,40,50,60,0,1)");
    // The image is looked for just before the last line, since the table must be set ahead of it
    // and cleared after it. Other calls may come between the first line and the image.
    EXPECT_EQ(got[got.size() - 2].rfind("PutImage(2,1,8,24,", 0), 0u) << got[got.size() - 2];
    // The null table ends the key; if it were left out, the ranges would still be set when the
    // next image is drawn.
    EXPECT_EQ(got.back(), "AlphaTable(null)(0,1)");
}

TEST_F(ImagesTest, StencilMasksAreDrawnOnTheHostOnMonoPagesAndSentAsOneBitImagesOnColourPages)
{
    build(false);
    state_.setCTM(16, 0, 0, 2, 0, 0);
    {
        image_test::BytesStream stream(std::string("\x0f\xf0\xff\x00", 4));
        images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 0);
    }
    Lines got = calls();
    ASSERT_EQ(got.size(), 1u);
    // Only the size, the 2-byte row and the depth of 1 are compared here; the position and mode
    // that follow are left open.
    EXPECT_EQ(got[0].rfind("PutImageMask(16,2,2,1,", 0), 0u) << got[0];

    build(true);
    state_.setCTM(16, 0, 0, 2, 0, 0);
    {
        image_test::BytesStream stream(std::string("\x0f\xf0\xff\x00", 4));
        images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 0);
    }
    // The table makes index 0 white and index 1 the black fill colour, then the mask goes out as a
    // one-bit image. Its bits are those of the stream, as the next check shows.
    EXPECT_EQ(calls(), (Lines{"ImageTable(2,255,255,0,255,0)", "PutImage(16,2,2,1,0,998,16,2)"}));
    EXPECT_EQ(facade_->lastData, (std::vector<uint8_t>{0x0f, 0xf0, 0xff, 0x00}));
}

TEST_F(ImagesTest, AMaskDrawnOnTheHostIsDrawnOnlyWhereItsBoxMeetsTheSheet)
{
    // A 16 x 2 mask over 4000 x 200 dots, its left half before the sheet's
    // edge and its right beyond the 900 dots of the sheet; then one wholly
    // off the sheet. Mono pages draw masks on the host.
    build(false);
    // The box runs from x -2000 to 2000, of which only 0 to 900 is on the sheet. Its top is 1000 -
    // 500 - 200 = 300.
    state_.setCTM(4000, 0, 0, 200, -2000, 500);
    {
        image_test::BytesStream stream(std::string("\xff\xff\x0f\x0f", 4));
        images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 0);
    }
    // This box starts at x 5000, past the right edge, so it must add no record: the single line
    // expected below belongs to the first mask.
    state_.setCTM(4000, 0, 0, 200, 5000, 500);
    {
        image_test::BytesStream stream(std::string("\xff\xff\x0f\x0f", 4));
        images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 0);
    }
    const Lines got = calls();
    ASSERT_EQ(got.size(), 1u);
    // The 900 visible dots need 112.5 bytes, rounded up to 113, and the record's width is those
    // whole bytes: 113 x 8 = 904.
    EXPECT_EQ(got[0].rfind("PutImageMask(904,200,113,1,0,300,", 0), 0u) << got[0];
    // The dots are those of the whole box's drawing from its column 1999 on.
    ASSERT_EQ(facade_->lastData.size(), 113u * 200);
    const uint8_t mask[4] = {0xff, 0xff, 0x0f, 0x0f};
    uint32_t bw = 4000;
    uint32_t bh = 200;
    // Room for the box without any cut at the sheet's edges: 4000 / 8 = 500 bytes a row for 200
    // rows. It serves as the reference for the clipped record.
    std::vector<uint8_t> whole(500 * 200);
    state_.setCTM(4000, 0, 0, 200, -2000, 500);
    ASSERT_EQ(filter::pagedev::rotateImageMaskCG(state_.getCTM(), mask, whole.data(), 16, 2, &bw, &bh, 1), 0);
    // The leftmost pixel is the highest bit of a byte: x 9 is in byte 1, shifted down by 6.
    auto bit = [](const uint8_t* row, size_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; };
    size_t painted = 0;
    for (size_t y = 0; y < 200; ++y) {
        // Stops at the sheet's 900 dots, so the 4 columns that fill up the last byte are not
        // compared.
        for (size_t x = 0; x < 900; ++x) {
            ASSERT_EQ(bit(&facade_->lastData[y * 113], x), bit(&whole[y * 500], 1999 + x)) << x << "," << y;
            painted += bit(&whole[y * 500], 1999 + x);
        }
    }
    // The compared part must hold both painted and blank dots; if it were all one kind, a drawing
    // cut at the wrong column could still match.
    EXPECT_GT(painted, 0u);
    EXPECT_LT(painted, 900u * 200);
}

// The libraries drop a palette after the image that used it, so the device
// sends the table before every image that needs one, not once.
TEST_F(ImagesTest, EachStencilImageOnAColourPageSendsItsTableFirst)
{
    build(true);
    state_.setCTM(16, 0, 0, 2, 0, 0);
    // Both passes draw the same mask with the same fill colour, so a device that remembered its
    // table would give three lines instead of four.
    for (int i = 0; i < 2; ++i) {
        image_test::BytesStream stream(std::string("\x0f\xf0\xff\x00", 4));
        images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 0);
    }
    EXPECT_EQ(calls(), (Lines{"ImageTable(2,255,255,0,255,0)", "PutImage(16,2,2,1,0,998,16,2)",
                              "ImageTable(2,255,255,0,255,0)", "PutImage(16,2,2,1,0,998,16,2)"}));
}

TEST_F(ImagesTest, AnInlineMaskIsReadFromTheStreamTheInterpreterMadeOfIt)
{
    build(true);
    state_.setCTM(16, 0, 0, 2, 0, 0);
    {
        // An inline image's data as the interpreter hands it over: a stream
        // of its own, read from its start.
        PDFStream stream(std::vector<uint8_t>{0x0f, 0xf0, 0xff, 0x00}, platform::pdf::StreamFormat::Raw, nullptr);
        // The last argument marks the mask as inline data, where the other stencil tests pass 0.
        images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 1);
    }
    // All four bytes arrive in order, so nothing was skipped at the start of the stream.
    EXPECT_EQ(facade_->lastData, (std::vector<uint8_t>{0x0f, 0xf0, 0xff, 0x00}));
}

TEST_F(ImagesTest, ARotatedImageIsClippedToItsCornersInTheLibrary)
{
    build(true);
    images_->printerIntersect = 1;
    // The state's rule comes back as the first number of "Clip(1,1)"; where it is left unset, as
    // in the one-row test further down, that line is "Clip(0,1)".
    graphics_->deviceGState().clipRule = 1;
    state_.setCTM(0, 20, -20, 0, 100, 100);  // 90 degrees
    drawRGB(2, 2, std::string(12, '\x80'));
    Lines got = calls();
    ASSERT_GE(got.size(), 9u);
    // The clip must be pushed before its path is built and the image sent inside it. The path is
    // one MoveTo and three LinesTo, one for each corner, then closed.
    EXPECT_EQ(got[0], "PushClip");
    EXPECT_EQ(got[1], "NewPath");
    EXPECT_EQ(got[2].rfind("MoveTo(", 0), 0u);
    EXPECT_EQ(got[3].rfind("LinesTo(", 0), 0u);
    EXPECT_EQ(got[5].rfind("LinesTo(", 0), 0u);
    EXPECT_EQ(got[6], "ClosePath");
    EXPECT_EQ(got[7], "Clip(1,1)");
    EXPECT_EQ(got[8].rfind("PutImage(", 0), 0u);
    // The pop has to come last, or this image's corners would go on clipping whatever is drawn
    // next.
    EXPECT_EQ(got.back(), "PopClip");
}

TEST_F(ImagesTest, ASoftMaskGivesTheAlphaFormOfTheFollowingImageOnly)
{
    // pixelBytes is 4 on a colour page and 2 on a mono page, with alpha as the last byte in both.
    struct Row {
        bool colourPage;
        std::string record;
        size_t pixelBytes;
    };
    for (const Row& row :
         {Row{true, "PutImage(2,1,8,124,0,999,2,1)", 4}, Row{false, "PutImage(2,1,4,254,0,999,2,1)", 2}}) {
        SCOPED_TRACE(row.colourPage ? "colour page" : "mono page");
        build(row.colourPage, true, 0);
        state_.setCTM(2, 0, 0, 1, 0, 0);
        {
            image_test::BytesStream mask(std::string("\xff\x00", 2));
            std::unique_ptr<GfxImageColorMap> map(image_test::grayMap());
            // Kind 5 is the mask itself: its two samples are kept in softMask and nothing is sent
            // until the image that uses them is drawn.
            images_->drawImage(&state_, nullptr, &mask, 2, 1, map.get(), nullptr, 0, 5);
        }
        EXPECT_TRUE(calls().empty());
        EXPECT_EQ(images_->softMask.size(), 2u);
        // Kind 6 draws with the stored mask, which gives depth 124 and 8-byte rows in colour, or
        // 254 and 4-byte rows in gray.
        drawRGB(2, 1, std::string(6, '\x40'), nullptr, 6);
        const Lines got = calls();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], row.record);
        ASSERT_EQ(facade_->lastData.size(), 2 * row.pixelBytes);
        // The alpha byte of each pixel is the mask's.
        EXPECT_EQ(facade_->lastData[row.pixelBytes - 1], 255);
        EXPECT_EQ(facade_->lastData[2 * row.pixelBytes - 1], 0);
        // The mask is used up by that one image, and the next draw must therefore go out without
        // an alpha depth.
        EXPECT_TRUE(images_->softMask.empty());
        drawRGB(2, 1, std::string(6, '\x40'));
        const Lines plain = calls();
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(plain[0].find(",124,"), std::string::npos) << plain[0];
        EXPECT_EQ(plain[0].find(",254,"), std::string::npos) << plain[0];
    }
}

TEST_F(ImagesTest, ImagesPastTheCapOrFarOffThePageAreDroppedWithoutUndefinedArithmetic)
{
    build(true);
    // 2^20 x 2^20 samples: 4 TiB of words in 64 bits; the image is dropped with one line and nothing is read.
    state_.setCTM(100, 0, 0, 100, 0, 0);
    testing::internal::CaptureStderr();
    // Twelve bytes stand behind a claimed 2^40 pixels, so the size has to be turned down before
    // any buffer is made or sample read.
    drawRGB(1 << 20, 1 << 20, std::string(12, '\x10'));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("DEBUG: image 1048576x1048576 dropped"), std::string::npos);
    EXPECT_TRUE(calls().empty());

    // A translation beyond every int: positions saturate (UBSan checks every conversion).
    state_.setCTM(2, 0, 0, 1, 1e300, -1e300);
    // Kept for the last check, since drawing may change the matrix on the way but must put it
    // back.
    const double e = state_.getCTM()[4];
    drawRGB(2, 1, std::string(6, '\x10'));
    const Lines got = calls();
    ASSERT_EQ(got.size(), 1u);
    // Both positions stop at the largest 32-bit value. The y is that one too, not the smallest,
    // because taking -1e300 from the page height gives a huge positive number.
    EXPECT_NE(got[0].find(",24,2147483647,2147483647,"), std::string::npos) << got[0];
    EXPECT_EQ(state_.getCTM()[4], e);
}

// The image's buffers are held against the job's memory budget while it is
// drawn: past it the image is left out with one debug line and nothing is
// sent; its bytes come back afterwards.
TEST_F(ImagesTest, AnImagePastTheJobsMemoryBudgetIsLeftOut)
{
    build(true);
    state_.setCTM(100, 0, 0, 100, 0, 0);
    // The tight budget comes first and the default second on the same job, so the second pass also
    // shows that a dropped image does not spoil the next.
    for (const uint64_t budget : {uint64_t{64}, filter::job::JobMemory::kDefaultBudget}) {
        SCOPED_TRACE(budget);
        job_->memory().setBudget(budget);
        testing::internal::CaptureStderr();
        drawRGB(4, 2, std::string(24, '\x10'));
        const std::string err = testing::internal::GetCapturedStderr();
        // The product is 192 bytes, so a budget of 64 is too small: no record and one debug line.
        // At 192 or more, one record and no such line are expected.
        const bool over = budget < 3 * 8 * 2 * 4;
        EXPECT_EQ(calls().size(), over ? 0u : 1u);
        EXPECT_EQ(err.rfind("DEBUG: an image of ", 0) == 0, over) << err;
        // Holds on both passes, so the image gives its memory back whether it was drawn or left
        // out.
        EXPECT_EQ(job_->memory().held(), 0u);
    }
}

// A cancelled job stops converting an image's pixels: nothing is sent.
TEST_F(ImagesTest, ACancelledJobLeavesTheImageOut)
{
    build(true);
    state_.setCTM(100, 0, 0, 100, 0, 0);
    // Drawn once before the cancel to show that this image is normally sent, so the empty list
    // afterwards is due to the cancel alone.
    drawRGB(4, 2, std::string(24, '\x10'));
    EXPECT_EQ(calls().size(), 1u);
    job_->setCancelJob();
    drawRGB(4, 2, std::string(24, '\x10'));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ImagesTest, OlderHostBasedMonoLibrariesTakeTheirOwnRecordForms)
{
    build(false, false, 1, [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; });
    // The same device calls as in the other tests, but on a mono page of a host-based model they
    // end in the DSMImage overloads, whose lines begin with "DSM".
    EXPECT_EQ(images_->VoraDoImageMono(filled(6, 3), 3, 2, 6, 4, 1, 2), 0);
    EXPECT_EQ(images_->VoraPutImageMask(filled(4, 0xF0), 9, 2, 2, 7, 8, 0), 0);
    // Colour records have no older form.
    EXPECT_EQ(images_->VoraDoImage(filled(24, 3), 3, 2, 3, 2, 0, 0), 0);
    EXPECT_EQ(calls(), (Lines{"DSMPutImage(3,2,3,255,1,2,6,4)", "DSMPutImageMask(9,2,2,1,7,8,1)",
                              "PutImage(3,2,12,24,0,0,3,2)"}));
    // Drawing a whole mask, and not only calling the sender directly, must end in the older form
    // as well.
    state_.setCTM(16, 0, 0, 2, 0, 0);
    image_test::BytesStream stream(std::string("\x0f\xf0\xff\x00", 4));
    images_->drawImageMask(&state_, nullptr, &stream, 16, 2, 1, 0);
    const Lines mask = calls();
    ASSERT_EQ(mask.size(), 1u);
    EXPECT_EQ(mask[0].rfind("DSMPutImageMask(16,2,2,1,", 0), 0u) << mask[0];
}

TEST_F(ImagesTest, ImagesWiderThanThePrintableAreaAreFramedForPagePrintersOnly)
{
    for (const bool hostBased : {false, true}) {
        SCOPED_TRACE(hostBased ? "host-based" : "page printer");
        build(true, false, 1, [hostBased](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mHostbasedPrinter = hostBased ? 1 : 0;
        });
        // Empties the writer after build(), so the bytes compared below come from the drawing
        // alone.
        writer_->clear();
        // The image is 1000 dots wide on a sheet whose printable width is 900.
        state_.setCTM(1000, 0, 0, 1000, 0, 0);
        drawRGB(2, 2, std::string(12, '\x20'));
        EXPECT_EQ(calls().size(), 1u);
        // The record goes to the library in both cases; only the two bytes written around it
        // differ, present for the page printer and absent for the host-based one.
        EXPECT_EQ(writer_->bytes(), hostBased ? std::string() : std::string("\x08\x08"));
    }
}

// A pre-scan that doubles the samples and counts what it is shown.
struct DoublingPhoto {
    int prepared = 0;
    int converted = 0;
    int counted = 0;
    long form = 0;
    filter::pagedev::PhotoCorrection hooks()
    {
        filter::pagedev::PhotoCorrection photo;
        // The hooks reach the counters through this pointer, so the struct must stay alive as long
        // as images are drawn with them.
        photo.context = this;
        photo.prepare = [](void* c, long, long, unsigned long* scale) {
            ++static_cast<DoublingPhoto*>(c)->prepared;
            *scale = 2;
            return int32_t{0};
        };
        photo.convert = [](void* c, long form, long w, long h, long w2, long, char* src, char* dst) {
            auto* self = static_cast<DoublingPhoto*>(c);
            ++self->converted;
            self->form = form;
            // Form 5 has four bytes a pixel and the others are taken as three. A wrong size here
            // would shift every pixel of the copy.
            const long bytes = form == 5 ? 4 : 3;
            // Each output pixel copies the source pixel at half its position, so columns 0 and 1
            // both come from column 0, and 2 and 3 from column 1. w2 is the output's row length in
            // pixels.
            for (long y = 0; y < 2 * h; ++y) {
                for (long x = 0; x < w2; ++x) {
                    std::memcpy(dst + (y * w2 + x) * bytes, src + ((y / 2) * w + x / 2) * bytes, size_t(bytes));
                }
            }
            return int32_t{0};
        };
        photo.countImage = [](void* c) { ++static_cast<DoublingPhoto*>(c)->counted; };
        return photo;
    }
};

TEST_F(ImagesTest, PhotoCorrectionRunsOnColourPagesAndOnlyCountsImagesOnMonoPages)
{
    DoublingPhoto scan;
    build(true, false, 2);
    images_->photo = scan.hooks();
    state_.setCTM(200, 0, 0, 100, 0, 0);
    drawRGB(2, 1, std::string("\x10\x20\x30\x40\x50\x60", 6));
    // Direct samples go to the pre-scan as four components and reach the library at its size.
    EXPECT_EQ(scan.converted, 1);
    EXPECT_EQ(scan.form, 5);
    // The 2 x 1 samples come back as 4 x 2, so the row is 16 bytes, while the target stays 200 x
    // 100 with its top at 1000 - 100 = 900.
    EXPECT_EQ(calls(), (Lines{"PutImage(4,2,16,24,0,900,200,100)"}));
    EXPECT_EQ(std::vector<uint8_t>(facade_->lastData.begin(), facade_->lastData.begin() + 8),
              (std::vector<uint8_t>{0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255}));

    build(false, false, 2);
    // build() made a new image device, so the hooks have to be set on it again.
    images_->photo = scan.hooks();
    state_.setCTM(200, 0, 0, 100, 0, 0);
    drawRGB(2, 1, std::string(6, '\x10'));
    // The counters run on from the colour page: still 1 conversion means the mono page made none,
    // and 1 count means the colour page added none.
    EXPECT_EQ(scan.converted, 1);
    EXPECT_EQ(scan.counted, 1);
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ImagesTest, At1200DpiAnUprightImageIsDrawnAt72Or144DpiAndEnlargedByTheLibrary)
{
    struct Row {
        int samples;
        const char* record;
    };
    // At 1200 dpi, 2400 dots are 2 inches. 100 samples are 50 to the inch and are drawn at 72 dpi,
    // 2 x 72 = 144 across; 200 samples are 100 to the inch and need 144 dpi, or 288.
    for (const Row& row : {Row{100, "PutImage(144,144,576,24,1000,7600,2400,2400)"},
                           Row{200, "PutImage(288,288,1152,24,1000,7600,2400,2400)"}}) {
        SCOPED_TRACE(row.samples);
        // The model table must be in place before the job is made from it, and its id has to match
        // the one in the sample PPD.
        filter::job::test::setFakeModels({{.id = 4329, .edit = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                                               env.mResolutionCount = 1;
                                               env.mResolutionList[0] = 3;
                                               env.mResolutionDefault = 3;
                                               env.mSuperFineSupport = 1;
                                               env.mColorPrinter = 1;
                                           }}});
        filter::job::testing::OfflineJob offline;
        offline.options = "KlxpageResolution=3";
        auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(4329));
        services.modelTables = &filter::job::test::fakeModelCalls();
        build(true, false, 0, nullptr, filter::job::testing::makeOfflineJob(offline, std::move(services)));
        ASSERT_EQ(job_->getResolution(), 1200);
        ASSERT_EQ(job_->getPDEdrawingMode(), 3);
        // Replaces the sizes set by build(), which are too small for an image 2400 dots high. The
        // recorded top follows from it: 10000 - 2400 = 7600.
        graphics_->pageHeight = 10000;
        graphics_->printableWidth = graphics_->printableHeight = 9000;
        state_.setCTM(2400, 0, 0, 2400, 1000, 0);
        drawRGB(row.samples, row.samples, std::string(size_t(row.samples) * size_t(row.samples) * 3, '\x33'));
        EXPECT_EQ(images_->reducedImage, 1);
        EXPECT_EQ(calls(), (Lines{row.record}));
        // The image was drawn through a smaller matrix, and the caller must get its own back.
        EXPECT_EQ(state_.getCTM()[0], 2400);
    }
}

TEST_F(ImagesTest, ScreenedImagesTakeTheStateCachesBitsAtTheirPagePosition)
{
    for (const bool colourPage : {false, true}) {
        SCOPED_TRACE(colourPage ? "colour page" : "mono page");
        build(colourPage);
        state_.setFillOpacity(1.0);
        // Puts the four pixels at page columns 8 to 11 in row 1000 - 1 = 999, the coordinates that
        // GetBit is asked for below.
        state_.setCTM(4, 0, 0, 1, 8, 0);
        drawRGB(4, 1, std::string("\x00\x00\x00\x40\x40\x40\x80\x80\x80\xff\xff\xff", 12), nullptr, 1);
        ASSERT_EQ(calls().size(), 1u);
        const size_t bytes = colourPage ? 4 : 1;
        ASSERT_EQ(facade_->lastData.size(), 4 * bytes);
        for (int i = 0; i < 4; ++i) {
            const uint8_t level = uint8_t(i == 0 ? 0 : i == 1 ? 0x40 : i == 2 ? 0x80 : 0xff);
            // The position counts as well as the level, so screening from column 0 of the image
            // instead of column 8 of the page could give other bits. On colour pages the first
            // byte of each four-byte word is compared.
            EXPECT_EQ(facade_->lastData[size_t(i) * bytes], cache_->GetBit(level, 8 + i, 999)) << i;
        }
    }
}

TEST_F(ImagesTest, AOneRowRotatedImageIsDrawnInUserSpaceAndEnlargedByTheLibrary)
{
    build(true);
    // A default matrix that halves lengths, so the size drawn in user space can be told from the
    // size on the page.
    const double half[6] = {0.5, 0, 0, 0.5, 0, 0};
    std::copy_n(half, 6, images_->defaultInverseCTM);
    state_.setCTM(0, 40, -20, 0, 300, 300);  // a quarter turn
    drawRGB(4, 1, std::string(12, '\x22'));
    EXPECT_EQ(images_->userSpaceImage, 1);
    // Clipped to the corners of the image as the page sees it, drawn at half size, enlarged to its box.
    EXPECT_EQ(calls(),
              (Lines{"PushClip", "NewPath", "MoveTo(280,700)", "LinesTo(300,700)", "LinesTo(300,660)",
                     "LinesTo(280,660)", "ClosePath", "Clip(0,1)", "PutImage(10,20,40,24,280,660,20,40)", "PopClip"}));
    EXPECT_EQ(state_.getCTM()[1], 40);
}

}  // namespace
}  // namespace drvdev_test
