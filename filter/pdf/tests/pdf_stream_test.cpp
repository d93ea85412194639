// PDFStream: contents arrays read as one sequence, empty streams for wrong
// entries, JPEG samples in R,G,B,X and gray, CMYK by the conversion formula,
// the kind read from the Filter entry, damaged JPEG data, runs read up to a
// stop byte, an image answer kept with the shared stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "filter/core/gmem.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "image_files.h"
#include "pdf_fixture.h"
#include "platform/pdf/memory_budget.h"

namespace {

using platform::pdf::Document;

// Streams are taken from built PDF files or from inline bytes, reset, and read as single bytes,
// blocks or runs until -1 or a count of 0 marks the end. A reset comes before the first read and
// also starts a stream again from the front. For JPEG data the bytes read are decoded samples, not
// the file's own bytes. Streams made through one ObjectCache are shared, so an answer or decoded
// data kept with one is seen by the other users of that object. Two fixtures' worth of setup is
// avoided by readAll, which drains a stream from its present position.
std::string readAll(PDFStream& s)
{
    std::string out;
    for (int c; (c = s.getChar()) != -1;) {
        out += static_cast<char>(c);
    }
    return out;
}

TEST(PDFStream, AContentsArrayReadsAsOneSequencePassingOverEmptyStreams)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    // The first element is compressed, the second empty and the third plain. Filters differ from
    // element to element, and an empty one must not be taken for the end of the whole sequence.
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R 6 0 R] >>");
    b.stream(4, "/Filter /FlateDecode", pdf_files::deflate("q 1 0 0 1 0 0 cm "));
    b.stream(5, "", "");
    b.stream(6, "/Mark 1", "Q");
    const Document doc = pdf_fixture::open(root, b, "contents.pdf");
    PDFStream contents(doc.pages().at(0), "Contents");
    EXPECT_EQ(contents.getKindOfEntry(), kPDFStreamKindArray);
    contents.reset();
    EXPECT_EQ(contents.lookChar(), 'q');
    // The byte seen by lookChar was not consumed, so the text still begins with "q". The space
    // before "Q" comes from the first element's own data.
    EXPECT_EQ(readAll(contents), "q 1 0 0 1 0 0 cm Q");
    EXPECT_EQ(contents.getChar(), -1);
    // Read again from the start, as the second pass does.
    contents.reset();
    EXPECT_EQ(readAll(contents), "q 1 0 0 1 0 0 cm Q");
    // The dictionary is the first element's.
    Object mark;
    // Mark stands in object 6, the third element, so it must not show up here.
    EXPECT_TRUE(contents.getDict()->lookup("Mark", &mark)->isNull());
}

TEST(PDFStream, BlockReadsCrossArrayElementsAndMixWithSingleBytes)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R 6 0 R] >>");
    b.stream(4, "", "abc");
    b.stream(5, "", "");
    b.stream(6, "", "defgh");
    const Document doc = pdf_fixture::open(root, b, "blocks.pdf");
    PDFStream contents(doc.pages().at(0), "Contents");
    contents.reset();
    unsigned char buf[8] = {};
    EXPECT_EQ(contents.getChar(), 'a');
    // Four bytes take "bc" from the first element, pass over the empty one and take "de" from the
    // third, all in one call.
    ASSERT_EQ(contents.getChars(buf, 4), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "bcde");
    EXPECT_EQ(contents.lookChar(), 'f');
    // Fewer at the end, then none.
    EXPECT_EQ(contents.getChars(buf, 8), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "fgh");
    EXPECT_EQ(contents.getChars(buf, 8), 0u);
    EXPECT_EQ(contents.getChar(), -1);
    // Stepping back stays inside the stream at hand.
    EXPECT_TRUE(contents.unread(2));
    // The last element "defgh" was read to its end. Two steps back from position 5 lead to
    // position 3, which is the "g".
    EXPECT_EQ(contents.getChar(), 'g');
    // Only 4 bytes of this element have been read by now, so 5 steps back are refused. The
    // position stays as it was, and the next byte is "h".
    EXPECT_FALSE(contents.unread(5));  // back into "abc"
    EXPECT_EQ(contents.getChar(), 'h');
}

