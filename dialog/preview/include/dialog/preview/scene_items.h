#pragma once
// The layer tree as a layer-scene view paints it: each layer with a
// picture or a colour becomes one item, its transform into the view
// composed from the layers above it, each layer's content laid flat into
// its superlayer's plane. The scene's coordinates have their origin at the
// lower left, the view's at the top left.

#include <cstdint>
#include <vector>

#include "dialog/preview/layer_model.h"
#include "platform/ui/layer_scene_view.h"

namespace dialog::preview {

// The items of the tree under root at time t, back to front, for a view
// viewHeight points high. Opacities multiply down the tree; a layer at
// opacity 0 hides what is under it.
std::vector<platform::ui::SceneItem> sceneItems(const Layer& root, uint64_t t, double viewHeight);

// A scene as a view's source.
class LayerSceneSource final : public platform::ui::LayerSceneView::Source {
public:
    // The scene must outlive the source.
    explicit LayerSceneSource(const LayerScene& scene) : scene_(scene) {}
    void setViewHeight(double height) { viewHeight_ = height; }

    std::vector<platform::ui::SceneItem> sceneAt(uint64_t t) override;
    bool animatesAt(uint64_t t) const override { return scene_.animatesAt(t); }

private:
    const LayerScene& scene_;
    double viewHeight_ = 0;
};

}  // namespace dialog::preview
