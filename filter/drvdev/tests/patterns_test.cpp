// The rendering-library device's pattern cells over a facade that records each screen it is handed: the record form,
// depth and row bytes by page colour and model, the mask rows of whole bytes, the gray of colour cells, the size
// bounds, and the facts that size a cell.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "filter/drvdev/driver_patterns.h"
#include "filter/interp/drv_info.h"
#include "filter/job/global_vp_params.h"
#include "filter/renderdev/vora.h"
#include "model_job.h"
#include "no_page_libraries.h"

namespace drvdev_test {
namespace {

using filter::drvdev::registerPatternScreen;
using renderdev_test::ModelEdit;

// The job handle passed to each registration here; add() checks that every recorded screen arrives
// with the same one.
constexpr uint64_t kJob = 0x7171;

// One screen as the facade saw it; the bytes are copied while the call lasts.
struct Screen {
    std::string form;  // "VORA" or "DSM"
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int depth = 0;
    int kind = 0;
    // The address handed over, kept to tell whether the cell went through uncopied. It may dangle
    // once the call returns, so only compare it and read the pixels from bytes.
    const uint8_t* data = nullptr;
    std::vector<uint8_t> bytes;
};

// Stands in for the library facade by overriding both VORA_SetScreen overloads: each names its
// record form and passes the image's fields to add(), which stores them in screens and answers 0.
// The constructor is private, so make() is the way to get one.
class ScreenRecordingVora : public filter::renderdev::VORA {
public:
    // No library is loaded: the binding's error lines are swallowed.
    static std::unique_ptr<ScreenRecordingVora> make(bool unified)
    {
        // Must exist before the facade is constructed and outlive that construction, as the
        // binding happens there.
        const NoPageLibraries unbound;
        testing::internal::CaptureStderr();
        filter::renderdev::VoraInfoParam info;
        auto facade = std::unique_ptr<ScreenRecordingVora>(new ScreenRecordingVora(&info));
        testing::internal::GetCapturedStderr();
        // Set after construction, with no library to report it. It decides between the two forms
        // for host-based mono cells: 0 gives DSM, 1 gives VORA.
        facade->unified_ = unified ? 1 : 0;
        return facade;
    }

    uint16_t VORA_SetScreen(vora::VORAImage* image, uint8_t kind, uint64_t job) override
    {
        return add("VORA", image->baseAddr, image->width, image->height, image->rowBytes, image->depth, kind, job);
    }
    uint16_t VORA_SetScreen(vora::DSMImage* image, uint8_t kind, uint64_t job) override
    {
        return add("DSM", image->baseAddr, image->width, image->height, image->rowBytes, image->depth, kind, job);
    }

    std::vector<Screen> screens;

private:
    explicit ScreenRecordingVora(const filter::renderdev::VoraInfoParam* info) : VORA(0, 0, 0, info, {}) {}
    uint16_t add(const char* form, const uint8_t* data, int32_t w, int32_t h, int32_t rowBytes, int depth, int kind,
                 uint64_t job)
    {
        EXPECT_EQ(job, kJob);
        Screen s{form, w, h, rowBytes, depth, kind, data, {}};
        // Copies rowBytes x height bytes, so the sender's buffer must hold that many: a 12 x 3
        // mask at 2 bytes a row gives 6. Both factors are widened first so that the product is not
        // computed in 32 bits.
        s.bytes.assign(data, data + static_cast<size_t>(rowBytes) * static_cast<size_t>(h));
        screens.push_back(std::move(s));
        return 0;
    }
};

// No edit: the job keeps the model settings makeModelJob starts from.
const ModelEdit kPcodeMono = nullptr;
const ModelEdit kPcodeColour = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mColorPrinter = 1; };
const ModelEdit kHostBasedMono = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; };
const ModelEdit kHostBasedColour = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
};
const ModelEdit kHostBasedS04Mono = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
    env.mHostbasedPrinter = 1;
    next.mS04Printer = 1;
};

