// The image commands through the writer and the relay into a file, read
// back with the stream decoder, whose blocks go through the reference
// decoders.

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec/value_code.h"
#include "filter/pagelang/image_commands.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/raster_coders.h"
#include "test_codecs/plane_samples.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using Bytes = std::vector<uint8_t>;
using test_support::ScopedEnv;

// Stands in for the job's side of the writer: it remembers the thread flag and ignores reported
// output errors.
class Link : public PageCommandJobLink {
public:
    void setCreateThread(int value) override { createThread = value; }
    int isCreateThread() const override { return createThread; }
    void setCIOErr() override {}
    int createThread = 0;
};

// Runs image commands through a real KLXPageCommand whose output goes to a file in a temporary
// directory. written() hands the writer to a test's body, reads the file back and decodes it;
// commands() then reduces the result to plain command lines, while d.blocks holds the data to
// compare with the source image.
class ImageCommandsTest : public ::testing::Test {
protected:
    ImageCommandsTest()
    {
        job_.queueName = "klx_queue";
        PageCommand::MakeHufmanTable30(&table_);
    }

    // The formats of a colour job, with the device's value-code table.
    klxpage::ImageFormats colourFormats() const
    {
        klxpage::ImageFormats formats;
        // The formats point at the fixture's table and do not own it, so they must not outlive the
        // fixture.
        formats.huffman = &table_;
        return formats;
    }

