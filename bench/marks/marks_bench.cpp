// The dialog's mark models: a tiling model made with every preset and 32
// user marks, that set loaded from and saved to the ticket information,
// and the current mark's record for drawing; the first-generation stamp
// model the same way. The baseline beside them is a deep copy of the same
// stored dictionaries. The tiling mark view on a 400 x 300 preview: a text
// measured, fitted into a box, the view redrawn, and a drag step with its
// redraw. The first-generation stamp views: a text resize step with its
// refit and redraw, a user text's PDF, and a user picture read, recoloured
// and drawn for the card.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/mark_files.h"
#include "dialog/security/mark_image_view.h"
#include "dialog/security/mark_stamp_text_view.h"
#include "dialog/security/mark_text_view.h"
#include "dialog/security/tiling_security_info.h"
#include "platform/gfx/context.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::SecurityInfoDefaults;
using dialog::preview::PDEStampMarkInfo;
using dialog::security::PDETilingSecurityInfo;
using platform::cf::Value;
using platform::gfx::Rect;

// Measures mark models and the views that draw them on a common set of marks: each case starts
// from a model filled by fullTilingModel or fullStampModel. The view cases hold that model in
// PlacedStamp or PlacedUserStamp, which join it to settings, a view and a bitmap before timing
// starts. Cases that use files declare a MarkFileRoot first, so its root is in place before the
// model is built. A model works on its current target and mark, so a selection has to come before
// the calls that change a mark.
SecurityInfoDefaults defaults(const std::vector<std::string>& numbers)
{
    SecurityInfoDefaults d;
    // names, angles and numbers run in parallel, one entry per mark at the same index: "31" and
    // "32" give "Mark 31" and "Mark 32", each at 45. The values below the loop are single ones for
    // the whole set.
    for (const std::string& n : numbers) {
        d.names.push_back("Mark " + n);
        d.angles.push_back("45");
    }
    d.numbers = numbers;
    d.betweenLine = "10";
    d.deisity = "3";
    d.size = "2";
    d.pattern = "1";
    d.copyResult = "0";
    d.type = "7";
    d.isColor = true;
    return d;
}

// Both ends are included: range(2, 29) gives 28 numbers and range(31, 62) gives 32. A first above
// last gives an empty list.
std::vector<std::string> range(int first, int last)
{
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(std::to_string(n));
    }
    return numbers;
}

// Both targets with every preset (2 to 29) and 32 user marks each.
std::unique_ptr<PDETilingSecurityInfo> fullTilingModel(const Value* stamps, const Value* trusts)
{
    auto info = std::make_unique<PDETilingSecurityInfo>("Model179", stamps, trusts);
    // The set-up is made once for each target. The loop ends with "TintBlock" selected, so a
    // caller that wants the other target has to select it again.
    for (const char* target : {"StampMark", "TintBlock"}) {
        info->setCurrentTarget(target);
        info->setJobName("Report");
        info->setDensity(1, 5, 3);
        info->setMarkSize(12, 200);
        info->setOverseasFlag(false);
        info->setPaperRect({});
        info->set72dpiPageRect(Rect::make(0, 0, 595, 842));
        info->setEncoding(4);
        info->createSecurityInfo(defaults(range(2, 29)));
        info->createSecurityInfo(defaults(range(31, 62)));
    }
    return info;
}

// Owns the saved dictionaries of the two targets. The loading benchmark passes pointers to these
// members, so it keeps the object outside its loop, where it outlives each model built from it.
struct Stored {
    Value stamps;
    Value trusts;
};

Stored storedTilingMarks()
{
    const auto info = fullTilingModel(nullptr, nullptr);
    info->setCurrentTarget("StampMark");
    // saveSecurityInfo gives the marks of the current target, so this result is taken before the
    // target changes.
    Value stamps = *info->saveSecurityInfo();
    info->setCurrentTarget("TintBlock");
    return {std::move(stamps), *info->saveSecurityInfo()};
}

void BM_TilingModelCreated(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(fullTilingModel(nullptr, nullptr));
    }
}
BENCHMARK(BM_TilingModelCreated)->Unit(benchmark::kMicrosecond);

