// The device's output callbacks and static writer: the bytes of p-code band records, which record kinds write what,
// the host-based mono band hand-over, and silence on cancel, other transmission modes and relay errors.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora_band_output.h"
#include "model_job.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

// Drives the output callbacks and the static writer against an in-memory stream and checks the
// exact bytes. The callbacks take no context pointer to the fixture: they read the state
// registered by setVoraOutputState, which holds the stream, transmission mode, job, writer and
// relay check. That state must therefore be set again whenever a test changes one of these. Each
// test sends something and collects it with written(), which also empties the stream for the next
// step. Host-based mono bands go to the registered writer instead, where BandWriter records them.
uint8_t relayFailed()
{
    return 1;
}

// Records the bands the host-based callback hands over.
class BandWriter : public filter::pagelang::testing::MemoryWriter {
public:
    using MemoryWriter::MemoryWriter;
    int hostBaseSendBand(char* data, short mode, int length) override
    {
        // Uses the given length, so a band may contain zero bytes. A band "abc" in mode 0 is kept
        // as "0:abc".
        sent.push_back(std::to_string(mode) + ":" + std::string(data, static_cast<size_t>(length)));
        return 7;
    }
    std::vector<std::string> sent;
};

class BandOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        stream_ = open_memstream(&bytes_, &size_);
        ASSERT_NE(stream_, nullptr);
        setVoraOutputState({stream_, 0, job_.get(), nullptr, nullptr});
    }
    void TearDown() override
    {
        // The state is cleared before the stream it points to goes away. The buffer is freed after
        // fclose, since the stream still owns it until then.
        setVoraOutputState({});
        std::fclose(stream_);
        std::free(bytes_);
        filter::job::test::setFakeModels({});
    }
    std::string written()
    {
        // The flush is what brings bytes_ and size_ up to date. Rewinding and flushing again sets
        // the size back to 0, so the next call returns only what was written since.
        std::fflush(stream_);
        std::string result(bytes_, size_);
        std::rewind(stream_);
        std::fflush(stream_);
        return result;
    }

    test_support::TempRoot root_;
    std::unique_ptr<filter::job::GlobalVPParams> job_ = makeModelJob();
    char* bytes_ = nullptr;
    size_t size_ = 0;
    FILE* stream_ = nullptr;
};

// The literal is split after \x1d because the digits that follow would otherwise be read as part
// of the hex escape. The commands take 12 and 14 bytes, which makes the 26 checked below.
const std::string kAnnounce7 = "\x1d"
                               "0;7;1;1lbaI\x1d"
                               "1200;0;0cdb{I";

