// The staged library through the access layer: it binds every entry point,
// and a photo corrected through it comes out as the functions themselves
// correct it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "photo/qwd/interface_checks.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/preview.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/statistics.h"
#include "qwd_test_units.h"
#include "qwdaccess/qwd_access.h"
#include "test_support/temp_root.h"

namespace {

using namespace photo::qwd;

constexpr const char* kLibrary = "/Library/Printers/VORNA/QWD/QWD2003.framework";

// An under-exposed, slightly noisy picture with a warm cast.
struct Picture {
    static constexpr int32_t kWidth = 96;
    static constexpr int32_t kHeight = 64;
    // Rows are packed: 3 * 96 = 288 bytes with no padding, so the 64 rows take 18432 bytes and
    // pixels.size() can size the output buffers.
    _StrBitmapInfo info{kWidth, kHeight, 24, QWD_FORMAT_RGB, 3 * kWidth, {0, 0, 0}};
    std::vector<uint8_t> pixels;

    Picture()
    {
        // The fixed seed makes each Picture hold the same pixels. The comparisons depend on it,
        // since corrected() builds its own Picture for each road and the result is then compared
        // with yet another one.
        std::mt19937 random(7);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                // base runs from 20 to 116 (20 + 59 + 29 + 8), so adding 12 and taking 8 away
                // stays within 12 to 128 and the casts to uint8_t cannot wrap.
                const int32_t base = 20 + x * 60 / kWidth + y * 30 / kHeight + static_cast<int32_t>(random() % 9);
                pixels.insert(pixels.end(), {uint8_t(base + 12), uint8_t(base), uint8_t(base - 8)});
            }
        }
    }
};

// One road to the library: the access layer or the functions linked in.
class Road {
public:
    virtual ~Road() = default;
    // Both roads report results as uint32_t, so that codes such as 0x10000 compare the same way.
    // The calls build on each other: job, sampling, manager, bands, and then the release of the
    // manager and the job.
    virtual uint32_t createJob(_QwdInfo* q, tagCPhotoJob** job) = 0;
    virtual uint32_t initSamp(tagCPhotoJob* job, H_PARAM* h) = 0;
    virtual uint32_t doSamp(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* h) = 0;
    virtual uint32_t calcSamp(tagCPhotoJob* job, H_PARAM* h, S_PARAM* s) = 0;
    virtual uint32_t freeSamp(tagCPhotoJob* job, H_PARAM* h) = 0;
    virtual uint32_t create(tagCPhotoJob* job, _QwdInfo* q, tagCPhotoMan** manager) = 0;
    virtual uint32_t setSamp(tagCPhotoMan* manager, S_PARAM* s) = 0;
    virtual uint32_t init(tagCPhotoMan* manager, _StrBitmapInfo* source, _StrBitmapInfo* destination) = 0;
    virtual uint32_t srcAdd(tagCPhotoMan* manager, _StrBitmapInfo* band, uint8_t* data) = 0;
    virtual uint32_t destGet(tagCPhotoMan* manager, _StrBitmapInfo* band, uint8_t* data) = 0;
    virtual uint32_t srcRelease(tagCPhotoMan* manager, int32_t width, int32_t height) = 0;
    virtual uint32_t destroy(tagCPhotoMan* manager) = 0;
    virtual uint32_t destroyJob(tagCPhotoJob* job) = 0;
    virtual uint32_t preview(_StrBitmapInfo* info, uint8_t* data, _QwdInfo* q, uint8_t* out) = 0;
};

// The resolution carries 16 fraction bits, so 300 dpi is 19660800.
constexpr uint32_t kResolution = 300u << 16;

