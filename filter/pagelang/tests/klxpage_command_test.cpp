// The KLX/Page writer through the relay into a file: command bytes, the
// split of long commands, string literals, names, the write guards, and
// the coordinate conversions.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/core/gstring.h"
#include "filter/pagelang/klxpage_command.h"
#include "relay_started.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;

// Each test hands a lambda to written(), which builds a KLXPageCommand on the fixture's job and
// link, runs the lambda, flushes, destroys the writer and returns what arrived in the file named
// by DEVICE_URI. The expected bytes are spelled out or built beside the calls, and some are also
// read back through a decoder. Link keeps the thread state that the writer sets and asks for
// again. The relay's error flag is shared by the whole process, so a test raises it after
// relayJobStarted() and lowers it before its lambda ends.
class Link : public PageCommandJobLink {
public:
    void setCreateThread(int value) override { createThread = value; }
    int isCreateThread() const override { return createThread; }
    void setCIOErr() override {}
    int createThread = 0;
};

// kind tells which member of value is set: 0 goes with i here, 1 with d in real().
_KLXPAGEParams integer(int32_t value)
{
    _KLXPAGEParams p{};
    p.kind = 0;
    p.value.i = value;
    return p;
}

_KLXPAGEParams real(double value)
{
    _KLXPAGEParams p{};
    p.kind = 1;
    p.value.d = value;
    return p;
}

class KLXPageCommandTest : public ::testing::Test {
protected:
    KLXPageCommandTest() { job_.queueName = "klx_queue"; }

    // Runs body on a writer and returns the bytes that reached the printer.
    template <typename Body>
    std::string written(Body body)
    {
        // A test may call written() in a loop; removing the old file keeps one round's bytes out
        // of the next comparison.
        std::filesystem::remove(out_);
        {
            // The inner scope destroys the writer before the file is opened, because the hand-over
            // to the relay ends in the destructor and an earlier read could miss bytes.
            KLXPageCommand writer(job_, link_);
            // Not ASSERT_FALSE, because a fatal assertion needs a function that returns void.
            EXPECT_FALSE(writer.failed());
            body(writer);
            writer.flushBuffer();
        }
        std::ifstream in(out_, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

    // Declaration order matters: out_ is built from root_ and device_ from out_, so root_ has to
    // come first.
    test_support::TempRoot root_;
    std::filesystem::path out_ = root_.dir() / "out.prn";
    ScopedEnv printer_{"PRINTER", "klx_queue"};
    ScopedEnv device_{"DEVICE_URI", "file://" + out_.string()};
    PageCommandJob job_;
    Link link_;
};

TEST_F(KLXPageCommandTest, CommandsAreGSParametersAndMnemonic)
{
    const std::string bytes = written([](KLXPageCommand& w) {
        _KLXPAGEParams one[] = {integer(1200)};
        w.writeKLXPAGE("X", one, 1);
        _KLXPAGEParams three[] = {integer(2), real(0.5), integer(-3)};
        w.writeKLXPAGE("dpsE", three, 3);
        w.writeKLXPAGE("rhE", nullptr, 0);
        _KLXPAGEParams reals[] = {real(12.3456), real(-0.0004), real(100.0)};
        w.writeKLXPAGE("bgpG", reals, 3);
    });
    // The literal is broken after \x1d because a hex escape swallows the hex digits that follow
    // it: \x1d1200 would be read as one escape. The reals are cut, not rounded, so 12.3456 gives
    // 12.345, and -0.0004 keeps its sign as -0.
    EXPECT_EQ(bytes, "\x1d"
                     "1200X"
                     "\x1d"
                     "2;0.5;-3dpsE"
                     "\x1d"
                     "rhE"
                     "\x1d"
                     "12.345;-0;100bgpG");
    const auto decoded = test_support::decodeKLXPage(bytes);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.lines, (std::vector<std::string>{"X 1200", "dpsE 2;0.5;-3", "rhE", "bgpG 12.345;-0;100"}));
}

TEST_F(KLXPageCommandTest, LongCommandsLeaveAsTheUnbrokenCommand)
{
    // At 400 parameters the command is 4936 bytes long: 267 integers of 11 characters, 133 reals
    // of 12, 399 semicolons, the GS byte and three letters.
    for (int count : {1, 90, 91, 92, 400}) {
        SCOPED_TRACE(count);
        std::vector<_KLXPAGEParams> params;
        std::string expected = "\x1d";
        for (int index = 0; index < count; ++index) {
            if (index > 0) {
                expected += ';';
            }
            // The fraction .125 is exact in binary, so cutting to three decimals loses nothing and
            // the expected text can be a plain literal.
            if (index % 3 == 2) {
                params.push_back(real(-1234567.125));
                expected += "-1234567.125";
            } else {
                params.push_back(integer(-2147483647 + index));
                expected += std::to_string(-2147483647 + index);
            }
        }
        expected += "lrE";
        const std::string bytes = written([&](KLXPageCommand& w) { w.writeKLXPAGE("lrE", params.data(), count); });
        EXPECT_EQ(bytes, expected);
        const auto decoded = test_support::decodeKLXPage(bytes);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.lines.size(), 1u);
    }
}

