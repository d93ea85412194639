// The preview's layer tree: animated values sampled on the platform clock.

#include "dialog/preview/layer_model.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"

namespace dialog::preview {

using platform::gfx::Color;
using platform::gfx::Point;
using platform::gfx::Rect;

namespace {

// Setters stamp their start times with this clock, so the times passed to sample, paintOrder and
// animatesAt must come from it as well.
uint64_t nowMillis()
{
    return platform::core::clock().nowMillis();
}

// Zero, negative, infinite and NaN durations all become 0, which means a change without animation;
// 0.25 gives 250.
uint64_t secondsToMillis(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Beyond a day is as good as for ever; keeps the conversion in range.
    return static_cast<uint64_t>(std::llround(std::min(seconds, 86400.0) * 1000.0));
}

double lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}

double interpolate(double a, double b, double f)
{
    return lerp(a, b, f);
}

Point interpolate(Point a, Point b, double f)
{
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)};
}

Rect interpolate(const Rect& a, const Rect& b, double f)
{
    return Rect::make(lerp(a.origin.x, b.origin.x, f), lerp(a.origin.y, b.origin.y, f),
                      lerp(a.size.width, b.size.width, f), lerp(a.size.height, b.size.height, f));
}

// Alpha moves independently of the other three components, which are not weighted by it.
Color interpolate(const Color& a, const Color& b, double f)
{
    return {lerp(a.red, b.red, f), lerp(a.green, b.green, f), lerp(a.blue, b.blue, f), lerp(a.alpha, b.alpha, f)};
}

// Scale and perspective move straight; the rotation along the shorter arc.
LayerTransform interpolate(const LayerTransform& a, const LayerTransform& b, double f)
{
    LayerTransform r;
    r.scaleX = lerp(a.scaleX, b.scaleX, f);
    r.scaleY = lerp(a.scaleY, b.scaleY, f);
    r.scaleZ = lerp(a.scaleZ, b.scaleZ, f);
    r.m34 = lerp(a.m34, b.m34, f);
    double bw = b.qw, bx = b.qx, by = b.qy, bz = b.qz;
    double dot = a.qw * bw + a.qx * bx + a.qy * by + a.qz * bz;
    // A quaternion and its negative are the same rotation, and a negative dot product means the
    // longer way round. From no turn to 270 degrees about z the dot is about -0.71; flipping the
    // signs makes the target -90 degrees.
    if (dot < 0) {
        dot = -dot;
        bw = -bw, bx = -bx, by = -by, bz = -bz;
    }
    double wa = 1 - f;
    double wb = f;
    // Weights by angle give an even turning speed, but divide by the sine of the angle, which
    // nears 0 for close rotations. From 0.9995 up, a difference below about 4 degrees, the
    // straight weights above are kept.
    if (dot < 0.9995) {
        const double theta = std::acos(std::min(dot, 1.0));
        const double s = std::sin(theta);
        wa = std::sin((1 - f) * theta) / s;
        wb = std::sin(f * theta) / s;
    }
    r.qw = wa * a.qw + wb * bw;
    r.qx = wa * a.qx + wb * bx;
    r.qy = wa * a.qy + wb * by;
    r.qz = wa * a.qz + wb * bz;
    // Straight weights leave the quaternion slightly short, and matrix() relies on unit length.
    const double n = std::sqrt(r.qw * r.qw + r.qx * r.qx + r.qy * r.qy + r.qz * r.qz);
    if (n > 0) {
        r.qw /= n, r.qx /= n, r.qy /= n, r.qz /= n;
    }
    return r;
}

// One coordinate of a cubic curve running from 0 to 1, with p1 and p2 as its inner control values.
double bezier(double p1, double p2, double u)
{
    const double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

}  // namespace