class AccessRoad : public Road {
public:
    uint32_t createJob(_QwdInfo* q, tagCPhotoJob** job) override
    {
        // The 1 and 0 ask for enhancement without magnification, as in DirectRoad. No texture
        // folder is passed on this road; finding it is left to the access layer.
        return uint32_t(qwdGetJobHandleAccess(1, 0, q, nullptr, job));
    }
    uint32_t initSamp(tagCPhotoJob* job, H_PARAM* h) override { return uint32_t(qwdPhotoInitSampNOIAccess(job, h)); }
    uint32_t doSamp(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* h) override
    {
        return uint32_t(qwdPhotoDoSampNOIAccess(job, image, data, h));
    }
    uint32_t calcSamp(tagCPhotoJob* job, H_PARAM* h, S_PARAM* s) override
    {
        return uint32_t(qwdPhotoCalcSampNOIAccess(job, h, s));
    }
    uint32_t freeSamp(tagCPhotoJob* job, H_PARAM* h) override { return uint32_t(qwdPhotoFreeSampNOIAccess(job, h)); }
    uint32_t create(tagCPhotoJob* job, _QwdInfo* q, tagCPhotoMan** manager) override
    {
        return uint32_t(qwdPhotoCreateAccess(job, q, manager));
    }
    uint32_t setSamp(tagCPhotoMan* manager, S_PARAM* s) override
    {
        return uint32_t(qwdPhotoSetSampNOIAccess(manager, s));
    }
    uint32_t init(tagCPhotoMan* manager, _StrBitmapInfo* source, _StrBitmapInfo* destination) override
    {
        int32_t margins[4] = {};
        uint32_t factor = 0;
        return uint32_t(qwdPhotoInitAccess(manager, 0, source, destination, kResolution, &margins[0], &margins[1],
                                           &margins[2], &margins[3], &factor));
    }
    uint32_t srcAdd(tagCPhotoMan* manager, _StrBitmapInfo* band, uint8_t* data) override
    {
        return uint32_t(qwdPhotoSrcAddAccess(manager, 0, 0, band, data));
    }
    uint32_t destGet(tagCPhotoMan* manager, _StrBitmapInfo* band, uint8_t* data) override
    {
        return uint32_t(qwdPhotoDestGetAccess(manager, 0, 0, band->width, band->height, band, data, 0, 0));
    }
    uint32_t srcRelease(tagCPhotoMan* manager, int32_t width, int32_t height) override
    {
        // The last column and row are inclusive, so a picture of 96 by 64 is released as 0, 0 to
        // 95, 63.
        return uint32_t(qwdPhotoSrcReleaseAccess(manager, 0, 0, width - 1, height - 1));
    }
    uint32_t destroy(tagCPhotoMan* manager) override { return uint32_t(qwdPhotoDestroyAccess(manager)); }
    uint32_t destroyJob(tagCPhotoJob* job) override { return uint32_t(qwdPhotoDestroyJobAccess(job)); }
    uint32_t preview(_StrBitmapInfo* info, uint8_t* data, _QwdInfo* q, uint8_t* out) override
    {
        tagCUIQwd* ui = nullptr;
        // A failed create returns its code at once, without a delete. The same info describes both
        // the source and the output, so out has to offer rows of the same number and length as
        // data.
        if (const int32_t r = qwdUICreateAccess(info, data, &ui); r != 0) {
            return uint32_t(r);
        }
        const uint32_t r = uint32_t(qwdUIProcQwdAccess(ui, q, info, out, nullptr));
        // The result is held back until the handle is deleted, so the handle is given up also when
        // the correction failed.
        qwdUIDeleteAccess(ui);
        return r;
    }
};

