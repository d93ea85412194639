// The remote panel's settings, maintenance and status-sheet windows for
// every sample model, in English and Japanese with the program's own
// strings: every text the user reads is a word, never a strings key or a
// keyword.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modeltables/tabrix.h"
#include "panel/main_buttons.h"
#include "panel/maintenance.h"
#include "panel/meintenance_controller.h"
#include "panel/setting_controller.h"
#include "panel/setting_controller2.h"
#include "panel/status_sheet_controller.h"
#include "platform/bundle/bundle.h"
#include "presenter_test_support.h"
#include "test_support/model_files.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace panel {
namespace {

// Both records are held by value, so a Model stays usable after the tables' own allocation has
// been released.
struct Model {
    _TabrixEnvironment env{};
    _TabrixEnvironmentNext next{};
};

// Gives nothing when either lookup fails, so a caller never sees a model with only one of its two
// records filled.
std::optional<Model> sampleModel(int32_t id)
{
    Model model;
    // The version is filled in before the lookup, which takes this same record by pointer and
    // returns 0 on success.
    model.env.mMajorVersion = 1;
    if (PPGetDependEnvironment(id, &model.env) != 0) {
        return std::nullopt;
    }
    _TabrixEnvironmentNext* next = PPCreateDependEnvironmentNext(id);
    if (next == nullptr) {
        return std::nullopt;
    }
    // The copy must come before the release on the next line, after which the pointer may no
    // longer be read.
    model.next = *next;
    PPReleaseTabrixEnvironmentNext(next);
    return model;
}

// PresenterWorld supplies the fake views and loop; this class adds the staged root, the fakes'
// logs and one helper per window. Each helper builds its controller as a local, so the controller
// is gone before the logs its fakes refer to.
class PanelTexts : public ::testing::Test, protected PresenterWorld {
protected:
    // root_ is declared further down but is already built when this body runs. The version matches
    // the 0x100905 handed to mainButtons in the second test.
    PanelTexts() { root_.setOSVersion("10.9.5"); }

    // The staged program's strings in the language.
    platform::locale::LocalizedStrings programStrings(const char* language)
    {
        // Stays set until the return, so that both opening the bundle and loading its strings see
        // the chosen language.
        const test_support::ScopedEnv chosen("LANGUAGE", std::string(language));
        const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(
            root_.path("/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app").string());
        // A fatal check is not possible in a function that returns a value, so a missing bundle is
        // recorded here and empty strings are returned.
        EXPECT_TRUE(bundle.has_value());
        return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
    }

    LinkMaker link()
    {
        // The maker captures the fixture and gives each caller a new link on the shared log; the
        // model, queue and I/O type it is asked for make no difference.
        return [this](_TabrixEnvironment&, _ZRKStatus& status, const char*, int16_t) {
            return std::make_unique<FakeLink>(log_, status);
        };
    }

    // The model's settings window, opened and cancelled.
    void openSettings(int32_t id, const Model& model, const platform::locale::LocalizedStrings& strings,
                      const char* language)
    {
        SettingPrinter printer;
        printer.printerID = id;
        printer.ioType = 4;
        printer.queue = "Q" + std::to_string(id);
        printer.env = model.env;
        // Display type 0 gets the first settings window, and any other type the newer one, which
        // also needs the language and a road to read the printer by.
        if (model.next.mRCPDisplayType == 0) {
            SettingController window(views_, loop_, strings, link(), [](std::string_view) {});
            // The cancel is arranged before the window is shown, because showSettingWindow is
            // modal and returns here only after the window has closed.
            views_.whileModal("Setting_1", [&] { views_.click("iCancel"); });
            window.showSettingWindow(printer, &model.next);
            return;
        }
        SettingController2 window(
            views_, loop_, strings, language, link(),
            [this](SettingPrinter&, const _TabrixEnvironmentNext&) { return std::make_unique<FakeRoad>(reports_); },
            [](std::string_view) {});
        views_.whileModal("Setting_2", [&] {
            // Only with this flag at 1 is the worker settled before the cancel; other models have
            // their window cancelled at once.
            if (model.next.mRCPPrinterInformationReflect == 1) {
                settleWorker(loop_);
            }
            views_.click("iCancel");
        });
        window.showSettingWindow(printer, &model.next);
    }

    void openMaintenance(int32_t id, const Model& model, const platform::locale::LocalizedStrings& strings)
    {
        MeintenanceController window(
            views_, loop_, strings, link(), [](const _LaunchParam3&, const _ZRKStatus&) { return 0; },
            [](std::string_view) {});
        MaintenancePrinter printer;
        printer.printerID = id;
        printer.ioType = 4;
        printer.queue = "Q" + std::to_string(id);
        printer.env = model.env;
        // Unlike the settings windows this one is not modal: the call returns with the window
        // still open, so the next line closes it by name. It is opened for each sample, whether or
        // not hasMaintenance holds for it.
        window.showMeintenanceWindow(printer, &model.next);
        views_.close("Meintenance");
    }