TEST_F(BandOutputTest, AMonoBandAnnouncementIsExactlyItsTwoCommands)
{
    VoraImgDataOutMONO(7, nullptr, 1200, 256);
    const std::string out = written();
    EXPECT_EQ(out.size(), 26u);
    EXPECT_EQ(out, kAnnounce7);
    uint8_t data[3] = {0, 0x1d, 0xFF};
    EXPECT_EQ(VoraImgDataOutMONOUnified(0x500, 7, data, 3, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(written(), std::string("\0\x1d\xFF", 3));
}

TEST_F(BandOutputTest, ColourPcodeKindsDecideAnnouncementAndData)
{
    uint8_t data[4] = {'d', 'a', 't', 'a'};
    struct Case {
        uint16_t kind;
        std::string expected;
    };
    const std::string announce = "\x1d"
                                 "0;7;1;1lbaI\x1d"
                                 "4;0;0cdb{I";
    // Kind 0x101 announces only, 0x100 and 0x102 send data only, and 0x103 does both. 0x201 stays
    // silent although its low byte equals that of 0x101.
    for (const Case& c : {Case{0x100, "data"}, Case{0x101, announce}, Case{0x102, "data"},
                          Case{0x103, announce + "data"}, Case{0x104, ""}, Case{0x201, ""}, Case{0x1100, "data"}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(VoraImgDataut(c.kind, 7, data, 4, 256, nullptr, nullptr), 0u);
        EXPECT_EQ(written(), c.expected);
    }
}

TEST_F(BandOutputTest, CallbacksAreSilentOnCancelOtherModesAndRelayErrors)
{
    uint8_t data[4] = {'d', 'a', 't', 'a'};
    const auto send = [&] {
        VoraImgDataOutMONO(7, nullptr, 1200, 256);
        VoraImgDataut(0x103, 7, data, 4, 256, nullptr, nullptr);
        sWriteKLXPage("%s", "text");
        return written();
    };
    setVoraOutputState({stream_, 1, job_.get(), nullptr, nullptr});
    EXPECT_EQ(send(), "");
    setVoraOutputState({stream_, 2, job_.get(), nullptr, relayFailed});
    EXPECT_NE(send(), "") << "an error of a relay that does not run does not count";
    // The relay check counts only from here on: the same failing relay was ignored while
    // createThread was unset.
    job_->setCreateThread(1);
    EXPECT_EQ(send(), "");
    setVoraOutputState({stream_, 0, job_.get(), nullptr, nullptr});
    job_->setCancelJob();
    // Cancelling silences the two band callbacks but not the static writer, so its text still
    // arrives.
    EXPECT_EQ(send(), "text");
}

TEST_F(BandOutputTest, ALongCommandIsWrittenInPiecesWithTheSameBytesAsTheWriters)
{
    std::vector<_KLXPAGEParams> params;
    for (int i = 0; i < 400; ++i) {
        // Mixes integers and doubles; the first field says which union member is set. The integers
        // start at -2147483647 and count up, so they stay in range and take 11 characters each.
        params.push_back(i % 3 == 0 ? _KLXPAGEParams{0, {.i = -2147483647 + i}} : _KLXPAGEParams{1, {.d = i * 1.25}});
    }
    filter::pagelang::testing::MemoryWriter peer(job_.get());
    peer.writeKLXPAGE("abcI", params.data(), static_cast<int>(params.size()));
    sWriteKLXPAGE("abcI", params.data(), static_cast<int>(params.size()));
    const std::string out = written();
    EXPECT_GT(out.size(), 2048u);
    EXPECT_EQ(out, peer.bytes());
    // A mnemonic with format characters stays text.
    sWriteKLXPAGE("%s%n", nullptr, 0);
    EXPECT_EQ(written(), "\x1d%s%n");
}

TEST_F(BandOutputTest, HostBasedMonoBandsGoToTheWriterWithTheirModeAndRecords)
{
    // This destroys the job registered in SetUp, so the state has to be set again before a
    // callback runs.
    job_ = makeModelJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; });
    BandWriter writer(job_.get());
    setVoraOutputState({stream_, 0, job_.get(), &writer, nullptr});
    uint8_t data[3] = {'a', 'b', 'c'};
    EXPECT_EQ(VoraImgDataOutMONOHBUnified(0x2600, 5, data, 3, 256, nullptr, nullptr), 7u);
    EXPECT_EQ(job_->getHBSBbandNum(), 5);
    EXPECT_EQ(job_->getHBSPpageDataMode(), 0);
    EXPECT_EQ(job_->getHBSBdataSize(), 3);
    // Without bit 0x2000 the page data mode becomes 1; kind 0x2600 above gave 0. The 7 is the
    // writer's own return value passed through.
    EXPECT_EQ(VoraImgDataOutMONOHBUnified(0x600, 6, data, 2, 256, nullptr, nullptr), 7u);
    EXPECT_EQ(job_->getHBSPpageDataMode(), 1);
    EXPECT_EQ(writer.sent, (std::vector<std::string>{"0:abc", "1:ab"}));
    job_->setCancelJob();
    EXPECT_EQ(VoraImgDataOutMONOHBUnified(0x600, 7, data, 2, 256, nullptr, nullptr), 0u);
    EXPECT_EQ(writer.sent.size(), 2u);
}

}  // namespace
}  // namespace renderdev_test