TEST_F(KLXPageCommandTest, StringsNamesAndShorts)
{
    const std::string bytes = written([](KLXPageCommand& w) {
        GString literal("(a\n", 3);
        w.writeKLXPageString(&literal);
        GString empty;
        w.writeKLXPageString(&empty);
        // Of these six bytes the parenthesis and the backslash get a backslash, 0x7f passes as it
        // is, and 0x80 and 0xff become octal \200 and \377.
        GString mixed("a)\\\x7f\x80\xff", 6);
        w.writeKLXPageString(&mixed);
        // The short leaves high byte first, as 0x12 and then 0x34.
        w.writeKLXPAGEShort(0x1234);
        w.writeKLXPageChar(0x0c);
    });
    EXPECT_EQ(bytes, std::string("(\\(a\\012)()(a\\)\\\\\x7f\\200\\377)\x12\x34\x0c"));

    KLXPageCommand writer(job_, link_);
    GString name("Ab(c)/%{x} \x80#~", 14);
    // The caller owns the returned string. Delimiters, the space and 0x80 turn into # and two hex
    // digits, for example ( into #28, while # and ~ stay unchanged.
    std::unique_ptr<GString> filtered(writer.filterPSName(&name));
    EXPECT_STREQ(filtered->getCString(), "Ab#28c#29#2f#25#7bx#7d#20#80#~");
}

TEST_F(KLXPageCommandTest, MnemonicPastTheBufferLeavesWhole)
{
    const std::string name = std::string(1500, 'a') + "E";
    for (int count : {0, 1, 91}) {
        SCOPED_TRACE(count);
        // With 91 parameters, 1091 bytes of numbers and semicolons come before the 1501 bytes of
        // the mnemonic.
        std::vector<_KLXPAGEParams> params(static_cast<size_t>(count), integer(-2000000000));
        std::string expected = "\x1d";
        for (int index = 0; index < count; ++index) {
            expected += index > 0 ? ";-2000000000" : "-2000000000";
        }
        expected += name;
        EXPECT_EQ(written([&](KLXPageCommand& w) { w.writeKLXPAGE(name.c_str(), params.data(), count); }), expected);
    }
}

TEST_F(KLXPageCommandTest, RelayErrorStopsTheVeryNextCommand)
{
    const std::string bytes = written([this](KLXPageCommand& w) {
        _KLXPAGEParams one[] = {integer(1)};
        w.writeKLXPAGE("X", one, 1);
        ASSERT_TRUE(relayJobStarted());
        ferlay::flags().gIsOpenAndStatusError.store(1);
        w.writeKLXPAGE("Y", one, 1);
        w.writeKLXPageChar('c');
        // Without a relay thread the relay's flag is stale and not asked.
        link_.createThread = 0;
        w.writeKLXPAGE("dbF", one, 1);
        link_.createThread = 1;
        w.writeKLXPAGE("Y", one, 1);
        ferlay::flags().gIsOpenAndStatusError.store(0);
        w.writeKLXPAGE("X", one, 1);
    });
    // Both Y commands and the single character are missing: they were written while the flag was
    // up and createThread was 1. dbF got through under the same flag because createThread was 0.
    EXPECT_EQ(bytes, "\x1d"
                     "1X"
                     "\x1d"
                     "1dbF"
                     "\x1d"
                     "1X");
}