    template <typename Body>
    test_support::KLXPageDecoded written(Body body)
    {
        // A test may call written() more than once; removing the old file keeps one run's output
        // out of the next.
        std::filesystem::remove(out_);
        {
            // The inner scope destroys the writer, after an explicit flush, before the file is
            // opened for reading.
            KLXPageCommand writer(job_, link_);
            EXPECT_FALSE(writer.failed());
            body(writer);
            writer.flushBuffer();
        }
        std::ifstream in(out_, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        stream_ = contents.str();
        auto decoded = test_support::decodeKLXPage(stream_);
        EXPECT_TRUE(decoded.ok) << decoded.error;
        return decoded;
    }

    // The command lines without their block hashes.
    static std::vector<std::string> commands(const test_support::KLXPageDecoded& d)
    {
        std::vector<std::string> out;
        for (const auto& line : d.lines) {
            if (line.starts_with("@ZRK") || line == "<ESC>") {
                continue;
            }
            // Block commands carry their hash after " [": what remains of such a line is the
            // mnemonic and its parameters, as in "cu{I 54;3".
            const auto bracket = line.find(" [");
            out.push_back(bracket == std::string::npos ? line : line.substr(0, bracket));
        }
        return out;
    }

    // Members are initialised in the order of declaration: out_ needs root_, and device_ needs
    // out_, so the order of these lines matters.
    test_support::TempRoot root_;
    std::filesystem::path out_ = root_.dir() / "out.prn";
    ScopedEnv printer_{"PRINTER", "klx_queue"};
    ScopedEnv device_{"DEVICE_URI", "file://" + out_.string()};
    PageCommandJob job_;
    Link link_;
    codec::HuffmanTable table_{};
    std::string stream_;
};

Bytes sample(size_t n, uint32_t seed)
{
    // The plane is one row of n samples, so a test can ask for whatever byte count its image
    // needs.
    return test_codecs::makePlane(test_codecs::PlaneKind::Smooth, static_cast<uint32_t>(n), 1, seed);
}

TEST_F(ImageCommandsTest, ColourImagesGoOutInTheJobsFormAndDecodeBack)
{
    struct Case {
        const char* name;
        int16_t colorFormat;
        int alpha;
        int width;
        const char* header;
    };
    const Case cases[] = {
        {"rephuf", 30, 0, 13, "scrI 2;102;0;30;13;5;26;10;0"},
        {"rephuf with alpha", 30, 1, 13, "scrI 2;104;0;30;13;5;26;10;0"},
        {"colour blocks", 20, 0, 8, "scrI 2;102;0;20;8;5;16;10;0"},
        // 39-byte rows: the block coder gets a padded copy.
        {"colour blocks, odd rows", 20, 0, 13, "scrI 2;102;0;20;13;5;26;10;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three bytes a pixel, four with alpha: width 13 and 5 rows make 195 or 260 bytes. The
        // header shows the choice as 102 or 104, and the doubled width as 26.
        const Bytes data = sample(static_cast<size_t>(c.width) * 5 * (c.alpha ? 4 : 3), 7);
        klxpage::ImageFormats formats = colourFormats();
        formats.colorFormat = c.colorFormat;
        const auto d = written([&](KLXPageCommand& w) {
            klxpage::doImageKLXPageCommand(w, formats, data.data(), c.width, 5, 2 * c.width, 10, 100, 200, c.alpha);
        });
        const auto got = commands(d);
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[0], "X 100");
        EXPECT_EQ(got[1], "Y 200");
        EXPECT_EQ(got[2], c.header);
        // The coded length depends on the data, so the test checks just the mnemonic in front of
        // it and the row count after it.
        EXPECT_TRUE(got[3].starts_with("cr{I ") && got[3].ends_with(";5")) << got[3];
        EXPECT_EQ(got[4], "ecrI");
        ASSERT_EQ(d.blocks.size(), 1u);
        EXPECT_TRUE(d.blocks[0].decoded);
        // The comparison is with the unpadded source, so padding added for the coder must not
        // reach the decoded rows.
        EXPECT_EQ(d.blocks[0].data, data);
    }
}

TEST_F(ImageCommandsTest, DirectKindZeroImagesKeepThePlainFormOnBlendingDevices)
{
    const Bytes data = sample(4 * 2 * 3, 3);
    // Both runs have blending on and a direct image; the kind alone decides. Kind 0 reads 3 bytes
    // a pixel, 4 * 2 * 3 = 24, and writes 102; kind 2 reads 4 bytes a pixel, 32 in all, and writes
    // 104. The lambdas capture state by reference, so the second sees the new kind.
    klxpage::ImageDrawState state;
    state.alphaBlend = 1;
    state.directImage = true;
    state.imageKind = 0;
    const auto d = written(
        [&](KLXPageCommand& w) { klxpage::doImageKLXPage(w, colourFormats(), state, data.data(), 4, 2, 4, 2, 0, 0); });
    EXPECT_EQ(commands(d)[2], "scrI 2;102;0;30;4;2;4;2;0");
    state.imageKind = 2;
    const Bytes rgba = sample(4 * 2 * 4, 3);
    const auto e = written(
        [&](KLXPageCommand& w) { klxpage::doImageKLXPage(w, colourFormats(), state, rgba.data(), 4, 2, 4, 2, 0, 0); });
    EXPECT_EQ(commands(e)[2], "scrI 2;104;0;30;4;2;4;2;0");
    ASSERT_EQ(e.blocks.size(), 1u);
    EXPECT_EQ(e.blocks[0].data, rgba);
}

// Without a code table the colour coder cannot run: the rows go out as they
// are, never a block with a wrong or negative length.
TEST_F(ImageCommandsTest, AFailedCoderSendsTheRowsUncoded)
{
    const Bytes data = sample(6 * 3 * 3, 11);
    const auto d = written([&](KLXPageCommand& w) {
        klxpage::doImageKLXPageCommand(w, klxpage::ImageFormats{}, data.data(), 6, 3, 6, 3, 0, 0, 0);
    });
    const auto got = commands(d);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[3], "cu{I 54;3");
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].data, data);
}

