#pragma once
// The factory every presenter makes its views with. The Qt part makes Qt
// widgets, the tests' recording factory makes views that log each call.
// The presenter owns what it makes; listeners must outlive their views.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/alert.h"
#include "platform/ui/box.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_view.h"
#include "platform/ui/check_box.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_scene_view.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/notification.h"
#include "platform/ui/popup.h"
#include "platform/ui/progress_indicator.h"
#include "platform/ui/progress_sheet.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/secure_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/stepper.h"
#include "platform/ui/tab_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/tray_icon.h"
#include "platform/ui/window.h"

namespace platform::ui {

class ViewFactory {
public:
    virtual ~ViewFactory() = default;

    // A sheet needs its parent; a utility window floats above its parent
    // when it has one. The parent must outlive the window.
    virtual std::unique_ptr<Window> window(std::string name, WindowKind kind, Window::Listener& listener,
                                           Window* parent = nullptr) = 0;
    virtual std::unique_ptr<Box> box(std::string name, BoxStyle style) = 0;
    virtual std::unique_ptr<Label> label(std::string name) = 0;
    virtual std::unique_ptr<Button> button(std::string name, Button::Listener& listener) = 0;
    virtual std::unique_ptr<CheckBox> checkBox(std::string name, CheckBox::Listener& listener) = 0;
    virtual std::unique_ptr<Popup> popup(std::string name, Popup::Listener& listener) = 0;
    virtual std::unique_ptr<RadioGroup> radioGroup(std::string name, RadioGroup::Listener& listener) = 0;
    virtual std::unique_ptr<Slider> slider(std::string name, Slider::Listener& listener) = 0;
    virtual std::unique_ptr<Stepper> stepper(std::string name, Stepper::Listener& listener) = 0;
    virtual std::unique_ptr<TextField> textField(std::string name, TextField::Listener& listener) = 0;
    virtual std::unique_ptr<SecureField> secureField(std::string name, TextField::Listener& listener) = 0;
    virtual std::unique_ptr<ImageView> imageView(std::string name) = 0;
    virtual std::unique_ptr<CanvasView> canvasView(std::string name, CanvasView::Listener& listener) = 0;
    virtual std::unique_ptr<LayerSceneView> layerSceneView(std::string name, LayerSceneView::Listener& listener) = 0;
    virtual std::unique_ptr<TabView> tabView(std::string name, TabView::Listener& listener) = 0;
    virtual std::unique_ptr<TableView> tableView(std::string name, TableView::Listener& listener) = 0;
    virtual std::unique_ptr<ProgressIndicator> progressIndicator(std::string name) = 0;
    virtual std::unique_ptr<MenuBar> menuBar(std::string name, MenuBar::Listener& listener) = 0;
    virtual std::unique_ptr<Alert> alert(std::string name) = 0;
    virtual std::unique_ptr<ProgressSheet> progressSheet(std::string name, ProgressSheet::Listener& listener) = 0;
    virtual std::unique_ptr<FileChooser> fileChooser(std::string name) = 0;
    virtual std::unique_ptr<TrayIcon> trayIcon(std::string name, TrayIcon::Listener& listener) = 0;
    virtual std::unique_ptr<Notification> notification(std::string name) = 0;
    // The system's alert sound, for an action that was refused.
    virtual void beep() = 0;
    // One line's width in points in the small system font (10 points where
    // the system's is 13), which fields that cut their texts are measured in.
    virtual double smallTextWidth(std::string_view text) const = 0;
    // The window of this factory's that takes keys now (nullptr: none, or
    // one that is not the application's).
    virtual const Window* keyWindow() const = 0;
};

}  // namespace platform::ui