TEST_F(KLXPageCommandTest, RelayErrorDropsCommandsButNotData)
{
    const std::string bytes = written([](KLXPageCommand& w) {
        ASSERT_TRUE(relayJobStarted());
        ferlay::flags().gIsOpenAndStatusError.store(1);
        _KLXPAGEParams one[] = {integer(1)};
        w.writeKLXPAGE("X", one, 1);
        GString s("lost");
        w.writeKLXPageString(&s);
        w.writeKLXPage("%s", "lost");
        char data[] = "kept";
        w.writeKLXPAGEData(data, 4);
        // Lowered before written() flushes and destroys the writer, so the bytes that were kept
        // leave with the flag clear.
        ferlay::flags().gIsOpenAndStatusError.store(0);
    });
    EXPECT_EQ(bytes, "kept");
}

TEST_F(KLXPageCommandTest, OtherTransmissionModesWriteNothingAtAll)
{
    const std::string bytes = written([](KLXPageCommand& w) {
        // Mode 1 holds back raw data and commands alike. The one rhE in the result is the second,
        // written after setTransMode(0).
        w.setTransMode(1);
        char data[] = "data";
        w.writeKLXPAGEData(data, 4);
        w.writeKLXPAGE("rhE", nullptr, 0);
        w.setTransMode(0);
        w.writeKLXPAGE("rhE", nullptr, 0);
        w.setTransMode(PageCommand::kRelayPipeMode);
    });
    EXPECT_EQ(bytes, "\x1drhE");
}

TEST_F(KLXPageCommandTest, PageASCIIRefusesTextsItsLengthCannotHold)
{
    // One character below the limit is the longest text accepted. At the limit the text is dropped
    // whole, not shortened, so no b reaches the file.
    std::string longest(PageCommand::kPageASCIILimit - 1, 'a');
    std::string tooLong(PageCommand::kPageASCIILimit, 'b');
    const std::string bytes = written([&](KLXPageCommand& w) {
        w.writePageASCII(longest.data());
        w.writePageASCII(tooLong.data());
    });
    EXPECT_EQ(bytes, longest);
}

TEST_F(KLXPageCommandTest, ASidesOutputBoundCountsEveryByteAndRefusesFromTheFirstThatWouldPassIt)
{
    std::string err;
    const std::string bytes = written([&](KLXPageCommand& w) {
        _KLXPAGEParams one[] = {integer(1)};
        w.writeKLXPAGE("X", one, 1);  // before any bound: not counted against a side
        EXPECT_EQ(w.bytesWritten(), 3u);
        testing::internal::CaptureStderr();
        w.setPageOutputBound(10, 4);
        EXPECT_TRUE(w.admitPageBytes(6, "image"));
        char data[] = "123456";
        w.writeKLXPAGEData(data, 6);
        // Six bytes are used up, so four more meet the bound of 10 exactly and are admitted, while
        // five would make 11 and are refused.
        EXPECT_TRUE(w.admitPageBytes(4, "image"));
        EXPECT_FALSE(w.admitPageBytes(5, "image mask"));
        // Once refused, the rest of the side is refused too, quietly.
        EXPECT_FALSE(w.admitPageBytes(1, "path"));
        EXPECT_FALSE(w.admitPageBytes(0, "text"));
        err = testing::internal::GetCapturedStderr();
        // The next side starts with its whole bound.
        w.setPageOutputBound(10, 5);
        EXPECT_TRUE(w.admitPageBytes(10, "image"));
        // A bound of 0 means no limit, and even the largest count must not wrap round into a
        // refusal.
        w.setPageOutputBound(0, 6);
        EXPECT_TRUE(w.admitPageBytes(UINT64_MAX, "image"));
    });
    // Three bytes of 1X with its GS and six of data: asking for admission writes nothing by
    // itself.
    EXPECT_EQ(bytes.size(), 9u);
    // Three requests were refused, but just the first one is reported.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("DEBUG: page 4: image mask left out", 0), 0u) << err;
    EXPECT_NE(err.find("(10 bytes)"), std::string::npos) << err;
}

}  // namespace
