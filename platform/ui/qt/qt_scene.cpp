// Layer-scene views over a Qt widget: each item painted through its own
// projective QTransform, pictures converted once and kept while they live,
// each drawn only over the part of it that is not transparent.

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QStyle>
#include <QTransform>

#include <cmath>
#include <unordered_map>

#include "platform/core/clock.h"
#include "platform/gfx/image.h"
#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

// The format pictures are kept in.
constexpr QImage::Format kPainted = QImage::Format_ARGB32_Premultiplied;

// The most rows painted at once.
constexpr int kBandRows = 64;

// Where the perspective divide is taken as behind the viewer.
constexpr double kNearestW = 1e-6;

QTransform toQTransform(const std::array<double, 9>& m)
{
    // Both are row-vector matrices: x' = m11 x + m21 y + m31, w = m13 x + m23 y + m33.
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

// The item lands on whole pixels without shear or perspective, so smoothed
// edges would change nothing.
bool pixelAligned(const SceneItem& item)
{
    const auto& m = item.transform;
    if (m[1] != 0 || m[2] != 0 || m[3] != 0 || m[5] != 0 || m[8] == 0) {
        return false;
    }
    const gfx::Rect& b = item.bounds;
    for (double v : {(m[0] * b.origin.x + m[6]) / m[8], (m[0] * (b.origin.x + b.size.width) + m[6]) / m[8],
                     (m[4] * b.origin.y + m[7]) / m[8], (m[4] * (b.origin.y + b.size.height) + m[7]) / m[8]}) {
        if (std::abs(v - std::round(v)) > 1e-6) {
            return false;
        }
    }
    return true;
}

// The smallest rectangle holding every pixel that is not fully transparent,
// grown by a pixel so that smoothing at its edges still blends into the
// transparent neighbours; empty when the picture shows nothing.
QRect shownPart(const QImage& image)
{
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(row[first]) == 0) {
            ++first;
        }
        if (first == image.width()) {
            continue;
        }
        int last = image.width() - 1;
        while (qAlpha(row[last]) == 0) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) {
        return {};
    }
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1).intersected(image.rect());
}

bool inFrontOfViewer(const SceneItem& item)
{
    const auto& m = item.transform;
    const gfx::Rect& b = item.bounds;
    for (double x : {b.origin.x, b.origin.x + b.size.width}) {
        for (double y : {b.origin.y, b.origin.y + b.size.height}) {
            if (!(m[2] * x + m[5] * y + m[8] > kNearestW)) {
                return false;
            }
        }
    }
    return true;
}

QColor toQColor(const gfx::Color& c)
{
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(c.alpha));
}

class SceneWidget : public QWidget {
public:
    explicit SceneWidget(LayerSceneView::Listener& listener) : listener_(listener) {}

    LayerSceneView* view = nullptr;  // the view object it belongs to
    LayerSceneView::Source* source = nullptr;
    QSize minimum;

