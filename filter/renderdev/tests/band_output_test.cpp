// Host-based band output over a recording writer and colour module:
// skipped bands, plane order and empty planes, coding fallbacks, the
// colour conversion by band kind, the page's buffers, and bands the
// buffers cannot hold.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/renderdev/band_output.h"
#include "platform/core/errors.h"
#include "recording_hb_writer.h"
#include "test_codecs/band_plane_decoders.h"

namespace filter::renderdev {
namespace {

using test_support::RecordingColourModule;
using test_support::RecordingHostBaseWriter;
using test_support::SentBand;

// Both the fake model row and the sample PPD in build() take this id, which ties the job to the
// row edited there.
constexpr int16_t kModel = 4322;
// A multiple of 8, so rows need no padding: 64 bytes a row at one byte a pixel, 256 at four.
constexpr uint32_t kPixels = 64;  // band width in pixels

// The settings build() turns into a fake model and a job. The defaults describe a one-byte mono
// model, so a test names just the fields in which it differs.
struct Model {
    bool colour = false;
    bool s04 = false;
    bool s03 = false;
    bool rep = true;
    bool ownColourModule = false;
    int16_t drawingMode = 2;
};

class BandOutputTest : public ::testing::Test {
protected:
    // Tests that need another model call build() again, which replaces the job, the writer and the
    // globals made here.
    void SetUp() override { build(Model{}); }
    // The scope goes first, while the globals it was opened on still exist. Clearing the fake
    // models keeps this test's row from reaching the next one.
    void TearDown() override
    {
        scope_.reset();
        filter::job::test::setFakeModels({});
    }

    // Returns void because gtest's ASSERT macros leave the function with a plain return. It may
    // run several times in one test.
    void build(const Model& m)
    {
        // The scope of an earlier build must end before the job, writer and globals behind it are
        // replaced below.
        scope_.reset();
        // The model is captured by value: the reference may be bound to a temporary such as
        // Model{}, and the callback should not depend on how long that lives.
        const auto edit = [m](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mColorPrinter = m.colour;
            env.mCompressonType = m.rep ? 1 : 0;
            env.mKLXPAGES03Support = m.s03;
            env.mUseDependentCMM = m.ownColourModule;
        };
        filter::job::test::setFakeModels(
            {{.id = kModel, .hostbased = 1, .klxpageS04 = static_cast<uint8_t>(m.s04), .edit = edit}});
        filter::job::testing::OfflineJob offline;
        auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kModel));
        services.modelTables = &filter::job::test::fakeModelCalls();
        job_ = filter::job::testing::makeOfflineJob(offline, std::move(services));
        ASSERT_NE(job_->printHBParams(), nullptr);
        job_->setcurPageColor(m.colour);
        job_->setPDEdrawingMode(m.drawingMode);
        // Bytes in one row of a band: 256 for colour and for S04, whose mono bands also have four
        // bytes a pixel, and 64 for plain mono.
        job_->setHBbandByte(static_cast<unsigned short>(m.colour || m.s04 ? kPixels * 4 : kPixels));
        // Unlike the row bytes above, this stays at 64 for S04 mono; colour alone multiplies it by
        // four.
        job_->setHBSPbandWidth(static_cast<int>(m.colour ? kPixels * 4 : kPixels));
        // The four buffers stand for the module's control pointers, so a test can tell which one a
        // conversion received by comparing addresses with handle(n).
        for (short n = 0; n < 4; ++n) {
            job_->setDCMParamCMControlPtr(n, handles_[n].data());
        }
        writer_ = std::make_unique<RecordingHostBaseWriter>(job_.get());
        // Filling the table on each build also puts back an entry that an earlier case set to
        // null.
        RecordingColourModule::fill(writer_->cmProcTable());
        // Starting from fresh globals drops the plane buffers and the error state of an earlier
        // build; a leftover isSendErr would make the next band send nothing.
        globals_ = HBBandGlobals{};
        globals_.pcmd = writer_.get();
        globals_.params = job_.get();
        // The band functions take no context argument, so the globals must be complete and in
        // scope before the two allocations below.
        scope_ = std::make_unique<ScopedBandGlobals>(globals_);
        const vora::VORAReturnColorPageInfo info{static_cast<uint16_t>(job_->getHBbandByte()), 4, 0, 0, 0, 0};
        ASSERT_EQ(VoraGetTransformBuffer(&info), platform::core::kNoErr);
        ASSERT_EQ(allocDataOutBuffer(), platform::core::kNoErr);
    }