TEST(PDFStream, RunsUpToAStopByteCrossArrayElementsAndLeaveTheStopUnread)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R 6 0 R] >>");
    b.stream(4, "/Filter /FlateDecode", pdf_files::deflate("abc(de"));
    b.stream(5, "", "");
    b.stream(6, "", "fgh)ij");
    const Document doc = pdf_fixture::open(root, b, "runs.pdf");
    PDFStream contents(doc.pages().at(0), "Contents");
    contents.reset();
    // The table has one entry for each byte value, and a byte is looked up by using it as the
    // index.
    std::array<bool, 256> stops{};
    stops['('] = true;
    stops[')'] = true;
    unsigned char buf[16] = {};
    const auto run = [&](size_t n) {
        // The call that fills buf is an argument of the string's constructor, so it has run before
        // the constructor copies the bytes, and its result is the length.
        return std::string(reinterpret_cast<char*>(buf), contents.getCharsUntil(buf, n, stops));
    };
    EXPECT_EQ(run(sizeof buf), "abc");
    // The stop byte is still unread, so a second run returns nothing. A caller has to take the
    // stop with getChar, or it would not get any further.
    EXPECT_EQ(run(sizeof buf), "");
    EXPECT_EQ(contents.getChar(), '(');
    // The run joins "de" and "fgh" across the empty element.
    EXPECT_EQ(run(sizeof buf), "defgh");
    EXPECT_EQ(contents.getChar(), ')');
    // The count also limits a run, here to 1 byte although "j" follows without a stop.
    EXPECT_EQ(run(1), "i");
    EXPECT_EQ(run(sizeof buf), "j");
    // An empty run means a stop byte or the end of the data; the getChar below tells which.
    EXPECT_EQ(run(sizeof buf), "");
    EXPECT_EQ(contents.getChar(), -1);
}

TEST(PDFStream, AContentsEntryThatIsNoStreamGivesAnEmptyStream)
{
    test_support::TempRoot root;
    // A dictionary, a number, no entry at all, and an array whose only element is a dictionary
    // without stream data.
    const char* entries[] = {"/Contents << /A 1 >>", "/Contents 12", "", "/Contents [5 0 R]"};
    int n = 0;
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        pdf_files::PdfBuilder b = pdf_files::onePage("");
        b.object(3, std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ") + entry + " >>");
        b.object(5, "<< /NotAStream true >>");
        // The qpdf check is turned off, as these files are wrong on purpose.
        const Document doc = pdf_fixture::open(root, b, "empty" + std::to_string(n++) + ".pdf", false);
        PDFStream contents(doc.pages().at(0), "Contents");
        contents.reset();
        EXPECT_EQ(contents.getChar(), -1);
        EXPECT_EQ(contents.lookChar(), -1);
        // There is a dictionary even without a stream, and it is empty, so callers can look up
        // entries without testing for null.
        ASSERT_NE(contents.getDict(), nullptr);
        EXPECT_EQ(contents.getDict()->getLength(), 0);
    }
}

TEST(PDFStream, AKeptImageAnswerIsSharedThroughTheCacheAndDroppedWithANewDictionary)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.stream(5, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
             std::string("\xff\0\0", 3));
    const Document doc = pdf_fixture::open(root, b, "kept.pdf");
    ObjectCache cache;
    Object first;
    Object again;
    Object uncached;
    first.initStream(doc.object({5, 0}), &cache);
    again.initStream(doc.object({5, 0}), &cache);
    uncached.initStream(doc.object({5, 0}));
    ASSERT_TRUE(first.isStream() && again.isStream() && uncached.isStream());
    // No value means that the question has not been answered yet, which differs from an answer of
    // false.
    EXPECT_FALSE(first.getStream()->knownImageColor().has_value());
    first.getStream()->setKnownImageColor(true);
    // The same object through the cache is the same stream, answer and all.
    EXPECT_EQ(again.getStream()->knownImageColor(), std::optional<bool>(true));
    // Converted without the cache, the same object is a separate stream and knows nothing of the
    // answer.
    EXPECT_FALSE(uncached.getStream()->knownImageColor().has_value());
    // Other entries may give other samples: the answer goes.
    again.getStream()->setDict(new Dict());
    // The new dictionary was set through again and the answer is gone through first as well,
    // because both hold the same stream.
    EXPECT_FALSE(first.getStream()->knownImageColor().has_value());
    first.free();
    again.free();
    uncached.free();
}

