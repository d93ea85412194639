#pragma once
// RecordingViews: the view factory of presenter tests. Every call a
// presenter makes on a view is logged as one normalised line; scripted user
// actions (click, choose, type, close, ...) reach the presenter through the
// same listener calls the Qt views make; alerts, file choosers and modal
// windows answer from a script.
//
// Line format, one per view call, stable so that reviewed logs stay valid:
//   <kind> <name>: <property> <value>      window Main: title Printers
//   <kind> <name>: <verb> [<details>]      window Main: show
// kinds: window box label button checkbox popup radio slider stepper field
//   secure image tabs table progress menubar alert progress-sheet chooser
//   tray notification scene canvas; and the factory's own line "beep".
// Values: texts as they are ("" when empty; line ends as \n); on/off;
//   pictures as <WxH #hash> (FNV-1a of the pixels, 8 hex digits) or <none>;
//   lists as [a, b, c]. Items (popups, radios, menus, tray):
//   title[=represented][*][ {shortcut}][ <icon>][ ?tool tip][ (disabled)][ > [submenu]],
//   "*" marking the chosen or checked item, "---" a separator; the
//   represented value shows when it differs from the title. Secure text is
//   "****" whatever it holds. Layouts: row|column|grid N [spacing S] [items]
//   with items "<kind> <name>", nested layouts, "stretch", "gap N", "empty",
//   an alignment as " (leading|center|trailing)".
// User actions are logged as "> <action> <path> [<details>]".
//
// A view is addressed by its name, or by "outer/name" where outer names a
// window, box or tab view that holds it (directly or further out). An action
// fails the test when the view is missing, ambiguous, of another kind,
// hidden, disabled, in a tab that is not shown, in a window that is not
// shown or that a sheet blocks.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view_factory.h"

namespace test_support {

namespace ui = platform::ui;

// The texts that are no words, one line each ("PaperSize_8: a key"): a key
// of a strings table (a run without spaces holding "_" or "%@") or a
// keyword (one run of letters joined in camel case). Empty texts and
// numbers pass.
std::string textsThatAreNoWords(const std::vector<std::string>& texts);

class RecordingViews : public ui::ViewFactory {
public:
    struct Core;
    // Table rows beyond this many are counted in the log, not written.
    static constexpr size_t kLoggedRows = 50;

    RecordingViews();
    // Scripted answers left unused fail the test. Views may outlive the
    // factory (they keep the log alive).
    ~RecordingViews() override;

    // The log so far, and the log as text (one line each, '\n' after each).
    const std::vector<std::string>& lines() const;
    std::string text() const;
    // Every text the presenters gave a view for the user to read (titles,
    // label texts, items, tabs, alerts), in order; clear empties it too.
    const std::vector<std::string>& shownTexts() const;
    // The lines logged since the last take, which also clears the log.
    std::vector<std::string> takeLines();
    void clear();

    // User actions.
    void click(std::string_view path, ui::Modifiers modifiers = {});  // button, check box
    void choose(std::string_view path, std::string_view title);       // popup, radio group, tab view
    void type(std::string_view path, std::string_view text);          // field: replaces the text, then commits
    void edit(std::string_view path, std::string_view text);          // the same without the commit
    void commit(std::string_view path);                               // Return in a field
    // A mouse press on a layer scene or a canvas, at a point of the view;
    // on a canvas the drags and the release that follow it.
    void press(std::string_view path, platform::gfx::Point location, ui::Modifiers modifiers = {});
    void drag(std::string_view path, platform::gfx::Point location, ui::Modifiers modifiers = {});
    void release(std::string_view path, platform::gfx::Point location, ui::Modifiers modifiers = {});
    // The toolkit painting a canvas (into a context that keeps nothing).
    void paint(std::string_view path);
    void slide(std::string_view path, int value);
    void step(std::string_view path, int steps);
    void selectRows(std::string_view path, std::vector<int> rows);
    void sortBy(std::string_view path, const std::string& columnId, ui::SortOrder order);
    void moveColumns(std::string_view path, std::vector<std::string> order);
    void resizeColumn(std::string_view path, const std::string& columnId, int width);
    void activateRow(std::string_view path, int row);
    // Picks the choice with the title in the row's combo cell.
    void chooseCell(std::string_view path, int row, const std::string& columnId, std::string_view title);
    // Clicks the row's check cell in the column.
    void clickCell(std::string_view path, int row, const std::string& columnId);
    void chooseMenu(std::string_view menuBar, std::string_view represented);
    void chooseTrayItem(std::string_view tray, std::string_view represented);
    void clickTray(std::string_view tray);
    void cancelProgress(std::string_view sheet);
    void close(std::string_view window);  // the window's close button
    // The user now holds these modifier keys in the window.
    void holdModifiers(std::string_view window, ui::Modifiers held);
    // Makes the window key (the one before resigns).
    void focus(std::string_view window);