    // A band of the page's band bytes x 64 lines, every byte distinct-ish.
    std::vector<uint8_t> bandData() const
    {
        // The bytes count up and wrap at 256, so data[i] is i modulo 256. With 256-byte rows,
        // pixel k of a row holds 4k, 4k+1, 4k+2 and 4k+3, which lets a test recognise a single
        // lane.
        std::vector<uint8_t> data(size_t{job_->getHBbandByte()} * kBandLines);
        std::iota(data.begin(), data.end(), 0);
        return data;
    }

    uint32_t hb2(uint16_t band, std::vector<uint8_t>& data, uint16_t kind = vora::kVoraKindImageBand)
    {
        vora::Rect rect{static_cast<int16_t>(band * 64), 0, static_cast<int16_t>(band * 64 + 63),
                        static_cast<int16_t>(kPixels - 1)};
        vora::Rect drawn = rect;
        return VoraImgDataOutHB2(kind, band, data.data(), static_cast<uint32_t>(data.size()), 256, &rect, &drawn);
    }
    // The same for VoraImgDataOutHB. The width moves the right edge alone and the length still
    // comes from the data, so a test can make the two disagree.
    uint32_t hb(uint16_t band, std::vector<uint8_t>& data, int16_t width = kPixels)
    {
        vora::Rect rect{static_cast<int16_t>(band * 64), 0, static_cast<int16_t>(band * 64 + 63),
                        static_cast<int16_t>(width - 1)};
        vora::Rect drawn = rect;
        return VoraImgDataOutHB(vora::kVoraKindImageBand, band, data.data(), static_cast<uint32_t>(data.size()), 256,
                                &rect, &drawn);
    }

    // Writes each send as band:plane, with an e when it was sent empty, then a space. Expected
    // strings therefore end in a space, as in "3:4e 5:4 ".
    static std::string planesOf(const std::vector<SentBand>& sent)
    {
        std::string text;
        for (const auto& s : sent) {
            text += std::to_string(s.band) + ":" + std::to_string(s.plane) + (s.empty ? "e " : " ");
        }
        return text;
    }

    // Zeroed stand-ins as large as a module context: the job reads their
    // look-up bytes.
    uintptr_t handle(int n) const { return reinterpret_cast<uintptr_t>(handles_[n].data()); }
    // Each buffer is 8192 words of 8 bytes, 64 KiB. They are never resized, so the addresses given
    // to the job stay valid over repeated builds.
    std::vector<uint64_t> handles_[4] = {std::vector<uint64_t>(8192), std::vector<uint64_t>(8192),
                                         std::vector<uint64_t>(8192), std::vector<uint64_t>(8192)};
    // Members are destroyed in reverse order, so the job outlives the writer built on it, and the
    // scope declared last goes before all of them.
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<RecordingHostBaseWriter> writer_;
    HBBandGlobals globals_;
    // build() does not reassign this member, so tests that loop over models clear its recorded
    // calls themselves.
    RecordingColourModule module_;
    std::unique_ptr<ScopedBandGlobals> scope_;
};