TEST(PDFStream, AnImageReadWholeAgainIsKeptForItsNextDrawAndOtherDataGoAtClose)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    // Four 2 x 2 RGB images of 12 bytes and a form.
    for (int n = 5; n < 9; ++n) {
        // 2 x 2 pixels of 3 bytes make 12 bytes. Each image is filled with its own object number,
        // so a mix-up between them shows in the samples.
        b.stream(n, "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                    "/Filter /FlateDecode",
                 pdf_files::deflate(std::string(12, static_cast<char>(n))));
    }
    b.stream(9, "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Filter /FlateDecode", pdf_files::deflate("0 0 m"));
    const Document doc = pdf_fixture::open(root, b, "kept-images.pdf");
    // Room for two images.
    ObjectCache cache(30);
    // Index i stands for object 5 + i: 0 to 3 are the images, 4 is the form. The cache has room
    // for 30 bytes, so two images with 24 bytes fit and a third, making 36, does not.
    Object objects[5];
    for (int i = 0; i < 5; ++i) {
        objects[i].initStream(doc.object({5 + i, 0}), &cache);
    }
    auto draw = [&](int i) {
        PDFStream* s = objects[i].getStream();
        s->reset();
        const std::string samples = readAll(*s);
        // The close decides whether the decoded data stay with the stream or go, so each draw must
        // end with it.
        s->close();
        return samples;
    };
    // The count is taken before the first draw, and only the difference is checked later.
    const uint64_t decodes = doc.streamDecodes();
    // Read once, the data go with the read; read again, they stay.
    EXPECT_EQ(draw(0), std::string(12, '\5'));
    EXPECT_EQ(objects[0].getStream()->decodedLength(), 0u);
    EXPECT_EQ(draw(0), std::string(12, '\5'));
    EXPECT_EQ(cache.keptImageBytes(), 12u);
    EXPECT_EQ(draw(0), std::string(12, '\5'));
    // Three draws cost two decodes. The first was dropped at its close, the second was kept, and
    // the third read the kept bytes.
    EXPECT_EQ(doc.streamDecodes(), decodes + 2);
    // A form is no image: its data go, however often it is read.
    draw(4);
    draw(4);
    EXPECT_EQ(objects[4].getStream()->decodedLength(), 0u);
    // Past the room the least recently drawn goes: 5 and 6 kept, 5 drawn
    // again, then 7 takes 6's place.
    for (int i : {1, 1, 0, 2, 2}) {
        // The second draw of image 1 brings the kept bytes to 24. Drawing 0 makes 1 the older of
        // the two, so when the second draw of 2 needs room, 1 is let go.
        draw(i);
    }
    EXPECT_EQ(cache.keptImageBytes(), 24u);
    EXPECT_EQ(objects[0].getStream()->decodedLength(), 12u);
    EXPECT_EQ(objects[1].getStream()->decodedLength(), 0u);
    EXPECT_EQ(objects[2].getStream()->decodedLength(), 12u);
    // An image that was let go is decoded afresh and gives the same samples.
    EXPECT_EQ(draw(1), std::string(12, '\6'));
    for (Object& o : objects) {
        o.free();
    }
}