    // Answers for what runs modally, taken in order per name.
    void answerAlert(std::string name, int button, bool suppressed = false);
    void answerFileChooser(std::string name, std::optional<std::string> path);
    // Runs the actions while the named window runs modally; they should end
    // the run (endModal).
    void whileModal(std::string window, std::function<void()> actions);
    // Whether tray icons say the desktop has a tray (default true), and
    // whether notifications are taken (default true).
    void setTrayAvailable(bool available);
    void setNotificationsTaken(bool taken);
    // Whether the desktop animates widgets (default true).
    void setDesktopAnimates(bool animates);
    // The screen's area for windows (default 1440 by 900 from the origin).
    void setAvailableArea(const platform::gfx::Rect& area);

    // The live view at the path, of the kind asked; nullptr (and a test
    // failure) when there is none.
    template <class T>
    T* find(std::string_view path)
    {
        ui::Element* found = findElement(path);
        auto* view = dynamic_cast<T*>(found);
        if (view == nullptr) {
            failWrongKind(found, path);
        }
        return view;
    }
    // Whether a live view is at the path (no failure).
    bool has(std::string_view path) const;
    // Whether a user action would reach the one live view at the path now:
    // it and every view around it shown and enabled, in the shown tab, in a
    // shown window no sheet blocks (no failure).
    bool reachable(std::string_view path) const;

    std::unique_ptr<ui::Window> window(std::string name, ui::WindowKind kind, ui::Window::Listener& listener,
                                       ui::Window* parent = nullptr) override;
    std::unique_ptr<ui::Box> box(std::string name, ui::BoxStyle style) override;
    std::unique_ptr<ui::Label> label(std::string name) override;
    std::unique_ptr<ui::Button> button(std::string name, ui::Button::Listener& listener) override;
    std::unique_ptr<ui::CheckBox> checkBox(std::string name, ui::CheckBox::Listener& listener) override;
    std::unique_ptr<ui::Popup> popup(std::string name, ui::Popup::Listener& listener) override;
    std::unique_ptr<ui::RadioGroup> radioGroup(std::string name, ui::RadioGroup::Listener& listener) override;
    std::unique_ptr<ui::Slider> slider(std::string name, ui::Slider::Listener& listener) override;
    std::unique_ptr<ui::Stepper> stepper(std::string name, ui::Stepper::Listener& listener) override;
    std::unique_ptr<ui::TextField> textField(std::string name, ui::TextField::Listener& listener) override;
    std::unique_ptr<ui::SecureField> secureField(std::string name, ui::TextField::Listener& listener) override;
    std::unique_ptr<ui::ImageView> imageView(std::string name) override;
    std::unique_ptr<ui::CanvasView> canvasView(std::string name, ui::CanvasView::Listener& listener) override;
    std::unique_ptr<ui::LayerSceneView> layerSceneView(std::string name,
                                                       ui::LayerSceneView::Listener& listener) override;
    std::unique_ptr<ui::TabView> tabView(std::string name, ui::TabView::Listener& listener) override;
    std::unique_ptr<ui::TableView> tableView(std::string name, ui::TableView::Listener& listener) override;
    std::unique_ptr<ui::ProgressIndicator> progressIndicator(std::string name) override;
    std::unique_ptr<ui::MenuBar> menuBar(std::string name, ui::MenuBar::Listener& listener) override;
    std::unique_ptr<ui::Alert> alert(std::string name) override;
    std::unique_ptr<ui::ProgressSheet> progressSheet(std::string name, ui::ProgressSheet::Listener& listener) override;
    std::unique_ptr<ui::FileChooser> fileChooser(std::string name) override;
    std::unique_ptr<ui::TrayIcon> trayIcon(std::string name, ui::TrayIcon::Listener& listener) override;
    std::unique_ptr<ui::Notification> notification(std::string name) override;
    // Logged as "beep".
    void beep() override;
    // Six points a character, so tests can count what fits.
    double smallTextWidth(std::string_view text) const override;
    // The window focus made key last, while it lives and shows.
    const ui::Window* keyWindow() const override;

private:
    // The live views at the path.
    std::vector<ui::Element*> matches(std::string_view path) const;
    // The one live view at the path; nullptr (and a test failure) when
    // none or several are there.
    ui::Element* findElement(std::string_view path) const;
    void failWrongKind(const ui::Element* found, std::string_view path) const;

    std::shared_ptr<Core> core_;
};

// Compares a log with its reviewed file; VORNA_UPDATE_GOLDEN=1 writes the
// file instead (review it before committing).
void expectReviewedLog(const std::string& log, const std::string& reviewedFile);

}  // namespace test_support
