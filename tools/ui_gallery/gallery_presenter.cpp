// What the gallery shows and how it answers the user.

#include "gallery_presenter.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/core/clock.h"
#include "platform/locale/string_format.h"

namespace gallery {

namespace {

// Builds a window that shows the view kinds on three tabs, with menus, a tray icon and dialogs,
// and answers each user action with a line in the status label. The constructor creates all
// lasting views and registers the presenter as their listener; the callbacks then tell views apart
// by address and menu entries by their represented strings. Those strings, the column ids and the
// tab order must therefore agree between the build methods and the callbacks. The job table is
// always redrawn from jobs_, whose order is also the row order.
constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 999;
// The pretend printer exchange: this many steps of this long, each a
// chance to see the cancel.
constexpr int kWorkSteps = 30;
// 30 steps of 100 ms make about 3 s in all, and a cancel is noticed after at most about one step.
constexpr uint64_t kWorkStepMillis = 100;

// A number of up to three digits (or nothing yet, while typing).
bool copiesChecker(std::string_view text)
{
    // Passes "" and "0" as well, because this runs on half-typed text. The range of 1 to 999 is
    // checked only in textCommitted.
    return text.size() <= 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Ends the sheet's modal run with 1 for OK and 0 for any other button or for closing the window.
// The views need their listener when they are created, so runSheet fills in the two pointers
// afterwards; both must be set before the modal run starts.
class SheetActions : public ui::Window::Listener, public ui::Button::Listener {
public:
    ui::Window* sheet = nullptr;
    ui::Button* ok = nullptr;
    void windowShouldClose(ui::Window&) override { sheet->endModal(0); }
    void buttonPressed(ui::Button& sender, ui::Modifiers) override { sheet->endModal(&sender == ok ? 1 : 0); }
};

// Stands in where a radio group needs a listener but its choice matters only later: runSheet reads
// the selection once the sheet has ended.
class NoRadioActions : public ui::RadioGroup::Listener {
public:
    void radioChose(ui::RadioGroup&) override {}
};

}  // namespace

// The build methods come before the tab view because it takes the boxes they create, and the menus
// must exist before the window takes its menu bar. The window is shown last, when its content is
// complete.
GalleryPresenter::GalleryPresenter(ui::ViewFactory& views, ui::MainLoop& loop,
                                   const platform::locale::LocalizedStrings& strings, ui::BundleImages& images,
                                   std::function<void(int)> quit)
    : views_(views), strings_(strings), images_(images), quit_(std::move(quit)), worker_(loop, views, "Busy")
{
    window_ = views_.window("Gallery", ui::WindowKind::Normal, *this);
    window_->setTitle(text("GalleryTitle"));
    buildMenus();
    buildControls();
    buildPictures();
    buildJobs();

    tabs_ = views_.tabView("Tabs", *this);
    // The order of these tabs is repeated in kTabs in tabChose; change both together.
    tabs_->setTabs({{text("TabControls"), controls_.get()},
                    {text("TabPictures"), pictures_.get()},
                    {text("TabJobs"), jobsPane_.get()}});
    status_ = views_.label("Status");
    status_->setText(text("Ready"));
    apply_ = views_.button("Apply", *this);
    apply_->setTitle(text("Apply"));
    quitButton_ = views_.button("Quit", *this);
    quitButton_->setTitle(text("Quit"));
    // The stretch takes up the spare width, which keeps the status text at one end and the buttons
    // at the other.
    window_->setContent(ui::column({tabs_, ui::row({status_, ui::stretch(), quitButton_, apply_})}));
    window_->setDefaultButton(apply_.get());
    window_->setMenuBar(menus_.get());

    alert_ = views_.alert("StopAlert");
    chooser_ = views_.fileChooser("Open");
    notification_ = views_.notification("Notify");
    tray_ = views_.trayIcon("Tray", *this);
    tray_->setIcon(images_.named("icon_ready"));
    tray_->setToolTip(text("TrayTip"));
    // trayItemChosen acts on the represented strings, not the titles. The "printer:" prefix marks
    // the entries whose remainder is a printer name.
    tray_->setMenu(
        {{.title = text("TrayShow"), .represented = "show"},
         {.title = text("TrayPrinters"),
          .submenu = {{.title = "P1", .represented = "printer:P1"}, {.title = "P2", .represented = "printer:P2"}}},
         ui::MenuItem::separatorItem(),
         {.title = text("MenuQuit"), .represented = "quit"}});
    // A desktop may have no tray; the icon is then simply not shown and the window remains the way
    // in.
    if (tray_->isAvailable()) {
        tray_->show();
    }
    window_->show();
}

GalleryPresenter::~GalleryPresenter() = default;

// The one way out for the window's close, the Quit button, both menus and the terminate handler in
// main. The icon and window are hidden first, then the callback given to the constructor ends the
// application with code 0.
void GalleryPresenter::quit()
{
    tray_->hide();
    window_->hide();
    quit_(0);
}

// Looks up the localized pattern for the key and fills in the arguments. The views point into the
// caller's argument strings, which live until the end of the calling expression, so they must not
// be kept beyond this call.
std::string GalleryPresenter::format(const char* key, std::initializer_list<std::string> arguments) const
{
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return platform::locale::formatString(text(key), views);
}

void GalleryPresenter::say(const std::string& status)
{
    status_->setText(status);
}

// Each represented string here needs its branch in menuItemChosen; an entry without one would do
// nothing when chosen.
void GalleryPresenter::buildMenus()
{
    menus_ = views_.menuBar("Menus", *this);
    menus_->setMenus({{text("MenuFile"),
                       {{.title = text("MenuOpen"), .represented = "open", .shortcut = "Ctrl+O"},
                        ui::MenuItem::separatorItem(),
                        {.title = text("MenuQuit"), .represented = "quit", .shortcut = "Ctrl+Q"}}},
                      {text("MenuShow"),
                       {{.title = text("MenuAlert"), .represented = "alert"},
                        {.title = text("MenuProgress"), .represented = "progress", .shortcut = "Ctrl+P"},
                        {.title = text("MenuSheet"), .represented = "sheet"},
                        {.title = text("MenuNotify"), .represented = "notify"}}}});
}

void GalleryPresenter::buildControls()
{
    // Creates a form label with its localized text. It has no member of its own, so it is kept in
    // labels_, and the returned item places it at the trailing edge, next to its field.
    auto label = [this](const char* name, const char* key) {
        labels_.push_back(views_.label(name));
        labels_.back()->setText(text(key));
        return ui::aligned(labels_.back(), ui::Align::Trailing);
    };
    paper_ = views_.popup("Paper", *this);
    ui::MenuItem letter{.title = text("PaperLetter"), .represented = "Letter", .enabled = false};
    paper_->setItems({letter,
                      {.title = text("PaperA4"), .represented = "A4", .icon = images_.named("icon_ready")},
                      ui::MenuItem::separatorItem(),
                      {.title = text("PaperMore"),
                       .submenu = {{.title = text("PaperA5"), .represented = "A5"},
                                   {.title = text("PaperB5"), .represented = "B5"}}},
                      {.title = text("PaperLegal"), .represented = "Legal"}});
    mode_ = views_.radioGroup("Mode", *this);
    mode_->setItems(
        {{.title = text("ModeColour"), .represented = "1"}, {.title = text("ModeMono"), .represented = "0"}});
    mode_->setColumns(2);
    brightness_ = views_.slider("Brightness", *this);
    brightness_->setRange(-10, 10);
    brightness_->setTicks(5, false);
    brightness_->setValue(0);
    copies_ = views_.textField("Copies", *this);
    // Filters typing only; setText and the commit have their own rules for the value.
    copies_->setInputChecker(copiesChecker);
    copies_->setText("1");
    copiesStepper_ = views_.stepper("CopiesStepper", *this);
    copiesStepper_->setRange(kMinCopies, kMaxCopies);
    // Must match the "1" in the text field, since the stepper holds the last valid number that
    // textCommitted falls back to.
    copiesStepper_->setValue(1);
    jobName_ = views_.textField("JobName", *this);
    jobName_->setPlaceholder(text("PlaceholderJobName"));
    password_ = views_.secureField("Password", *this);
    duplex_ = views_.checkBox("Duplex", *this);
    duplex_->setTitle(text("Duplex"));

    settings_ = views_.box("Settings", ui::BoxStyle::Titled);
    settings_->setTitle(text("BoxSettings"));
    // The entries fill two columns row by row, label then field, so they must stay in pairs. The
    // null keeps the label cell empty for the check box, which carries its own title.
    settings_->setContent(ui::grid(2, {
                                          label("PaperLabel", "LabelPaper"),
                                          paper_,
                                          label("ModeLabel", "LabelMode"),
                                          mode_,
                                          label("BrightnessLabel", "LabelBrightness"),
                                          brightness_,
                                          label("CopiesLabel", "LabelCopies"),
                                          ui::row({copies_, copiesStepper_, ui::stretch()}),
                                          label("JobNameLabel", "LabelJobName"),
                                          jobName_,
                                          label("PasswordLabel", "LabelPassword"),
                                          password_,
                                          nullptr,
                                          duplex_,
                                      }));
    controls_ = views_.box("Controls", ui::BoxStyle::Plain);
    controls_->setContent(ui::column({settings_, ui::stretch()}));
}

// Sets one picture to scale in proportion with a minimum size and leaves the other unscaled, so
// both ways can be compared.
void GalleryPresenter::buildPictures()
{
    printer_ = views_.imageView("PrinterPicture");
    printer_->setImage(images_.named("printer"));
    printer_->setScaling(ui::ImageScaling::Proportionally);
    printer_->setMinimumSize(144, 108);
    icon_ = views_.imageView("Icon");
    icon_->setImage(images_.named("icon_ready"));
    icon_->setScaling(ui::ImageScaling::None);
    printerCaption_ = views_.label("PrinterCaption");
    printerCaption_->setText(text("PicturePrinter"));
    iconCaption_ = views_.label("IconCaption");
    iconCaption_->setText(text("PictureIcon"));
    loadingCaption_ = views_.label("LoadingCaption");
    loadingCaption_->setText(text("Loading"));
    loading_ = views_.progressIndicator("Loading");
    // A fixed share of 40 percent; nothing here moves it on, so the bar shows only how a partly
    // filled one looks.
    loading_->setFraction(0.4);
    pictures_ = views_.box("Pictures", ui::BoxStyle::Plain);
    pictures_->setContent(ui::column({
        ui::row({ui::column({printer_, ui::aligned(printerCaption_, ui::Align::Center)}),
                 ui::column({icon_, ui::aligned(iconCaption_, ui::Align::Center)}), ui::stretch()}),
        ui::row({loadingCaption_, loading_}),
        ui::stretch(),
    }));
}

void GalleryPresenter::buildJobs()
{
    // The two trailing flags are printing and held, in that order. The second job gives neither,
    // so it is drawn in the plain style.
    jobs_ = {{"12", "report.pdf", text("StatePrinting"), true, false},
             {"13", "slides-of-the-autumn-meeting-final.pdf", text("StateWaiting")},
             {"9", "invoice.pdf", text("StateHeld"), false, true}};
    jobsTable_ = views_.tableView("Jobs", *this);
    // The ids "no" and "document" come back in tableSortRequested, and only these two columns are
    // sortable. The order of the columns is the order of the cells that showJobs puts in each row.
    // The long name of job 13 shows the cut in the middle.
    jobsTable_->setColumns({{.id = "mark",
                             .width = 24,
                             .resizable = false,
                             .picture = true,
                             .titlePicture = "icon_ready",
                             .titleImage = images_.named("icon_ready")},
                            {.id = "no", .title = text("ColumnNo"), .width = 50, .resizable = false, .sortable = true},
                            {.id = "document",
                             .title = text("ColumnDocument"),
                             .width = 160,
                             .sortable = true,
                             .cut = ui::TextCut::Middle},
                            {.id = "state", .title = text("ColumnState")}});
    jobsTable_->setSelectionMode(ui::SelectionMode::Single);
    jobsTable_->setAlternatingRows(true);
    showJobs();
    jobsPane_ = views_.box("JobsPane", ui::BoxStyle::Plain);
    jobsPane_->setContent(ui::column({jobsTable_}));
}

// Rebuilds all rows and styles from jobs_ and must be called after each change to it. Row n is
// always jobs_[n], which tableSelectionChanged relies on to find the job of a selected row.
void GalleryPresenter::showJobs()
{
    std::vector<std::vector<std::string>> rows;
    std::vector<ui::TableRowStyle> styles;
    for (const Job& job : jobs_) {
        // The first cell is empty because the "mark" column shows a picture, which comes with the
        // row style below.
        rows.push_back({std::string(), job.number, job.document, job.state});
        styles.push_back({.dimmed = job.held,
                          .bold = job.printing,
                          .picture = job.printing ? "icon_ready" : "",
                          .image = job.printing ? images_.named("icon_ready") : nullptr});
    }
    jobsTable_->setRows(std::move(rows));
    // Styles match rows by position, so both lists are built in the same loop and have the same
    // length.
    jobsTable_->setRowStyles(std::move(styles));
}

void GalleryPresenter::windowShouldClose(ui::Window&)
{
    quit();
}

void GalleryPresenter::buttonPressed(ui::Button& sender, ui::Modifiers modifiers)
{
    if (&sender == quitButton_.get()) {
        quit();
    } else if (&sender == apply_.get()) {
        // A plain press and one with keys held give different messages; the second names the keys.
        say(modifiers.none() ? text("Applied") : format("AppliedWith", {ui::modifiersText(modifiers)}));
    }
}

void GalleryPresenter::checkBoxToggled(ui::CheckBox& sender)
{
    say(format("Changed", {text("Duplex"), text(sender.isChecked() ? "On" : "Off")}));
}

void GalleryPresenter::popupChose(ui::Popup& sender)
{
    // The popup reports the represented string, so the title shown to the user has to be looked
    // up. If no item matches, the message has an empty value.
    const ui::MenuItem* item = ui::findRepresented(sender.items(), sender.selectedRepresented());
    say(format("Changed", {text("LabelPaper"), item != nullptr ? item->title : std::string()}));
}

void GalleryPresenter::radioChose(ui::RadioGroup& sender)
{
    // Indexes the items directly, so it counts on a selection being there whenever the group
    // reports a choice.
    say(format("Changed", {text("LabelMode"), sender.items()[static_cast<size_t>(sender.selectedIndex())].title}));
}

void GalleryPresenter::sliderMoved(ui::Slider& sender)
{
    say(format("Changed", {text("LabelBrightness"), std::to_string(sender.value())}));
}

// Copies the stepper's value to the text field, as textCommitted does the other way round, which
// keeps the two in step.
void GalleryPresenter::stepperStepped(ui::Stepper& sender)
{
    copies_->setText(std::to_string(sender.value()));
}

// Serves all three text fields and tells them apart by address. Only the copies field is checked;
// the others are just reported.
void GalleryPresenter::textCommitted(ui::TextField& sender)
{
    if (&sender == copies_.get()) {
        // A number out of range, or none, goes back to what the stepper holds.
        const std::string typed = copies_->text();
        int value = 0;
        const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
        // The whole text must be one number in range. Empty text gives a parse error, "0" is below
        // the minimum, and "12" parses to its end and is taken.
        if (error != std::errc() || end != typed.data() + typed.size() || value < kMinCopies || value > kMaxCopies) {
            copies_->setText(std::to_string(copiesStepper_->value()));
            return;
        }
        copiesStepper_->setValue(value);
        say(format("Changed", {text("LabelCopies"), typed}));
    } else if (&sender == password_.get()) {
        // Says only that a password was entered; its text must not appear in the status line.
        say(text("PasswordSet"));
    } else if (&sender == jobName_.get()) {
        say(format("Changed", {text("LabelJobName"), jobName_->text()}));
    }
}

void GalleryPresenter::tabChose(ui::TabView& sender)
{
    static constexpr const char* kTabs[] = {"TabControls", "TabPictures", "TabJobs"};
    const int tab = sender.selectedTab();
    // An index outside the list, such as -1 for no tab, is ignored, so the array is never read out
    // of bounds.
    if (tab >= 0 && tab < static_cast<int>(std::size(kTabs))) {
        say(text(kTabs[tab]));
    }
}

void GalleryPresenter::tableSelectionChanged(ui::TableView& sender)
{
    const std::vector<int> rows = sender.selection();
    // Clearing the selection also lands here, with an empty list, and leaves the status as it was.
    if (!rows.empty() && static_cast<size_t>(rows.front()) < jobs_.size()) {
        say(format("Selected", {jobs_[static_cast<size_t>(rows.front())].number}));
    }
}

// Sorts jobs_ itself and not just the display, so that row numbers still lead to the right jobs
// afterwards. Any column id other than "no" sorts by document name.
void GalleryPresenter::tableSortRequested(ui::TableView& sender, const std::string& columnId, ui::SortOrder order)
{
    auto key = [&](const Job& job) {
        // Job numbers sort as numbers.
        return columnId == "no" ? std::string(8 - std::min<size_t>(8, job.number.size()), '0') + job.number
                                : job.document;
    };
    // Jobs with equal keys keep their present order. Descending swaps the operands instead of
    // negating the result, because a comparison that is true for equal keys would break the strict
    // ordering the sort requires.
    std::stable_sort(jobs_.begin(), jobs_.end(), [&](const Job& a, const Job& b) {
        return order == ui::SortOrder::Ascending ? key(a) < key(b) : key(b) < key(a);
    });
    showJobs();
    // Set after the rows have been replaced, so the mark in the header goes with the order now
    // shown.
    sender.setSortIndicator(columnId, order);
}

void GalleryPresenter::menuItemChosen(ui::MenuBar&, const std::string& represented)
{
    if (represented == "quit") {
        quit();
    } else if (represented == "open") {
        chooseFile();
    } else if (represented == "alert") {
        runAlert();
    } else if (represented == "progress") {
        runProgress();
    } else if (represented == "sheet") {
        runSheet();
    } else if (represented == "notify") {
        // post tells whether the notification went out, and the status line reports either
        // outcome.
        say(text(notification_->post(text("NotifyTitle"), text("NotifyText")) ? "NotifySent" : "NotifyNone"));
    }
}

void GalleryPresenter::trayItemChosen(ui::TrayIcon&, const std::string& represented)
{
    if (represented == "quit") {
        quit();
    } else if (represented == "show") {
        window_->show();
    } else if (represented.starts_with("printer:")) {
        // Drops the eight characters of "printer:", so "printer:P1" shows "P1".
        say(represented.substr(8));
    }
}

void GalleryPresenter::chooseFile()
{
    const std::optional<std::string> path = chooser_->run(
        {.mode = ui::FileChooserMode::Open, .title = text("ChooseFile"), .extensions = {"pdf", "png"}}, window_.get());
    // An empty result means the user chose no file, which gets a message of its own.
    say(path ? format("Chosen", {*path}) : text("NoneChosen"));
}

// Asks only while there is no standing answer. If the user ticks the suppression box and presses
// Stop, button 0 is kept, and the next call reports Stop at once without showing the alert.
void GalleryPresenter::runAlert()
{
    int button = alertStanding_.value_or(ui::AlertAnswer::kAborted);
    if (!alertStanding_) {
        const ui::AlertAnswer answer = alert_->run({.style = ui::AlertStyle::Warning,
                                                    .title = text("AlertTitle"),
                                                    .message = format("AlertMessage", {"P1"}),
                                                    .buttons = {text("AlertStop"), text("Cancel")},
                                                    .cancelButton = 1,
                                                    .suppression = text("AlertSuppress")},
                                                   window_.get());
        button = answer.button;
        // A negative button is no answer by the user, so it is never kept, even with the box
        // ticked; otherwise later calls would stay silent for good.
        if (answer.suppressed && button >= 0) {
            alertStanding_ = button;
        }
    }
    // Button 0 is Stop and 1 is Cancel, as in the list given to the alert. A negative value leaves
    // the status line alone.
    if (button >= 0) {
        say(format("AlertAnswered", {text(button == 0 ? "AlertStop" : "Cancel")}));
    }
}

void GalleryPresenter::runProgress()
{
    // The task pretends to ask a printer: bounded steps on the platform
    // clock, each a chance to see the cancel.
    worker_.run<bool>(
        [](const ui::CancelFlag& cancel) {
            for (int step = 0; step < kWorkSteps; ++step) {
                // Looked at before each delay, so a cancel ends the task without starting another
                // step.
                if (cancel.load() != 0) {
                    return false;
                }
                platform::core::delayMillis(kWorkStepMillis);
            }
            // Catches a cancel that came during the last delay, after the loop's final check;
            // without it the run would be reported as finished.
            return cancel.load() == 0;
        },
        [this](bool finished) { say(text(finished ? "Finished" : "Cancelled")); },
        {text("ProgressMessage"), text("Cancel"), window_.get()});
}

void GalleryPresenter::runSheet()
{
    // The listeners are declared before the views that refer to them, so they are destroyed after
    // them.
    SheetActions actions;
    NoRadioActions noRadio;
    auto sheet = views_.window("TraySheet", ui::WindowKind::Sheet, actions, window_.get());
    auto trays = views_.radioGroup("Trays", noRadio);
    trays->setItems(
        {{.title = text("TrayUpper"), .represented = "upper"}, {.title = text("TrayLower"), .represented = "lower"}});
    auto ok = views_.button("SheetOK", actions);
    ok->setTitle(text("OK"));
    auto cancel = views_.button("SheetCancel", actions);
    cancel->setTitle(text("Cancel"));
    // The buttons and the close box use these pointers, so they are set before runModal can
    // deliver any event.
    actions.sheet = sheet.get();
    actions.ok = ok.get();
    sheet->setTitle(text("SheetTitle"));
    sheet->setContent(ui::column({trays, ui::row({ui::stretch(), cancel, ok})}));
    sheet->setDefaultButton(ok.get());
    sheet->setCancelButton(cancel.get());
    // Returns only when SheetActions ends the modal run: 1 for OK, 0 for Cancel or closing. The
    // sheet is then hidden here, and its views live until the end of this method, so the chosen
    // tray can still be read below.
    const int answer = sheet->runModal();
    sheet->hide();
    if (answer == 1) {
        say(format("SheetAnswered", {trays->items()[static_cast<size_t>(trays->selectedIndex())].title}));
    }
}

}  // namespace gallery