// Turns elapsed time into progress: finds the curve parameter whose x equals the fraction, then
// returns the y there. Half the time gives u of about 0.70 and progress of about 0.80, so movement
// is quick early and slow at the end.
double standardEase(double fraction)
{
    constexpr double x1 = 0.25, y1 = 0.1, x2 = 0.25, y2 = 1.0;
    // Written as a negation so that NaN also gives 0.
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 1;
    // x(u) rises monotonically on [0, 1]: bisect for the curve parameter.
    double lo = 0, hi = 1, u = fraction;
    // Sixty halvings narrow the interval to the limit of a double, so no convergence test is
    // needed.
    for (int i = 0; i < 60; ++i) {
        u = (lo + hi) / 2;
        if (bezier(x1, x2, u) < fraction)
            lo = u;
        else
            hi = u;
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

// The offsets sit in the last row because points are row vectors multiplied from the left.
Matrix4 Matrix4::translation(double x, double y, double z)
{
    Matrix4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

// Applies this matrix first and the argument second, so chains of concat read in the order the
// steps happen.
Matrix4 Matrix4::concat(const Matrix4& then) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * then.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// Takes the point as lying at z = 0, so the third row plays no part, and drops the resulting z.
Point Matrix4::project(Point p) const
{
    const double x = p.x * m[0][0] + p.y * m[1][0] + m[3][0];
    const double y = p.x * m[0][1] + p.y * m[1][1] + m[3][1];
    const double w = p.x * m[0][3] + p.y * m[1][3] + m[3][3];
    // No division is possible here, so the undivided coordinates are returned.
    if (w == 0)
        return {x, y};
    return {x / w, y / w};
}

// The axis may have any length but zero, as it is normalised here. A zero or non-finite axis or a
// non-finite angle gives the default transform. A quarter turn about z gives qw and qz of about
// 0.707.
LayerTransform LayerTransform::rotation(double radians, double x, double y, double z)
{
    const double n = std::sqrt(x * x + y * y + z * z);
    if (!(n > 0) || !std::isfinite(n) || !std::isfinite(radians))
        return {};
    const double s = std::sin(radians / 2) / n;
    LayerTransform t;
    t.qw = std::cos(radians / 2);
    t.qx = x * s;
    t.qy = y * s;
    t.qz = z * s;
    return t;
}

LayerTransform LayerTransform::scale(double sx, double sy, double sz)
{
    LayerTransform t;
    t.scaleX = sx;
    t.scaleY = sy;
    t.scaleZ = sz;
    return t;
}

LayerTransform LayerTransform::perspective(double m34)
{
    LayerTransform t;
    t.m34 = m34;
    return t;
}

Matrix4 LayerTransform::matrix() const
{
    // Row-vector form of the rotation: the transpose of the column form.
    const double w = qw, x = qx, y = qy, z = qz;
    Matrix4 rot;
    rot.m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
    rot.m[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
    rot.m[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
    Matrix4 sc;
    sc.m[0][0] = scaleX;
    sc.m[1][1] = scaleY;
    sc.m[2][2] = scaleZ;
    Matrix4 persp;
    // Feeds z into w, which project divides by; this is what makes depth change the size.
    persp.m[2][3] = m34;
    // Scale acts along the layer's own axes before the turn, and perspective comes last so that it
    // sees the z the rotation produced.
    return sc.concat(rot).concat(persp);
}

namespace {

// The anchor is a fraction of the bounds: origin 10, width 200 and anchor 0.5 give 110.
Point anchorInBounds(const LayerSample& l)
{
    return {l.bounds.origin.x + l.anchorPoint.x * l.bounds.size.width,
            l.bounds.origin.y + l.anchorPoint.y * l.bounds.size.height};
}

}  // namespace

// Moves the layer's anchor to the origin, applies its transform and places it at its position,
// then applies the superlayer's sublayerTransform about the superlayer's anchor. The superlayer's
// own transform is not included. With z 100 and a superlayer m34 of -0.002, w is 0.8, so a point
// 40 from that anchor lands 50 away.
Matrix4 layerToSuperlayer(const LayerSample& layer, const LayerSample& superlayer)
{
    const Point a = anchorInBounds(layer);
    const Point sa = anchorInBounds(superlayer);
    return Matrix4::translation(-a.x, -a.y, 0)
        .concat(layer.transform.matrix())
        .concat(Matrix4::translation(layer.position.x, layer.position.y, layer.zPosition))
        .concat(Matrix4::translation(-sa.x, -sa.y, 0))
        .concat(superlayer.sublayerTransform.matrix())
        .concat(Matrix4::translation(sa.x, sa.y, 0));
}

// The end is tested first, so a zero duration yields the target from the start time on and never
// reaches the division. Testing the start next keeps the unsigned subtraction from wrapping.
template <class T>
T Animated<T>::at(uint64_t t) const
{
    if (t >= start_ + duration_)
        return to_;
    if (t <= start_)
        return from_;
    const double f = static_cast<double>(t - start_) / static_cast<double>(duration_);
    return interpolate(from_, to_, standardEase(f));
}

template <class T>
void Animated<T>::set(const T& value, uint64_t now, uint64_t durationMs)
{
    // Must come before the other fields change, since at() reads them. A change made in
    // mid-animation thus continues from the value then showing, without a jump.
    from_ = at(now);
    to_ = value;
    start_ = now;
    // Setting the value already shown finishes at once instead of running an animation with
    // nothing to see.
    duration_ = from_ == to_ ? 0 : durationMs;
}

// The template bodies live in this file, so other sources can link only to the types listed here.
// Another type needs a line here and an interpolate overload.
template class Animated<double>;
template class Animated<Point>;
template class Animated<Rect>;
template class Animated<Color>;
template class Animated<LayerTransform>;

// Affects later changes only; a running animation keeps the duration it was started with.
void LayerScene::setAnimationDuration(double seconds)
{
    durationMs_ = secondsToMillis(seconds);
}

void Layer::setBounds(Rect r)
{
    bounds_.set(r, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

void Layer::setPosition(Point p)
{
    position_.set(p, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

// Position is not adjusted, so moving the anchor of a layer shifts the layer within its
// superlayer.
void Layer::setAnchorPoint(Point p)
{
    anchorPoint_.set(p, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

// Works from the target anchor and bounds, not the values on screen, and ignores the transform.
// Frame origin (10, 20), size 100 by 50 and anchor (0.5, 0.5) give position (60, 45). The bounds
// origin is kept.
void Layer::setFrame(Rect r)
{
    const Point anchor = anchorPoint_.target();
    Rect b = bounds_.target();
    b.size = r.size;
    setBounds(b);
    setPosition({r.origin.x + anchor.x * r.size.width, r.origin.y + anchor.y * r.size.height});
}

void Layer::setZPosition(double z)
{
    zPosition_.set(z, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

void Layer::setOpacity(double opacity)
{
    opacity_.set(opacity, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

void Layer::setBackgroundColor(Color c)
{
    backgroundColor_.set(c, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

void Layer::setTransform(const LayerTransform& t)
{
    transform_.set(t, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

void Layer::setSublayerTransform(const LayerTransform& t)
{
    sublayerTransform_.set(t, nowMillis(), scene_->animationDurationMillis());
    scene_->changed();
}

void Layer::setContents(Picture picture)
{
    // Setting the same picture again must not restart a fade or lose the previous picture.
    if (picture == contents_)
        return;
    const uint64_t duration = scene_->animationDurationMillis();
    previousContents_ = contents_;
    // Clearing without animation also forgets the old picture, so a following addTransition has
    // nothing to fade from.
    if (!picture && duration == 0)
        previousContents_.reset();
    changeContents(std::move(picture), contents_, nowMillis(), duration, false);
    scene_->changed();
}

// Restarts the fade from the picture last replaced, this time linear and with its own duration. It
// therefore has to follow setContents, whose fade it overrides.
void Layer::addTransition(const std::string& key, double durationSeconds)
{
    transitionKey_ = key;
    changeContents(contents_, previousContents_, nowMillis(), secondsToMillis(durationSeconds), true);
    scene_->changed();
}

void Layer::changeContents(Picture picture, Picture from, uint64_t now, uint64_t durationMs, bool linear)
{
    contents_ = std::move(picture);
    fadeStart_ = now;
    // Compared after the new picture is stored and before from is moved away. Equal pictures need
    // no fade, and the old one is held only while a fade has a duration.
    fadeDuration_ = from == contents_ ? 0 : durationMs;
    fadingContents_ = fadeDuration_ > 0 ? std::move(from) : nullptr;
    fadeLinear_ = linear;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer)
{
    if (!layer || layer.get() == this)
        return;
    // The argument may refer to an entry in the old superlayer's list, which the removal erases.
    // This copy keeps both the pointer and the layer alive.
    const std::shared_ptr<Layer> keep = layer;
    keep->removeFromSuperlayer();
    keep->superlayer_ = this;
    // Goes to the end, so among layers of equal z the latest added is painted last.
    sublayers_.push_back(keep);
    scene_->changed();
}

void Layer::removeFromSuperlayer()
{
    if (!superlayer_)
        return;
    auto& siblings = superlayer_->sublayers_;
    superlayer_ = nullptr;
    // The erase may end this layer.
    const LayerScene* scene = scene_;
    std::erase_if(siblings, [this](const std::shared_ptr<Layer>& l) { return l.get() == this; });
    scene->changed();
}

// The values the layer is heading for, regardless of time; a running fade is not reported.
LayerSample Layer::model() const
{
    LayerSample s;
    s.bounds = bounds_.target();
    s.position = position_.target();
    s.anchorPoint = anchorPoint_.target();
    s.zPosition = zPosition_.target();
    s.opacity = opacity_.target();
    s.backgroundColor = backgroundColor_.target();
    s.transform = transform_.target();
    s.sublayerTransform = sublayerTransform_.target();
    s.contents = contents_;
    return s;
}

LayerSample Layer::sample(uint64_t t) const
{
    LayerSample s;
    s.bounds = bounds_.at(t);
    s.position = position_.at(t);
    s.anchorPoint = anchorPoint_.at(t);
    s.zPosition = zPosition_.at(t);
    s.opacity = opacity_.at(t);
    s.backgroundColor = backgroundColor_.at(t);
    s.transform = transform_.at(t);
    s.sublayerTransform = sublayerTransform_.at(t);
    s.contents = contents_;
    // Once the fade is over only the current picture is reported, though the old one is still
    // held.
    if (fadingContents_ && t < fadeStart_ + fadeDuration_) {
        const double f =
            t <= fadeStart_ ? 0.0 : static_cast<double>(t - fadeStart_) / static_cast<double>(fadeDuration_);
        s.fadingContents = fadingContents_;
        s.fade = fadeLinear_ ? f : standardEase(f);
    }
    return s;
}

// Lowest z first, as sampled at t. The stable sort keeps insertion order for ties: z values 0, 5,
// 0 give first, third, second. The pointers do not own the layers, so the tree must keep them
// alive while the list is used.
std::vector<const Layer*> Layer::paintOrder(uint64_t t) const
{
    std::vector<std::pair<double, const Layer*>> keyed;
    keyed.reserve(sublayers_.size());
    for (const auto& l : sublayers_)
        keyed.emplace_back(l->zPosition_.at(t), l.get());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Layer*> order;
    order.reserve(keyed.size());
    for (const auto& k : keyed)
        order.push_back(k.second);
    return order;
}

// Covers the whole subtree, so asking the root tells whether anything in the tree is still moving
// or fading.
bool Layer::animatesAt(uint64_t t) const
{
    if (bounds_.animatesAt(t) || position_.animatesAt(t) || anchorPoint_.animatesAt(t) || zPosition_.animatesAt(t) ||
        opacity_.animatesAt(t) || backgroundColor_.animatesAt(t) || transform_.animatesAt(t) ||
        sublayerTransform_.animatesAt(t) || (fadingContents_ && t < fadeStart_ + fadeDuration_))
        return true;
    return std::any_of(sublayers_.begin(), sublayers_.end(), [t](const auto& l) { return l->animatesAt(t); });
}

}  // namespace dialog::preview
