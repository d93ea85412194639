// Fixed-seed random option values through every job-language builder and
// writer: no builder writes past its buffer, and every line decodes.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "job_language_fixture.h"
#include "test_support/mutator.h"
#include "test_support/test_rounds.h"

namespace {

using joblang_test::JobLanguageTest;

// Text that a user could put into a name or option: any byte but NUL,
// with line breaks, quotes and per-cent signs more often than chance.
std::string userText(test_support::Mutator& random, size_t longest)
{
    // The length runs from zero to longest inclusive, so an empty text is among the inputs and a
    // caller can size its buffer as longest plus one for the NUL.
    std::string text = random.bytes(random.below(longest + 1));
    for (char& c : text) {
        // Three of the eight outcomes replace the byte with a carriage return, a quote or a
        // per-cent sign; the other five keep the random byte, which may also be one of these.
        switch (random.below(8)) {
        case 0:
            c = '\r';
            break;
        case 1:
            c = '"';
            break;
        case 2:
            c = '%';
            break;
        default:
            break;
        }
        // Runs after the switch so that a zero byte from the random source goes too. Callers hand
        // this text on through c_str() and strlen(), where a NUL would cut it short.
        if (c == '\0') {
            c = '\n';
        }
    }
    return text;
}

// The fields draw from one shared random stream in source order. Adding, removing or moving a draw
// therefore shifts the later values of the whole run, and a failure seen with the fixed seed may
// no longer appear at the same round.
ZRKJobSettings randomSettings(test_support::Mutator& random)
{
    const auto flag = [&] { return random.below(2) == 1; };
    // Covers the codes from zero to bound plus the value below them: small(3) draws 0 to 4 and
    // subtracts one, giving -1 to 3. The tables are thus also asked for a code of -1.
    const auto small = [&](int bound) { return static_cast<int16_t>(static_cast<int>(random.below(bound + 2)) - 1); };
    // Keeps 16 bits of the draw, so negative and extreme offsets, margins and copy counts reach
    // the builders' arithmetic and number formatting.
    const auto any16 = [&] { return static_cast<int16_t>(random.next()); };
    ZRKJobSettings s;
    s.isDependColor = flag();
    s.isDependColorModelDistinction = flag();
    s.isDependKLXPAGES00 = random.below(4) == 0;
    s.isDependKLXPAGES03 = flag();
    s.isDependKLXPAGES04 = flag();
    s.isDependCdbJE = flag();
    s.isDependAllPaperfaceFront = flag();
    s.isDependDuplexAdjustmentUnsupport = flag();
    s.isDependBackOffset = flag();
    s.isDependCMXReverseSupport = flag();
    s.isDependCMXProcessModeSupport = flag();
    s.isDependWantOffsetMM = flag();
    s.isDependShortEdgeFeedSupport = flag();
    s.isDependOverseas = flag();
    s.isDependManualFeedSupport = flag();
    s.isDependManualFeedAllPage = flag();
    s.isDependSupport5100Q = flag();
    s.isDependJobMonitoringMib = flag();
    s.isDependJOBInfoUnsupport = flag();
    s.isDependReserveJob = flag();
    s.isDependJobControlSupport = flag();
    s.isUnlimitDocumentName = flag();
    s.labelPaperTypeMode = flag();
    s.getDependManualDuplexMode = small(3);
    s.getDependDotCorrectionMode = static_cast<uint8_t>(random.below(5));
    s.getDependPDEItemDisplayMode = static_cast<uint8_t>(random.next());
    s.getDependPrintFunctions = static_cast<uint8_t>(random.below(3));
    s.getDependPaperTypeMode = static_cast<uint8_t>(random.below(4));
    s.getOutputFaceUpSelect = static_cast<int8_t>(small(3));
    s.getDependTrustMarkSupportMode = static_cast<uint16_t>(random.next());
    s.getCurrentPrintMode = small(5);
    s.getPaper = small(50);
    s.getPDEpaperType = small(50);
    s.getPDEfeeder = small(20);
    s.getPDEdrawingMode = small(4);
    s.getPDEdensityLevel = any16();
    s.getPDEseparateMode = small(3);
    s.getPDEDotCorrectionMulti = small(4);
    s.getPDEprintModeMono = small(5);
    s.getPDEcolorCorrectionType = static_cast<int8_t>(small(3));
    s.getPDEstacker = small(3);
    s.getPDEstaplepos = small(6);
    s.getFinisherMode = small(3);
    s.getPDEorientation = small(3);
    s.getPDElayoutPage = small(16);
    s.getPDEbothSideBind = small(3);
    s.getPDEleftOffset = any16();
    s.getPDEtopOffset = any16();
    s.getPDEbackLeftOffset = any16();
    s.getPDEtopbackTopOffset = any16();
    s.getPDEbindingFThread = any16();
    s.getPDEbindingBThread = any16();
    s.getPDEcopies = any16();
    s.getPDEreserveJobMode = small(5);
    s.getManualDuplexPages = any16();
    s.getPrintPages = static_cast<int32_t>(random.next());
    s.gethasDuplexUnit = flag();
    // Held at zero instead of drawn, so the random run covers no other value of this field.
    s.getVPWRunning = 0;
    s.getMorePagesStatusSheet = flag();
    s.isLandScape = flag();
    s.isPDEcolor = flag();
    s.isPDEbothside = flag();
    s.isPDErotate180 = flag();
    s.isPDEpanelPriority = flag();
    s.isPDEDotCorrection = flag();
    s.isPDEtrustMark = flag();
    s.isPDEmfeed = flag();
    s.isPDEmfeedCnt = flag();
    s.isPDEuseMXT = flag();
    s.isPDEtonerSave = flag();
    s.isPDEshift = flag();
    s.isPDEpaperSizeFree = flag();
    s.isPDEskipBlankPage = flag();
    s.isPDEpageProtect = flag();
    s.isPDEstaple = flag();
    s.isPDEstore = flag();
    s.isDriverCollate = flag();
    s.isPDEpasswordPrint = flag();
    s.isPDEreserveJob = flag();
    s.isPDEMakePreviewImage = flag();
    // May reach 1100 bytes while the buffers offered below stay under that, so this text alone can
    // be too long for a line.
    s.getPDEsecurityUserName = userText(random, 1100);
    s.getPDEsecurityJobName = userText(random, 300);
    // Mostly passwords that can be sent, so that the block is written.
    s.getPDEsecurityPassword = random.below(4) == 0 ? userText(random, 20) : "pass";
    s.getdocument = userText(random, 300);
    return s;
}

// Runs one builder into a buffer of the given size with guard bytes behind
// it; the result is in bounds and the text, when built, decodes.
template <typename Build>
void checkBuilder(const char* name, size_t size, Build build)
{
    // The same assertions serve all the builders, so the trace is what tells which one failed.
    SCOPED_TRACE(name);
    constexpr size_t kGuard = 16;
    // The guard lies inside the vector, so an overrun of up to 16 bytes hits owned memory and
    // shows up as a changed byte. The builder is told size, not the larger real length.
    std::vector<char> buffer(size + kGuard, '\x5a');
    char* end = build(buffer.data(), size);
    for (size_t index = size; index < buffer.size(); ++index) {
        // A fatal assertion leaves just this function, which must return void for it; the calling
        // round then goes on with the next builder.
        ASSERT_EQ(buffer[index], '\x5a') << "written past the buffer of " << size;
    }
    // Null means the line was refused. The buffer must then hold an empty string, so that a caller
    // who ignores the result sends no partial line. With a size of zero there is no room even for
    // the NUL, and nothing is checked.
    if (end == nullptr) {
        if (size > 0) {
            EXPECT_EQ(buffer[0], '\0');
        }
        return;
    }
    const size_t length = std::strlen(buffer.data());
    // On success the result points at the terminating NUL: for the nine characters of "@ZRK
    // EJ\r\n" that is buffer + 9. The strict comparison below makes room for that NUL part of the
    // contract, so this line needs a size of at least ten.
    ASSERT_EQ(end, buffer.data() + length);
    ASSERT_LT(length, size);
    const auto decoded = test_support::decodeKLXPage(std::string_view(buffer.data(), length));
    EXPECT_TRUE(decoded.ok) << decoded.error << " in " << std::string(buffer.data(), length);
}

TEST_F(JobLanguageTest, RandomOptionValuesStayInsideBuffersAndLinesDecode)
{
    // The fixed seed makes a failing run repeatable, as long as the number of rounds and the order
    // of the draws stay the same.
    test_support::Mutator random(0x5a3c0de);
    constexpr int kWriters = 6;
    const int roundsPerWriter = test_support::scaledRounds(40);
    for (int writerIndex = 0; writerIndex < kWriters; ++writerIndex) {
        SCOPED_TRACE(writerIndex);
        // The job's texts are set before written() constructs the writer from job_. One writer
        // thus keeps a single set of job texts while its settings change from round to round.
        job_.hostName = userText(random, 300);
        job_.userName = userText(random, 300);
        job_.documentName = userText(random, 300);
        job_.printName = userText(random, 300);
        job_.reserveUserName = userText(random, 15);
        job_.reserveJobName = userText(random, 15);
        job_.reservePassword = random.below(3) == 0 ? userText(random, 17) : "1234";
        job_.cupsJobID = static_cast<int32_t>(random.next());
        ::testing::internal::CaptureStderr();
        // The empty settings are just a start, since the body replaces them at the top of each
        // round. The returned stream holds what all rounds of this writer sent.
        const std::string stream = written({}, [&](KLXPageCommand& w) {
            for (int round = 0; round < roundsPerWriter; ++round) {
                w.setZRKJobSettings(randomSettings(random));
                // A quarter of the rounds use a size under 64, where longer lines must be refused;
                // the others go up to 1099. The builders in a round share the size, zero included.
                const size_t size = random.below(4) == 0 ? random.below(64) : random.below(1100);
                checkBuilder("SET", size, [&](char* b, size_t n) { return w.setZRKSet(b, n); });
                checkBuilder("SET HB", size, [&](char* b, size_t n) { return w.setZRKSetHB(b, n); });
                checkBuilder("reset", size, [&](char* b, size_t n) { return w.setZRKReset(b, n); });
                checkBuilder("reset 1", size, [&](char* b, size_t n) { return w.setZRKReset1(b, n); });
                checkBuilder("end", size, [&](char* b, size_t n) { return w.setZRKEndJob(b, n); });
                checkBuilder("sheet", size, [&](char* b, size_t n) { return w.setZRKMoreStatusSheet(b, n); });
                const std::string value = userText(random, 1100);
                checkBuilder("enter", size, [&](char* b, size_t n) { return w.setZRKEnter(b, n, value.c_str()); });
                checkBuilder("start", size, [&](char* b, size_t n) { return w.setZRKStartJob2(b, n, value.c_str()); });
                char text[zrk::kEscapeBufferSize];
                // The capacity is at least one, and the text is at most one byte shorter, so the
                // copy with its NUL fits. A capacity of one leaves an empty text and copies the
                // NUL alone.
                const size_t capacity = 1 + random.below(sizeof text - 1);
                const std::string raw = userText(random, capacity - 1);
                std::memcpy(text, raw.c_str(), raw.size() + 1);
                w.checkASCIICode(text, capacity);
                // The text is rewritten in place, so whatever the call substitutes must still
                // leave room for the NUL within the stated capacity, not just within the array.
                EXPECT_LT(std::strlen(text), capacity);

                w.setSubmissionID();
                // The ID must keep its fixed length whatever the random host, user and document
                // names contain.
                EXPECT_EQ(std::strlen(w.submissionID()), zrk::kSubmissionIDLength);
                // Made in about half of the rounds, so the job start below is tried both with this
                // call just before it and without.
                if (random.below(2) == 0) {
                    w.checkDocName();
                    EXPECT_LT(std::strlen(w.documentName()), zrk::kDocNameBufferSize);
                }
                // From here on the output goes to the stream, unlike the builders above, which
                // fill a caller's buffer. Both the plain and the host-based start and end run with
                // the same random settings.
                w.writeZRKJobStart();
                w.writeZRKJobStartHB();
                w.zrkComment(static_cast<int16_t>(random.below(2)));
                w.writeZRKJobEnd();
                w.writeZRKJobEndHB();
            }
        });
        ::testing::internal::GetCapturedStderr();
        // Decoded in one piece after the writer is gone, so a line that spoils the ones after it
        // is caught as well.
        const auto decoded = test_support::decodeKLXPage(stream);
        EXPECT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
        // Keeps a nearly empty stream from passing on the decoder's word alone: with 40 rounds, at
        // least 41 lines must come out.
        EXPECT_GT(decoded.lines.size(), static_cast<size_t>(roundsPerWriter));
    }
}

}  // namespace
