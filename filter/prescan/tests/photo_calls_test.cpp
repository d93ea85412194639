// The photo duty against the stand-in photo-correction library, loaded the
// way the filter loads the real one: units and groups of strip images as
// the library sees them in sampling and conversion, images the pre-scan did
// not record, textures, resolution conversion, failing answers and other
// library versions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/prescan/image_information_03.h"
#include "filter/prescan/results.h"
#include "filter/prescan/two_pass.h"
#include "filter/prescan/two_pass_output_dev.h"
#include "qwd_standin/stage_qwd_standin.h"
#include "qwdaccess/qwd_access.h"
#include "strip_document.h"
#include "test_support/fnv1a.h"
#include "test_support/temp_root.h"

namespace filter::prescan {
namespace {

namespace fs = std::filesystem;
using namespace filter::job;
using qwd_standin::Call;

using Values = std::vector<int64_t>;
using Words = std::vector<int32_t>;

// Expected as argument 4 of PhotoInit: this value when strips are converted one at a time, the
// next one, exactly twice as large, when textures set up the whole group.
constexpr uint32_t kSmallMemoryLimit = 19660800;
constexpr uint32_t kLargeMemoryLimit = 39321600;

// Recorded arguments are plain 64-bit integers, so handles and buffers are turned into the same
// type before they are compared.
int64_t p(const void* pointer)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

// Copies just the argumentCount values that belong to the call, so comparing whole vectors also
// checks how many arguments were passed.
Values arguments(const Call& call)
{
    return Values(call.arguments, call.arguments + call.argumentCount);
}

Words words(const Call& call)
{
    return Words(call.words, call.words + call.wordCount);
}

std::vector<std::string> names(const std::vector<Call>& calls)
{
    std::vector<std::string> out;
    for (const Call& call : calls) {
        out.emplace_back(call.name);
    }
    return out;
}

// A descriptor of 3-byte pixels as the library reads it.
Words descriptor(int32_t width, int32_t height)
{
    // Rows are packed without padding: a width of 4 gives 12 bytes per row, so descriptor(4, 2) is
    // {4, 2, 24, 1, 12, 0, 0, 0}.
    return {width, height, 24, 1, width * 3, 0, 0, 0};
}

// The record keeps a hash of the pixel data, not the pixels, so the tests compare hashes to learn
// which bytes the library was given.
uint64_t hashOf(const std::string& bytes)
{
    return test_support::fnv1a(bytes.data(), bytes.size());
}

std::string inverse(const std::string& bytes)
{
    std::string out = bytes;
    for (char& c : out) {
        c = static_cast<char>(255 - static_cast<uint8_t>(c));
    }
    return out;
}

// Holds what the tests share: a staged library, an offline job and the opened strip document.
// Members are destroyed in reverse order of declaration, so root_ has to stay first; the document
// and the held library go before the directory they were set up in.
class PhotoCalls : public ::testing::Test {
protected:
    // The library has to be staged under root_ before HeldStandin is built from it. The global
    // pointer is set last and does not own the job. If the document does not open, the assertion
    // returns early and TearDown() still runs.
    void SetUp() override
    {
        job_ = filter::job::testing::makeOfflineJob();
        qwd_standin::stageStandin(root_, "qwd_standin", "2.0");
        held_ = std::make_unique<qwd_standin::HeldStandin>(root_);
        int32_t pages = 0;
        GString name(strips::document(root_.dir() / "strips.pdf").c_str());
        doc_ = std::make_unique<PDFReference>(&name, nullptr, nullptr, nullptr);
        ASSERT_NE(doc_->isOk(), 0);
        pages = doc_->GetNumPages();
        job_->setTotalPages(pages);
        globalVPParams = job_.get();
    }

    // Cleared before the fixture destroys job_, so the global does not dangle between tests.
    void TearDown() override { globalVPParams = nullptr; }

    // Photo correction for web pages (version 1).
    TwoPassSettings webSmoothing() const
    {
        TwoPassSettings s = TwoPassSettings::fromJob(*job_);
        s.color = 1;
        s.printMode = 2;
        s.supportLevel = 0x1004;
        s.webSmoothing = 1;
        s.qwdVersion = 1;
        s.qwdLibrary = qwd_standin::kLibraryPath;
        return s;
    }

    // The photo-correction type with a tone, a texture effect and camera
    // pictures.
    TwoPassSettings textures() const
    {
        // Keeps the version, the library path and the print settings of the web case, then
        // switches web smoothing off so that the correction type selects the photo duty instead.
        TwoPassSettings s = webSmoothing();
        s.webSmoothing = 0;
        s.colorCorrectionType = 2;
        s.toneOn = 1;
        s.tone = 2;
        s.effectOn = 1;
        s.effect = 3;
        s.effectLevel = 1;
        s.digitalCamera = 1;
        return s;
    }