// The marks come from the stored dictionaries alone, as no createSecurityInfo call is made in the
// loop. An iteration covers one construction, a save for each target and the model's destruction.
void BM_TilingModelLoadedAndSaved(benchmark::State& state)
{
    const Stored stored = storedTilingMarks();
    for (auto _ : state) {
        PDETilingSecurityInfo info("Model179", &stored.stamps, &stored.trusts);
        info.setCurrentTarget("StampMark");
        benchmark::DoNotOptimize(info.saveSecurityInfo());
        info.setCurrentTarget("TintBlock");
        benchmark::DoNotOptimize(info.saveSecurityInfo());
    }
}
BENCHMARK(BM_TilingModelLoadedAndSaved)->Unit(benchmark::kMicrosecond);

void BM_StoredDictionariesCopied(benchmark::State& state)
{
    const Stored stored = storedTilingMarks();
    for (auto _ : state) {
        Stored copy = stored;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StoredDictionariesCopied)->Unit(benchmark::kMicrosecond);

void BM_CurrentTilingRecord(benchmark::State& state)
{
    const auto info = fullTilingModel(nullptr, nullptr);
    info->setCurrentTarget("TintBlock");
    // 40 lies in 31 to 62, so the current mark is a user mark. The two texts are added with 1 and
    // 2 as the last argument, where PlacedStamp passes 0 for its only text.
    info->setCurrentMarkNo("40");
    info->addCurrentStampmarkforTextStamp("Second", "23", 1);
    info->addCurrentStampmarkforTextStamp("Third", "41", 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(info->getCurrentTilingSecurityInfo());
    }
}
BENCHMARK(BM_CurrentTilingRecord);

// The presets are created in one call, the 32 user marks one at a time because each takes its
// number from the model. The last of them is left current, so callers select the mark they want.
std::unique_ptr<PDEStampMarkInfo> fullStampModel(const Value* stored)
{
    auto info = std::make_unique<PDEStampMarkInfo>("Model179", stored);
    info->setOverseasFlag(false);
    info->setPaperRect(Rect::make(0, 0, 100, 200));
    info->setEncoding(4);
    info->set72dpiPaperRect(Rect::make(0, 0, 595, 842));
    info->createStampInfo(range(2, 29), nullptr, true);
    for (int i = 0; i < 32; ++i) {
        // The number is asked for in each pass, after the mark of the pass before was created, so
        // that the model can give a new one. The mark must be current before its type is set, as
        // that setter takes no number.
        const std::string number = info->getNextUserStampmarkNo();
        info->createStampInfo({number}, nullptr, true);
        info->setCurrentStampmarkNo(number);
        info->setCurrentStampmarkforStampType("3");
    }
    return info;
}

void BM_StampModelCreated(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(fullStampModel(nullptr));
    }
}
BENCHMARK(BM_StampModelCreated)->Unit(benchmark::kMicrosecond);

void BM_StampModelLoadedAndSaved(benchmark::State& state)
{
    const Value stored = *fullStampModel(nullptr)->saveStampInfo();
    for (auto _ : state) {
        PDEStampMarkInfo info("Model179", &stored);
        benchmark::DoNotOptimize(info.saveStampInfo());
    }
}
BENCHMARK(BM_StampModelLoadedAndSaved)->Unit(benchmark::kMicrosecond);

