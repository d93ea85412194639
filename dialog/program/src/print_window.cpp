// The print-settings program's window.

#include "dialog/program/print_window.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "dialog/model/job_text.h"
#include "dialog/program/print_request.h"
#include "optiontexts/model_texts.h"
#include "platform/locale/preferred_languages.h"
#include "platform/printcore/job_ppd.h"
#include "platform/ui/window_geometry.h"

namespace dialog::program {

namespace ui = platform::ui;
using platform::printcore::JobOption;

namespace {

// A whole number in [low, high], else none.
std::optional<int> number(std::string_view text, int low, int high)
{
    int value = 0;
    // The whole text has to be digits: "12x", " 5", "+5" and an empty text all give none, as does
    // a number too large for an int, which from_chars reports as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The title is what the user reads and may be translated; the represented text is what the code
// reads back and compares, so it stays the same in every language.
std::vector<ui::MenuItem> items(std::initializer_list<std::pair<std::string, const char*>> entries)
{
    std::vector<ui::MenuItem> made;
    for (const auto& [title, represented] : entries) {
        made.push_back({.title = title, .represented = represented});
    }
    return made;
}

// A higher count is not cut down to this but treated as unreadable, so "1000" becomes 1 copy.
constexpr int kMostCopies = 999;

// Never kept as defaults: passwords would stand in the file in clear, mark
// files name one print's files, a page range belongs to one document.
constexpr std::string_view kNotDefaults[] = {"KlxpagePasswordPass", "KlxpageReserveJobJobPass", "KlxpageStampMarkFile",
                                             "KlxpageTrustMarkFile", "page-ranges"};

// The window's own settings among a queue's defaults.
constexpr std::string_view kWindowKeys[] = {"copies", "Collate", "orientation-requested", "number-up", "scaling"};

template <class List>
bool listed(const List& list, std::string_view name)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Whether the media names one of the PPD's papers.
bool namesAPaper(const platform::printcore::JobPpd& ppd, std::string_view media)
{
    const std::optional<platform::printcore::PpdOption> sizes = ppd.option("PageSize");
    return sizes && std::any_of(sizes->choices.begin(), sizes->choices.end(),
                                [&](const platform::printcore::PpdChoice& each) { return each.choice == media; });
}

}  // namespace

// A queue counts as the driver's when its PPD can be fetched and parsed and gives a model number
// above 0; one that fails on the way is left out without a message. The print core's order is
// kept, and open relies on it when it falls back to the first queue.
std::vector<std::string> driverQueues(platform::printcore::PrintCore& core)
{
    std::vector<std::string> ours;
    for (const std::string& name : core.queueNames()) {
        const std::unique_ptr<platform::printcore::Printer> printer = core.createPrinter(name);
        const std::optional<std::string> text = printer ? printer->copyPPDData() : std::nullopt;
        const std::unique_ptr<platform::printcore::JobPpd> ppd =
            text ? platform::printcore::JobPpd::fromText(*text) : nullptr;
        if (ppd && ppd->modelNumber() > 0) {
            ours.push_back(name);
        }
    }
    return ours;
}

// Makes no controls and no host yet. Open has to run build, fillPresets and choose, in that order,
// before the window can be used. The window's texts come from the plug-in's bundle.
PrintWindow::PrintWindow(ui::ViewFactory& views, ui::MainLoop& loop, platform::printcore::PrintCore& core,
                         BoundPlugIn& plugIn, CommandLine command)
    : views_(views), core_(core), plugIn_(plugIn), strings_(platform::locale::LocalizedStrings::load(plugIn.bundle())),
      command_(std::move(command)), worker_(loop, views, "PrintProgress")
{}

PrintWindow::~PrintWindow()
{
    // The panel's view belongs to the plug-in: out of the window first.
    if (panelArea_) {
        // An empty column takes the place of the panel's view. The area is null when build has not
        // run.
        panelArea_->setContent(ui::column({}));
    }
}

// A queue named on the command line has to be one of the driver's, with no fallback to another.
// Without a name the print core's default queue is taken if it is the driver's, else the first of
// the driver's queues. When the chosen queue cannot be opened or gives no panel, the half-made
// window is dropped and error holds the reason.
std::unique_ptr<PrintWindow> PrintWindow::open(ui::ViewFactory& views, ui::MainLoop& loop,
                                               platform::printcore::PrintCore& core, BoundPlugIn& plugIn,
                                               CommandLine command, std::string& error,
                                               std::optional<PrinterIDStore> ids, std::optional<PresetStore> presets)
{
    const std::vector<std::string> queues = driverQueues(core);
    std::string queue;
    if (command.queue) {
        queue = *command.queue;
        if (std::find(queues.begin(), queues.end(), queue) == queues.end()) {
            error =
                "The queue \"" + queue + "\" is not a printer of this driver, or its model's data is not installed.";
            return nullptr;
        }
    } else if (const std::optional<std::string> fallback = core.defaultQueueName();
               fallback && std::find(queues.begin(), queues.end(), *fallback) != queues.end()) {
        queue = *fallback;
    } else if (!queues.empty()) {
        queue = queues.front();
    } else {
        error = "No printer of this driver is set up.";
        return nullptr;
    }
    std::unique_ptr<PrintWindow> made(new PrintWindow(views, loop, core, plugIn, std::move(command)));
    // Both stores have to be in place before the calls below: fillPresets lists from the presets,
    // and choose restores the printer ID by way of markStartingOptions.
    made->idStore_ = std::move(ids);
    made->presets_ = std::move(presets);
    made->build(queues);
    made->fillPresets("");
    if (!made->choose(queue, error)) {
        return nullptr;
    }
    return made;
}

std::string PrintWindow::text(std::string_view key) const
{
    return strings_.lookup(key);
}

// Makes the controls with their starting values and lays them out. Nothing here depends on a host,
// since none is open yet: the papers come from fillPapers, and the panel's view is put into
// panelArea_ by choose.
void PrintWindow::build(const std::vector<std::string>& queues)
{
    window_ = views_.window("Print", ui::WindowKind::Normal, *this);
    window_->setTitle(text("Print Window_Title"));
    printer_ = views_.popup("Printer", *this);
    std::vector<ui::MenuItem> queueItems;
    for (const std::string& name : queues) {
        const std::unique_ptr<platform::printcore::Printer> printer = core_.createPrinter(name);
        // The user sees the display name, but the represented text is the queue's name, which
        // choose and switchQueue take. A queue that can no longer be opened shows its plain name.
        queueItems.push_back({.title = printer ? printer->displayName() : name, .represented = name});
    }
    printer_->setItems(std::move(queueItems));
    presetsLabel_ = views_.label("PresetsLabel");
    presetsLabel_->setText(text("Print Window_Presets"));
    presetsPopup_ = views_.popup("Presets", *this);
    presetName_ = views_.textField("PresetName", *this);
    savePreset_ = views_.button("SavePreset", *this);
    savePreset_->setTitle(text("Print Window_Save Preset"));
    deletePreset_ = views_.button("DeletePreset", *this);
    deletePreset_->setTitle(text("Print Window_Delete Preset"));

    copies_ = views_.textField("Copies", *this);
    copies_->setText("1");
    collated_ = views_.checkBox("Collated", *this);
    collated_->setTitle(text("Print Window_Collated"));
    collated_->setChecked(true);
    pages_ = views_.radioGroup("Pages", *this);
    // jobOptions and radioChose compare with "range"; any other value means the whole document.
    pages_->setItems(items({{text("Print Window_All"), "all"}, {text("Print Window_From"), "range"}}));
    from_ = views_.textField("From", *this);
    to_ = views_.textField("To", *this);
    from_->setText("1");
    to_->setText("1");
    // The group starts with all pages, so the range fields stay off until radioChose turns them
    // on.
    from_->setEnabled(false);
    to_->setEnabled(false);
    orientation_ = views_.popup("Orientation", *this);
    // The represented texts are the values of the job option "orientation-requested", 3 for
    // portrait and 4 for landscape. popupChose turns them into the page format's own numbers.
    orientation_->setItems(items({{text("Page Orientation 1"), "3"}, {text("Page Orientation 2"), "4"}}));
    pagesPerSheet_ = views_.popup("PagesPerSheet", *this);
    // The represented text goes out as "number-up" and is also the count that setLayout splits
    // into columns and rows.
    pagesPerSheet_->setItems(items({{"1", "1"}, {"2", "2"}, {"4", "4"}, {"6", "6"}, {"9", "9"}, {"16", "16"}}));
    paper_ = views_.popup("Paper", *this);
    scaling_ = views_.textField("Scaling", *this);
    scaling_->setText("100");
    const char* titles[] = {"Print Window_Printer",     "Print Window_Copies",          "Print Window_Pages",
                            "Print Window_Orientation", "Print Window_Pages per Sheet", "Print Window_Paper",
                            "Print Window_Scale"};
    // The label's index is its place in titles: 0 stands beside the printer popup and 1 to 6 go
    // into the grid above, so a change of order here has to be made there too.
    for (size_t i = 0; i < std::size(titles); ++i) {
        labels_[i] = views_.label(std::string("Label") + std::to_string(i));
        labels_[i]->setText(text(titles[i]));
    }
    copiesAndPages_ = views_.box("CopiesAndPages", ui::BoxStyle::Titled);
    copiesAndPages_->setTitle(text("Print Window_Copies and Pages"));
    copiesAndPages_->setContent(ui::grid(2, {
                                                labels_[1],
                                                ui::row({copies_, collated_}),
                                                labels_[2],
                                                ui::row({pages_, from_, to_}),
                                                labels_[3],
                                                orientation_,
                                                labels_[4],
                                                pagesPerSheet_,
                                                labels_[5],
                                                paper_,
                                                labels_[6],
                                                scaling_,
                                            }));
    // The panes scroll where the screen is too low for them, so the
    // window's least height is the same for every queue.
    panelArea_ = views_.box("PanelArea", ui::BoxStyle::Scrolling);
    summary_ = views_.label("Summary");
    summary_->setWraps(true);
    saveDefaults_ = views_.button("SaveAsDefaults", *this);
    saveDefaults_->setTitle(text("Print Window_Save as Defaults"));
    help_ = views_.button("HelpButton", *this);
    help_->setTitle("?");
    cancel_ = views_.button("Cancel", *this);
    cancel_->setTitle(text("Cancel Button"));
    printButton_ = views_.button("PrintButton", *this);
    printButton_->setTitle(text("Print Window_Print"));
    window_->setContent(ui::column({
        ui::row({labels_[0], printer_}),
        ui::row({presetsLabel_, presetsPopup_, presetName_, savePreset_, deletePreset_}),
        // Side by side, so that a laptop screen's height is left to the panes.
        ui::row({ui::column({copiesAndPages_, ui::stretch()}), panelArea_}),
        summary_,
        ui::row({help_, saveDefaults_, ui::stretch(), cancel_, printButton_}),
    }));
    window_->setDefaultButton(printButton_.get());
    window_->setCancelButton(cancel_.get());
}

// Fits the window to its content and the screen once it is shown. Where the window offers no
// geometry it keeps the size it opened with.
void PrintWindow::show()
{
    window_->show();
    ui::WindowGeometry* geometry = ui::windowGeometry(*window_);
    if (geometry == nullptr) {
        return;
    }
    // The area already leaves room for the window manager's title bar and
    // borders.
    const platform::gfx::Rect area = geometry->availableArea();
    platform::gfx::Rect frame = geometry->frame();
    platform::gfx::Size wanted = geometry->fittingSize();
    // A fitting size without width or height is of no use, so the present size stands in for it.
    if (!(wanted.width > 0 && wanted.height > 0)) {
        wanted = frame.size;
    }
    // Never larger than the area, which also keeps the lower bound of each clamp below from
    // passing the upper one.
    const platform::gfx::Size size{std::min(wanted.width, area.size.width), std::min(wanted.height, area.size.height)};
    // The top edge stays where the window opened, as far as the area lets.
    const double top = frame.origin.y + frame.size.height;
    frame.size = size;
    frame.origin.x = std::clamp(frame.origin.x, area.origin.x, area.origin.x + area.size.width - size.width);
    // The origin is the bottom edge. A frame at 200 with height 400 has its top at 600; grown to
    // 500 it moves down to 100. If the area begins at 150 the clamp lifts it to 150, and the top
    // edge moves up with it.
    frame.origin.y = std::clamp(top - size.height, area.origin.y, area.origin.y + area.size.height - size.height);
    geometry->setFrame(frame, false);
}

// Opens the queue with a new host and a new panel. When the host cannot be opened nothing has
// changed yet. When the panel cannot, queue_ and host_ already stand for the new queue, panel_ is
// null and printing is off, so the caller has to choose another queue or give the window up.
bool PrintWindow::choose(const std::string& queue, std::string& error)
{
    // The first file names the job, and all documents of the submission carry that name.
    const std::string jobName = command_.files.empty() ? std::string() : command_.files.front();
    std::shared_ptr<QueueHost> host = QueueHost::open(core_, queue, jobName, error);
    if (!host) {
        return false;
    }
    // The user's defaults for the queue, then the command line's texts,
    // coded as the panel would code them.
    queue_ = queue;
    // The window keeps its own share, since the local one is moved into openPanel below. queue_
    // and host_ have to be set before markStartingOptions, which works on both.
    host_ = host;
    markStartingOptions();
    setLayout();
    // The old panel's view leaves the window before the plug-in ends it.
    panelArea_->setContent(ui::column({}));
    // The options are marked before this call, so the new panel meets a host that already carries
    // them.
    panel_ = plugIn_.openPanel(std::move(host), error);
    // Set from code as well, because choose also runs at the start and when the window goes back
    // to the previous queue, where the popup may show another one.
    printer_->selectRepresented(queue);
    // Done before the panel is checked, so the papers match host_ even when there is no panel.
    fillPapers();
    if (panel_ == nullptr) {
        printButton_->setEnabled(false);
        return false;
    }
    printButton_->setEnabled(true);
    panel_->setHostWindow(window_.get());
    // The panel takes the marks (the command line's among them) as a host
    // hands it saved settings.
    panel_->restoreValuesAndReturnError();
    panel_->willShow();
    if (ui::View* view = panel_->panelView()) {
        panelArea_->setContent(ui::column({view}));
    }
    refreshSummary();
    return true;
}

// Lays the starting values over each other, the later over the earlier: the queue's saved
// defaults, then the command line's options, then the stored printer ID. It has to run after
// queue_ and host_ are set and before the panel restores its values from them.
void PrintWindow::markStartingOptions()
{
    restoreDefaults();
    for (const auto& [name, value] : command_.options) {
        // A value that has no job form is left out here and leaves the default in force.
        if (const std::optional<std::string> coded = model::jobFormOfChoice(value, name)) {
            // A "media" that names one of the papers is that paper.
            const bool paper = name == "media" && namesAPaper(*host_->ppdFile(), *coded);
            host_->willChangePPDOptionKeyValue(paper ? "PageSize" : name, *coded);
        }
    }
    if (idStore_) {
        idStore_->restore(*host_);
    }
}

// A queue of the same model keeps the panel, which hears of the change.
bool PrintWindow::switchQueue(const std::string& queue, std::string& error)
{
    // The PPD is read here only to compare the models; the host reads the queue for itself.
    const std::unique_ptr<platform::printcore::Printer> printer = core_.createPrinter(queue);
    const std::optional<std::string> text = printer ? printer->copyPPDData() : std::nullopt;
    const std::unique_ptr<platform::printcore::JobPpd> ppd =
        text ? platform::printcore::JobPpd::fromText(*text) : nullptr;
    // A panel is kept only for the same model. With no panel, an unreadable PPD or another model,
    // choose starts afresh, and it also supplies the error message.
    if (panel_ == nullptr || !ppd || ppd->modelNumber() != host_->ppdFile()->modelNumber()) {
        return choose(queue, error);
    }
    // A failure leaves the host on the old queue, so queue_ is changed only after it.
    if (!host_->switchQueue(core_, queue, error)) {
        return false;
    }
    queue_ = queue;
    // The switch began the job's options anew, so the starting values are marked again for the new
    // queue before the panel is told and restores from them.
    markStartingOptions();
    setLayout();
    fillPapers();
    if (panel_->isListeningForDestination()) {
        panel_->printInfoDidChange();
    }
    panel_->restoreValuesAndReturnError();
    refreshSummary();
    return true;
}

// Reads the defaults of queue_ and marks them in host_, so the two have to stand for the same
// queue.
void PrintWindow::restoreDefaults()
{
    applyOptions(core_.savedDefaultOptions(queue_));
}

// Serves saved defaults and presets alike. The window's own settings go to its controls; the
// others become marks in the host, provided the PPD knows the option or its name has the driver's
// prefix. Names in kNotDefaults are passed over on reading too, so a file that holds one does not
// bring it back. An option missing from the list leaves its control or mark as it is.
void PrintWindow::applyOptions(const std::vector<JobOption>& options)
{
    platform::printcore::JobPpd& ppd = *host_->ppdFile();
    for (const JobOption& option : options) {
        if (option.name == "copies") {
            // An unreadable or excessive count falls back to 1, not to what the field showed
            // before.
            copies_->setText(std::to_string(number(option.value, 1, kMostCopies).value_or(1)));
        } else if (option.name == "Collate") {
            // Only the exact text "False" turns collating off.
            collated_->setChecked(option.value != "False");
        } else if (option.name == "orientation-requested") {
            orientation_->selectRepresented(option.value);
        } else if (option.name == "number-up") {
            pagesPerSheet_->selectRepresented(option.value);
        } else if (option.name == "scaling") {
            scaling_->setText(std::to_string(number(option.value, 1, 400).value_or(100)));
        } else if (!listed(kNotDefaults, option.name) &&
                   (ppd.option(option.name.c_str()) || option.name.starts_with("Klxpage"))) {
            // The scheduler's own attributes of the queue stay out.
            host_->willChangePPDOptionKeyValue(option.name, option.value);
        }
    }
}

// The first item puts the queue's defaults back; the user's presets follow.
void PrintWindow::fillPresets(const std::string& selected)
{
    // The empty represented text stands for the defaults. No preset can clash with it, because the
    // store refuses an empty name.
    std::vector<ui::MenuItem> items{{.title = "Default Settings", .represented = ""}};
    const std::vector<std::string> names = presets_ ? presets_->names() : std::vector<std::string>{};
    for (const std::string& name : names) {
        items.push_back({.title = name, .represented = name});
    }
    presetsPopup_->setItems(std::move(items));
    presetsPopup_->selectRepresented(selected);
    // Without a store the preset controls stay visible but off. Deleting also needs a preset
    // selected, since the defaults entry cannot be deleted.
    presetsPopup_->setEnabled(presets_.has_value());
    presetName_->setEnabled(presets_.has_value());
    savePreset_->setEnabled(presets_.has_value());
    deletePreset_->setEnabled(presets_.has_value() && !selected.empty());
}

// Puts the chosen settings into the controls and the host, then has the panel take them over. The
// store reads its file on each call, so a preset removed since the list was filled is noticed
// here: the user is told and the list is filled again.
void PrintWindow::choosePreset()
{
    if (panel_ == nullptr) {
        return;
    }
    const std::string name = presetsPopup_->selectedRepresented();
    if (name.empty()) {
        restoreDefaults();
    } else if (const auto options = presets_ ? presets_->options(name) : std::nullopt) {
        applyOptions(*options);
        presetName_->setText(name);
    } else {
        alert("The preset could not be read.", "The preset \"" + name + "\" is no longer kept.");
        fillPresets("");
        return;
    }
    deletePreset_->setEnabled(!name.empty());
    // The panel takes the marks as a host hands it saved settings.
    panel_->restoreValuesAndReturnError();
    refreshSummary();
}

void PrintWindow::savePreset()
{
    if (panel_ == nullptr || !presets_) {
        return;
    }
    const std::string name = presetName_->text();
    // The same limits as the store's, checked here so that a bad name gets its own message instead
    // of the one about the file.
    if (name.empty() || name.size() > PresetStore::kMostNameBytes) {
        alert("The preset needs a name.", "Type a name of 1 to 255 bytes for the preset.");
        return;
    }
    // The panel saves its values before jobOptions collects them; if it reports failure, no preset
    // is written.
    if (!panel_->saveValuesAndReturnError()) {
        return;
    }
    std::vector<JobOption> kept;
    // jobOptions returns a fresh list by value, so its entries can be moved out.
    for (JobOption& option : jobOptions()) {
        if (!listed(kNotDefaults, option.name)) {
            kept.push_back(std::move(option));
        }
    }
    if (!presets_->save(name, kept)) {
        alert("The preset could not be saved.", "The presets file cannot be written.");
        return;
    }
    // Lists the presets again with the saved one selected, which also turns the delete button on.
    fillPresets(name);
}

void PrintWindow::deletePreset()
{
    const std::string name = presetsPopup_->selectedRepresented();
    if (!presets_ || name.empty()) {
        return;
    }
    if (!presets_->remove(name)) {
        alert("The preset could not be deleted.", "The presets file cannot be written.");
        return;
    }
    presetName_->setText("");
    fillPresets("");
}

// Keeps the current settings as the queue's defaults, in the background. It does nothing without a
// panel, while another task runs, or when the panel does not save its values.
void PrintWindow::saveAsDefaults()
{
    if (panel_ == nullptr || worker_.isBusy() || !panel_->saveValuesAndReturnError()) {
        return;
    }
    std::vector<JobOption> kept;
    for (JobOption& option : jobOptions()) {
        if (!listed(kNotDefaults, option.name)) {
            kept.push_back(std::move(option));
        }
    }
    // The task gets its own copies of the queue's name and the options, so it reads neither the
    // controls nor queue_ while it runs.
    worker_.run<bool>(
        [&core = core_, queue = queue_, kept = std::move(kept)](const ui::CancelFlag&) {
            return core.saveDefaultOptions(queue, kept);
        },
        [this, queue = queue_](bool saved) {
            if (!saved) {
                alert("The settings could not be saved as defaults.",
                      "The defaults of the queue \"" + queue + "\" cannot be written.");
            }
        },
        {.message = "Saving the defaults of \"" + queue_ + "\"", .cancelTitle = "Cancel", .parent = window_.get()});
}

// Lists the papers of the host's PPD and selects the marked one, so it has to run after the
// options are marked. A PPD without "PageSize" leaves the popup empty, and jobOptions then sends
// no paper from it.
void PrintWindow::fillPapers()
{
    std::vector<ui::MenuItem> papers;
    const platform::printcore::JobPpd& ppd = *host_->ppdFile();
    if (const auto option = ppd.option("PageSize")) {
        std::vector<std::string> choices;
        for (const auto& each : option->choices) {
            choices.push_back(each.choice);
        }
        // The PPD's names, in the user's language where the PPD has it; the
        // option texts' words where it gives the paper's keyword alone.
        const std::string language = platform::locale::preferredLanguages().front();
        // The language without its region: "de_AT" gives "de". Without an underscore find returns
        // npos and the whole text stays.
        const std::string base = language.substr(0, language.find('_'));
        const std::optional<optiontexts::ModelTexts> texts = optiontexts::ModelTexts::open(ppd.modelNumber(), language);
        // Without texts for the model the keywords themselves serve as words, so that words has an
        // entry for each choice.
        const std::vector<std::string> words = texts ? texts->choices("PageSize", choices) : choices;
        for (size_t i = 0; i < choices.size(); ++i) {
            const char* choice = choices[i].c_str();
            std::optional<std::string> title = ppd.translation(language, "PageSize", choice);
            title = title ? title : ppd.translation(base, "PageSize", choice);
            const std::string& text = option->choices[i].text;
            // The PPD's translation comes first, for the full language and then for the base. Next
            // is the PPD's own text if it differs from the keyword: "A4" described only as "A4"
            // says nothing new, so the entry from words is used.
            papers.push_back(
                {.title = title.value_or(text != choices[i] ? text : words[i]), .represented = choices[i]});
        }
    }
    paper_->setItems(std::move(papers));
    if (const std::optional<std::string> marked = host_->ppdFile()->markedChoice("PageSize")) {
        paper_->selectRepresented(*marked);
    }
}

// Writes one "title: value" line for each of the panel's rows. Without a panel or rows the label
// is emptied, so no old summary stays behind.
void PrintWindow::refreshSummary()
{
    std::string text;
    if (panel_ != nullptr) {
        if (const auto rows = panel_->summaryInfo()) {
            for (const auto& [title, value] : *rows) {
                text += title + ": " + value + "\n";
            }
        }
    }
    // Drops the last line's break; pop_back must not be called on an empty string.
    if (!text.empty()) {
        text.pop_back();
    }
    summary_->setText(text);
}

// Collects everything the job is sent with. It begins with the host's marks, adds command-line
// options the PPD lacks, and puts the window's controls last, so a control wins over both. It
// reads the controls and therefore belongs on the window's side, not in a background task.
std::vector<JobOption> PrintWindow::jobOptions() const
{
    std::vector<JobOption> options = host_->jobOptions().entries();
    // Removes earlier entries of the name before adding the new one, so what it sets stands in the
    // list once, at the end, with the last value given.
    const auto put = [&options](std::string name, std::string value) {
        options.erase(
            std::remove_if(options.begin(), options.end(), [&](const JobOption& o) { return o.name == name; }),
            options.end());
        options.push_back({std::move(name), std::move(value)});
    };
    // The panel cannot show a keyword its printer description lacks: the
    // command line's value stands for it.
    for (const auto& [name, value] : command_.options) {
        if (!host_->ppdFile()->option(name.c_str())) {
            if (std::optional<std::string> coded = model::jobFormOfChoice(value, name)) {
                put(name, std::move(*coded));
            }
        }
    }
    const int copies = number(copies_->text(), 1, kMostCopies).value_or(1);
    put("copies", std::to_string(copies));
    put("Collate", collated_->isChecked() ? "True" : "False");
    if (pages_->selectedRepresented() == "range") {
        // The end is never before the start: from 5 to 3 gives "5-5", and so does an unreadable
        // end. An unreadable start counts as page 1.
        const int from = number(from_->text(), 1, 1 << 30).value_or(1);
        const int to = std::max(from, number(to_->text(), 1, 1 << 30).value_or(from));
        put("page-ranges", std::to_string(from) + "-" + std::to_string(to));
    }
    put("orientation-requested", orientation_->selectedRepresented());
    put("number-up", pagesPerSheet_->selectedRepresented());
    if (const std::string paper = paper_->selectedRepresented(); !paper.empty()) {
        put("PageSize", paper);
        // The filter takes the job's paper from "media", where the print
        // system puts it; a size from the command line that none of the
        // papers names stays as given.
        const auto given = std::find_if(command_.options.rbegin(), command_.options.rend(),
                                        [](const auto& option) { return option.first == "media"; });
        // The search runs from the back, so given is the last "media" on the command line. If it
        // names a paper, the popup has the say: started with "media=A4" and then set to A3, the
        // job carries A3 in both options. A size that is no paper's name keeps its own "media"
        // entry from the loop above.
        if (given == command_.options.rend() || namesAPaper(*host_->ppdFile(), given->second)) {
            put("media", paper);
        }
    }
    // 100 percent is left out, as is an unreadable scale, so the job carries "scaling" only when
    // the size is to change.
    if (const std::optional<int> scale = number(scaling_->text(), 1, 400); scale && *scale != 100) {
        put("scaling", std::to_string(*scale));
    }
    return options;
}

namespace {

// What became of a submission.
struct Sent {
    // Counts the documents the queue took, up to the refusal or the stop.
    size_t files = 0;
    std::string refused;  // the file the scheduler did not take
    bool cancelled = false;
};

}  // namespace

// Asks the panel through acceptPrint, then sends the documents one by one in the background.
// Without a panel, or while a task runs, a press does nothing.
void PrintWindow::print()
{
    if (panel_ == nullptr || worker_.isBusy()) {
        return;
    }
    // The files are copied, not moved: after a stopped submission the window stays open and can
    // print again.
    std::optional<JobRequest> job = acceptPrint(*panel_, *host_, command_.files);
    if (!job) {
        return;  // the panel said why; the settings stay
    }
    // Kept as soon as the panel has accepted, before sending, so it does not depend on the queue
    // taking the documents.
    if (idStore_) {
        idStore_->save(*host_);
    }
    // Taken out before the job is moved into the task, because the completion and the progress
    // message still need them.
    const std::string queue = job->queue;
    const size_t total = job->files.size();
    worker_.run<Sent>(
        [&core = core_, job = std::move(*job), options = jobOptions()](const ui::CancelFlag& cancel) {
            Sent sent;
            const std::unique_ptr<platform::printcore::Printer> printer = core.createPrinter(job.queue);
            for (const std::string& file : job.files) {
                // A document on its way is not called back; the next ones stay.
                if (cancel.load() != 0) {
                    sent.cancelled = true;
                    break;
                }
                // A printer that cannot be opened counts as refusing the first document. After a
                // refusal the rest are not tried, while documents already taken stay in the queue.
                if (!printer || !printer->printFile(file, "application/pdf", job.jobName, options)) {
                    sent.refused = file;
                    break;
                }
                ++sent.files;
            }
            return sent;
        },
        [this, queue, total](Sent sent) {
            // A refusal ends with status 1 and a full submission with 0. A stop only reports how
            // many documents went out and leaves the window open.
            if (!sent.refused.empty()) {
                alert("The document could not be printed.",
                      "The queue \"" + queue + "\" did not take \"" + sent.refused + "\".");
                finish(1);
            } else if (sent.cancelled) {
                alert("Printing was stopped.", std::to_string(sent.files) + " of " + std::to_string(total) +
                                                   " documents went to the queue \"" + queue + "\".");
            } else {
                finish(0);
            }
        },
        {.message = "Sending to \"" + queue + "\"", .cancelTitle = "Cancel", .parent = window_.get()});
}

// The result is stored before the window is hidden and done_ is called, so either can already read
// it. done_ may be unset.
void PrintWindow::finish(int status)
{
    result_ = status;
    window_->hide();
    if (done_) {
        done_(status);
    }
}

// The alert is held in a member so that it lives on after this call; the next alert replaces it.
void PrintWindow::alert(const std::string& title, const std::string& message)
{
    alert_ = views_.alert("PrintAlert");
    alert_->run({.style = ui::AlertStyle::Warning, .title = title, .message = message}, window_.get());
}

void PrintWindow::windowShouldClose(ui::Window& sender)
{
    (void)sender;
    if (worker_.isBusy()) {
        return;  // the progress sheet's Cancel stops a submission
    }
    // True tells the panel that the window closes without printing, where acceptPrint passes
    // false. The answer is not asked for, so the panel cannot keep the window open here, and
    // closing this way ends with status 0.
    if (panel_ != nullptr) {
        panel_->printWindowWillClose(true);
    }
    finish(0);
}

void PrintWindow::buttonPressed(ui::Button& sender, ui::Modifiers modifiers)
{
    (void)modifiers;
    if (&sender == printButton_.get()) {
        print();
    } else if (&sender == cancel_.get()) {
        // Cancel takes the same path as closing the window, including the wait for a running task.
        windowShouldClose(*window_);
    } else if (&sender == saveDefaults_.get()) {
        saveAsDefaults();
    } else if (&sender == savePreset_.get()) {
        savePreset();
    } else if (&sender == deletePreset_.get()) {
        deletePreset();
    } else if (&sender == help_.get() && panel_ != nullptr) {
        panel_->shouldShowHelp();
    }
}

// The presets and the printer return early because their own paths refresh the summary; the other
// popups reach the refresh at the end.
void PrintWindow::popupChose(ui::Popup& sender)
{
    if (&sender == presetsPopup_.get()) {
        choosePreset();
        return;
    }
    if (&sender == printer_.get()) {
        const std::string chosen = printer_->selectedRepresented();
        // Choosing the present queue again must not go on, since a switch would begin the job's
        // options anew.
        if (chosen == queue_) {
            return;
        }
        std::string error;
        // A copy, because choose may set queue_ to the new queue and still fail for want of a
        // panel.
        const std::string previous = queue_;
        if (!switchQueue(chosen, error)) {
            alert("The printer cannot be used.", error);
            std::string again;
            // Goes back to the queue that worked. An error of this second attempt goes into its
            // own string and is not shown; the alert has already told of the first.
            choose(previous, again);
        }
        return;
    }
    if (&sender == paper_.get()) {
        // The host marks the paper first, so the panel finds it in place when it is told of the
        // change.
        host_->willChangePPDOptionKeyValue("PageSize", paper_->selectedRepresented());
        if (panel_ != nullptr) {
            panel_->PPDOptionKeyValueDidChange("PageSize", paper_->selectedRepresented());
            if (panel_->isListeningForDestination()) {
                panel_->printInfoDidChange();
            }
        }
    } else if (&sender == orientation_.get()) {
        // "4" becomes the page format's 2, and every other choice 1.
        host_->pageFormat()->orientation = orientation_->selectedRepresented() == "4" ? 2 : 1;
        if (panel_ != nullptr && panel_->isListeningForDestination()) {
            panel_->printInfoDidChange();
        }
    } else if (&sender == pagesPerSheet_.get()) {
        setLayout();
        if (panel_ != nullptr && panel_->isListeningForDestination()) {
            panel_->printInfoDidChange();
        }
    }
    refreshSummary();
}

void PrintWindow::setLayout()
{
    // The pages per sheet as the print settings' rows and columns, which
    // the panel reads (its preview shows them).
    const int pages = number(pagesPerSheet_->selectedRepresented(), 1, 16).value_or(1);
    int columns = 1;
    // Finds the least number of columns whose square holds all pages, and the rows are then
    // rounded up. For 6 pages that gives 3 columns and (6 + 2) / 3 = 2 rows; for 2 pages, 2
    // columns and 1 row; for 16, 4 by 4.
    while (columns * columns < pages) {
        ++columns;
    }
    const int rows = (pages + columns - 1) / columns;
    host_->printSettings()->setValue("com.apple.print.PrintSettings.PMLayoutColumns", platform::cf::Value(columns));
    host_->printSettings()->setValue("com.apple.print.PrintSettings.PMLayoutRows", platform::cf::Value(rows));
}

// Passes the box on to the print settings; for the job itself jobOptions reads the box directly.
void PrintWindow::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == collated_.get()) {
        host_->printSettings()->setCollate(collated_->isChecked());
    }
}

// Only switches the fields on or off. Their numbers stay, and jobOptions leaves them out unless
// the range is chosen.
void PrintWindow::radioChose(ui::RadioGroup& sender)
{
    const bool range = sender.selectedRepresented() == "range";
    from_->setEnabled(range);
    to_->setEnabled(range);
}

// Puts a usable number back into the field once it is committed, with the same limits and
// fallbacks that jobOptions applies again when it reads the fields.
void PrintWindow::textCommitted(ui::TextField& sender)
{
    if (&sender == copies_.get()) {
        const int copies = number(copies_->text(), 1, kMostCopies).value_or(1);
        // Written back so that the field shows what will be used: "007" becomes "7", while "0" and
        // "abc" become "1".
        copies_->setText(std::to_string(copies));
        host_->printSettings()->setCopies(copies);
    } else if (&sender == scaling_.get()) {
        scaling_->setText(std::to_string(number(scaling_->text(), 1, 400).value_or(100)));
    } else if (&sender == from_.get() || &sender == to_.get()) {
        // Each end is checked on its own; their order is settled in jobOptions.
        sender.setText(std::to_string(number(sender.text(), 1, 1 << 30).value_or(1)));
    }
}

}  // namespace dialog::program
