// The page card at 251 x 180: the output stack's shadow picture made and
// handed to its sheet, beside a bare scene bitmap of that size; and the
// toolkit-free part of a frame (every layer sampled in painting order and
// mapped into its parent) while the card turns, beside the tree at rest.

#include <benchmark/benchmark.h>

#include <functional>

#include "dialog/preview/layer_model.h"
#include "dialog/preview/preview_animation.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/preview/scene_items.h"
#include "platform/core/clock.h"
#include "platform/ui/main_loop.h"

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
    Picture one = makeScenePicture(1, 1, [](platform::gfx::Context&) {});
    Picture makePicture(int, const PreviewSettings&) override { return one; }
    Picture getStampImage() override { return one; }
    Picture getTintImage() override { return one; }
};

// The items a layer-scene view paints for one frame, 150 ms into a turn.
void BM_SceneItemsMidTurn(benchmark::State& state)
{
    platform::core::SimulatedClock clock(1000);
    platform::core::ScopedClock guard(clock);
    platform::ui::MainLoop loop;
    EveryPicture pictures;
    PDEPreviewAnimation card({251, 180}, 1.0, &pictures, &loop);
    PreviewSettings s = settingsFor();
    s.feedDirection = 2;
    s.isDuplex = s.isHeader = s.isPassword = s.isTrustMark = s.isStamp = true;
    card.updateSub(s);
    clock.advance(5000);
    loop.runPending();
    card.mouseDownSub({200, 90}, true);
    const uint64_t t = clock.nowMillis() + 150;
    size_t items = 0;
    for (auto _ : state) {
        const auto painted = sceneItems(*card.rootLayer(), t, 180);
        items = painted.size();
        benchmark::DoNotOptimize(painted.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_SceneItemsMidTurn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