TEST_F(ImageCommandsTest, GrayImagesUseTheMonoFormsCoder)
{
    const Bytes data = sample(11 * 6, 5);
    klxpage::ImageFormats formats;
    formats.monoFormat = 10;
    auto d =
        written([&](KLXPageCommand& w) { klxpage::doImageKLXPageMono(w, formats, data.data(), 11, 6, 11, 6, 1, 2); });
    auto got = commands(d);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[2], "scrI 1;1;1;0;10;11;6;11;6;0");
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].data, data);
    // For format 10 the decoded block must equal the source; for format 12 the test asks only that
    // a coded block was written and that it decodes.
    formats.monoFormat = 12;
    formats.pgiQuality = 3;
    d = written([&](KLXPageCommand& w) { klxpage::doImageKLXPageMono(w, formats, data.data(), 11, 6, 11, 6, 1, 2); });
    got = commands(d);
    EXPECT_EQ(got[2], "scrI 1;1;1;0;12;11;6;11;6;0");
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].mnemonic, "cr{I");
    EXPECT_TRUE(d.blocks[0].decoded);
}

TEST_F(ImageCommandsTest, OneBitImagesGoOutUncoded)
{
    // Ten dots at one bit take (10 + 7) / 8 = 2 bytes a row, so three rows give the 6 in "u{I
    // 6;3".
    const Bytes data = sample(2 * 3, 9);
    const auto d =
        written([&](KLXPageCommand& w) { klxpage::doImageKLXPageMono1BPP(w, data.data(), 10, 3, 20, 6, 5, 6); });
    const std::vector<std::string> expected = {"X 5", "Y 6", "srI 5;10;3;20;6;0", "u{I 6;3", "erI"};
    EXPECT_EQ(commands(d), expected);
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].data, data);
}

// Index rows carry every bit of every pixel, so 8-bit rows are w bytes.
TEST_F(ImageCommandsTest, IndexImagesCodeWholeRowsAtEveryDepth)
{
    for (int bits : {1, 2, 4, 8}) {
        SCOPED_TRACE(bits);
        const int w = 13;
        // Rows are rounded up to whole bytes: 13 pixels take 2, 4, 7 and 13 bytes at 1, 2, 4 and 8
        // bits.
        const size_t rowBytes = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 7) / 8;
        const Bytes data = sample(rowBytes * 4, static_cast<uint32_t>(bits));
        const auto d = written([&](KLXPageCommand& wr) {
            klxpage::doImageKLXPageIndexColorCommand(wr, data.data(), w, 4, w, 4, 0, 0, bits);
        });
        const auto got = commands(d);
        ASSERT_EQ(got.size(), 5u);
        // The second number is 200 plus a depth code, which equals the bits for 1 and 2 but is 3
        // for 4 bits and 4 for 8, giving 201 to 204.
        EXPECT_EQ(got[2], "scrI 2;" +
                              std::to_string(200 + (bits == 8   ? 4
                                                    : bits == 4 ? 3
                                                                : bits)) +
                              ";1;5;13;4;13;4;0");
        ASSERT_EQ(d.blocks.size(), 1u);
        EXPECT_EQ(d.blocks[0].data, data);
    }
    // A depth of 3 bits is not accepted: nothing is written, not even the X and Y position.
    const Bytes data(16, 1);
    const auto none = written(
        [&](KLXPageCommand& wr) { klxpage::doImageKLXPageIndexColorCommand(wr, data.data(), 4, 4, 4, 4, 0, 0, 3); });
    EXPECT_TRUE(commands(none).empty());
}

TEST_F(ImageCommandsTest, PalettesHaveAnEntryPerIndexValue)
{
    Bytes palette(1024);
    for (size_t k = 0; k < palette.size(); ++k) {
        palette[k] = static_cast<uint8_t>(k * 7);
    }
    // Depth 3 comes first and must leave no line. Entries are 4 bytes: depth 8 sends 256 of them,
    // 1024 bytes, and depth 1 sends 2, 8 bytes, taken from the start of the same palette.
    const auto d = written([&](KLXPageCommand& w) {
        klxpage::sendPalette(w, palette.data(), 3);
        klxpage::sendPalette(w, palette.data(), 8);
        klxpage::sendPalette(w, palette.data(), 1);
    });
    const std::vector<std::string> expected = {"plr{E 1024;1;2;256;256", "plr{E 8;1;2;2;2"};
    EXPECT_EQ(commands(d), expected);
    ASSERT_EQ(d.blocks.size(), 2u);
    EXPECT_EQ(d.blocks[0].data, palette);
    EXPECT_EQ(d.blocks[1].data, Bytes(palette.begin(), palette.begin() + 8));
}

