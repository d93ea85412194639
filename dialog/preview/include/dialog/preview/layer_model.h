#pragma once
// The preview's layer tree, free of any toolkit: layers with animated
// geometry, opacity, colour, 3D transform and pictures, sampled at a time
// of the platform clock by the view that paints them.
//
// A change made while the scene's animation duration is above zero moves
// from the value displayed at that moment to the new value over that
// duration with the standard ease; a duration of zero applies it at once.
// A new picture cross-fades from the one displayed; a transition makes the
// last picture change a linear cross-fade of its own length. Times are
// milliseconds of platform::core::clock().

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics_state.h"
#include "platform/gfx/image.h"

namespace dialog::preview {

using Picture = std::shared_ptr<const platform::gfx::Image>;

// The standard ease: the cubic Bezier curve through (0,0), (0.25,0.1),
// (0.25,1), (1,1), answering the progress for a time fraction in [0, 1].
double standardEase(double fraction);

// A 4x4 matrix for row vectors (p' = p M), as the layer transforms use it:
// translation in row 3, perspective in column 3 (m34 = -1/viewer distance).
struct Matrix4 {
    std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static Matrix4 translation(double x, double y, double z);
    // This matrix followed by `then`.
    Matrix4 concat(const Matrix4& then) const;
    // The point (x, y, 0) after the matrix and the perspective divide.
    platform::gfx::Point project(platform::gfx::Point p) const;
    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// A layer transform kept as its parts, so that a turn animates through the
// angles between its ends: a scale, then a rotation (unit quaternion), then
// the perspective term m34.
struct LayerTransform {
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    double qw = 1, qx = 0, qy = 0, qz = 0;
    double m34 = 0;

    static LayerTransform identity() { return {}; }
    // A rotation by `radians` about the axis (x, y, z); identity for a zero axis.
    static LayerTransform rotation(double radians, double x, double y, double z);
    static LayerTransform scale(double sx, double sy, double sz);
    static LayerTransform perspective(double m34);

    Matrix4 matrix() const;
    friend bool operator==(const LayerTransform&, const LayerTransform&) = default;
};

// One animatable value: where it was, where it goes, and when.
template <class T>
class Animated {
public:
    Animated() = default;
    explicit Animated(T value) : from_(value), to_(value) {}

    // The value displayed at time t.
    T at(uint64_t t) const;
    // The value the last change asked for.
    const T& target() const { return to_; }
    // Moves from the value displayed at `now` to `value` over durationMs.
    void set(const T& value, uint64_t now, uint64_t durationMs);
    bool animatesAt(uint64_t t) const { return t < start_ + duration_; }

private:
    T from_{};
    T to_{};
    uint64_t start_ = 0;
    uint64_t duration_ = 0;
};

class LayerScene;

// What a layer shows at one time.
struct LayerSample {
    platform::gfx::Rect bounds;
    platform::gfx::Point position;
    platform::gfx::Point anchorPoint;
    double zPosition = 0;
    double opacity = 1;
    platform::gfx::Color backgroundColor{0, 0, 0, 0};
    LayerTransform transform;
    LayerTransform sublayerTransform;
    // The picture displayed, and during a cross-fade the one it replaces;
    // `fade` is the share of `contents` (1 when settled).
    Picture contents;
    Picture fadingContents;
    double fade = 1;
};

// The matrix taking points of a layer's bounds into its superlayer's bounds:
// about the anchor point through the layer's transform to its position,
// then through the superlayer's sub-layer transform about its anchor point.
Matrix4 layerToSuperlayer(const LayerSample& layer, const LayerSample& superlayer);

class Layer {
public:
    explicit Layer(LayerScene& scene) : scene_(&scene) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    void setBounds(platform::gfx::Rect r);
    void setPosition(platform::gfx::Point p);
    void setAnchorPoint(platform::gfx::Point p);
    // Bounds size and position (through the anchor point) from a rectangle
    // in the superlayer's space.
    void setFrame(platform::gfx::Rect r);
    void setZPosition(double z);
    void setOpacity(double opacity);
    void setBackgroundColor(platform::gfx::Color c);
    void setTransform(const LayerTransform& t);
    void setSublayerTransform(const LayerTransform& t);
    // The layer co-owns the picture; nullptr clears it.
    void setContents(Picture picture);
    // Makes the last picture change a linear cross-fade of durationSeconds
    // from now, under `key` (a later transition under any key replaces it).
    void addTransition(const std::string& key, double durationSeconds);

    // Appends on top, taking the layer out of its old superlayer first.
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

    // The values asked for last, and those displayed at time t.
    LayerSample model() const;
    LayerSample sample(uint64_t t) const;
    // Sub-layers in painting order at time t: by z position, then in order.
    std::vector<const Layer*> paintOrder(uint64_t t) const;
    // This layer or one below it still moves at time t.
    bool animatesAt(uint64_t t) const;
    const std::string& transitionKey() const { return transitionKey_; }

private:
    void changeContents(Picture picture, Picture from, uint64_t now, uint64_t durationMs, bool linear);

    LayerScene* scene_;
    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Animated<platform::gfx::Rect> bounds_;
    Animated<platform::gfx::Point> position_;
    Animated<platform::gfx::Point> anchorPoint_{platform::gfx::Point{0.5, 0.5}};
    Animated<double> zPosition_{0.0};
    Animated<double> opacity_{1.0};
    Animated<platform::gfx::Color> backgroundColor_{platform::gfx::Color{0, 0, 0, 0}};
    Animated<LayerTransform> transform_;
    Animated<LayerTransform> sublayerTransform_;
    Picture contents_;
    Picture previousContents_;
    Picture fadingContents_;
    uint64_t fadeStart_ = 0;
    uint64_t fadeDuration_ = 0;
    bool fadeLinear_ = false;
    std::string transitionKey_;
};

// The animation duration in force and the root of one tree.
class LayerScene {
public:
    LayerScene() = default;
    LayerScene(const LayerScene&) = delete;
    LayerScene& operator=(const LayerScene&) = delete;

    std::shared_ptr<Layer> makeLayer() { return std::make_shared<Layer>(*this); }
    // The duration of later changes ("animationDuration"), in seconds; a
    // negative or non-finite one counts as zero.
    void setAnimationDuration(double seconds);
    uint64_t animationDurationMillis() const { return durationMs_; }

    void setRoot(std::shared_ptr<Layer> root)
    {
        root_ = std::move(root);
        changed();
    }
    const std::shared_ptr<Layer>& root() const { return root_; }
    bool animatesAt(uint64_t t) const { return root_ && root_->animatesAt(t); }

    // Told of every change to a layer of the scene (the view's repainter).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
    void changed() const
    {
        if (onChange_)
            onChange_();
    }

private:
    std::function<void()> onChange_;
    uint64_t durationMs_ = 0;
    std::shared_ptr<Layer> root_;
};

}  // namespace dialog::preview