    // The status-sheet choice of the model, when it offers one.
    void openSheetChoice(int32_t id, const Model& model, const platform::locale::LocalizedStrings& strings)
    {
        // Bit 0 says that the choice is offered: 0x1F goes on, while 0x1E would return here.
        if ((model.next.mRCPStatusSheetVariation & 1) == 0) {
            return;
        }
        // The controller keeps to this parent by reference. Being declared first, the parent is
        // destroyed after it.
        auto parent = views_.window("MainWindow", ui::WindowKind::Normal, listener_);
        parent->show();
        StatusSheetController sheets(views_, loop_, strings, SheetServices{}, *parent, false, [](bool) {});
        SheetRequest request;
        request.printer.id = id;
        request.env = model.env;
        request.next = model.next;
        sheets.doStatusSheet(request);
    }

    // The parent window needs a listener, but nothing has to happen when it is asked to close.
    struct Listener : ui::Window::Listener {
        void windowShouldClose(ui::Window&) override {}
    } listener_;
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    PrinterLog log_;
    Reports reports_;
};

// Faults are gathered over all languages and models and compared once at the end, so a single run
// lists every offending text instead of stopping at the first.
TEST_F(PanelTexts, EveryWindowOfEverySampleModelShowsWordsInBothLanguages)
{
    std::string faults;
    for (const char* language : {"en", "ja"}) {
        const platform::locale::LocalizedStrings strings = programStrings(language);
        for (const std::string& text : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
            const int32_t id = std::stoi(text);
            SCOPED_TRACE(text + " " + language);
            const std::optional<Model> model = sampleModel(id);
            // This one is fatal: a sample without its records ends the test before the gathered
            // faults are compared.
            ASSERT_TRUE(model.has_value());
            // Clearing per model keeps the texts of the one before out of this report; the three
            // windows opened next then add up to one list.
            views_.clear();
            openSettings(id, *model, strings, language);
            openMaintenance(id, *model, strings);
            openSheetChoice(id, *model, strings);
            const std::string found = test_support::textsThatAreNoWords(views_.shownTexts());
            if (!found.empty()) {
                faults += text + " " + language + ":\n" + found;
            }
        }
    }
    EXPECT_EQ(faults, "");
}

// The samples whose family has a settings window open it from the main
// window, and one of them also opens the maintenance window; the others
// offer their status-sheet choice, whose rows are titled.
TEST_F(PanelTexts, TheSampleModelsOpenTheirSettingsAndMaintenanceWindows)
{
    // sheetTitle is compared with the strings key, not with the translated title.
    struct Case {
        int32_t id;
        bool settings;
        bool maintenance;
        const char* sheetTitle;
    };
    // Only 178 has both windows, 179 has maintenance with its settings button disabled, and 196
    // has neither. The two rows without settings take the title key that ends in dots.
    for (const Case& c : {Case{165, true, false, "STRING_StatusSheet"}, Case{167, true, false, "STRING_StatusSheet"},
                          Case{170, true, false, "STRING_StatusSheet"}, Case{178, true, true, "STRING_StatusSheet"},
                          Case{186, true, false, "STRING_StatusSheet"}, Case{179, false, true, "STRING_StatusSheet..."},
                          Case{196, false, false, "STRING_StatusSheet..."}}) {
        SCOPED_TRACE(c.id);
        const std::optional<Model> model = sampleModel(c.id);
        ASSERT_TRUE(model.has_value());
        // 0x100905 spells 10.9.5 in hexadecimal digits, two for each part; 4 is the I/O type the
        // window helpers use too.
        const MainButtons buttons = mainButtons(model->env, &model->next, 0x100905, 4);
        EXPECT_EQ(buttons.settingsEnabled, c.settings);
        EXPECT_EQ(hasMaintenance(model->env), c.maintenance);
        EXPECT_STREQ(buttons.sheetTitleKey, c.sheetTitle);
        if ((model->next.mRCPStatusSheetVariation & 1) != 0) {
            // 0x1E masks bits 1 to 4, the rows of the choice. A variation of 0x01 would offer a
            // choice with nothing in it and fails here, while 0x1F leaves 0x1E and passes.
            EXPECT_NE(model->next.mRCPStatusSheetVariation & 0x1E, 0u) << "a choice without rows";
        }
    }
}

}  // namespace
}  // namespace panel