// Sizes whose code buffers cannot be had: nothing at all goes out, and the
// job log says why.
TEST_F(ImageCommandsTest, ImagesTooLargeForTheirBuffersAreDroppedWithADebugLine)
{
    // Far smaller than the sizes claimed below, so the calls must give up before they read the
    // pixels.
    const Bytes data(64, 0);
    testing::internal::CaptureStderr();
    const auto d = written([&](KLXPageCommand& w) {
        klxpage::doImageKLXPageCommand(w, klxpage::ImageFormats{}, data.data(), INT_MAX, INT_MAX, 1, 1, 0, 0, 1);
        // INT_MAX * 70000 is about 1.5e14, which still fits a 64-bit size, so this case does not
        // depend on the product overflowing.
        klxpage::doImageKLXPageMono(w, klxpage::ImageFormats{}, data.data(), INT_MAX, 70000, 1, 1, 0, 0);
        klxpage::doImageKLXPageMono1BPP(w, data.data(), INT_MAX, INT_MAX, 1, 1, 0, 0);
        klxpage::doImageKLXPageIndexColorCommand(w, data.data(), INT_MAX, INT_MAX, 1, 1, 0, 0, 8);
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(commands(d).empty());
    size_t lines = 0;
    // The search resumes one character after the last hit; four dropped images must give four
    // lines, one for each call.
    for (size_t p = log.find("DEBUG: "); p != std::string::npos; p = log.find("DEBUG: ", p + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 4u) << log;
}

// The stream decoder unpacks 1-bit row blocks against their header and
// glyph blocks on their own.
TEST_F(ImageCommandsTest, RowAndGlyphBlocksUnpackInTheStreamDecoder)
{
    const Bytes rows = sample(3 * 4, 21);
    Bytes code(klxpage::repRoom(24, 4));
    // Returns the end of the written code, or null on failure; the difference from code.data() is
    // the length sent below. The rows are 24 dots, 3 bytes, by 4.
    const uint8_t* end = klxpage::compressREP(rows.data(), code.data(), code.size(), 24, 4);
    ASSERT_NE(end, nullptr);
    const Bytes glyph = {0, 0, 0, 0x3C, 0x3C, 0x42, 0, 0};
    Bytes runs(klxpage::klxpageDataRoom(glyph.size()));
    int length = 0;
    ASSERT_TRUE(klxpage::compressKlxpageData(4, 2, 16, 2, glyph.data(), runs.data(), runs.size(), &length));
    const auto d = written([&](KLXPageCommand& w) {
        // One array serves both commands. The second passes five values, so the sixth, left from
        // the first header, is not sent.
        _KLXPAGEParams p[6]{};
        const int32_t header[6] = {5, 24, 4, 24, 4, 0};
        for (int k = 0; k < 6; ++k) {
            p[k].value.i = header[k];
        }
        // The row header has to precede its block, because the decoder takes the row size for
        // unpacking from it.
        w.writeKLXPAGE("srI", p, 6);
        w.sendMonoImageData(code.data(), static_cast<int>(end - code.data()), 4, 1);
        // The first value is the coded length, so the glyph must be compressed before its header
        // can be written; the same number of bytes then follows as data.
        const int32_t glyphHeader[5] = {length, 7, 16, 4, 0};
        for (int k = 0; k < 5; ++k) {
            p[k].value.i = glyphHeader[k];
        }
        w.writeKLXPAGE("db{I", p, 5);
        w.writeKLXPAGEData(reinterpret_cast<char*>(runs.data()), length);
    });
    ASSERT_EQ(d.blocks.size(), 2u);
    EXPECT_EQ(d.blocks[0].mnemonic, "r{I");
    EXPECT_EQ(d.blocks[0].data, rows);
    EXPECT_EQ(d.blocks[1].mnemonic, "db{I");
    EXPECT_EQ(d.blocks[1].data, glyph);
}

}  // namespace