class DirectRoad : public Road {
public:
    explicit DirectRoad(std::string textures) : textures_(std::move(textures)) {}
    uint32_t createJob(_QwdInfo* q, tagCPhotoJob** job) override
    {
        return PhotoCreateJob(1, 0, q, nullptr, job, textures_.c_str());
    }
    uint32_t initSamp(tagCPhotoJob* job, H_PARAM* h) override { return PhotoInitSampNOI(job, h); }
    uint32_t doSamp(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* h) override
    {
        return PhotoDoSampNOI(job, image, data, h);
    }
    uint32_t calcSamp(tagCPhotoJob* job, H_PARAM* h, S_PARAM* s) override { return PhotoCalcSampNOI(job, h, s); }
    uint32_t freeSamp(tagCPhotoJob* job, H_PARAM* h) override { return PhotoFreeSampNOI(job, h); }
    uint32_t create(tagCPhotoJob* job, _QwdInfo* q, tagCPhotoMan** manager) override
    {
        return PhotoCreate(job, q, manager);
    }
    uint32_t setSamp(tagCPhotoMan* manager, S_PARAM* s) override { return PhotoSetSampNOI(manager, s); }
    uint32_t init(tagCPhotoMan* manager, _StrBitmapInfo* source, _StrBitmapInfo* destination) override
    {
        int32_t margins[4] = {};
        uint32_t factor = 0;
        // PhotoInit takes the resolution by pointer and can change it, as the manager's
        // magnification test shows, so each call gets a fresh copy of the constant.
        uint32_t resolution = kResolution;
        return PhotoInit(manager, 0, source, destination, &resolution, 1, &margins[0], &margins[1], &margins[2],
                         &margins[3], &factor, 0, 0);
    }
    uint32_t srcAdd(tagCPhotoMan* manager, _StrBitmapInfo* band, uint8_t* data) override
    {
        return PhotoSrcAdd(manager, 0, 0, band, data);
    }
    uint32_t destGet(tagCPhotoMan* manager, _StrBitmapInfo* band, uint8_t* data) override
    {
        return PhotoDestGet(manager, 0, 0, band->width, band->height, band, data, 0, 0);
    }
    uint32_t srcRelease(tagCPhotoMan* manager, int32_t width, int32_t height) override
    {
        return PhotoSrcRelease(manager, 0, 0, width - 1, height - 1);
    }
    uint32_t destroy(tagCPhotoMan* manager) override { return PhotoDestroy(manager); }
    uint32_t destroyJob(tagCPhotoJob* job) override { return PhotoDestroyJob(job); }
    uint32_t preview(_StrBitmapInfo* info, uint8_t* data, _QwdInfo* q, uint8_t* out) override
    {
        tagCUIQwd* ui = nullptr;
        if (const uint32_t r = UICreate(info, data, &ui, textures_.c_str()); r != 0) {
            return r;
        }
        const uint32_t r = UIProcQwd(ui, q, info, out, nullptr);
        UIDelete(ui);
        return r;
    }

private:
    std::string textures_;
};

// The picture corrected in the printing order: sample the page, compute the
// statistics, then pull the corrected picture through the manager.
std::vector<uint8_t> corrected(Road& road, _QwdInfo q)
{
    // The checks are EXPECT throughout, because a failing ASSERT returns without a value and does
    // not compile in a function that returns a vector. A failed step is reported and the next ones
    // still run.
    Picture picture;
    tagCPhotoJob* job = nullptr;
    EXPECT_EQ(road.createJob(&q, &job), 0u);
    auto h = std::make_unique<H_PARAM>();
    S_PARAM s{};
    EXPECT_EQ(road.initSamp(job, h.get()), 0u);
    EXPECT_EQ(road.doSamp(job, &picture.info, picture.pixels.data(), h.get()), 0u);
    EXPECT_EQ(road.calcSamp(job, h.get(), &s), 0u);
    EXPECT_EQ(road.freeSamp(job, h.get()), 0u);
    EXPECT_EQ(s.valid, 1);

    tagCPhotoMan* manager = nullptr;
    EXPECT_EQ(road.create(job, &q, &manager), 0u);
    // Starts as a copy of the source description, because init writes the size it will deliver
    // into it.
    _StrBitmapInfo destination = picture.info;
    const uint32_t init = road.init(manager, &picture.info, &destination);
    // 0x10000 is not an error: a manager with tone correction alone returns it to say that it
    // still waits for statistics. With soft focus or noise reduction the answer is 0.
    EXPECT_TRUE(init == 0 || init == 0x10000u) << init;
    // The statistics have to be in place before the first band: a tone-only manager without them
    // answers PhotoSrcAdd with 19.
    EXPECT_EQ(road.setSamp(manager, &s), 0u);
    EXPECT_EQ(destination.width, picture.info.width);
    EXPECT_EQ(destination.height, picture.info.height);
    // Init can leave rowBytes at 0, as the manager's magnification test shows. The rows of out are
    // as long as the picture's, so that length is put back before destGet writes into it.
    destination.rowBytes = picture.info.rowBytes;
    std::vector<uint8_t> out(picture.pixels.size(), 0);
    EXPECT_EQ(road.srcAdd(manager, &picture.info, picture.pixels.data()), 0u);
    EXPECT_EQ(road.destGet(manager, &destination, out.data()), 0u);
    EXPECT_EQ(road.srcRelease(manager, picture.info.width, picture.info.height), 0u);
    // The manager was made from the job, so it goes first.
    EXPECT_EQ(road.destroy(manager), 0u);
    EXPECT_EQ(road.destroyJob(job), 0u);
    return out;
}