class Patterns : public testing::Test {
protected:
    // The fake models are kept outside the fixture, so they are emptied here to keep one test's
    // model out of the next.
    void TearDown() override { filter::job::test::setFakeModels({}); }

    // The screens one registration hands over.
    std::vector<Screen> registration(const ModelEdit& model, bool unified, bool colourPage, int32_t grayConversion,
                                     const std::vector<uint8_t>& cell, unsigned long w, unsigned long h, short mask)
    {
        // The job must carry the page colour before the registration, which reads it from there;
        // the screens are returned by value since the facade ends with this call.
        auto job = renderdev_test::makeModelJob(model);
        job->setcurPageColor(colourPage ? 1 : 0);
        auto facade = ScreenRecordingVora::make(unified);
        registerPatternScreen(*facade, *job, kJob, grayConversion, reinterpret_cast<const char*>(cell.data()), w, h,
                              mask);
        return facade->screens;
    }
};

// A 12 x 2 colour cell: red, white, black, then mid gray.
std::vector<uint8_t> colourCell()
{
    std::vector<uint8_t> cell;
    // Gives 24 pixels of 4 bytes, 96 in all. As 12 is a multiple of 4, pixel 12 is red again and
    // both rows are the same. The fourth bytes differ (7, 255, 0, 9) so that a test can see
    // whether they are kept or replaced.
    for (int i = 0; i < 24; ++i) {
        switch (i % 4) {
        case 0:
            cell.insert(cell.end(), {255, 0, 0, 7});
            break;
        case 1:
            cell.insert(cell.end(), {255, 255, 255, 255});
            break;
        case 2:
            cell.insert(cell.end(), {0, 0, 0, 0});
            break;
        default:
            cell.insert(cell.end(), {128, 128, 128, 9});
            break;
        }
    }
    return cell;
}

TEST_F(Patterns, TheRecordFormDepthAndRowBytesFollowThePageColourAndTheModel)
{
    struct Case {
        const char* name;
        ModelEdit model;
        bool unified;
        bool colourPage;
        int32_t grayConversion;
        short mask;
        const char* form;
        int depth;
        int rowBytes;
        int kind;
        bool cellItself;
    };
    // Row bytes follow from the 12 pixel width: a mask rounds 12 bits up to 2 bytes, depth 8 takes
    // 12, and depth 24 uses four bytes a pixel, hence 48. DSM appears only for host-based mono
    // without the S04 flag on the older library.
    const Case cases[] = {
        {"mask, p-code mono", kPcodeMono, true, false, 0, 1, "VORA", 1, 2, 1, false},
        {"mask, host-based mono, older library", kHostBasedMono, false, false, 0, 1, "DSM", 1, 2, 1, false},
        {"mask, host-based mono, unified library", kHostBasedMono, true, false, 0, 1, "VORA", 1, 2, 1, false},
        {"mask, host-based S04, older library", kHostBasedS04Mono, false, false, 0, 1, "VORA", 1, 2, 1, false},
        {"colour page", kPcodeColour, true, true, 0, 0, "VORA", 24, 48, 0, true},
        {"colour page, gray conversion", kPcodeColour, true, true, 1, 0, "VORA", 24, 48, 0, false},
        {"mono page, host-based colour", kHostBasedColour, false, false, 0, 0, "VORA", 24, 48, 0, false},
        {"mono page, host-based S04", kHostBasedS04Mono, false, false, 0, 0, "VORA", 24, 48, 0, false},
        {"mono page, p-code colour", kPcodeColour, true, false, 0, 0, "VORA", 8, 12, 0, false},
        {"mono page, host-based mono, older library", kHostBasedMono, false, false, 0, 0, "DSM", 8, 12, 0, false},
        {"mono page, host-based mono, unified library", kHostBasedMono, true, false, 0, 0, "VORA", 8, 12, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> cell = c.mask != 0 ? std::vector<uint8_t>(12 * 2, 1) : colourCell();
        auto job = renderdev_test::makeModelJob(c.model);
        job->setcurPageColor(c.colourPage ? 1 : 0);
        auto facade = ScreenRecordingVora::make(c.unified);
        registerPatternScreen(*facade, *job, kJob, c.grayConversion, reinterpret_cast<const char*>(cell.data()), 12, 2,
                              c.mask);
        ASSERT_EQ(facade->screens.size(), 1u);
        const Screen& s = facade->screens[0];
        EXPECT_EQ(s.form, c.form);
        EXPECT_EQ(s.width, 12);
        EXPECT_EQ(s.height, 2);
        EXPECT_EQ(s.depth, c.depth);
        EXPECT_EQ(s.rowBytes, c.rowBytes);
        EXPECT_EQ(s.kind, c.kind);
        // Only a colour cell on a colour page without gray conversion goes over without a copy.
        EXPECT_EQ(s.data == cell.data(), c.cellItself);
    }
}

TEST_F(Patterns, ATwelvePixelMaskCellSendsTwoBytesARowKeepingItsLastPixels)
{
    std::vector<uint8_t> cell(12 * 3, 0);
    for (size_t y = 0; y < 3; ++y) {
        cell[y * 12 + 0] = 1;   // bit 7 of byte 0
        // A 9 must set the bit just as a 1 does.
        cell[y * 12 + 7] = 9;   // bit 0 of byte 0
        cell[y * 12 + 10] = 1;  // bit 5 of byte 1, past the last whole byte
        cell[y * 12 + 11] = 1;  // bit 4 of byte 1
    }
    const auto screens = registration(kPcodeMono, true, false, 0, cell, 12, 3, 1);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].rowBytes, 2);
    // Pixels 0 and 7 give 0x80 + 0x01 = 0x81; pixels 10 and 11 give 0x20 + 0x10 = 0x30. Dividing
    // 12 by 8 without rounding up would send one byte and lose the second pair.
    EXPECT_EQ(screens[0].bytes, (std::vector<uint8_t>{0x81, 0x30, 0x81, 0x30, 0x81, 0x30}));
}