// With the counter at 3 and band 5 arriving, bands 3 and 4 go out empty first, on the same planes
// the real band uses, and the counter ends at 6.
TEST_F(BandOutputTest, SkippedBandsAreSentEmptyBeforeTheBand)
{
    // The model decides the planes: 4 alone for mono, 0 to 4 for colour, 0 and 4 for S04 mono, and
    // 0 alone for S04 colour in drawing mode 3.
    const struct {
        const char* name;
        Model model;
        const char* expected;
    } cases[] = {
        {"mono", {}, "3:4e 4:4e 5:4 "},
        {"colour", {.colour = true}, "3:0e 3:1e 3:2e 3:3e 3:4e 4:0e 4:1e 4:2e 4:3e 4:4e 5:0 5:1 5:2 5:3 5:4 "},
        {"S04 mono", {.s04 = true}, "3:0e 3:4e 4:0e 4:4e 5:0 5:4 "},
        {"S04 colour, drawing mode 3", {.colour = true, .s04 = true, .drawingMode = 3}, "3:0e 4:0e 5:0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.model);
        job_->setHBcurrentBandNum(3);  // band 2 was the last one sent
        auto data = bandData();
        EXPECT_EQ(hb2(5, data), 0u);
        EXPECT_EQ(planesOf(writer_->sent), c.expected);
        EXPECT_EQ(job_->getHBcurrentBandNum(), 6);
        EXPECT_FALSE(globals_.isSendErr);
    }
}

// Planes are sent by position, and positions 0 to 4 take module buffers 4, 2, 1, 0 and 3. The
// recording module fills buffer n with n + 1, so a decoded value shows which buffer was sent.
TEST_F(BandOutputTest, ColourPlanesGoInOrderAndAMinusOnePlaneIsSentEmpty)
{
    build({.colour = true});
    // Flag n belongs to position n + 1; position 0 has no flag of its own.
    module_.flags[0] = -1;  // position 1 (buffer 2)
    module_.flags[2] = -1;  // position 3 (buffer 0)
    // On this path just -1 empties a plane. The quantised conversion tested further down treats
    // other non-zero values as empty too.
    module_.flags[3] = 7;   // not -1: coded
    auto data = bandData();
    ASSERT_EQ(hb2(0, data), 0u);
    EXPECT_EQ(planesOf(writer_->sent), "0:0 0:1e 0:2 0:3e 0:4 ");
    // Positions 0, 2, 4 hold buffers 4, 1, 3, filled with 5, 2, 4.
    const struct {
        size_t sent;
        uint8_t value;
    } coded[] = {{0, 5}, {2, 2}, {4, 4}};
    for (const auto& c : coded) {
        SCOPED_TRACE(c.sent);
        const SentBand& s = writer_->sent[c.sent];
        EXPECT_EQ(s.mode, 1);
        const auto samples = test_codecs::decodeRep(s.data, s.byteSizeTable, kPixels, kBandLines);
        ASSERT_TRUE(samples.has_value());
        EXPECT_TRUE(std::all_of(samples->begin(), samples->end(), [&](uint8_t v) { return v == c.value; }));
    }
    // Five planes go out, but the two empty ones never reach the coder.
    EXPECT_EQ(writer_->coderCalls.size(), 3u);
    ASSERT_EQ(module_.calls.size(), 1u);
    EXPECT_EQ(module_.calls[0].name, "CMinteporatRGBXtoCMYKX_C___");
}

// Calls the conversion directly, without a band around it, to see which module entry, control
// pointer, width and screen value each kind leads to.
TEST_F(BandOutputTest, ConversionFollowsTheBandKind)
{
    const struct {
        uint16_t kind;
        bool s04;
        const char* entry;
        int handle;  // -1: none
        int32_t screen;
    } cases[] = {
        {vora::kVoraKindBitmapBand, false, "CMinteporatRGBXtoCMYKX_C___", 2, 0},
        {vora::kVoraKindFillBand, false, "CMinteporatRGBXtoCMYKX_C___", 1, 0},
        {vora::kVoraKindImageBand, false, "CMinteporatRGBXtoCMYKX_C___", 0, 0},
        {vora::kVoraKindLineBand, false, "CMinteporatRGBXtoCMYKX_C___", 3, 0},
        {vora::kVoraKindPseudoGrayBand, false, "CMinteporatRGBXtoCMYKX_PSEUDO___", -1, 0},
        {vora::kVoraKindDirect, false, "CMBlockTransformRGBXtoCMYKX64___", 0, 0},
        {vora::kVoraKindDirect, true, "CMBlockTransformRGBXtoCMYKX64___", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " S04 " << c.s04);
        build({.colour = true, .s04 = c.s04});
        module_.calls.clear();
        // An odd width shows the rounding: 7 pixels become 8 for the interpolating entries, so
        // each of the five planes gets 8 x 2 = 16 bytes and plane 1 starts at offset 16.
        std::vector<uint32_t> pixels(7 * 2);
        std::vector<uint8_t> plane(8 * 2 * 5);
        uint8_t* planes[5];
        for (int i = 0; i < 5; ++i) {
            planes[i] = plane.data() + i * 16;
        }
        int32_t flags[4] = {};
        module_.fillBytes[0] = module_.fillBytes[1] = module_.fillBytes[2] = module_.fillBytes[3] =
            module_.fillBytes[4] = 0;
        EXPECT_EQ(VoraCMRGBtoCMYK(7, 2, pixels.data(), planes, flags, c.kind), 0);
        ASSERT_EQ(module_.calls.size(), 1u);
        EXPECT_EQ(module_.calls[0].name, c.entry);
        // The pseudo-gray entry is called with a null handle, written as -1 in the table because 0
        // is a real index.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(module_.calls[0].handle), c.handle < 0 ? 0 : handle(c.handle));
        // The interpolating forms read rows of the even width.
        EXPECT_EQ(module_.calls[0].width, c.kind == vora::kVoraKindDirect ? 7 : 8);
        EXPECT_EQ(module_.calls[0].screen, c.screen);
    }
}

// The shipped module has no run-coded transform: a band of a run-coded
// kind is converted by the block transform, from pixels left unmarked,
// instead of being dropped with the rest of the page.
TEST_F(BandOutputTest, WithoutTheRunCodedEntryBandsGoThroughTheBlockTransformUnmarked)
{
    const struct {
        const char* name;
        Model model;
        bool runCoded;
        const char* entry;
        bool marked;
    } cases[] = {
        {"colour", {.colour = true}, false, "CMBlockTransformRGBXtoCMYKX64___", false},
        {"S04 colour", {.colour = true, .s04 = true}, false, "CMBlockTransformRGBXtoCMYKX64___", false},
        {"S04 colour, run-coded entry", {.colour = true, .s04 = true}, true, "CMinteporatRGBXtoCMYKX_C___", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding refills the procedure table, which the last case needs after the earlier ones
        // have removed its entry.
        build(c.model);
        module_.calls.clear();
        if (!c.runCoded) {
            writer_->cmProcTable().CMinteporatRGBXtoCMYKX_C___ = nullptr;
        }
        auto data = bandData();
        // Marking happens in place in the caller's band, so a copy taken beforehand is what shows
        // whether the pixels were touched.
        const auto original = data;
        EXPECT_EQ(hb2(0, data), 0u);
        EXPECT_FALSE(globals_.isSendErr);
        EXPECT_EQ(planesOf(writer_->sent), "0:0 0:1 0:2 0:3 0:4 ");
        ASSERT_FALSE(module_.calls.empty());
        // The last call is the conversion; on S04 colour an attribute call comes before it.
        EXPECT_EQ(module_.calls.back().name, c.entry);
        EXPECT_EQ(data != original, c.marked);
    }
}

// A failed send is remembered in isSendErr. The band it hits returns the callback failure, while
// later bands return 0 and send nothing.
TEST_F(BandOutputTest, AFailedSendStopsTheBandAndEveryLaterOne)
{
    build({.colour = true});
    // The index counts from 0, so the second plane fails. The writer records the failing send as
    // well, hence two entries below.
    writer_->failSendAt = 1;
    writer_->sendFailure = 7;
    auto data = bandData();
    EXPECT_EQ(hb2(0, data), vora::kVoraCallbackFailure);
    EXPECT_EQ(writer_->sent.size(), 2u);
    EXPECT_TRUE(globals_.isSendErr);
    EXPECT_EQ(globals_.errStatus, 7);
    EXPECT_EQ(hb2(1, data), 0u);
    EXPECT_EQ(writer_->sent.size(), 2u);
}

// Band 4 is handed in but the counter ends at 1, not 5: a cancelled band adds one and does not
// jump to its own number, and no dummies are sent for the bands before it.
TEST_F(BandOutputTest, ACancelledJobSendsNothingAndCountsTheBand)
{
    job_->setCancelJob();
    auto data = bandData();
    EXPECT_EQ(hb2(4, data), 0u);
    EXPECT_TRUE(writer_->sent.empty());
    EXPECT_EQ(job_->getHBcurrentBandNum(), 1);
}

// The counter goes from 9 to 10, not back to 3. It moves by one for a band sent, whatever number
// that band carries.
TEST_F(BandOutputTest, ABandNumberBehindTheCurrentOneSendsNoDummies)
{
    job_->setHBcurrentBandNum(9);
    auto data = bandData();
    EXPECT_EQ(hb2(2, data), 0u);
    EXPECT_EQ(planesOf(writer_->sent), "2:4 ");
    EXPECT_EQ(job_->getHBcurrentBandNum(), 10);
}

TEST_F(BandOutputTest, MonoBandsAreInvertedWithoutREPAndSentRawWhenCodingFails)
{
    build({.rep = false});
    // Making the coder fail sends the plane uncoded, which lets the inversion be compared byte by
    // byte.
    writer_->failing["CompressPlane"] = true;
    auto data = bandData();
    ASSERT_EQ(hb(0, data), 0u);
    ASSERT_EQ(writer_->sent.size(), 1u);
    const SentBand& s = writer_->sent[0];
    EXPECT_EQ(s.plane, 4);
    EXPECT_EQ(s.mode, 0);
    ASSERT_EQ(s.data.size(), size_t{kPixels} * kBandLines);
    for (size_t i = 0; i < s.data.size(); ++i) {
        // The cast is needed because ~ promotes to int: for data[i] = 1 it gives -2, and the cast
        // brings that back to 254.
        ASSERT_EQ(s.data[i], static_cast<uint8_t>(~data[i])) << i;
    }
}

TEST_F(BandOutputTest, AnXPlaneThatDoesNotCodeIsPackedToOneBit)
{
    build({.colour = true, .rep = false, .ownColourModule = true});
    // Print mode 4 is what lets a colour band through VoraImgDataOutHB; in mode 2 it is refused
    // before any conversion.
    job_->setCurrentPrintMode(4);
    writer_->failing["CompressPlane"] = true;
    auto data = bandData();
    ASSERT_EQ(hb(0, data), 0u);
    ASSERT_EQ(writer_->sent.size(), 5u);
    // Position 0 carries the X plane, module buffer 4, which the recording module fills with 5.
    const SentBand& x = writer_->sent[0];
    EXPECT_EQ(x.mode, 0);
    const auto bits = test_codecs::decodeXMbit(x.data, x.byteSizeTable, kPixels, kBandLines);
    ASSERT_TRUE(bits.has_value());
    EXPECT_TRUE(std::all_of(bits->begin(), bits->end(), [](uint8_t v) { return v == 1; }));  // 5 & 1
    ASSERT_EQ(module_.calls.size(), 1u);
    EXPECT_EQ(module_.calls[0].name, "CMBlockTransformRGBXtoCMYKX64___");
}

// Bitmap-path colour bands are converted on the common module as on a
// model's own (a common-module model's pages were sent blank). The
// library's colour bands of other print modes have no conversion here:
// they are refused, not sent blank.
TEST_F(BandOutputTest, BitmapColourBandsAreConvertedWhicheverModule)
{
    for (const bool own : {false, true}) {
        for (const int16_t mode : {4, 2}) {
            SCOPED_TRACE(std::to_string(own) + " mode " + std::to_string(mode));
            module_.calls.clear();
            // The rebuild also clears the error left by a refused mode 2 pass, which would
            // otherwise silence the mode 4 pass that follows it.
            build({.colour = true, .ownColourModule = own});
            job_->setCurrentPrintMode(mode);
            auto data = bandData();
            if (mode == 4) {
                ASSERT_EQ(hb(0, data), 0u);
                ASSERT_EQ(writer_->sent.size(), 5u);
                ASSERT_EQ(module_.calls.size(), 1u);
                EXPECT_EQ(module_.calls[0].name, "CMBlockTransformRGBXtoCMYKX64___");
            } else {
                EXPECT_EQ(hb(0, data), vora::kVoraCallbackFailure);
                EXPECT_TRUE(writer_->sent.empty());
                // The refusal comes before the module is called, so no half-converted band exists
                // to be sent.
                EXPECT_TRUE(module_.calls.empty());
                EXPECT_TRUE(globals_.isSendErr);
                EXPECT_EQ(globals_.errCode, kBandNotColouredErr);
            }
        }
    }
}

// The library's run marks taken out of a band: a long run's count word is
// its pixel again, short counts and the white-line mark leave the attribute
// bytes, and a white line's other words are not read as marks.
TEST(UnmarkRuns, BandsReadAsTheyWereBeforeTheirRunsWereMarked)
{
    constexpr uint32_t kWhite = 0x00FFFFFF;
    // Marking a red run turns the attribute byte from 0x01 into 0x05. Unmarking must give 0x01
    // back, so it cannot simply clear the byte.
    constexpr uint32_t kRed = 0x010000FF;  // attribute bit 0 its own
    // Two rows of 10 pixels. The first is 6 white, 2 red and 2 white; the second is all white but
    // for its fourth word, whose 0x16 contains both the 0x10 and the 0x04 mark bits and must still
    // survive.
    const std::vector<uint32_t> before = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kRed, kRed, kWhite, kWhite,
                                          kWhite, kWhite, kWhite, 0x16FFFFFF, kWhite, kWhite, kWhite, kWhite, kWhite,
                                          kWhite};
    std::vector<uint32_t> marked = before;
    marked[0] |= 0x10u << 24;  // a long run of 6 white
    // The count overwrites the run's second pixel, so that pixel can be recovered only from the
    // first one, after its mark is removed.
    marked[1] = 6;
    marked[6] |= 0x04u << 24;  // 2 red
    marked[8] |= 0x04u << 24;  // 2 white
    marked[10] |= 0x20u << 24;  // a white line; its fourth word keeps bits that are no marks
    unmarkRuns(marked.data(), 10, 2);
    EXPECT_EQ(marked, before);
}

// A pseudo-gray band holds one byte a dot in rows padded to 8: the whole of
// it reaches the module's pseudo-gray entry, and a shorter one is refused.
TEST_F(BandOutputTest, APseudoGrayBandOfOneByteADotGoesToThePseudoGrayTransform)
{
    for (const size_t cut : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(cut);
        build({.colour = true});
        module_.calls.clear();
        // For 64 pixels both roundings leave 64, so the full band is 64 x 64 = 4096 bytes, a
        // quarter of a colour band. The second pass is one byte short, 4095, and must be refused.
        const size_t rowBytes = (kPixels + 1) / 2 * 2;
        std::vector<uint8_t> gray((rowBytes + 7) / 8 * 8 * kBandLines - cut, 0x40);
        if (cut == 0) {
            ASSERT_EQ(hb2(0, gray, vora::kVoraKindPseudoGrayBand), 0u);
            ASSERT_EQ(module_.calls.size(), 1u);
            EXPECT_EQ(module_.calls[0].name, "CMinteporatRGBXtoCMYKX_PSEUDO___");
            EXPECT_EQ(writer_->sent.size(), 5u);
        } else {
            EXPECT_EQ(hb2(0, gray, vora::kVoraKindPseudoGrayBand), vora::kVoraCallbackFailure);
            EXPECT_TRUE(module_.calls.empty());
            EXPECT_TRUE(writer_->sent.empty());
        }
    }
}

TEST_F(BandOutputTest, QuantisedModelsConvertFromXRGB)
{
    build({.colour = true, .s03 = true, .ownColourModule = true});
    job_->setCurrentPrintMode(4);
    job_->userParams().record().printSetting.luminosityConv = 25;
    module_.flags[1] = 3;  // any non-zero flag empties the plane here
    auto data = bandData();
    ASSERT_EQ(hb(0, data), 0u);
    ASSERT_EQ(module_.calls.size(), 1u);
    EXPECT_EQ(module_.calls[0].name, "CMinteporatXRGBtoCMYKX___");
    // Flag 1 empties position 2 although its value is 3 and not -1.
    EXPECT_EQ(planesOf(writer_->sent), "0:0 0:1 0:2e 0:3 0:4 ");
}

TEST_F(BandOutputTest, BandsTheBuffersCannotHoldAreRefused)
{
    // Wider than the page's planes.
    auto data = std::vector<uint8_t>(size_t{2000} * kBandLines);
    // The data is long enough for 2000 pixels over the band's lines, so the width alone causes the
    // refusal: the planes were sized for 64 pixels.
    EXPECT_EQ(hb(0, data, 2000), vora::kVoraCallbackFailure);
    EXPECT_TRUE(writer_->sent.empty());
    EXPECT_EQ(globals_.errCode, platform::core::kParamErr);

    // Shorter than the band's lines.
    build({.colour = true});
    auto shortData = bandData();
    // Four bytes are one colour pixel, the smallest whole-pixel shortfall.
    shortData.resize(shortData.size() - 4);
    EXPECT_EQ(hb2(0, shortData), vora::kVoraCallbackFailure);
    EXPECT_TRUE(writer_->sent.empty());
}

// A plane is made of blocks of 8 pixels by 64 lines, 512 bytes each, with the width rounded up:
// 100 pixels need 13 blocks, 6656 bytes. For colour and S04 in drawing mode 2 the width given is
// in bytes, so 400 also means 100 pixels.
TEST_F(BandOutputTest, PlaneBuffersAndTheRecordAreSizedFromThePage)
{
    const struct {
        const char* name;
        Model model;
        uint16_t w;
        int count;
        size_t bytes;
    } cases[] = {
        {"mono", {}, 100, 5, 13 * 512},
        {"colour", {.colour = true}, 400, 5, 13 * 512},
        {"S04 mono", {.s04 = true}, 400, 5, 13 * 512},
        {"S04 drawing mode 3", {.s04 = true, .drawingMode = 3}, 100, 1, 13 * 512},
        {"widest", {}, 65535, 5, 8192 * 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.model);
        const vora::VORAReturnColorPageInfo info{c.w, 1, 0, 0, 0, 0};
        // build() has already allocated buffers for its own page; this second request must leave
        // them at the new size. In the widest case 65535 + 7 no longer fits 16 bits, so the
        // rounding has to be done in a wider type.
        ASSERT_EQ(VoraGetTransformBuffer(&info), platform::core::kNoErr);
        for (short i = 0; i < kPlaneCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(globals_.planes[i].size(), i < c.count ? c.bytes : 0u);
            // The job must point at exactly the planes that exist: in the drawing mode 3 case one
            // pointer is set and the other four are null.
            EXPECT_EQ(job_->getHBoutBuffers(i) != nullptr, i < c.count);
        }
        VoraFreeTransformBuffer();
        for (short i = 0; i < kPlaneCount; ++i) {
            // Freeing also has to clear the job's pointers, or they would be left dangling.
            EXPECT_EQ(job_->getHBoutBuffers(i), nullptr);
        }
    }
    build({.colour = true});
    ASSERT_NE(globals_.mDataOutParam_p, nullptr);
    // The 64-pixel page is 8 blocks wide, and both parts of the record scale with that count.
    EXPECT_EQ(globals_.mDataOutParam_p->data.size(), 8u * 512);
    EXPECT_EQ(globals_.mDataOutParam_p->lineTable.size(), 8u * 16);
    build({.s04 = true, .drawingMode = 3});
    // Having no record is a normal outcome here: build() has already asserted that
    // allocDataOutBuffer() returned no error.
    EXPECT_EQ(globals_.mDataOutParam_p, nullptr);
}

TEST_F(BandOutputTest, S04ColourBandsCarryContinuityMarksAndTwoBitXPlanes)
{
    build({.colour = true, .s04 = true});
    // Buffer 4 is the X plane. 0xFE ends in the bits 10, so keeping two bits gives the 2 expected
    // below, where keeping one would give 0.
    module_.fillBytes[4] = 0xFE;
    auto data = bandData();
    ASSERT_EQ(hb2(0, data), 0u);
    // The attribute call comes first and the colour conversion second.
    ASSERT_EQ(module_.calls.size(), 2u);
    EXPECT_EQ(module_.calls[0].name, "CMGetAttributeX___");
    EXPECT_EQ(module_.calls[0].screen, 130);  // the preset attribute
    EXPECT_EQ(reinterpret_cast<uintptr_t>(module_.calls[0].handle), handle(1));
    const SentBand& x = writer_->sent.at(0);
    const auto samples = test_codecs::decodeRep(x.data, x.byteSizeTable, kPixels, kBandLines);
    ASSERT_TRUE(samples.has_value());
    EXPECT_TRUE(std::all_of(samples->begin(), samples->end(), [](uint8_t v) { return v == 2; }));
}

TEST_F(BandOutputTest, S04FineBandsAreSentWholeInTheRGBXForm)
{
    build({.colour = true, .s04 = true, .drawingMode = 3});
    auto data = bandData();
    // The band is copied first because conversion may write marks into the caller's data; the
    // comparison needs the pixels as handed in.
    const auto original = data;
    ASSERT_EQ(hb2(0, data), 0u);
    // All four lanes travel in one send, so there are no separate planes to count.
    ASSERT_EQ(writer_->sent.size(), 1u);
    const SentBand& s = writer_->sent[0];
    EXPECT_EQ(s.plane, 0);
    EXPECT_EQ(s.mode, 1);
    const auto lanes = test_codecs::decodeRgbxVip2Rhv2(s.data, kPixels, kBandLines);
    ASSERT_TRUE(lanes.has_value());
    for (size_t i = 0; i < size_t{kPixels} * kBandLines; ++i) {
        ASSERT_EQ((*lanes)[0][i], original[i * 4]) << i;
        ASSERT_EQ((*lanes)[3][i], original[i * 4 + 3]) << i;
    }
}

TEST_F(BandOutputTest, S04MonoBandsSendTwoLanesRawWhenTheyDoNotCode)
{
    build({.s04 = true});
    writer_->failing["CompressPlaneREPGray"] = true;
    auto data = bandData();
    ASSERT_EQ(hb2(0, data), 0u);
    ASSERT_EQ(planesOf(writer_->sent), "0:0 0:4 ");
    const struct {
        size_t sent;
        // Send 0 takes byte 3 of each pixel and send 1 takes byte 0. With the counting data their
        // first samples are 3 and 0.
        size_t lane;
    } lanes[] = {{0, 3}, {1, 0}};
    for (const auto& l : lanes) {
        SCOPED_TRACE(l.lane);
        const SentBand& s = writer_->sent[l.sent];
        EXPECT_EQ(s.mode, 0);
        // A raw plane still carries a size table, which must describe 64 lines of 64 bytes.
        EXPECT_TRUE(test_codecs::tableHolds(s.byteSizeTable, kBandLines, kPixels));
        ASSERT_EQ(s.data.size(), size_t{kPixels} * kBandLines);
        for (size_t i = 0; i < s.data.size(); ++i) {
            ASSERT_EQ(s.data[i], data[i * 4 + l.lane]) << i;
        }
    }
}

// The lanes are the same as in the other S04 mono case, byte 3 on plane 0 and byte 0 on plane 4,
// but each is coded in the gray VIP2/RHV2 form.
TEST_F(BandOutputTest, S04FineMonoBandsSendComponentOneAsPlaneZero)
{
    build({.s04 = true, .drawingMode = 3});
    auto data = bandData();
    ASSERT_EQ(hb2(0, data), 0u);
    ASSERT_EQ(planesOf(writer_->sent), "0:0 0:4 ");
    const struct {
        size_t sent;
        size_t lane;
    } parts[] = {{0, 3}, {1, 0}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.lane);
        const SentBand& s = writer_->sent[part.sent];
        EXPECT_EQ(s.mode, 1);
        const auto samples = test_codecs::decodeVip2Rhv2Gray(s.data, kPixels, kBandLines);
        ASSERT_TRUE(samples.has_value());
        for (size_t i = 0; i < samples->size(); ++i) {
            ASSERT_EQ((*samples)[i], data[i * 4 + part.lane]) << i;
        }
    }
}

