// Flattening the layer tree into the painted items of a layer-scene view.

#include "dialog/preview/scene_items.h"

namespace dialog::preview {

namespace {

using platform::ui::SceneItem;

// Lays the layer's content into its superlayer's plane: the depth a point
// gets no longer reaches anything above.
Matrix4 flattened(Matrix4 m)
{
    for (auto& row : m.m)
        row[2] = 0;
    return m;
}

// The 3x3 projective part of a flat matrix, for points (x, y, 0, 1).
std::array<double, 9> planar(const Matrix4& m)
{
    return {m.m[0][0], m.m[0][1], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][3], m.m[3][0], m.m[3][1], m.m[3][3]};
}

std::array<double, 9> times(const std::array<double, 9>& a, const std::array<double, 9>& b)
{
    std::array<double, 9> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    return r;
}

struct Flattener {
    uint64_t t;
    std::array<double, 9> viewFlip;
    std::vector<SceneItem> items;

    void add(const Layer& layer, const LayerSample& s, const Matrix4& toView, double opacity)
    {
        if (!(opacity > 0))
            return;
        if (s.contents || s.fadingContents || s.backgroundColor.alpha > 0) {
            const platform::gfx::Rect& b = s.bounds;
            // Pictures have their top row at the top of the bounds.
            const std::array<double, 9> pictureFlip{1, 0, 0, 0, -1, 0, 0, 2 * b.origin.y + b.size.height, 1};
            SceneItem item;
            item.transform = times(times(pictureFlip, planar(toView)), viewFlip);
            item.bounds = b;
            item.background = s.backgroundColor;
            item.contents = s.contents;
            item.fadingContents = s.fadingContents;
            item.fade = s.fade;
            item.opacity = opacity;
            items.push_back(std::move(item));
        }
        for (const Layer* sub : layer.paintOrder(t)) {
            const LayerSample ss = sub->sample(t);
            add(*sub, ss, flattened(layerToSuperlayer(ss, s)).concat(toView), opacity * ss.opacity);
        }
    }
};

}  // namespace

std::vector<SceneItem> sceneItems(const Layer& root, uint64_t t, double viewHeight)
{
    Flattener f{t, {1, 0, 0, 0, -1, 0, 0, viewHeight, 1}, {}};
    const LayerSample s = root.sample(t);
    f.add(root, s, flattened(layerToSuperlayer(s, LayerSample{})), s.opacity);
    return std::move(f.items);
}

std::vector<SceneItem> LayerSceneSource::sceneAt(uint64_t t)
{
    if (!scene_.root())
        return {};
    return sceneItems(*scene_.root(), t, viewHeight_);
}

}  // namespace dialog::preview
