// The page card at 251 x 180: the output stack's shadow picture made and
// handed to its sheet, beside a bare scene bitmap of that size; the
// toolkit-free part of a frame (every layer sampled in painting order and
// mapped into its parent) while the card turns, beside the tree at rest;
// and whole frames painted through the Qt view on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <functional>

#include "dialog/preview/layer_model.h"
#include "dialog/preview/preview_animation.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/preview/scene_items.h"
#include "platform/core/clock.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/qt/application.h"

namespace {

using namespace dialog::preview;

PreviewSettings settingsFor()
{
    PreviewSettings s;
    s.docRect = platform::gfx::Rect::make(62, 0, 127, 180);
    s.feedDirectionSupport = true;
    s.feedDirection = 3;
    return s;
}

void BM_StackShadowPicture(benchmark::State& state)
{
    PDEPreviewAnimation card({251, 180}, 1.0);
    card.updateSub(settingsFor());
    for (auto _ : state)
        card.setFeedDirectionLayers();
}
BENCHMARK(BM_StackShadowPicture)->Unit(benchmark::kMicrosecond);

void BM_BareSceneBitmap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(makeScenePicture(251, 180, [](platform::gfx::Context&) {}));
}
BENCHMARK(BM_BareSceneBitmap)->Unit(benchmark::kMicrosecond);

// Every layer sampled and mapped, as a view does before painting it.
size_t walk(const Layer& layer, const LayerSample& sample, uint64_t t)
{
    size_t n = 1;
    for (const Layer* child : layer.paintOrder(t)) {
        const LayerSample s = child->sample(t);
        benchmark::DoNotOptimize(layerToSuperlayer(s, sample));
        n += walk(*child, s, t);
    }
    return n;
}

void frames(benchmark::State& state, bool turning)
{
    platform::core::SimulatedClock clock(1000);
    platform::core::ScopedClock guard(clock);
    platform::ui::MainLoop loop;
    PDEPreviewAnimation card({251, 180}, 1.0, nullptr, &loop);
    PreviewSettings s = settingsFor();
    s.feedDirection = 2;
    card.updateSub(s);
    clock.advance(5000);
    loop.runPending();
    if (turning)
        card.mouseDownSub({200, 90}, true);
    const uint64_t t = clock.nowMillis() + 150;
    size_t layers = 0;
    for (auto _ : state) {
        const Layer& root = *card.rootLayer();
        layers = walk(root, root.sample(t), t);
    }
    state.counters["layers"] = static_cast<double>(layers);
}

void BM_TreeSampledMidTurn(benchmark::State& state)
{
    frames(state, true);
}
BENCHMARK(BM_TreeSampledMidTurn)->Unit(benchmark::kMicrosecond);

void BM_TreeSampledAtRest(benchmark::State& state)
{
    frames(state, false);
}
BENCHMARK(BM_TreeSampledAtRest)->Unit(benchmark::kMicrosecond);

// A picture in every slot, so that every layer the update shows paints.
struct EveryPicture : PreviewPictureSource {
    // Half covered with grey, as a page picture is.
    EveryPicture(int64_t width, int64_t height)
        : one(makeScenePicture(width, height, [&](platform::gfx::Context& ctx) {
              ctx.setFillColor({0.5, 0.5, 0.5, 1});
              ctx.fillRect(platform::gfx::Rect::make(0, 0, static_cast<double>(width), height * 0.5));
          }))
    {}
    Picture one;
    Picture makePicture(int, const PreviewSettings&) override { return one; }
    Picture getStampImage() override { return one; }
    Picture getTintImage() override { return one; }
};

// The card with every picture shown, 150 ms into a turn (the clock stands
// there while it lives).
struct TurningCard {
    explicit TurningCard(int64_t pictureSide) : pictures(pictureSide, pictureSide)
    {
        PreviewSettings s = settingsFor();
        s.feedDirection = 2;
        s.isDuplex = s.isHeader = s.isPassword = s.isTrustMark = s.isStamp = true;
        card.updateSub(s);
        clock.advance(5000);
        loop.runPending();
        card.mouseDownSub({200, 90}, true);
        clock.advance(150);
    }
    platform::core::SimulatedClock clock{1000};
    platform::core::ScopedClock guard{clock};
    platform::ui::MainLoop loop;
    EveryPicture pictures;
    PDEPreviewAnimation card{{251, 180}, 1.0, &pictures, &loop};
};

// The items a layer-scene view paints for one frame, 150 ms into a turn.
void BM_SceneItemsMidTurn(benchmark::State& state)
{
    TurningCard turning(1);
    const uint64_t t = turning.clock.nowMillis();
    size_t items = 0;
    for (auto _ : state) {
        const auto painted = sceneItems(*turning.card.rootLayer(), t, 180);
        items = painted.size();
        benchmark::DoNotOptimize(painted.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_SceneItemsMidTurn)->Unit(benchmark::kMicrosecond);

platform::ui::qt::Application* gApp = nullptr;

struct NoPresses : platform::ui::LayerSceneView::Listener {
    void scenePressed(platform::ui::LayerSceneView&, platform::gfx::Point, platform::ui::Modifiers) override {}
};

struct NoWindowEvents : platform::ui::Window::Listener {
    void windowShouldClose(platform::ui::Window&) override {}
};

// One whole frame through the Qt view on the offscreen platform: the tree
// flattened and every item painted into a 251 x 180 picture, 150 ms into a
// turn, each slot's picture of the side given (1: the layers' own cost;
// 180: a full-sized picture in every layer, more than the card shows).
void qtFrame(benchmark::State& state, int64_t pictureSide)
{
    TurningCard turning(pictureSide);
    LayerSceneSource source(turning.card.scene());
    source.setViewHeight(180);
    NoPresses presses;
    NoWindowEvents events;
    auto view = gApp->views().layerSceneView("Preview", presses);
    view->setMinimumSize(251, 180);
    view->setSource(&source);
    auto window = gApp->views().window("Bench", platform::ui::WindowKind::Normal, events);
    window->setContent(platform::ui::column({view.get()}));
    window->show();
    QWidget* widget = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (QWidget* found = top->findChild<QWidget*>(QStringLiteral("Preview")))
            widget = found;
    }
    if (widget == nullptr) {
        state.SkipWithError("no scene widget");
        return;
    }
    QImage frame(251, 180, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::black);
        widget->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["items"] =
        static_cast<double>(sceneItems(*turning.card.rootLayer(), turning.clock.nowMillis(), 180).size());
    view->setSource(nullptr);
    window->hide();
}

void BM_QtFrameMidTurn(benchmark::State& state)
{
    qtFrame(state, 1);
}
BENCHMARK(BM_QtFrameMidTurn)->Unit(benchmark::kMicrosecond);

void BM_QtFrameMidTurnFullPictures(benchmark::State& state)
{
    qtFrame(state, 180);
}
BENCHMARK(BM_QtFrameMidTurnFullPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::ui::qt::Application app(argc, argv, "preview_bench");
    gApp = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