TEST(PDFStream, APartialResetDecodesTheStartThenTheRestAsReadOn)
{
    test_support::TempRoot root;
    std::string samples;
    // One byte in three is pseudo-random and the others change only every 4096 bytes. The deflated
    // data thus stay well below the raw size but still hold some 100000 bytes that do not
    // compress.
    for (uint32_t seed = 7; samples.size() < 300000;) {
        seed = seed * 1103515245u + 12345u;
        samples += static_cast<char>(samples.size() % 3 == 0 ? seed >> 24 : samples.size() / 4096);
    }
    const struct {
        const char* what;
        std::string dict;
        std::string data;
    } cases[] = {{"no filter", "", samples},
                 {"Flate", "/Filter /FlateDecode", pdf_files::deflate(samples)},
                 {"short", "", samples.substr(0, 100)}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = pdf_fixture::withProbe(5);
        b.stream(5, c.dict, c.data);
        const Document doc = pdf_fixture::open(root, b, "partial" + std::to_string(n++) + ".pdf");
        // Turning one side into a std::string compares the text and not two pointers.
        const std::string whole = c.what == std::string("short") ? samples.substr(0, 100) : samples;
        PDFStream s(doc.pages().at(0).get("Probe"));
        s.resetPartial(0);
        // Only the start is decoded until a read goes past it.
        unsigned char first[16] = {};
        ASSERT_EQ(s.getChars(first, sizeof first), sizeof first);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(first), sizeof first), whole.substr(0, sizeof first));
        if (whole.size() > 100) {
            EXPECT_GE(s.decodedLength(), sizeof first);
            // A quarter of the 300000 bytes is 75000. Staying below it after a read of 16 bytes
            // shows that the rest has not been decoded yet.
            EXPECT_LT(s.decodedLength(), whole.size() / 4);
        } else {
            // The 100 bytes of the short case are decoded in full by the first step.
            EXPECT_EQ(s.decodedLength(), whole.size());
        }
        // Mixed reads across the boundary give the same bytes as a reset.
        std::string rest;
        unsigned char buf[1000];
        // Each pass takes up to 1000 bytes as a block, then looks at one byte and reads it. All
        // three kinds of read thus have to carry on correctly when more data must be decoded.
        for (size_t got; (got = s.getChars(buf, sizeof buf)) > 0;) {
            rest.append(reinterpret_cast<char*>(buf), got);
            if (s.lookChar() >= 0) {
                rest += static_cast<char>(s.getChar());
            }
        }
        EXPECT_EQ(s.getChar(), -1);
        // The first 16 bytes were read before the loop, so they are left out of the comparison.
        EXPECT_EQ(rest, whole.substr(sizeof first));
        EXPECT_EQ(s.decodedLength(), whole.size());
        // A reset starts again at the front, decoding as it is read.
        s.reset();
        // The stream has already been read to its end, so this also shows that a full reset undoes
        // the partial one.
        EXPECT_EQ(readAll(s), whole);
        EXPECT_EQ(s.decodedLength(), whole.size());
    }
}

class JpegStreamTest : public ::testing::Test {
protected:
    // Object 5 the image stream with the given filter and data.
    PDFStream* load(const std::string& filter, const std::string& data, int components = 3)
    {
        // The pointer returned belongs to the fixture and ends with the next load, so a test must
        // finish with one stream before it loads another. The dictionary states 8 x 4 pixels
        // whatever the data hold.
        auto b = pdf_fixture::withProbe(5);
        const char* cs = components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
        b.stream(5,
                 "/Type /XObject /Subtype /Image /Width 8 /Height 4 /BitsPerComponent 8 /ColorSpace " +
                     std::string(cs) + " /Filter " + filter,
                 data);
        // The qpdf check is off because some tests pass data that is no valid image.
        doc = pdf_fixture::open(root, b, "jpeg" + std::to_string(files++) + ".pdf", false);
        stream = std::make_unique<PDFStream>(doc.pages().at(0).get("Probe"));
        return stream.get();
    }

    std::vector<uint8_t> photo(int components)
    {
        std::vector<uint8_t> px;
        for (int i = 0; i < 8 * 4 * components; ++i) {
            // The values climb by 7 and wrap at 256: i = 37 gives 259, stored as 3.
            px.push_back(static_cast<uint8_t>(i * 7));
        }
        return px;
    }

    test_support::TempRoot root;
    Document doc;
    std::unique_ptr<PDFStream> stream;
    int files = 0;
};

TEST_F(JpegStreamTest, JpegDataDecodesToRgbxOrGraySamples)
{
    const std::string jpeg = image_files::encodeJpeg(8, 4, 3, photo(3), 90);
    PDFStream* s = load("/DCTDecode", jpeg);
    EXPECT_EQ(s->GetKind(), kPDFStreamJPEG);
    s->reset();
    const std::string rgbx = readAll(*s);
    // Three components come out as four bytes a pixel, so 8 x 4 pixels give 128 bytes.
    ASSERT_EQ(rgbx.size(), 8u * 4 * 4);
    // Index 3 is the first pixel's fourth byte, and steps of 4 visit the same byte of each later
    // pixel.
    for (size_t i = 3; i < rgbx.size(); i += 4) {
        EXPECT_EQ(static_cast<uint8_t>(rgbx[i]), 255) << i;
    }
    EXPECT_EQ(s->getImageWidth(), 8);
    EXPECT_EQ(s->getImageHeight(), 4);
    // Asking for 1 component gives one gray byte a pixel, 32 in all. Asking for 3 gives four bytes
    // a pixel again, as the plain reset does.
    s->reset(1);
    EXPECT_EQ(readAll(*s).size(), 8u * 4);
    s->reset(3);
    EXPECT_EQ(readAll(*s).size(), 8u * 4 * 4);
}