// The settings the tiling mark view reads, as plain values: a 400-point
// wide preview of an A4 page.
class ViewSettings : public dialog::security::MarkViewSettings {
public:
    // A keyword without a choice gives an empty optional, not an empty string. The map's
    // std::less<> lets find take the string_view without making a std::string.
    std::optional<std::string> choiceFromKeyword(std::string_view keyword) const override
    {
        const auto it = choices_.find(keyword);
        return it != choices_.end() ? std::optional<std::string>(it->second) : std::nullopt;
    }
    // The value comes first and the keyword second. A later call for the same keyword replaces the
    // earlier choice.
    void setObjectForDataDict(std::string_view choice, std::string_view keyword) override
    {
        choices_[std::string(keyword)] = std::string(choice);
    }
    Rect get72dpiPageRect() override { return Rect::make(0, 0, 595, 842); }
    Rect get72dpiPaperRect() override { return Rect::make(0, 0, 595, 842); }
    bool isPortrait() const override { return true; }
    int32_t getTrustMarkPaperSizeForOrientation() override { return 1; }
    int getStampMarkDisableMonoMode() const override { return 0; }
    std::string getLocalizedString(std::string_view key) const override { return std::string(key); }
    int getSecurityMode() const override { return 1; }
    std::optional<std::string> getDataToTicketKeyword(std::string_view) override { return std::nullopt; }
    dialog::security::MarkValueControl* control(dialog::security::MarkControl) const override { return nullptr; }

private:
    std::map<std::string, std::string, std::less<>> choices_{{"PaperViewWRect", "200"},
                                                             {"KlxpageColorMode", "1"},
                                                             {"KlxpageMenuSelect", "192"},
                                                             {"KlxpageStampMarkSwitch", "1"}};
};

// A placed text stamp of user mark 31 on a 200 x 283 paper in a 400 x 300
// view, laid out as the dialog shows it.
struct PlacedStamp {
    // The view is given the addresses of the model and the settings, and the context that of the
    // pixels. Members are destroyed in reverse order, so view and context go before what they were
    // given; keep this order.
    std::unique_ptr<PDETilingSecurityInfo> info = fullTilingModel(nullptr, nullptr);
    ViewSettings settings;
    dialog::security::PDEMarkTextView2 view{Rect::make(0, 0, 400, 300)};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(400 * 300 * 4);
    std::unique_ptr<platform::gfx::Context> context = platform::gfx::Context::createBitmap(
        pixels.data(), 400, 300, 400 * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);

    PlacedStamp()
    {
        // fullTilingModel leaves "TintBlock" selected, so the stamp target is chosen before
        // anything is placed.
        info->setCurrentTarget("StampMark");
        // A 595 x 842 page scaled to a width of 200 is 283 high (842 * 200 / 595 = 283.03).
        // Centred in the 400 x 300 view it starts at x 100 and at y 8.5, here 8.
        info->setPaperRect(Rect::make(100, 8, 200, 283));
        info->setCurrentMarkNo("31");
        info->addCurrentStampmarkforTextStamp("Confidential", "31", 0);
        info->setCurrentStampmarkforFontName("Helvetica");
        info->setCurrentStampmarkforFontSize("36");
        info->setCurrentStampmarkforTilingType("0");
        info->setCurrentStampmarkforAngle("30");
        // The view gets its settings and its model before update, which works from them.
        view.setUIManager(&settings, info.get());
        view.update();
        // Flips the vertical axis: a view point at y 10 maps to 300 - 10 = 290. The translation
        // has to come first; in the other order y 10 would map to -310.
        context->translateCTM(0, 300);
        context->scaleCTM(1, -1);
    }
};

void BM_MarkViewMeasure(benchmark::State& state)
{
    PlacedStamp stamp;
    Rect r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stamp.view._getStringFrameRectFromATSUFont(nullptr, &r));
    }
}
BENCHMARK(BM_MarkViewMeasure)->Unit(benchmark::kMicrosecond);

void BM_MarkViewFit(benchmark::State& state)
{
    PlacedStamp stamp;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stamp.view._getMarkRect(Rect::make(0, 0, 160, 60)));
    }
}
BENCHMARK(BM_MarkViewFit)->Unit(benchmark::kMicrosecond);

void BM_MarkViewRedraw(benchmark::State& state)
{
    PlacedStamp stamp;
    for (auto _ : state) {
        stamp.view.drawRect(*stamp.context);
    }
}
BENCHMARK(BM_MarkViewRedraw)->Unit(benchmark::kMicrosecond);

