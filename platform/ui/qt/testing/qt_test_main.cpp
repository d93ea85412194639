// The test main of window tests: Qt's offscreen platform, fonts and style
// pinned, one application for the whole program, then the tests.

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui_qt_testing/window_harness.h"

namespace ui_qt_testing {
namespace {

ui::qt::Application* gApplication = nullptr;

}  // namespace

ui::qt::Application& application()
{
    return *gApplication;
}

}  // namespace ui_qt_testing

namespace {

// The offscreen platform says which window calls it does not support; that
// is no news to a test.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support")) ||
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, message);
    qInstallMessageHandler(quietHandler);
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietHandler);
    // Offscreen unless a test asks for a real display; fonts, scale and
    // theme the same on every machine.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("FONTCONFIG_FILE", VORNA_TEST_FONTCONFIG, 1);
    ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::unsetenv("QT_STYLE_OVERRIDE");
    ::testing::InitGoogleTest(&argc, argv);
    platform::ui::qt::Application app(argc, argv, "vorna-window-test");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    ui_qt_testing::gApplication = &app;
    const int result = RUN_ALL_TESTS();
    ui_qt_testing::gApplication = nullptr;
    return result;
}
