// Layer-scene views over a Qt widget: each item painted through its own
// projective QTransform, pictures converted once and kept while they live.

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QStyle>
#include <QTransform>

#include <unordered_map>

#include "platform/core/clock.h"
#include "platform/gfx/image.h"
#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

// The format pictures are kept in.
constexpr QImage::Format kPainted = QImage::Format_ARGB32_Premultiplied;

// Where the perspective divide is taken as behind the viewer.
constexpr double kNearestW = 1e-6;

QTransform toQTransform(const std::array<double, 9>& m)
{
    // Both are row-vector matrices: x' = m11 x + m21 y + m31, w = m13 x + m23 y + m33.
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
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
        p.setRenderHint(QPainter::Antialiasing);
        for (const SceneItem& item : source->sceneAt(core::clock().nowMillis())) {
            if (!(item.opacity > 0) || !(item.bounds.size.width > 0) || !(item.bounds.size.height > 0) ||
                !inFrontOfViewer(item)) {
                continue;
            }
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
    };

    void paintItem(QPainter& p, const SceneItem& item)
    {
        const QRectF target(item.bounds.origin.x, item.bounds.origin.y, item.bounds.size.width,
                            item.bounds.size.height);
        p.setTransform(toQTransform(item.transform));
        p.setOpacity(std::clamp(item.opacity, 0.0, 1.0));
        if (item.background.alpha > 0) {
            p.fillRect(target, toQColor(item.background));
        }
        const QImage* shown = picture(item.contents);
        const QImage* fading = picture(item.fadingContents);
        if (fading == nullptr || !(item.fade < 1)) {
            if (shown != nullptr) {
                p.drawImage(target, *shown);
            }
            return;
        }
        p.drawImage(target, crossFade(fading, shown, std::clamp(item.fade, 0.0, 1.0)));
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

    const QImage* picture(const std::shared_ptr<const gfx::Image>& image)
    {
        if (!image) {
            return nullptr;
        }
        auto found = pictures_.find(image.get());
        if (found == pictures_.end() || found->second.image.expired()) {
            // Kept in the raster engine's own format: drawn through a
            // projective transform, any other is converted on every frame.
            found = pictures_.insert_or_assign(image.get(), Converted{image, toQImage(image).convertToFormat(kPainted)})
                        .first;
        }
        return &found->second.qimage;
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
