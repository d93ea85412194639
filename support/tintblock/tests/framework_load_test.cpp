// The Tindrel framework loads by path and generates through its bound functions.

#include <gtest/gtest.h>

#include <string>

#include "platform/bundle/bundle.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"
#include "test_support/pattern_harness.h"
#include "test_support/temp_root.h"
#include "tintblock/tint_block_api.h"

namespace {

// Binds one of the entry points by name, as the job filter does.
template <class Fn>
int32_t bind(const platform::bundle::Bundle& bundle, const char* name, Fn* out)
{
    // Starts as null, so *out is null too when the lookup fails without setting it.
    void* symbol = nullptr;
    const int32_t rc = bundle.function(name, &symbol);
    *out = reinterpret_cast<Fn>(symbol);
    return rc;
}

TEST(TindrelFramework, LoadsByPathAndGenerates)
{
    const test_support::TempRoot root;
    auto bundle = platform::bundle::Bundle::open(
        platform::core::path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Tindrel.framework"));
    ASSERT_TRUE(bundle.has_value());
    ASSERT_EQ(bundle->load(), 0);

    alloc_TintBlockProc alloc = nullptr;
    run_TintBlockProc run = nullptr;
    release_TintBlockProc release = nullptr;
    init_TintBlockProc init = nullptr;
    start_TintBlockProc start = nullptr;
    free_TintBlockProc freeBlock = nullptr;
    getMemorySize_TintBlockProc memorySize = nullptr;
    getImageInfo_TintBlockProc imageInfo = nullptr;
    getImageSize_TintBlockProc imageSize = nullptr;
    ASSERT_EQ(bind(*bundle, "alloc_TintBlock", &alloc), 0);
    ASSERT_EQ(bind(*bundle, "run_TintBlock", &run), 0);
    ASSERT_EQ(bind(*bundle, "release_TintBlock", &release), 0);
    ASSERT_EQ(bind(*bundle, "init_TintBlock", &init), 0);
    ASSERT_EQ(bind(*bundle, "start_TintBlock", &start), 0);
    ASSERT_EQ(bind(*bundle, "free_TintBlock", &freeBlock), 0);
    ASSERT_EQ(bind(*bundle, "getMemorySize_TintBlock", &memorySize), 0);
    ASSERT_EQ(bind(*bundle, "getImageInfo_TintBlock", &imageInfo), 0);
    ASSERT_EQ(bind(*bundle, "getImageSize_TintBlock", &imageSize), 0);
    void* missing = nullptr;
    // The compressor is not one of the entry points, so looking it up by name must fail.
    EXPECT_EQ(bundle->function("p4_rep3_compress", &missing), platform::core::kCfragNoSymbolErr);

    // The sample ticket staged for a colour sample model.
    const std::string ticket = platform::core::path(
        "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer179.bundle/Contents/Resources/"
        "ZE C7900_Ticket.plist");
    // The ticket must be loaded before init, which reads the plane chosen in config from it.
    ASSERT_EQ(alloc(ticket.c_str()), 0);
    tindrel_test::PatternRun pattern{tindrel_test::shadedImage(64, 40), tindrel_test::shadedImage(32, 32)};
    _t_TBConfig config = pattern.config(kTBOutputCompress);
    config.plane = 1;  // "M"
    const _t_TBcallbackFunctions callbacks = pattern.callbacks();
    ASSERT_EQ(init(&config, &callbacks), 0);
    _t_TBinfo info{};
    // A row of 64 pixels takes 8 bytes, so the raw image is 8 * 64 = 512 bytes; height 40 goes up
    // to two tiles of 32.
    EXPECT_EQ(imageInfo(&info), 8u * 64u);  // tile 32 x 32: mask rounded up to 64 x 64
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 64u);
    EXPECT_GT(memorySize(), 0u);
    // The config asks for compressed output through the callbacks, not into a buffer, so run is
    // refused; the generator stays usable and start then succeeds.
    EXPECT_EQ(run(nullptr), kTBConfigErr);
    ASSERT_EQ(start(), 0);
    // Compressed output arrives as one write for the whole image, not in bands.
    ASSERT_EQ(pattern.writes.size(), 1u);
    // After start this reports the stream's length, not the raw size that imageInfo returned.
    EXPECT_EQ(imageSize(), pattern.writes[0].data.size());
    // The generator goes first, then the ticket it was built from: the reverse of alloc and init.
    EXPECT_EQ(freeBlock(), 0);
    EXPECT_EQ(release(), 0);
}

}  // namespace