TEST_F(Patterns, ColourCellsTurnGrayAsThePageLanguageDeviceComputesIt)
{
    const std::vector<uint8_t> cell = colourCell();
    // 0.299 x 255 = 76.2 for red; 128 stays 128.
    const std::vector<uint8_t> row = {76, 255, 0, 128, 76, 255, 0, 128, 76, 255, 0, 128};
    const auto gray = registration(kPcodeColour, true, false, 0, cell, 12, 2, 0);
    ASSERT_EQ(gray.size(), 1u);
    std::vector<uint8_t> both = row;
    both.insert(both.end(), row.begin(), row.end());
    EXPECT_EQ(gray[0].bytes, both);

    // The same mono page on a host-based colour model keeps four bytes a pixel: gray in the first
    // three and 0 in the fourth, so red (255, 0, 0, 7) becomes (76, 76, 76, 0).
    const auto rgbx = registration(kHostBasedColour, true, false, 0, cell, 12, 2, 0);
    ASSERT_EQ(rgbx.size(), 1u);
    ASSERT_EQ(rgbx[0].bytes.size(), 12u * 2 * 4);
    for (size_t i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const uint8_t g = row[i % 12];
        EXPECT_EQ(std::vector<uint8_t>(rgbx[0].bytes.begin() + static_cast<long>(i * 4),
                                       rgbx[0].bytes.begin() + static_cast<long>(i * 4 + 4)),
                  (std::vector<uint8_t>{g, g, g, 0}));
    }

    // Without gray conversion a colour page gets the cell's own bytes, fourth byte and all.
    const auto colour = registration(kPcodeColour, true, true, 0, cell, 12, 2, 0);
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].bytes, cell);
}

