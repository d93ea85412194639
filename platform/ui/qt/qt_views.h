#pragma once
// The Qt views, one maker per kind; the factory hands them out.

#include "platform/ui/view_factory.h"

namespace platform::ui::qt {

std::unique_ptr<Window> makeWindow(std::string name, WindowKind kind, Window::Listener& listener, Window* parent);
std::unique_ptr<MenuBar> makeMenuBar(std::string name, MenuBar::Listener& listener);

std::unique_ptr<Box> makeBox(std::string name, BoxStyle style);
std::unique_ptr<Label> makeLabel(std::string name);
std::unique_ptr<Button> makeButton(std::string name, Button::Listener& listener);
std::unique_ptr<CheckBox> makeCheckBox(std::string name, CheckBox::Listener& listener);
std::unique_ptr<RadioGroup> makeRadioGroup(std::string name, RadioGroup::Listener& listener);
std::unique_ptr<Slider> makeSlider(std::string name, Slider::Listener& listener);
std::unique_ptr<Stepper> makeStepper(std::string name, Stepper::Listener& listener);
std::unique_ptr<ImageView> makeImageView(std::string name);
std::unique_ptr<CanvasView> makeCanvasView(std::string name, CanvasView::Listener& listener);
std::unique_ptr<LayerSceneView> makeLayerSceneView(std::string name, LayerSceneView::Listener& listener);
std::unique_ptr<ProgressIndicator> makeProgressIndicator(std::string name);

std::unique_ptr<Popup> makePopup(std::string name, Popup::Listener& listener);
std::unique_ptr<TextField> makeTextField(std::string name, TextField::Listener& listener);
std::unique_ptr<SecureField> makeSecureField(std::string name, TextField::Listener& listener);

std::unique_ptr<TabView> makeTabView(std::string name, TabView::Listener& listener);
std::unique_ptr<TableView> makeTableView(std::string name, TableView::Listener& listener);

std::unique_ptr<Alert> makeAlert(std::string name);
std::unique_ptr<ProgressSheet> makeProgressSheet(std::string name, ProgressSheet::Listener& listener);
std::unique_ptr<FileChooser> makeFileChooser(std::string name);
std::unique_ptr<TrayIcon> makeTrayIcon(std::string name, TrayIcon::Listener& listener);
std::unique_ptr<Notification> makeNotification(std::string name);
void beepNow();

class QtViewFactory : public ViewFactory {
public:
    std::unique_ptr<Window> window(std::string name, WindowKind kind, Window::Listener& listener,
                                   Window* parent = nullptr) override
    {
        return makeWindow(std::move(name), kind, listener, parent);
    }
    std::unique_ptr<Box> box(std::string name, BoxStyle style) override { return makeBox(std::move(name), style); }
    std::unique_ptr<Label> label(std::string name) override { return makeLabel(std::move(name)); }
    std::unique_ptr<Button> button(std::string name, Button::Listener& listener) override
    {
        return makeButton(std::move(name), listener);
    }
    std::unique_ptr<CheckBox> checkBox(std::string name, CheckBox::Listener& listener) override
    {
        return makeCheckBox(std::move(name), listener);
    }
    std::unique_ptr<Popup> popup(std::string name, Popup::Listener& listener) override
    {
        return makePopup(std::move(name), listener);
    }
    std::unique_ptr<RadioGroup> radioGroup(std::string name, RadioGroup::Listener& listener) override
    {
        return makeRadioGroup(std::move(name), listener);
    }
    std::unique_ptr<Slider> slider(std::string name, Slider::Listener& listener) override
    {
        return makeSlider(std::move(name), listener);
    }
    std::unique_ptr<Stepper> stepper(std::string name, Stepper::Listener& listener) override
    {
        return makeStepper(std::move(name), listener);
    }
    std::unique_ptr<TextField> textField(std::string name, TextField::Listener& listener) override
    {
        return makeTextField(std::move(name), listener);
    }
    std::unique_ptr<SecureField> secureField(std::string name, TextField::Listener& listener) override
    {
        return makeSecureField(std::move(name), listener);
    }
    std::unique_ptr<ImageView> imageView(std::string name) override { return makeImageView(std::move(name)); }
    std::unique_ptr<CanvasView> canvasView(std::string name, CanvasView::Listener& listener) override
    {
        return makeCanvasView(std::move(name), listener);
    }
    std::unique_ptr<LayerSceneView> layerSceneView(std::string name, LayerSceneView::Listener& listener) override
    {
        return makeLayerSceneView(std::move(name), listener);
    }
    std::unique_ptr<TabView> tabView(std::string name, TabView::Listener& listener) override
    {
        return makeTabView(std::move(name), listener);
    }
    std::unique_ptr<TableView> tableView(std::string name, TableView::Listener& listener) override
    {
        return makeTableView(std::move(name), listener);
    }
    std::unique_ptr<ProgressIndicator> progressIndicator(std::string name) override
    {
        return makeProgressIndicator(std::move(name));
    }
    std::unique_ptr<MenuBar> menuBar(std::string name, MenuBar::Listener& listener) override
    {
        return makeMenuBar(std::move(name), listener);
    }
    std::unique_ptr<Alert> alert(std::string name) override { return makeAlert(std::move(name)); }
    std::unique_ptr<ProgressSheet> progressSheet(std::string name, ProgressSheet::Listener& listener) override
    {
        return makeProgressSheet(std::move(name), listener);
    }
    std::unique_ptr<FileChooser> fileChooser(std::string name) override { return makeFileChooser(std::move(name)); }
    std::unique_ptr<TrayIcon> trayIcon(std::string name, TrayIcon::Listener& listener) override
    {
        return makeTrayIcon(std::move(name), listener);
    }
    std::unique_ptr<Notification> notification(std::string name) override { return makeNotification(std::move(name)); }
    void beep() override { beepNow(); }
    double smallTextWidth(std::string_view text) const override;
    const Window* keyWindow() const override;
};

}  // namespace platform::ui::qt