    QSize sizeHint() const override { return minimum.isValid() ? minimum : QSize(0, 0); }
    QSize minimumSizeHint() const override { return minimum.isValid() ? minimum : QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (source == nullptr) {
            pictures_.clear();
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const uint64_t t = core::clock().nowMillis();
        // While the scene moves a frame stands for a few milliseconds, too
        // short to see stepped edges, and smoothing them costs the raster
        // engine most of a frame; the scene at rest is smoothed.
        const bool moving = source->animatesAt(t);
        for (const SceneItem& item : source->sceneAt(t)) {
            if (!(item.opacity > 0) || !(item.bounds.size.width > 0) || !(item.bounds.size.height > 0) ||
                !inFrontOfViewer(item)) {
                continue;
            }
            p.setRenderHint(QPainter::Antialiasing, !moving && !pixelAligned(item));
            paintItem(p, item);
        }
        forgetGonePictures();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (view == nullptr) {
            return;
        }
        const QPointF at = event->position();
        listener_.scenePressed(*view, {at.x(), at.y()}, modifiersOf(event->modifiers()));
    }

private:
    struct Converted {
        std::weak_ptr<const gfx::Image> image;
        QImage qimage;
        QRect shown;  // shownPart(qimage)
    };

    void paintItem(QPainter& p, const SceneItem& item)
    {
        const QRectF target(item.bounds.origin.x, item.bounds.origin.y, item.bounds.size.width,
                            item.bounds.size.height);
        const QTransform transform = toQTransform(item.transform);
        const Converted* shown = picture(item.contents);
        const Converted* fading = picture(item.fadingContents);
        QImage mixed;
        const QImage* image = nullptr;
        QRect from;
        if (fading != nullptr && item.fade < 1) {
            mixed = crossFade(&fading->qimage, shown != nullptr ? &shown->qimage : nullptr,
                              std::clamp(item.fade, 0.0, 1.0));
            image = &mixed;
            from = mixed.rect();
        } else if (shown != nullptr && !shown->shown.isEmpty()) {
            image = &shown->qimage;
            from = shown->shown;
        }
        if (image == nullptr && !(item.background.alpha > 0)) {
            return;
        }
        p.setOpacity(std::clamp(item.opacity, 0.0, 1.0));
        // The raster engine hands a fill of more than about a hundred rows
        // to its pooled threads, and at this size waking them costs more
        // than the fill; a tall item is painted in bands of fewer rows.
        const QRect rows = transform.mapRect(target).toAlignedRect() & rect();
        for (int y = rows.top(); y <= rows.bottom(); y += kBandRows) {
            p.resetTransform();
            p.setClipRect(QRect(rows.left(), y, rows.width(), kBandRows));
            p.setTransform(transform);
            if (item.background.alpha > 0) {
                p.fillRect(target, toQColor(item.background));
            }
            if (image != nullptr) {
                p.drawImage(part(target, image->size(), from), *image, from);
            }
        }
        p.setClipping(false);
    }

    // Where a part of a picture stretched over the target lands.
    static QRectF part(const QRectF& target, QSize size, const QRect& source)
    {
        const double sx = target.width() / size.width();
        const double sy = target.height() / size.height();
        return {target.x() + source.x() * sx, target.y() + source.y() * sy, source.width() * sx, source.height() * sy};
    }

    // The premultiplied mix (1 - f) old + f new, at the new picture's size.
    static QImage crossFade(const QImage* from, const QImage* to, double f)
    {
        const QSize size = to != nullptr ? to->size() : from->size();
        QImage mix = from->size() == size ? *from : from->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        mix = mix.convertToFormat(kPainted);
        const int share = static_cast<int>(f * 256 + 0.5);
        for (int y = 0; y < size.height(); ++y) {
            uchar* out = mix.scanLine(y);
            const uchar* in = to != nullptr ? to->constScanLine(y) : nullptr;
            for (int x = 0; x < size.width() * 4; ++x) {
                const int next = in != nullptr ? in[x] : 0;
                out[x] = static_cast<uchar>(out[x] + (((next - out[x]) * share) >> 8));
            }
        }
        return mix;
    }

    const Converted* picture(const std::shared_ptr<const gfx::Image>& image)
    {
        if (!image) {
            return nullptr;
        }
        auto found = pictures_.find(image.get());
        if (found == pictures_.end() || found->second.image.expired()) {
            // Kept in the raster engine's own format: drawn through a
            // projective transform, any other is converted on every frame.
            QImage converted = toQImage(image).convertToFormat(kPainted);
            const QRect shown = shownPart(converted);
            found = pictures_.insert_or_assign(image.get(), Converted{image, std::move(converted), shown}).first;
        }
        return &found->second;
    }

    void forgetGonePictures()
    {
        std::erase_if(pictures_, [](const auto& entry) { return entry.second.image.expired(); });
    }

    LayerSceneView::Listener& listener_;
    std::unordered_map<const gfx::Image*, Converted> pictures_;
};

class QtLayerSceneView : public QtView<LayerSceneView, SceneWidget> {
public:
    QtLayerSceneView(std::string name, Listener& listener) : QtView(std::move(name), new SceneWidget(listener))
    {
        w()->view = this;
    }
    void setSource(Source* source) override
    {
        w()->source = source;
        w()->update();
    }
    void display() override { w()->update(); }
    void setMinimumSize(int width, int height) override
    {
        w()->minimum = QSize(width, height);
        w()->updateGeometry();
    }
    bool runsFragmentPrograms() const override
    {
        checkThread("runsFragmentPrograms");
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) {
            return false;
        }
        const bool runs = context.hasExtension("GL_ARB_fragment_program");
        context.doneCurrent();
        return runs;
    }
    bool desktopAnimates() const override
    {
        return w()->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, w()) > 0;
    }
};

}  // namespace

std::unique_ptr<LayerSceneView> makeLayerSceneView(std::string name, LayerSceneView::Listener& listener)
{
    return std::make_unique<QtLayerSceneView>(std::move(name), listener);
}

}  // namespace platform::ui::qt