    // Draws page 1 through a device that lives just for this call. With a version 1 library the
    // strips are sampled, summed and calculated by the time it returns, so tests may read the
    // record or start converting straight away.
    void scan(TwoPass& t)
    {
        TwoPassOutputDev device(&t, job_.get());
        doc_->ProcessingPages(&device, 1, 1, 72, 0);
    }

    // Finds the first call of that name and does not look for further ones. The reference points
    // into the vector passed in, so with a temporary it has to be used within the same expression.
    // The static empty call gives a missing name something valid to refer to.
    const Call& only(const std::vector<Call>& calls, const std::string& name)
    {
        static const Call none{};
        for (const Call& call : calls) {
            if (name == call.name) {
                return call;
            }
        }
        ADD_FAILURE() << "no call of " << name;
        return none;
    }

    test_support::TempRoot root_;
    std::unique_ptr<GlobalVPParams> job_;
    std::unique_ptr<qwd_standin::HeldStandin> held_;
    std::unique_ptr<PDFReference> doc_;
};

// Follows the record pointers through the whole sampling sequence: PhotoInitSampNOI prepares one,
// PhotoDoSampNOI fills it, PhotoSumSampNOI adds it to the sum of its group, PhotoFreeSampNOI drops
// it and PhotoCalcSampNOI turns the sum into statistics.
TEST_F(PhotoCalls, StripsAreSampledAndSummedPerGroup)
{
    TwoPass t(1, 1, webSmoothing(), job_.get());
    // Checked before the scan, because mode, pass and job handle are all settled in the
    // constructor.
    ASSERT_EQ(t.getTwoPassMode(), kTwoPassPhotoCorrection);
    ASSERT_EQ(t.getTwoPassProc(), kTwoPassScanPass);
    ASSERT_EQ(t.getHJob(), qwd_standin::kJob);
    scan(t);
    const std::vector<Call> calls = held_->calls();
    const std::vector<std::string> expected = {
        "PhotoGetSupportInfo", "PhotoCreateJob",                                            // at construction
        "PhotoInitSampNOI",    "PhotoDoSampNOI",   "PhotoInitSampNOI", "PhotoDoSampNOI",    // strips 1, 2
        "PhotoInitSampNOI",    "PhotoDoSampNOI",                                            // strip 3
        "PhotoSumSampNOI",     "PhotoFreeSampNOI", "PhotoSumSampNOI",  "PhotoFreeSampNOI",  // group 1
        "PhotoSumSampNOI",     "PhotoFreeSampNOI",                                          // group 2
        "PhotoCalcSampNOI",    "PhotoCalcSampNOI"};
    // A fatal check, since everything below picks calls by fixed position: 2 to 7 are the
    // samplings, 8 to 13 the sums and frees, 14 and 15 the calculations.
    ASSERT_EQ(names(calls), expected);

    // Web smoothing: no correction, no settings but the fixed ones.
    const Words settings = {60, 3, -1, -1, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(arguments(calls[0])[0], 4);  // the requested bit depth
    EXPECT_EQ(arguments(calls[0])[6], 0);
    EXPECT_EQ(arguments(calls[0])[7], 1);
    // Compare with the settings in the texture test: words 2 and 3 are -1 here and 1 and 2 there,
    // and word 5 is 0 here and 1 there.
    EXPECT_EQ(words(calls[0]), settings);
    // The first two arguments are 0 and 1 for web smoothing; the texture test expects them the
    // other way round.
    EXPECT_EQ(arguments(calls[1])[0], 0);
    EXPECT_EQ(arguments(calls[1])[1], 1);
    EXPECT_EQ(arguments(calls[1])[3], 0);  // no printer information
    EXPECT_EQ(words(calls[1]), settings);

    // Each strip is sampled into its own record with its own pixels.
    const int64_t job = p(qwd_standin::kJob);
    std::vector<int64_t> records;
    for (size_t strip = 0; strip < 3; ++strip) {
        SCOPED_TRACE(strip);
        // Two calls per strip after the two made at construction: strip 0 is calls 2 and 3, strip
        // 2 is calls 6 and 7.
        const Call& init = calls[2 + strip * 2];
        const Call& sample = calls[3 + strip * 2];
        EXPECT_EQ(arguments(init)[0], job);
        EXPECT_EQ(arguments(sample)[0], job);
        // The record is argument 1 when it is prepared and argument 3 when it is filled; both have
        // to name the same memory.
        EXPECT_EQ(arguments(sample)[3], arguments(init)[1]);
        EXPECT_EQ(words(sample), descriptor(4, 2));
        EXPECT_EQ(sample.dataHash, hashOf(strips::pixels()));
        records.push_back(arguments(init)[1]);
    }
    // The first free is call 9, after the last strip was sampled at call 7, so the records exist
    // side by side and must not share memory.
    EXPECT_NE(records[0], records[1]);
    EXPECT_NE(records[1], records[2]);

    // One sum per group, each unit's record summed into it and freed.
    const int64_t firstSum = arguments(calls[8])[2];
    const int64_t secondSum = arguments(calls[12])[2];
    // Sum and free alternate unit by unit. Strips 1 and 2 go into the first sum and strip 3 into
    // the second, and a record is freed right after it was added.
    EXPECT_EQ(arguments(calls[8]), (Values{job, records[0], firstSum}));
    EXPECT_EQ(arguments(calls[9]), (Values{job, records[0]}));
    EXPECT_EQ(arguments(calls[10]), (Values{job, records[1], firstSum}));
    EXPECT_EQ(arguments(calls[11]), (Values{job, records[1]}));
    EXPECT_EQ(arguments(calls[12]), (Values{job, records[2], secondSum}));
    EXPECT_EQ(arguments(calls[13]), (Values{job, records[2]}));
    EXPECT_NE(firstSum, secondSum);
    // PhotoCalcSampNOI reads the sum in argument 1 and writes to argument 2, which differs between
    // the groups so that one group's statistics do not overwrite the other's.
    EXPECT_EQ(arguments(calls[14])[1], firstSum);
    EXPECT_EQ(arguments(calls[15])[1], secondSum);
    EXPECT_NE(arguments(calls[14])[2], arguments(calls[15])[2]);

    // The statistics computed for a group are every unit's.
    const auto* a = dynamic_cast<const ImageInformation03*>(t.groups()[0]->getSUnit(0));
    const auto* b = dynamic_cast<const ImageInformation03*>(t.groups()[0]->getSUnit(1));
    ASSERT_TRUE(a && b && a->getCalcSParam());
    // Both units have to refer to one shared parameter object, and its buffer has to be the very
    // one the library wrote to, not a copy.
    EXPECT_EQ(a->getCalcSParam(), b->getCalcSParam());
    EXPECT_EQ(p(a->getCalcSParam()->data()), arguments(calls[14])[2]);
}

// Conversion has no image identifier to go by: each goPreQWDConvertImage() moves on to the next
// drawn image, and goQWDConvertImage() then converts a band of it. Calls made out of step with the
// drawing order would pair an image with the wrong statistics.
TEST_F(PhotoCalls, EachRecordedImageIsConvertedInDrawingOrder)
{
    TwoPass t(1, 1, webSmoothing(), job_.get());
    scan(t);
    const std::vector<Call> sampling = held_->calls();
    // Calls 14 and 15 are the two PhotoCalcSampNOI calls, whose argument 2 is the statistics
    // buffer of the first and second group.
    const int64_t firstStatistics = arguments(sampling[14])[2];
    const int64_t secondStatistics = arguments(sampling[15])[2];
    const std::string pixels = strips::pixels();
    const int64_t manager = p(qwd_standin::kManager);

    // Images 1 to 3 were recorded; the strips of a group are released at
    // their place in the group, one below the other.
    struct Image {
        int64_t statistics;
        Values release;
    };
    // The release box is left, top, right, bottom after the manager. The second strip sits 2 rows
    // down in its group, so it runs from 2 to 4; the third starts a new group and is back at 0 to
    // 2.
    const Image images[] = {{firstStatistics, {manager, 0, 0, 4, 2}},
                            {firstStatistics, {manager, 0, 2, 4, 4}},
                            {secondStatistics, {manager, 0, 0, 4, 2}}};
    for (const Image& image : images) {
        SCOPED_TRACE(image.release[2]);
        // Emptied per image so that the positions used below count from this image's PhotoCreate.
        held_->clear();
        unsigned long scale = 0;
        ASSERT_EQ(t.goPreQWDConvertImage(4, 2, &scale), 0);
        EXPECT_EQ(scale, 1u);
        std::string src = pixels;
        std::string dst(src.size(), '\0');
        ASSERT_EQ(t.goQWDConvertImage(0, 4, 2, 4, 2, src.data(), dst.data()), 0);
        EXPECT_EQ(dst, inverse(pixels));

        const std::vector<Call> calls = held_->calls();
        ASSERT_EQ(names(calls), (std::vector<std::string>{"PhotoCreate", "PhotoInit", "PhotoSetSampNOI", "PhotoSrcAdd",
                                                          "PhotoDestGet", "PhotoSrcRelease", "PhotoDestroy"}));
        EXPECT_EQ(arguments(calls[0])[0], p(qwd_standin::kJob));
        EXPECT_EQ(arguments(calls[0])[1], 0);  // no per-image settings
        const Values init = arguments(calls[1]);
        EXPECT_EQ(init[1], 0);  // no resolution conversion
        EXPECT_EQ(init[4], kSmallMemoryLimit);
        Words both = descriptor(4, 2);
        both.insert(both.end(), both.begin(), both.end());
        // Sixteen words: the source descriptor followed by the destination descriptor. They are
        // equal here because nothing is scaled.
        EXPECT_EQ(words(calls[1]), both);
        // This is where an image meets its group: strips 1 and 2 are given the same statistics,
        // strip 3 those of the second group.
        EXPECT_EQ(arguments(calls[2]), (Values{manager, image.statistics}));
        // The source is added at 0, 0 even for the second strip, since the photo was set up for a
        // single 4 x 2 strip. Only the release further down uses the place in the group.
        EXPECT_EQ(arguments(calls[3])[1], 0);
        EXPECT_EQ(arguments(calls[3])[2], 0);
        EXPECT_EQ(words(calls[3]), descriptor(4, 2));
        EXPECT_EQ(calls[3].dataHash, hashOf(pixels));
        const Values get = arguments(calls[4]);
        EXPECT_EQ(Values(get.begin(), get.begin() + 5), (Values{manager, 0, 0, 4, 2}));
        EXPECT_EQ(words(calls[4]), descriptor(4, 2));
        EXPECT_EQ(arguments(calls[5]), image.release);
        EXPECT_EQ(arguments(calls[6]), (Values{manager}));
    }

    // Images 4 (1-bit) and 5 (half opaque) were not recorded: no call, and
    // the band is left as it is.
    held_->clear();
    unsigned long scale = 0;
    // Runs one round more than the two images named above; the further request gets the same
    // answer. The scale is still set to 1, so a caller can use it without looking at the return
    // code first.
    for (int image = 4; image <= 6; ++image) {
        SCOPED_TRACE(image);
        EXPECT_EQ(t.goPreQWDConvertImage(4, 2, &scale), kImageNotRecorded);
        EXPECT_EQ(scale, 1u);
        std::string src = pixels;
        // Filled with a marker instead of zeros, so that a stray write to the band would show.
        std::string dst(src.size(), 'x');
        EXPECT_EQ(t.goQWDConvertImage(0, 4, 2, 4, 2, src.data(), dst.data()), kPhotoUnavailable);
        EXPECT_EQ(dst, std::string(src.size(), 'x'));
    }
    EXPECT_TRUE(held_->calls().empty());
}

// Format 5 goes with four bytes per pixel, format 0 in the other tests with three. The library
// still sees three-byte pixels, so the fourth byte has to be taken out before the conversion and
// put back after it.
TEST_F(PhotoCalls, FourBytePixelsAreRepackedAndComeBackOpaque)
{
    TwoPass t(1, 1, webSmoothing(), job_.get());
    scan(t);
    held_->clear();
    const std::string pixels = strips::pixels();
    std::string src;
    std::string expected;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        // The fourth source byte is 0x10 and the expected one 0xff, which proves that it is set to
        // opaque and neither copied nor inverted.
        src += pixels.substr(i, 3) + '\x10';
        expected += inverse(pixels.substr(i, 3)) + '\xff';
    }
    std::string dst(src.size(), '\0');
    ASSERT_EQ(t.goPreQWDConvertImage(4, 2, nullptr), 0);
    ASSERT_EQ(t.goQWDConvertImage(5, 4, 2, 4, 2, src.data(), dst.data()), 0);
    EXPECT_EQ(dst, expected);
    // Equal to the hash of the plain three-byte pixels although src holds four bytes per pixel, so
    // the repacking took place before the library was called.
    EXPECT_EQ(only(held_->calls(), "PhotoSrcAdd").dataHash, hashOf(pixels));
}

// Unlike web smoothing, the photo is set up with the size of the whole group, and each strip is
// added and fetched at its own offset within it.
TEST_F(PhotoCalls, TexturesWorkOnTheWholeGroup)
{
    TwoPassSettings s = textures();
    s.drawingMode = 2;
    TwoPass t(1, 1, s, job_.get());
    ASSERT_EQ(t.getTwoPassMode(), kTwoPassPhotoCorrection);
    scan(t);
    const std::vector<Call> sampling = held_->calls();
    // Tone 2, the texture effect (3), strength 5, camera pictures.
    const Words settings = {60, 3, 1, 2, 5, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(words(only(sampling, "PhotoGetSupportInfo")), settings);
    EXPECT_EQ(arguments(only(sampling, "PhotoCreateJob"))[0], 1);
    EXPECT_EQ(arguments(only(sampling, "PhotoCreateJob"))[1], 0);

    const int64_t manager = p(qwd_standin::kManager);
    const std::string pixels = strips::pixels();
    // The two strips of group 1 at their offsets in the 4 x 4 union, then
    // strip 3 alone.
    struct Image {
        int32_t unionHeight;
        int64_t y;
    };
    // Two 4 x 2 strips, one below the other, make a union 4 high with offsets 0 and 2. The third
    // strip is a group by itself, so its union is just 2 high and its offset is 0 again.
    for (const Image& image : {Image{4, 0}, Image{4, 2}, Image{2, 0}}) {
        SCOPED_TRACE(image.y);
        held_->clear();
        ASSERT_EQ(t.goPreQWDConvertImage(4, 2, nullptr), 0);
        std::string src = pixels;
        std::string dst(src.size(), '\0');
        ASSERT_EQ(t.goQWDConvertImage(0, 4, 2, 4, 2, src.data(), dst.data()), 0);
        EXPECT_EQ(dst, inverse(pixels));
        const std::vector<Call> calls = held_->calls();
        const Values init = arguments(only(calls, "PhotoInit"));
        EXPECT_EQ(init[1], 0);
        EXPECT_EQ(init[4], kLargeMemoryLimit);
        Words both = descriptor(4, image.unionHeight);
        both.insert(both.end(), both.begin(), both.end());
        EXPECT_EQ(words(only(calls, "PhotoInit")), both);
        const Values add = arguments(only(calls, "PhotoSrcAdd"));
        EXPECT_EQ(Values(add.begin(), add.begin() + 3), (Values{manager, 0, image.y}));
        EXPECT_EQ(words(only(calls, "PhotoSrcAdd")), descriptor(4, 2));
        const Values get = arguments(only(calls, "PhotoDestGet"));
        EXPECT_EQ(Values(get.begin(), get.begin() + 5), (Values{manager, 0, image.y, 4, 2}));
        // The descriptor keeps the height of the union even though the box asked for is one 4 x 2
        // strip at y.
        EXPECT_EQ(words(only(calls, "PhotoDestGet")), descriptor(4, image.unionHeight));
        // The bottom edge is y + 2, which gives 2, 4 and 2 for the three images.
        EXPECT_EQ(arguments(only(calls, "PhotoSrcRelease")), (Values{manager, 0, image.y, 4, image.y + 2}));
    }
}

// Three sizes take part: the 4 x 2 source, the 40 x 20 place on the page and the 8 x 4 band the
// device receives. PhotoInit gets the first two, PhotoDestGet the third.
TEST_F(PhotoCalls, ResolutionConversionAsksForTheScaledBand)
{
    // Set before the pre-scan is built, because the library is already asked for its support
    // information in the constructor.
    held_->control().resolutionConversion = 1;
    held_->control().scale = 2;
    TwoPass t(1, 1, webSmoothing(), job_.get());
    scan(t);
    held_->clear();
    unsigned long scale = 0;
    ASSERT_EQ(t.goPreQWDConvertImage(4, 2, &scale), 0);
    // The caller learns the factor from the set-up call and needs it to size its buffer: 4 x 2
    // times 2 is 8 x 4.
    EXPECT_EQ(scale, 2u);
    const std::string pixels = strips::pixels();
    std::string src = pixels;
    // The device's buffer is the scaled size, 8 x 4.
    std::string dst(static_cast<size_t>(8 * 4 * 3), '\0');
    ASSERT_EQ(t.goQWDConvertImage(0, 4, 2, 8, 4, src.data(), dst.data()), 0);
    const std::vector<Call> calls = held_->calls();
    const Values init = arguments(only(calls, "PhotoInit"));
    EXPECT_EQ(init[1], 1);
    // The library is set up with the image's size on the page...
    Words both = descriptor(4, 2);
    const Words page = descriptor(40, 20);
    both.insert(both.end(), page.begin(), page.end());
    EXPECT_EQ(words(only(calls, "PhotoInit")), both);
    // ...and pulled into the device's buffer: the descriptor it answers
    // from the set-up is not the buffer's.
    const Values get = arguments(only(calls, "PhotoDestGet"));
    EXPECT_EQ(Values(get.begin() + 1, get.begin() + 5), (Values{0, 0, 8, 4}));
    EXPECT_EQ(words(only(calls, "PhotoDestGet")), descriptor(8, 4));
    // The scaled band: each source pixel twice across and twice down.
    EXPECT_EQ(dst.substr(0, 6), inverse(pixels.substr(0, 3)) + inverse(pixels.substr(0, 3)));
    // An output row is 8 * 3 = 24 bytes. Row 1 repeats row 0; row 2, at byte 48, comes from the
    // second source row, which starts at byte 12 because 4 pixels take 12 bytes.
    EXPECT_EQ(dst.substr(8 * 3, 6), inverse(pixels.substr(0, 3)) + inverse(pixels.substr(0, 3)));
    EXPECT_EQ(dst.substr(2 * 8 * 3, 3), inverse(pixels.substr(12, 3)));
}

// Joins the two cases above, scaling and repacking. The three-byte band handed to the library has
// to be described as 8 x 4, which is 96 bytes; the page descriptor of 40 x 20 would stand for 2400
// bytes.
TEST_F(PhotoCalls, ScaledFourBytePixelsStayInsideTheBufferTheLibraryIsGiven)
{
    held_->control().resolutionConversion = 1;
    held_->control().scale = 2;
    TwoPass t(1, 1, webSmoothing(), job_.get());
    scan(t);
    ASSERT_EQ(t.goPreQWDConvertImage(4, 2, nullptr), 0);
    std::string src(4 * 2 * 4, '\x20');
    // The device's band is the scaled size, smaller than the image's place
    // on the page that the set-up's destination descriptor names.
    std::string dst(8 * 4 * 4, '\0');
    ASSERT_EQ(t.goQWDConvertImage(5, 4, 2, 8, 4, src.data(), dst.data()), 0);
    EXPECT_EQ(words(only(held_->calls(), "PhotoDestGet")), descriptor(8, 4));
    // Each 0x20 is inverted to 255 - 32 = 223, or 0xdf, and the fourth byte comes back as 0xff.
    EXPECT_EQ(dst.substr(0, 4), "\xdf\xdf\xdf\xff");
}

TEST_F(PhotoCalls, OnlyImagesBehindAnOpaqueSoftMaskAreRecorded)
{
    // Image A behind an opaque soft mask, then image B behind one with a
    // half-transparent pixel, far apart on the page.
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /XObject << "
                "/A 5 0 R /B 6 0 R >> >> >>");
    // A covers heights 70 to 90 and B 10 to 30, so 40 units lie between them and they do not
    // touch.
    b.stream(4, "", "q 40 0 0 20 10 70 cm /A Do Q q 40 0 0 20 10 10 cm /B Do Q\n");
    const std::string image =
        "/Type /XObject /Subtype /Image /Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask ";
    const std::string mask =
        "/Type /XObject /Subtype /Image /Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray";
    b.stream(5, image + "7 0 R", strips::pixels());
    b.stream(6, image + "8 0 R", strips::pixels());
    b.stream(7, mask, std::string(8, '\xff'));
    // One byte per mask pixel, eight for 4 x 2. A single value below 0xff is enough to keep B out
    // of the pre-scan.
    b.stream(8, mask, std::string(7, '\xff') + '\x80');
    const fs::path path = root_.dir() / "masked.pdf";
    b.write(path);
    GString name(path.c_str());
    doc_ = std::make_unique<PDFReference>(&name, nullptr, nullptr, nullptr);
    ASSERT_NE(doc_->isOk(), 0);

    // With alpha blending the mask comes before its image; without, the
    // image is drawn before and after its mask.
    struct BlendingDevice : TwoPassOutputDev {
        using TwoPassOutputDev::TwoPassOutputDev;
        int isSupportAlphaBlend() override { return 1; }
    };
    // A new pre-scan and a cleared record for each order of drawing; both orders have to end in
    // the same result.
    for (const bool alphaBlend : {false, true}) {
        SCOPED_TRACE(alphaBlend);
        held_->clear();
        TwoPass t(1, 1, webSmoothing(), job_.get());
        {
            std::unique_ptr<TwoPassOutputDev> device = alphaBlend ? std::make_unique<BlendingDevice>(&t, job_.get())
                                                                  : std::make_unique<TwoPassOutputDev>(&t, job_.get());
            ASSERT_EQ(device->isSupportAlphaBlend() != 0, alphaBlend);
            doc_->ProcessingPages(device.get(), 1, 1, 72, 0);
        }
        long units = 0;
        for (const auto& group : t.groups()) {
            for (long i = 0; i < group->getSUnitLength(); ++i, ++units) {
                EXPECT_EQ(group->getSUnit(i)->getSMaskFlag(), 1);
            }
        }
        // Counted over all groups: B left nothing behind, and A was recorded once even where it is
        // drawn both before and after its mask.
        EXPECT_EQ(units, 1);
        int sampled = 0;
        for (const Call& call : held_->calls()) {
            sampled += std::string(call.name) == "PhotoDoSampNOI" ? 1 : 0;
        }
        // The same from the library's side: a sampling done for B, or a second one for A, would
        // show here.
        EXPECT_EQ(sampled, 1);
    }
}

// A failure in the pre-scan ends the photo duty: the failing call is the last one the library
// gets, later conversions are refused without asking it, and one warning is printed.
TEST_F(PhotoCalls, FailingAnswersLeaveThePhotosUncorrected)
{
    struct Row {
        const char* failing;
        // The last call the library sees in the pre-scan.
        const char* last;
        size_t calls;
    };
    // The counts follow from the full sequence of 16: 2 calls at construction, so the first
    // sampling is call 4; 6 calls for three strips, so the first sum is call 9; 6 more for sums
    // and frees, so the first calculation is call 15.
    const Row rows[] = {
        {"PhotoGetSupportInfo", "PhotoGetSupportInfo", 1}, {"PhotoCreateJob", "PhotoCreateJob", 2},
        {"PhotoDoSampNOI", "PhotoDoSampNOI", 4},           {"PhotoSumSampNOI", "PhotoSumSampNOI", 9},
        {"PhotoCalcSampNOI", "PhotoCalcSampNOI", 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failing);
        held_->clear();
        std::snprintf(held_->control().failing, sizeof held_->control().failing, "%s", row.failing);
        held_->control().failure = 7;
        ::testing::internal::CaptureStderr();
        {
            TwoPass t(1, 1, webSmoothing(), job_.get());
            // Holds even for the rows that already fail in the constructor: the scan pass still
            // runs, just without photo calls.
            EXPECT_EQ(t.getTwoPassProc(), kTwoPassScanPass);
            scan(t);
            const std::vector<Call> calls = held_->calls();
            ASSERT_EQ(calls.size(), row.calls);
            EXPECT_STREQ(calls.back().name, row.last);
            EXPECT_EQ(t.goPreQWDConvertImage(4, 2, nullptr), kPhotoUnavailable);
            EXPECT_EQ(held_->calls().size(), row.calls);
        }
        // Read after the pre-scan is destroyed, so the text must hold exactly one warning for
        // construction, scan, refused conversion and destruction together.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "WARNING: photo correction is not available; photos print uncorrected\n");
    }
}

// Here the pre-scan succeeds and one image fails. The photo is created and initialised in
// goPreQWDConvertImage() and used in goQWDConvertImage(); whichever step fails, a photo that was
// created has to be destroyed, and the images after it must still convert.
TEST_F(PhotoCalls, AFailingConversionLeavesTheBandAndDestroysThePhoto)
{
    struct Row {
        const char* failing;
        bool atSetUp;
        std::vector<std::string> calls;
    };
    // With PhotoCreate failing there is no photo to destroy. In the other rows PhotoDestroy
    // follows the failing call directly, with no PhotoSrcRelease in between.
    const Row rows[] = {
        {"PhotoCreate", true, {"PhotoCreate"}},
        {"PhotoInit", true, {"PhotoCreate", "PhotoInit", "PhotoDestroy"}},
        {"PhotoSetSampNOI", false, {"PhotoSetSampNOI", "PhotoDestroy"}},
        {"PhotoSrcAdd", false, {"PhotoSetSampNOI", "PhotoSrcAdd", "PhotoDestroy"}},
        {"PhotoDestGet", false, {"PhotoSetSampNOI", "PhotoSrcAdd", "PhotoDestGet", "PhotoDestroy"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failing);
        // Drops the name left by the row before, so that this row's pre-scan gets through; the
        // failure is armed once the scan is done.
        held_->control().failing[0] = '\0';
        TwoPass t(1, 1, webSmoothing(), job_.get());
        scan(t);
        held_->clear();
        std::snprintf(held_->control().failing, sizeof held_->control().failing, "%s", row.failing);
        held_->control().failure = 0x12345;
        const std::string pixels = strips::pixels();
        std::string src = pixels;
        std::string dst(src.size(), 'x');
        const int32_t setUp = t.goPreQWDConvertImage(4, 2, nullptr);
        const int32_t converted = t.goQWDConvertImage(0, 4, 2, 4, 2, src.data(), dst.data());
        // Codes come back as the library's 16 bits.
        EXPECT_EQ(setUp, row.atSetUp ? 0x2345 : 0);
        // When the set-up failed, the conversion does not reach the library, so it answers
        // kPhotoUnavailable and not the library's code. Otherwise 0x12345 is cut to its low 16
        // bits, 0x2345.
        EXPECT_EQ(converted, row.atSetUp ? kPhotoUnavailable : 0x2345);
        EXPECT_EQ(dst, std::string(src.size(), 'x'));
        std::vector<std::string> seen = names(held_->calls());
        if (!row.atSetUp) {
            // PhotoCreate and PhotoInit succeeded in these rows and are left out of the table.
            seen.erase(seen.begin(), seen.begin() + 2);  // the set-up's calls
        }
        EXPECT_EQ(seen, row.calls);
        // The next image goes on with a photo object of its own.
        held_->control().failing[0] = '\0';
        ASSERT_EQ(t.goPreQWDConvertImage(4, 2, nullptr), 0);
        EXPECT_EQ(t.goQWDConvertImage(0, 4, 2, 4, 2, src.data(), dst.data()), 0);
        EXPECT_EQ(dst, inverse(pixels));
    }
}

// Two ways to be refused: a settings version other than 1 with a 2.0 library, and version 1 with a
// library that reports 1.99. In both the library gets no photo call.
TEST_F(PhotoCalls, OtherLibraryVersionsTurnThePrescanOff)
{
    struct Row {
        const char* what;
        int32_t version;
        const char* bundleVersion;
    };
    for (const Row& row : {Row{"type 2", 2, "2.0"}, Row{"type 3", 3, "2.0"}, Row{"library 1.99", 1, "1.99"}}) {
        SCOPED_TRACE(row.what);
        qwd_standin::stageStandin(root_, "qwd_standin", row.bundleVersion);
        held_->clear();
        TwoPassSettings s = textures();
        s.qwdVersion = row.version;
        s.autoDiscrim = 1;
        {
            TwoPass t(1, 1, s, job_.get());
            // Tested as a bit, since the mode can carry other duties beside photo correction.
            EXPECT_EQ(t.getTwoPassMode() & kTwoPassPhotoCorrection, 0);
            EXPECT_EQ(t.getTwoPassProc(), kTwoPassNoScan);
            EXPECT_EQ(t.goPreQWDConvertImage(4, 2, nullptr), kPhotoUnavailable);
        }
        EXPECT_TRUE(held_->calls().empty());
    }
    // The access object is gone with the pre-scan: only the test holds the
    // library.
    held_.reset();
    // Holds only if the pre-scans above closed their own access when they were destroyed; one left
    // open would keep the library loaded after the test let go of it.
    EXPECT_FALSE(qwd_standin::isLoaded(root_));
}

// A pre-scan of a library version other than 1 whose library opens.
class LaterVersionTwoPass : public TwoPass {
public:
    // The duty is chosen again here because a virtual call made in the base constructor does not
    // reach an override of the derived class. From this body on, openPhotoLibrary() is the one
    // below.
    LaterVersionTwoPass(const TwoPassSettings& s, GlobalVPParams* job) : TwoPass(1, 1, s, job) { choosePhotoDuty(); }

protected:
    int32_t openPhotoLibrary(int32_t) override
    {
        return QWDAccess(1, qwd_standin::kLibraryPath, nullptr) == 0 ? 0 : kPhotoUnavailable;
    }
};

// Version 1 makes its set-up calls at construction and samples while scanning; here
// goQWDSamplingAllImages() does all of it in one go, from the support query to the statistics.
TEST_F(PhotoCalls, LaterVersionsSampleEveryUnitAtTheEnd)
{
    TwoPassSettings s = textures();
    s.qwdVersion = 2;
    LaterVersionTwoPass t(s, job_.get());
    ASSERT_EQ(t.getTwoPassMode(), kTwoPassPhotoCorrection);
    EXPECT_TRUE(held_->calls().empty());  // no sampling set-up at construction
    held_->clear();
    // Two units in one group, one in the next.
    for (int group = 0; group < 2; ++group) {
        ASSERT_EQ(t.addQwdParameter(), 0);
        // Gives 2 units for group 0 and 1 for group 1, the same shape as the strip document. Units
        // join the group opened by the addQwdParameter() call before them.
        for (int unit = 0; unit < 2 - group; ++unit) {
            auto info = std::make_unique<ImageInformation03>();
            ASSERT_EQ(info->setImageInformation(nullptr, 0, unit * 2, 4, 2, 40, 20,
                                                platform::gfx::Rect::make(0, unit * 20, 40, 20), nullptr),
                      0);
            // Ownership of the unit moves to the pre-scan; the pointer returned is null if it was
            // not taken.
            ASSERT_NE(t.addImgInfoSUnit(std::move(info)), nullptr);
        }
    }
    ASSERT_EQ(t.goQWDSamplingAllImages(), 0);
    const std::vector<Call> calls = held_->calls();
    EXPECT_EQ(names(calls), (std::vector<std::string>{
                                "PhotoGetSupportInfo", "PhotoCreateJob", "PhotoInitSampNOI", "PhotoDoSampNOI",
                                "PhotoInitSampNOI", "PhotoDoSampNOI", "PhotoInitSampNOI", "PhotoDoSampNOI",
                                "PhotoSumSampNOI", "PhotoFreeSampNOI", "PhotoSumSampNOI", "PhotoFreeSampNOI",
                                "PhotoSumSampNOI", "PhotoFreeSampNOI", "PhotoCalcSampNOI", "PhotoCalcSampNOI"}));
    // Other versions get no settings and neither flag.
    EXPECT_EQ(words(calls[0]), Words(15, 0));
    EXPECT_EQ(arguments(calls[0])[6], 0);
    EXPECT_EQ(arguments(calls[0])[7], 0);
    // The handle comes from the PhotoCreateJob call made during sampling, since construction made
    // no library calls.
    EXPECT_EQ(t.getHJob(), qwd_standin::kJob);
}

}  // namespace
}  // namespace filter::prescan