TEST_F(Patterns, EmptyMissingOrOversizedCellsAreNotHandedOver)
{
    const std::vector<uint8_t> cell(64, 1);
    // The top bit alone: with 64-bit longs this is 2^63, and times 2 it wraps to 0. A limit tested
    // on the product alone would see 0 and not an oversized cell, so the sides have to be bounded
    // themselves.
    const unsigned long huge = std::numeric_limits<unsigned long>::max() / 2 + 1;
    struct Case {
        const char* name;
        const uint8_t* data;
        unsigned long width;
        unsigned long height;
    };
    const Case cases[] = {
        {"no cell", nullptr, 4, 4},
        {"no width", cell.data(), 0, 4},
        {"no height", cell.data(), 4, 0},
        {"wider than the library takes", cell.data(), filter::drvdev::kScreenSideLimit + 1, 1},
        {"taller than the library takes", cell.data(), 1, filter::drvdev::kScreenSideLimit + 1},
        {"a pixel count that wraps", cell.data(), huge, 2},
    };
    // Masks and colour cells are both tried, so neither path may skip the checks.
    for (const short mask : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mask != 0 ? ", mask" : ""));
            auto job = renderdev_test::makeModelJob(kHostBasedMono);
            auto facade = ScreenRecordingVora::make(false);
            registerPatternScreen(*facade, *job, kJob, 0, reinterpret_cast<const char*>(c.data), c.width, c.height,
                                  mask);
            EXPECT_TRUE(facade->screens.empty());
        }
    }
}

TEST_F(Patterns, TheWidestCellKeepsItsRowBytesExactInTheOlderRecord)
{
    // At the limit the row bytes must survive the older record's field: w for gray at one byte a
    // pixel, w / 8 for the mask. The input sizes differ, four bytes a pixel for colour and one for
    // a mask.
    const uint64_t w = filter::drvdev::kScreenSideLimit;
    const auto gray = registration(kHostBasedMono, false, false, 0, std::vector<uint8_t>(w * 4, 255), w, 1, 0);
    ASSERT_EQ(gray.size(), 1u);
    EXPECT_EQ(gray[0].form, "DSM");
    EXPECT_EQ(gray[0].rowBytes, static_cast<int32_t>(w));
    const auto bits = registration(kHostBasedMono, false, false, 0, std::vector<uint8_t>(w, 1), w, 1, 1);
    ASSERT_EQ(bits.size(), 1u);
    // Plain division is exact only if the limit is a multiple of 8; otherwise the mask row is
    // rounded up, as with 12 pixels giving 2 bytes.
    EXPECT_EQ(bits[0].rowBytes, static_cast<int32_t>(w / 8));
}

TEST_F(Patterns, TheCellIsSizedByTheCurrentPagesColourAndTheModelsHostBasedFlag)
{
    // A colour job whose current page is mono, on a host-based S04 model in print mode 3: the page-language device
    // would say colour and not host-based.
    auto job = renderdev_test::makeModelJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        env.mHostbasedPrinter = 1;
        env.mColorPrinter = 1;
        env.mEnlargeColorPattern = 1;
        env.mROPMode = 2;
        next.mS04Printer = 1;
    });
    // The job asks for colour while the loop below sets the page's own colour, so colorPage 0 in
    // the first pass shows that the page decides, not the job.
    job->userParams().record().printCommon.colorMode = 1;
    job->printParams().setCurrentPrintMode(3);
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        job->setcurPageColor(page);
        _DrvInfo info;
        filter::drvdev::describePatternScreen(*job, 600, &info);
        EXPECT_EQ(info.printMode, 3);
        EXPECT_EQ(info.resolution, 600);
        EXPECT_EQ(info.colorPage, page);
        EXPECT_EQ(info.extColorPattern, 1);
        EXPECT_EQ(info.hostBased, 1);
        EXPECT_EQ(info.colorModel, 1);
        // The 2 is the value given to mROPMode above, as extColorPattern 1 matches
        // mEnlargeColorPattern.
        EXPECT_EQ(info.extCommandLevel, 2);
    }
    // A null record must be accepted; there is nothing to compare, and the test passes if the call
    // returns.
    filter::drvdev::describePatternScreen(*job, 600, nullptr);
}

}  // namespace
}  // namespace drvdev_test