// A JPEG image's pixels are taken from the document's budget before they
// are made: past it the stream reads empty, after one debug line; within it
// they stay held while the stream keeps them.
TEST_F(JpegStreamTest, JpegPixelsDrawFromTheDocumentsBudget)
{
    // The budget refuses what would pass its limit and leaves held as it was, so after a refusal
    // nothing has to be given back. The peak shows what was taken for a time and returned.
    struct Budget : platform::pdf::MemoryBudget {
        uint64_t limit = 0;
        uint64_t held = 0;
        uint64_t peak = 0;
        bool take(uint64_t bytes, const char* what) override
        {
            if (held + bytes > limit) {
                std::fprintf(stderr, "DEBUG: %s of %llu bytes left out\n", what,
                             static_cast<unsigned long long>(bytes));
                return false;
            }
            held += bytes;
            peak = std::max(peak, held);
            return true;
        }
        void giveBack(uint64_t bytes) override { held -= bytes; }
    };
    // Pixels larger than their encoded bytes, which are let go first.
    const std::string jpeg = image_files::encodeJpeg(64, 64, 3, std::vector<uint8_t>(64 * 64 * 3, 128), 90);
    // 64 x 64 pixels of 4 bytes are 16384 bytes, the number in the expected debug line.
    const uint64_t pixels = 64 * 64 * 4;
    ASSERT_LT(jpeg.size(), pixels);
    // The first limit of 1048576 bytes leaves ample room; the second is one byte short of the
    // pixels.
    for (const uint64_t limit : {uint64_t{1} << 20, pixels - 1}) {
        SCOPED_TRACE(limit);
        Budget budget;
        budget.limit = limit;
        PDFStream* s = load("/DCTDecode", jpeg);
        // The budget is set after the file is opened and before the reset, which is the step that
        // makes the pixels.
        doc.setMemoryBudget(&budget);
        testing::internal::CaptureStderr();
        s->reset();
        const std::string err = testing::internal::GetCapturedStderr();
        const bool fits = limit > pixels;
        EXPECT_EQ(readAll(*s).size(), fits ? pixels : 0u);
        // Exactly the pixels are held after the read, so the encoded bytes have been given back by
        // then.
        EXPECT_EQ(budget.held, fits ? pixels : 0u);
        EXPECT_EQ(err, fits ? "" : "DEBUG: a JPEG image's pixels of 16384 bytes left out\n");
        // In the refused case the peak still reaches the size of the encoded data, which shows
        // that those bytes are drawn from the budget too.
        EXPECT_GE(budget.peak, fits ? pixels : jpeg.size());
        // The stream and the document go before the budget does, as it lives only for this pass of
        // the loop and they still have bytes to give back to it.
        stream.reset();
        doc = Document();
        EXPECT_EQ(budget.held, 0u);
    }
}

TEST_F(JpegStreamTest, AdobeCmykPixelsFollowTheConversionFormula)
{
    // Cyan 0, magenta 255, yellow 255, black 0 is red; black 128 alone is 127 gray.
    std::vector<uint8_t> px;
    // The first two rows of 8 pixels are red and the last two are black at 128.
    for (int i = 0; i < 32; ++i) {
        const bool red = i < 16;
        // Adobe files store 255 minus each value.
        px.insert(px.end(), {255, static_cast<uint8_t>(red ? 0 : 255), static_cast<uint8_t>(red ? 0 : 255),
                             static_cast<uint8_t>(red ? 255 : 127)});
    }
    PDFStream* s = load("/DCTDecode", image_files::encodeJpeg(8, 4, 4, px, 100), 4);
    s->reset();
    const std::string rgbx = readAll(*s);
    ASSERT_EQ(rgbx.size(), 8u * 4 * 4);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(rgbx.data());
    // Stored as 255, 0, 0, 255, the inks are cyan 0, magenta 255, yellow 255 and black 0, which is
    // full red. The fourth byte is 0 here, not the 255 that RGB data gives.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 0, 0, 0}));
    // Pixel 16 is the first of the second half. Its stored black of 127 means 128, and 255 - 128
    // leaves 127 in each color.
    const uint8_t* q = p + 16 * 4;
    EXPECT_EQ((std::vector<int>{q[0], q[1], q[2], q[3]}), (std::vector<int>{127, 127, 127, 0}));
}