TEST_F(BandOutputTest, RandomBandSizesStayInsideTheBuffers)
{
    // Fixed seed: rectangles and lengths as a misbehaving library might
    // pass them; ASan reports any read or write outside the buffers.
    std::mt19937 random(37);
    const Model models[] = {{}, {.colour = true}, {.colour = true, .s04 = true}, {.s04 = true, .drawingMode = 3}};
    for (const auto& model : models) {
        build(model);
        for (int i = 0; i < 60; ++i) {
            // Without clearing the flag, the first refusal would make later calls return at once
            // and the remaining rounds would test nothing.
            globals_.isSendErr = false;
            // Lengths run from 0 to 16447. A full colour band is 16384 bytes, so most are short,
            // some are up to 63 bytes over, and empty data is possible.
            std::vector<uint8_t> data(random() % (size_t{kPixels} * 4 * kBandLines + 64));
            // The cast to int comes before the subtraction because the generator's result is
            // unsigned and would wrap below zero. Left runs from -100 to 99 and right from -100 to
            // 299, so inverted and overwide rectangles both occur.
            const auto left = static_cast<int16_t>(static_cast<int>(random() % 200) - 100);
            const auto right = static_cast<int16_t>(static_cast<int>(random() % 400) - 100);
            vora::Rect rect{0, left, 63, right};
            // The drawn rectangle swaps left and right, so the two rectangles disagree as well.
            vora::Rect drawn{static_cast<int16_t>(random() % 128), right, 200, left};
            // Starting from the current number keeps the skipped bands, and so the dummies, few.
            const auto band = static_cast<uint16_t>(job_->getHBcurrentBandNum());
            const uint32_t length = static_cast<uint32_t>(data.size());
            const uint32_t r1 =
                VoraImgDataOutHB(vora::kVoraKindImageBand, band, data.data(), length, 256, &rect, &drawn);
            globals_.isSendErr = false;
            const uint32_t r2 = VoraImgDataOutHB2(vora::kVoraKindImageBand, static_cast<uint16_t>(band + 1),
                                                  data.data(), length, 256, &rect, &drawn);
            // Either success or refusal is acceptable; any other result fails.
            EXPECT_TRUE(r1 == 0 || r1 == vora::kVoraCallbackFailure);
            EXPECT_TRUE(r2 == 0 || r2 == vora::kVoraCallbackFailure);
        }
    }
}

}  // namespace
}  // namespace filter::renderdev