// One drag event on a corner knob, alternately out and back, and the
// redraw it asks for.
void BM_MarkViewDragStep(benchmark::State& state)
{
    PlacedStamp stamp;
    // A first draw before the loop keeps one-time drawing work out of the timing.
    stamp.view.drawRect(*stamp.context);
    const Rect f = stamp.info->getCurrentStampmarkforFrameRect();
    const platform::gfx::Point centre{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    platform::gfx::Point p1;
    platform::gfx::Point p2;
    platform::gfx::Point p3;
    platform::gfx::Point p4;
    // The model's angle is in degrees and is turned into radians here: 30 degrees is about 0.524.
    dialog::preview::PDEStampMarkUtil::getRotationPoint(
        static_cast<float>(stamp.info->getAngle() / dialog::preview::kDegreesPerRadian), f, &p1, &p2, &p3, &p4);
    stamp.view.mouseDown({p3});
    bool out = true;
    for (auto _ : state) {
        // The step scales the frame as it is now, so a half diagonal of 50 goes out to 60 and then
        // back to 50. The two opposite factors keep the mark from growing or shrinking over a long
        // run.
        const double k = out ? 1.2 : 1 / 1.2;
        out = !out;
        const auto now = stamp.view._getFrameRect();
        const double half = std::hypot(now.size.width, now.size.height) / 2 * k;
        // The pointer stays on the line from the centre through the pressed corner, so a step
        // changes the distance and not the direction.
        const double dir = std::atan2(p3.y - centre.y, p3.x - centre.x);
        stamp.view.mouseDragged({{centre.x + half * std::cos(dir), centre.y + half * std::sin(dir)}});
        stamp.view.drawRect(*stamp.context);
    }
    stamp.view.mouseUp({});
}
BENCHMARK(BM_MarkViewDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// The print action's mark files under 10.15.7, in a private root (the
// staged tree copied), each file removed untimed after its write.
struct MarkFileRoot {
    // stage is declared before root, so the environment is already set when the temporary root is
    // made.
    test_support::ScopedEnv stage{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::TempRoot root;
    MarkFileRoot()
    {
        root.setOSVersion("10.15.7");
        // The version is cached, so without the reset one read before this root existed would hide
        // 10.15.7.
        kernova::resetOSVersionCache();
    }
    // Drops the cached 10.15.7, so that the benchmarks that run next look the version up again.
    ~MarkFileRoot() { kernova::resetOSVersionCache(); }
};

// Writes the print's mark files once per iteration; each is removed untimed.
template <typename Write>
void writeMarkFiles(benchmark::State& state, const MarkFileRoot& files, Write write)
{
    bool written = true;
    for (auto _ : state) {
        // write() stands on the left so that it runs in every pass, even once one has failed.
        // written stays false from the first failure on, and the whole run is then reported as an
        // error.
        written = write() && written;
        state.PauseTiming();
        // Each pass begins without the files of the one before. The clock is stopped, as the
        // deletion is no part of the write.
        std::filesystem::remove_all(files.root.path(dialog::security::kCachedMarkFileFolder));
        state.ResumeTiming();
    }
    if (!written) {
        state.SkipWithError("a mark file was not written");
    }
}

void BM_MarkFileStampPDF(benchmark::State& state)
{
    const MarkFileRoot files;
    PlacedStamp stamp;
    writeMarkFiles(state, files, [&] { return stamp.view.makeUserTextStampMarkPDFFile(std::nullopt); });
}
BENCHMARK(BM_MarkFileStampPDF)->Unit(benchmark::kMillisecond);

void BM_MarkFileWholePageTrustPDF(benchmark::State& state)
{
    const MarkFileRoot files;
    PlacedStamp stamp;
    // PlacedStamp set up the stamp target only, so paper, mark and text are given again for
    // "TintBlock".
    stamp.info->setCurrentTarget("TintBlock");
    stamp.info->setPaperRect(Rect::make(100, 8, 200, 283));
    stamp.info->setCurrentMarkNo("31");
    stamp.info->addCurrentStampmarkforTextStamp("COPY", "31", 0);
    // Type "1" in place of PlacedStamp's "0" gives the whole-page mark that this case is named
    // for.
    stamp.info->setCurrentStampmarkforTilingType("1");
    writeMarkFiles(state, files, [&] { return stamp.view.makeUserTextStampMarkPDFFile(std::nullopt); });
}
BENCHMARK(BM_MarkFileWholePageTrustPDF)->Unit(benchmark::kMillisecond);

// Both of the card's mark pictures, as every update makes them.
void BM_MarkCardPictures(benchmark::State& state)
{
    // Keeps the pictures the view hands over, so the check after the loop can tell whether both
    // were made. It is declared before stamp and so outlives the view that gets its address.
    struct Holder : dialog::security::MarkPictureHolder {
        void setStampImage(std::shared_ptr<const platform::gfx::Image> p) override { stamp = std::move(p); }
        void releaseStampImage() override { stamp.reset(); }
        void setTintImage(std::shared_ptr<const platform::gfx::Image> p) override { tint = std::move(p); }
        std::shared_ptr<const platform::gfx::Image> getTintImage() override { return tint; }
        std::shared_ptr<const platform::gfx::Image> stamp;
        std::shared_ptr<const platform::gfx::Image> tint;
    } holder;
    PlacedStamp stamp;
    stamp.settings.setObjectForDataDict("31", "KlxpageStampMarkNo");
    // The stamp mark's switch is already "1" in ViewSettings, but the trust mark's has no starting
    // choice and is added here.
    stamp.settings.setObjectForDataDict("1", "KlxpageTrustMarkSwitch");
    stamp.settings.setObjectForDataDict("2", "KlxpageTrustMarkString");
    stamp.view.setPictureHolder(&holder);
    for (auto _ : state) {
        stamp.view._createStampMarkAnimation();
        stamp.view._createTrustMarkAnimation();
    }
    if (!holder.stamp || !holder.tint) {
        state.SkipWithError("a mark picture was not made");
    }
}
BENCHMARK(BM_MarkCardPictures)->Unit(benchmark::kMillisecond);

// User stamp 31 of the first-generation model on a 200 x 283 paper of a
// 400 x 300 view: "Confidential" in Helvetica at 30 degrees, laid out.
struct PlacedUserStamp {
    std::unique_ptr<PDEStampMarkInfo> info = fullStampModel(nullptr);
    ViewSettings settings;
    dialog::security::PDEMarkTextView view{Rect::make(0, 0, 400, 300)};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(400 * 300 * 4);
    std::unique_ptr<platform::gfx::Context> context = platform::gfx::Context::createBitmap(
        pixels.data(), 400, 300, 400 * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);

    PlacedUserStamp()
    {
        info->setPaperRect(Rect::make(100, 8, 200, 283));
        info->setCurrentStampmarkNo("31");
        info->setCurrentStampmarkforStampType("3");
        info->setCurrentStampmarkforTextStamp("Confidential");
        info->setCurrentStampmarkforFontName("Helvetica");
        info->setCurrentStampmarkforFontSize("36");
        info->setCurrentStampmarkforAngle("30");
        info->setCurrentStampmarkforColor("6");
        info->setCurrentStampmarkforDensity("6");
        // The settings and the model name the same mark, 31, before the view is connected to them.
        settings.setObjectForDataDict("31", "KlxpageStampMarkNo");
        view.setUIManager(&settings, info.get());
        view.setCurrentStampMarkRect(Rect::make(150, 100, 100, 40));
        context->translateCTM(0, 300);
        context->scaleCTM(1, -1);
    }
};

// One resize drag on a corner knob, alternately out and back, with the
// text's refit and the redraw it asks for.
void BM_StampTextViewDragStep(benchmark::State& state)
{
    PlacedUserStamp stamp;
    stamp.view.mouseDownSub({{1, 1}});  // selects: the knobs are drawn
    stamp.view.drawRect(*stamp.context);
    const Rect r = stamp.info->getCurrentStampmarkforStampRect();
    const platform::gfx::Point centre{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    platform::gfx::Point corner[4];
    dialog::preview::PDEStampMarkUtil::getRotationPoint(
        static_cast<float>(stamp.info->getAngle() / dialog::preview::kDegreesPerRadian), r, &corner[0], &corner[1],
        &corner[2], &corner[3]);
    stamp.view.mouseDownSub({corner[2]});
    // If the press missed the knob, the drags would resize nothing and the time would mean
    // nothing. Returning here leaves the loop unrun.
    if (!stamp.view.isTracking()) {
        state.SkipWithError("the corner knob was not hit");
        return;
    }
    bool out = true;
    for (auto _ : state) {
        const double k = out ? 1.2 : 1 / 1.2;
        out = !out;
        // The offsets start from the corner as first pressed, not from the present frame as in the
        // tiling drag. With dx at 50 the pointer alternates between 60 and about 41.7 from the
        // centre.
        const double dx = corner[2].x - centre.x;
        const double dy = corner[2].y - centre.y;
        stamp.view.mouseDragged({{centre.x + dx * k, centre.y + dy * k}});
        stamp.view.drawRect(*stamp.context);
    }
    stamp.view.mouseUp({});
}
BENCHMARK(BM_StampTextViewDragStep)->Unit(benchmark::kMicrosecond);

// A user text stamp's PDF from 10.7 on: the keyword writer, then the file
// under a name of our own (removed untimed).
void BM_StampTextPDF(benchmark::State& state)
{
    const MarkFileRoot files;
    PlacedUserStamp stamp;
    writeMarkFiles(state, files, [&] { return stamp.view.makeUserTextStampMarkPDFFile(std::nullopt); });
}
BENCHMARK(BM_StampTextPDF)->Unit(benchmark::kMillisecond);

// A user picture of 600 x 300 read, turned and drawn into the card's
// stamp picture, as every update makes it.
void BM_StampPictureCard(benchmark::State& state)
{
    const MarkFileRoot files;
    const std::filesystem::path picture = files.root.path("/Users/bench/picture.png");
    std::filesystem::create_directories(picture.parent_path());
    // With every byte at 255 the picture is opaque white: 600 x 300 pixels in rows of 2400 bytes.
    std::vector<uint8_t> px(600 * 300 * 4, 255);
    platform::gfx::writePNGFile(picture.string(), px.data(), 600, 300, 600 * 4,
                                platform::gfx::PixelLayout::RGBAPremultipliedLast);
    // Only the stamp picture matters in this case, so a tint picture is dropped and a request for
    // one gets null.
    struct Holder : dialog::security::MarkPictureHolder {
        void setStampImage(std::shared_ptr<const platform::gfx::Image> p) override { stamp = std::move(p); }
        void releaseStampImage() override { stamp.reset(); }
        void setTintImage(std::shared_ptr<const platform::gfx::Image>) override {}
        std::shared_ptr<const platform::gfx::Image> getTintImage() override { return nullptr; }
        std::shared_ptr<const platform::gfx::Image> stamp;
    } holder;
    PlacedUserStamp stamp;
    // PlacedUserStamp made the mark a text, type "3". Type "5" turns it into the picture kind,
    // whose file is named next.
    stamp.info->setCurrentStampmarkforStampType("5");
    // The path is absolute, so its own leading slash separates it from the host name and none is
    // added.
    stamp.info->setCurrentStampmarkforFileName("file://localhost" + picture.string());
    // 100 x 50 keeps the 2 to 1 shape of the 600 x 300 picture.
    stamp.info->setCurrentStampmarkforStampRect(Rect::make(150, 100, 100, 50));
    stamp.info->setCurrentStampmarkforPaperRect(Rect::make(100, 8, 200, 283));
    // This view shares the settings and model of stamp, whose own text view is not used. It is
    // declared last, so it is destroyed before them and before the holder.
    dialog::security::PDEMarkImageView view(Rect::make(0, 0, 400, 300));
    view.setUIManager(&stamp.settings, stamp.info.get());
    view.setPictureHolder(&holder);
    for (auto _ : state) {
        view.update();
    }
    if (!holder.stamp || !view.stampImage3()) {
        state.SkipWithError("the picture was not drawn");
    }
}
BENCHMARK(BM_StampPictureCard)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The staged tree as the root, read only: from 10.7 nothing is written.
    test_support::ScopedEnv root{"VORNA_ROOT", VORNA_STAGE_DIR};
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "bench"};
    // This has to follow the settings above: a version cached earlier could belong to another
    // root.
    kernova::resetOSVersionCache();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