TEST_F(JpegStreamTest, TheKindComesFromTheFilterEntryAlone)
{
    // Neither data is valid: the answer does not come from the data.
    EXPECT_EQ(load("/DCTDecode", "not a jpeg")->GetKind(), kPDFStreamJPEG);
    // With several filters the image filter at the end of the list decides the kind, though Flate
    // stands first.
    EXPECT_EQ(load("[/FlateDecode /DCTDecode]", "junk")->GetKind(), kPDFStreamJPEG);
    EXPECT_EQ(load("/JPXDecode", "junk")->GetKind(), kPDFStreamJPEG2000);
    EXPECT_EQ(load("/FlateDecode", "junk")->GetKind(), kPDFStreamRaw);
}

TEST_F(JpegStreamTest, DamagedOrForeignImageDataGivesAPartOrNothing)
{
    const std::string jpeg = image_files::encodeJpeg(8, 4, 3, photo(3), 90);
    PDFStream* junk = load("/DCTDecode", "not a jpeg");
    junk->reset();
    // The checks on each stream come before the next load, which destroys it.
    EXPECT_EQ(junk->getChar(), -1);
    EXPECT_TRUE(junk->undecodable());
    // The length is given because the data begin with a zero byte, where a string made from the
    // literal alone would end.
    PDFStream* jpx = load("/JPXDecode", std::string("\0\0\0\x0cjP  \r\n\x87\n", 12));
    jpx->reset();
    EXPECT_EQ(jpx->getChar(), -1);
    EXPECT_TRUE(jpx->undecodable());
    PDFStream* cut = load("/DCTDecode", jpeg.substr(0, jpeg.size() - 40));
    cut->reset();
    // With the last 40 bytes missing, how much can be decoded is left open. Only the upper bound
    // of 128 bytes is checked.
    EXPECT_LE(readAll(*cut).size(), 8u * 4 * 4);
}

TEST_F(JpegStreamTest, SetDictReplacesTheDictionaryAndInlineFiltersAreNotApplied)
{
    PDFStream* s = load("/ASCIIHexDecode", "41>");
    s->reset();
    // The hex digits 41 are the code of "A", and the > ends the data.
    EXPECT_EQ(readAll(*s), "A");
    auto* inlineDict = new Dict();
    Object v;
    inlineDict->add(copyString("W"), v.initInt(3));
    // The stream takes the dictionary over, so the test does not delete it.
    s->setDict(inlineDict);
    EXPECT_EQ(s->getDict(), inlineDict);
    Object imageDict;
    imageDict.initDict();
    imageDict.dictAdd(copyString("F"), v.initName("AHx"));
    // The F entry names a filter, yet the same stream comes back and no decoding layer is put
    // around it.
    EXPECT_EQ(s->addFilters(&imageDict), s);
    imageDict.free();
    EXPECT_EQ(s->incRef(), 2);
    // The count returns to 1, the fixture's own share, so the stream is not deleted here.
    EXPECT_EQ(s->decRef(), 1);
}

TEST(PDFStream, InlineDataReadsAsItStandsOrDecodesAsJpeg)
{
    PDFStream raw({'a', 'b'}, platform::pdf::StreamFormat::Raw, nullptr);
    EXPECT_EQ(raw.GetKind(), kPDFStreamRaw);
    // Given no dictionary, the stream still offers one, so lookups need no test for null.
    ASSERT_NE(raw.getDict(), nullptr);
    raw.reset();
    EXPECT_EQ(readAll(raw), "ab");
    raw.reset();
    EXPECT_EQ(readAll(raw), "ab");

    const std::string jpeg = image_files::encodeJpeg(4, 2, 1, std::vector<uint8_t>(8, 200), 95);
    PDFStream dct(std::vector<uint8_t>(jpeg.begin(), jpeg.end()), platform::pdf::StreamFormat::JPEG, new Dict());
    EXPECT_EQ(dct.GetKind(), kPDFStreamJPEG);
    // The gray image of 4 x 2 pixels gives 8 bytes. JPEG is lossy, so the check below allows a
    // sample to differ from 200 by 2.
    dct.reset(1);
    const std::string gray = readAll(dct);
    ASSERT_EQ(gray.size(), 8u);
    EXPECT_NEAR(static_cast<uint8_t>(gray[0]), 200, 2);
    dct.reset();
    // The plain reset widens even a gray image to four bytes a pixel, 32 in all.
    EXPECT_EQ(readAll(dct).size(), 4u * 2 * 4);
}

}  // namespace
