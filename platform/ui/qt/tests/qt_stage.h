#pragma once
// A shown window "Main" of the Qt views holding the views a test makes, with
// a spy listening to all of them.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/image.h"

#include "qt_common.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace platform::ui::qt {

// An opaque picture of one colour.
inline std::shared_ptr<const gfx::Image> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < width * height; ++i) {
        px.insert(px.end(), {r, g, b, 255});
    }
    return gfx::Image::fromPixels(px.data(), width, height, static_cast<size_t>(width) * 4,
                                  gfx::PixelLayout::RGBAPremultipliedLast);
}

struct QtStage {
    QtStage() : views(ui_qt_testing::application().views()) { window = views.window("Main", WindowKind::Normal, spy); }
    ~QtStage() { ui_qt_testing::settle(); }

    // Shows the window with the views in a column; what the spy heard of
    // that (the window became key) is dropped.
    void show(std::initializer_list<LayoutItem> items)
    {
        window->setContent(column(items));
        window->show();
        ui_qt_testing::settle();
        spy.take();
    }
    template <class W>
    W* widget(const Element& view)
    {
        return qobject_cast<W*>(widgetOf(&view));
    }

    ViewFactory& views;
    test_support::ListenerSpy spy;
    std::unique_ptr<Window> window;
};

}  // namespace platform::ui::qt