class QwdLibrary : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls through a
    // library that did not load; TearDown still runs.
    void SetUp() override { ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0) << "the staged library loads and is usable"; }
    void TearDown() override { QWDAccessDelete(nullptr); }

    std::string textures() const
    {
        // The path keeps its closing slash because texture names are appended to it directly.
        return root.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/QWDAccess.framework/Resources/")
            .string();
    }

    // As a member of the fixture, the root exists before SetUp loads the library and is destroyed
    // after TearDown has run.
    test_support::TempRoot root;
};

TEST_F(QwdLibrary, ExportsEveryEntryPoint)
{
    const std::string executable = root.path(kLibrary).string() + "/QWD2003";
    // RTLD_NOLOAD gives a handle just when the library is already in the process, so a non-null
    // handle proves that SetUp loaded it. It also adds a reference, which the dlclose below gives
    // back.
    void* handle = dlopen(executable.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "loaded by the access layer";
    // The names are looked up unmangled, so an entry point without C linkage fails here just like
    // one that is not exported.
    for (const char* name : {"PhotoGetSupportInfo", "PhotoCreateJob",   "PhotoDestroyJob",
                             "PhotoCreate",         "PhotoInit",        "PhotoDestroy",
                             "PhotoDoSamp",         "PhotoGetSizeInfo", "PhotoDoEnhance",
                             "PhotoSrcAdd",         "PhotoDestGet",     "PhotoSrcRelease",
                             "PhotoInitSampNOI",    "PhotoDoSampNOI",   "PhotoSumSampNOI",
                             "PhotoFreeSampNOI",    "PhotoCalcSampNOI", "PhotoSetSampNOI",
                             "PhotoGetSampNOI",     "UICreate",         "UIDelete",
                             "UIJudgeQwd",          "UIProcQwd"}) {
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    }
    // dlsym sees exported symbols, so null means that this name is not offered to users of the
    // library.
    EXPECT_EQ(dlsym(handle, "photo_create_getMpara"), nullptr) << "internals stay hidden";
    dlclose(handle);
}

TEST_F(QwdLibrary, CorrectsAsTheFunctionsDo)
{
    AccessRoad access;
    DirectRoad direct(textures());
    const Picture original;
    struct Case {
        const char* name;
        _QwdInfo q;
    };
    // The rows go through tones 0 to 4 and effects 1 to 3. Effects 2 and 3 work with textures, so
    // their rows also check that both roads find matching files.
    const Case cases[] = {
        {"tone 0", qwd_test::settings(0, -1)},
        {"tone 1, camera noise, memory colours", qwd_test::settings(1, -1, 5, 1, 1)},
        {"tone 2, effect 1", qwd_test::settings(2, 1, 5)},
        {"tone 3, effect 2", qwd_test::settings(3, 2, 10)},
        {"tone 4, effect 3", qwd_test::settings(4, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> throughAccess = corrected(access, c.q);
        EXPECT_EQ(throughAccess, corrected(direct, c.q));
        // Equality alone would also hold if both roads handed the picture back unchanged.
        EXPECT_NE(throughAccess, original.pixels) << "the correction did something";
    }
}

TEST_F(QwdLibrary, PreviewsAsTheFunctionsDo)
{
    AccessRoad access;
    DirectRoad direct(textures());
    Picture picture;
    _QwdInfo q = qwd_test::settings(2, 1, 4);
    std::vector<uint8_t> viaAccess(picture.pixels.size()), viaFunctions(picture.pixels.size());
    ASSERT_EQ(access.preview(&picture.info, picture.pixels.data(), &q, viaAccess.data()), 0u);
    ASSERT_EQ(direct.preview(&picture.info, picture.pixels.data(), &q, viaFunctions.data()), 0u);
    EXPECT_EQ(viaAccess, viaFunctions);
    EXPECT_NE(viaAccess, picture.pixels);
}

}  // namespace
