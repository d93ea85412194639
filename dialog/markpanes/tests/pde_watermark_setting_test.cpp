// The first-generation stamp pane over sample models and the real stamp
// model, on the recording views: enabling, adding text and picture stamps,
// the picture copies, renaming, deleting, the angle, styles and fonts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "dialog/markpanes/font_menu.h"
#include "dialog/markpanes/pde_watermark_setting.h"
#include "dialog/model/mark_models.h"
#include "mark_pane_fixture.h"
#include "model_fixture.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "test_support/other_user.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"

namespace dialog::markpanes {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChooser = "StampImageChooser";

// The recording views come first among the bases because the fixture's constructor is handed a
// reference to them; bases are built in the order listed.
struct Host : test_support::RecordingViews, MarkPaneHostFixture {
    Host(model::PDEDataManager& m, int32_t id)
        : MarkPaneHostFixture(m, id, static_cast<test_support::RecordingViews&>(*this),
                              {{"PDEWatermarkSetting", watermarkSettingLayout()}})
    {}
};

// Runs the pane against a real model and stamp info while the views only record what they are
// told. Tests act through views() and then compare three places that must agree: the model's
// settings, the stamp info and the recorded view state. Each test calls make() first, since
// nothing exists before it.
class StampPane : public ::testing::Test {
protected:
    // Runs after a failed test too, so a version set by one test can't reach the next.
    ~StampPane() override { kernova::resetOSVersionCache(); }

    // Builds everything for one model and version. The stamp info is filled before the pane is
    // created, because the pane's view is built from it. A failed ASSERT here returns from make()
    // and marks the test failed.
    void make(int32_t id, const char* osVersion = "10.6.8")
    {
        // Tears down in reverse order of use: the pane was built on the host and the host on the
        // model, so both must go before the model is replaced. This matters when a test calls
        // make() twice.
        pane.reset();
        host.reset();
        harness.root().setOSVersion(osVersion);
        kernova::resetOSVersionCache();
        model = harness.createModel(id);
        ASSERT_NE(model, nullptr);
        host = std::make_unique<Host>(*model, id);
        model::PDEStampMarkInfo* info = stamps();
        ASSERT_NE(info, nullptr);
        info->setOverseasFlag(false);
        info->setPaperRect({});
        info->set72dpiPaperRect(platform::gfx::Rect::make(0, 0, 595, 842));
        info->setEncoding(4);
        info->createStampInfo(host->modelChoices.allChoices("KlxpageStampMarkNo").value_or(std::vector<std::string>{}),
                              nullptr, true);
        // Makes the stamp chosen in the model the current one in the stamp info, so that both
        // start from the same number.
        info->setCurrentStampmarkNo(model->choiceFromKeyword("KlxpageStampMarkNo").value_or(""));
        pane = std::make_unique<PDEWatermarkSetting>(*host);
        host->pane = pane.get();
        ASSERT_NE(pane->getView(), nullptr);
    }
    model::PDEStampMarkInfo* stamps() { return host->hub.getStampMarkInfo(); }
    test_support::RecordingViews& views() { return *host; }
    std::string setting(std::string_view keyword) const { return model->choiceFromKeyword(keyword).value_or("<none>"); }
    std::string current() { return stamps()->getCurrentStampmarkNo().value_or("<none>"); }
    // A click toggles the box, so it is clicked only when it is off; calling this on a pane that
    // is already on changes nothing.
    void switchOn()
    {
        if (!views().find<platform::ui::CheckBox>("StampMarkMode")->isChecked()) {
            views().click("StampMarkMode");
        }
    }
    void chooseKind(int index)
    {
        // The views choose a radio item by title, so the index is turned into one first. Index 0
        // is text and 1 is picture; an index beyond the items throws.
        auto* radios = views().find<platform::ui::RadioGroup>("AddModeRadioButton");
        views().choose("AddModeRadioButton", radios->items().at(static_cast<size_t>(index)).title);
    }
    // Whether the view was last set enabled (views start enabled).
    bool enabled(const std::string& kindAndName) const
    {
        // Searches the record from the end, because a view may be enabled and disabled several
        // times and the last line counts. For "button AddButton" it looks for "button AddButton:
        // enabled " and takes a line ending in " on" as true.
        const auto& lines = host->lines();
        const std::string prefix = kindAndName + ": enabled ";
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->starts_with(prefix)) {
                return it->ends_with(" on");
            }
        }
        return true;
    }
    // Asks the pane for the list's names row by row and stops at the first row without a stamp
    // number. The bound of 64 lies above the 32 stamps the pane accepts, so it only ends a lookup
    // that would never run out.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < 64; ++row) {
            if (!pane->getSelecteUserStampNo(row)) {
                break;
            }
            names.push_back(pane->cellValue("value", row));
        }
        return names;
    }
    std::string pictures() const { return harness.root().path(kPictureFolder).string(); }
    // A file the test writes outside the pictures' folder.
    std::string scratch(const std::string& name, const std::string& contents) const
    {
        const fs::path folder = harness.root().path("/tmp/chosen");
        fs::create_directories(folder);
        std::ofstream(folder / name) << contents;
        return (folder / name).string();
    }
    // The title of the popup's item with the value.
    std::string titleOf(const char* popup, const std::string& represented)
    {
        // Looking the title up by the stored value keeps the tests free of the menu's wording.
        const platform::ui::MenuItem* item =
            platform::ui::findRepresented(views().find<platform::ui::Popup>(popup)->items(), represented);
        return item != nullptr ? item->title : "<none>";
    }
    // A picture file outside the pictures' folder.
    std::string writePng(const std::string& name) const
    {
        const std::string path = harness.root().path("/tmp/chosen").string() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        // Four by four pixels of four bytes make 64 bytes, 16 to a row. Colour and alpha are both
        // 0x80, which is valid for premultiplied pixels, where a colour may not exceed its alpha.
        const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
        // EXPECT is used because the ASSERT macros return without a value and so can't stand in a
        // function that returns a string.
        EXPECT_TRUE(platform::gfx::writePNGFile(path, pixels.data(), 4, 4, 16,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
        return path;
    }
    // The chooser's answer is queued before the click, since the click itself opens the chooser
    // and takes the answer.
    void addPicture(const std::string& path)
    {
        chooseKind(1);
        views().answerFileChooser(kChooser, path);
        views().click("AddButton");
    }
    static mode_t modeOf(const std::string& path)
    {
        // lstat looks at the entry itself, so a link would not pass for the file it points to. The
        // mask drops the file type and keeps the permission bits, as in 0644.
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    // The last folder has a space in its name, which is what lets a test check the escaping in
    // file references.
    static constexpr const char* kPictureFolder = "/Users/tester/Library/Preferences/VORNALaser/Stampmarks/ZE C3000";
    // Members are built from top to bottom and destroyed in reverse. The user name is therefore
    // set before the harness and model exist and restored after the pane, host and model are gone.
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    dialog_test::ModelHarness harness;
    std::unique_ptr<model::PDEDataManager> model;
    std::unique_ptr<Host> host;
    std::unique_ptr<PDEWatermarkSetting> pane;
};

// Covers both directions: a switch changed in the model, which the pane picks up on a refresh, and
// a switch clicked in the pane, which must reach the model by itself.
TEST_F(StampPane, TheSwitchEnablesTheControlsAndTheListRows)
{
    make(165);
    EXPECT_EQ(pane->pdeName(), "Stamp Mark");
    // This goes past the pane, so updateUI() is needed before the views show the new state.
    model->requestNewChoice("0", "KlxpageStampMarkSwitch");
    pane->updateUI();
    for (const char* view :
         {"popup StampMarkName", "popup StampMarkColor", "popup StampMarkDensity", "field RotateAngleText",
          "stepper RotateAngleStep", "table UserStampList", "radio AddModeRadioButton", "button AddButton",
          "button DelButton", "field TextStamp", "popup FontMenu", "popup TextStyle", "checkbox StampOnlyOne"}) {
        EXPECT_FALSE(enabled(view)) << view;
    }
    EXPECT_NE(host->text().find("table UserStampList: selection mode none"), std::string::npos);

    views().click("StampMarkMode");
    EXPECT_EQ(setting("KlxpageStampMarkSwitch"), "1");
    for (const char* view : {"popup StampMarkName", "table UserStampList", "radio AddModeRadioButton",
                             "button AddButton", "checkbox StampOnlyOne"}) {
        EXPECT_TRUE(enabled(view)) << view;
    }
    // A preset: no deleting, no text editing.
    EXPECT_FALSE(enabled("button DelButton"));
    EXPECT_FALSE(enabled("field TextStamp"));
}

// User stamps are numbered from 31 and a new one becomes current at once. Its number must arrive
// in both the stamp info and the model's setting.
TEST_F(StampPane, TextStampsAreNamedUserStampThenUserStamp1)
{
    make(165);
    switchOn();
    chooseKind(0);
    views().click("AddButton");
    EXPECT_EQ(current(), "31");
    EXPECT_EQ(setting("KlxpageStampMarkNo"), "31");
    // A new text stamp starts with its own name as its text.
    EXPECT_EQ(views().find<platform::ui::TextField>("TextStamp")->text(), "user_stamp");
    EXPECT_TRUE(enabled("field TextStamp"));
    EXPECT_TRUE(enabled("button DelButton"));
    views().click("AddButton");
    EXPECT_EQ(current(), "32");
    EXPECT_EQ(rows(), (std::vector<std::string>{"user_stamp", "user_stamp_1"}));
    EXPECT_EQ(pane->cellValue("icon", 0), "Document.tiff");
    // The plug-in's icons: drawn, 32 points square; none for a missing name.
    for (const char* icon : {"Document.tiff", "Image.tiff"}) {
        SCOPED_TRACE(icon);
        const auto image = pane->listIcon(icon);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 32);
    }
    EXPECT_EQ(pane->listIcon("Missing.tiff"), nullptr);
    // The stamp menu lists them after a separator.
    const auto& items = views().find<platform::ui::Popup>("StampMarkName")->items();
    // With two user stamps the menu ends in separator, "user_stamp", "user_stamp_1", so the
    // separator is third from the end. The size check comes first because the subtraction below is
    // unsigned and would wrap on a shorter list.
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items[items.size() - 3].separator);
    EXPECT_EQ(items.back().title, "user_stamp_1");
    EXPECT_EQ(views().find<platform::ui::TableView>("UserStampList")->selection(), std::vector<int>{1});
}

// The copy takes its name from the stamp's number and the stamp takes its name from the file:
// "Logo.PNG" gives the file 31.png, with the ending in lower case, and the stamp "Logo".
TEST_F(StampPane, APictureIsCopiedUnderItsNumberAndNamedAfterTheFile)
{
    make(165);
    switchOn();
    addPicture(writePng("Logo.PNG"));
    const std::string copy = pictures() + "/31.png";
    ASSERT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(modeOf(copy), 0644u);
    EXPECT_EQ(modeOf(pictures()), 0755u);
    EXPECT_EQ(stamps()->getCurrentStampmarkforStampName(), "Logo");
    EXPECT_EQ(stamps()->getCurrentStampmarkforStampType(), "5");
    // The reference escapes the space and reads back as the path.
    const std::string url = stamps()->getCurrentStampmarkforFileName().value_or("");
    EXPECT_EQ(url, platform::cf::fileURLFromPath(copy));
    EXPECT_NE(url.find("ZE%20C3000"), std::string::npos);
    EXPECT_EQ(platform::cf::pathFromFileURL(url), copy);
    EXPECT_EQ(pane->cellValue("icon", 0), "Image.tiff");
    // The panel offers only the three types.
    EXPECT_NE(host->text().find("types [pdf, png, jpg]"), std::string::npos);
}

// The file has a permitted ending but contents that don't decode, so the refusal comes from
// reading it and not from its name.
TEST_F(StampPane, ABrokenPictureShowsAlert7991OnceAndLeavesNoCopy)
{
    make(165);
    switchOn();
    addPicture(scratch("Broken.png", "not a picture"));
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{7991});
    // 31 is the number the stamp would have received, so this is where a leftover copy would lie.
    EXPECT_FALSE(fs::exists(pictures() + "/31.png"));
    EXPECT_TRUE(rows().empty());
    // Cancelling the panel adds nothing either.
    chooseKind(1);
    // An empty answer stands for a cancelled panel.
    views().answerFileChooser(kChooser, std::nullopt);
    views().click("AddButton");
    EXPECT_TRUE(rows().empty());
}

// The link sits at the name the first picture will be copied to. Writing through it would change
// the target, so the test checks both that 31.png is now a regular file and that the target still
// reads "keep".
TEST_F(StampPane, APlantedLinkIsNotFollowedAndAForeignFileIsRefused)
{
    make(165);
    switchOn();
    fs::create_directories(pictures());
    const std::string target = scratch("target", "keep");
    fs::create_symlink(target, pictures() + "/31.png");
    addPicture(writePng("Logo.png"));
    EXPECT_FALSE(fs::is_symlink(pictures() + "/31.png"));
    EXPECT_TRUE(fs::is_regular_file(pictures() + "/31.png"));
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");

    // Another account's file under the next name stays; the pane beeps.
    const auto other = test_support::otherUser();
    // Giving a file to another account needs root. The link checks above have already run by this
    // point, so a skip leaves out only the second half.
    if (!other) {
        GTEST_SKIP() << "only root can plant another account's file";
    }
    std::ofstream(pictures() + "/32.png") << "theirs";
    ASSERT_EQ(::chown((pictures() + "/32.png").c_str(), other->uid, other->gid), 0);
    // Clears the record so that a beep found afterwards belongs to the refused picture.
    host->clear();
    addPicture(writePng("Other.png"));
    EXPECT_NE(host->text().find("beep"), std::string::npos);
    // Only the first picture is listed: a copy that can't be written must not leave a stamp
    // behind.
    EXPECT_EQ(rows().size(), 1u);
    std::ifstream theirs(pictures() + "/32.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirs), {}), "theirs");
}

// The picture decodes when it is added and is spoilt on disk later, so the failure shows up on
// selecting the stamp and not on adding it.
TEST_F(StampPane, APictureThatNoLongerDecodesGivesWayToTheDefaultStamp)
{
    make(165);
    switchOn();
    addPicture(writePng("Logo.png"));
    chooseKind(0);
    // Adding a text stamp makes 32 current, so that choosing row 0 below is a real change back to
    // the picture.
    views().click("AddButton");
    std::ofstream(pictures() + "/31.png", std::ios::trunc) << "broken since";
    harness.alerts().shown.clear();
    views().selectRows("UserStampList", {0});
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{7991});
    EXPECT_EQ(current(), model->defaultChoiceFromKeyword("KlxpageStampMarkNo"));
    // The fallback must reach the model as well, or the setting would still name the picture that
    // can't be drawn.
    EXPECT_EQ(setting("KlxpageStampMarkNo"), current());
    // Reading the list never changed the current stamp on the way.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Logo", "user_stamp"}));
    // Checked again after rows(), which reads the broken stamp's row too and must leave the
    // default stamp current.
    EXPECT_EQ(current(), model->defaultChoiceFromKeyword("KlxpageStampMarkNo"));
}

TEST_F(StampPane, AnotherAccountReadsTheCopy)
{
    const auto other = test_support::otherUser();
    if (!other) {
        GTEST_SKIP() << "only root can act as another account";
    }
    make(165);
    switchOn();
    addPicture(writePng("Logo.png"));
    const std::string copy = pictures() + "/31.png";
    // Walks from the pictures' folder up to the harness's root, ending once the path is shorter
    // than the root's. Each folder is opened to others, so whether the child can read the picture
    // depends on the copy's own mode.
    for (fs::path up = pictures(); up.string().size() >= harness.root().dir().string().size(); up = up.parent_path()) {
        fs::permissions(up, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    }
    // The decoding runs in a child process under the other account, which leaves the test's own
    // process with its rights unchanged.
    EXPECT_EQ(test_support::runInChild(other, [&] { return platform::gfx::Image::fromPNGFile(copy) != nullptr; }),
              test_support::ChildEnd::Passed);
}

// Follows the current stamp through each deletion. Starting with 31, 32 and 33: deleting 33 shows
// 32, choosing and deleting 31 shows 32 again, and deleting 32 leaves the default stamp.
TEST_F(StampPane, DeletingAsksAndShowsTheNeighbourOrTheDefault)
{
    make(165);
    switchOn();
    chooseKind(0);
    for (int i = 0; i < 3; ++i) {
        views().click("AddButton");
    }
    // Cancel keeps everything.
    harness.alerts().answers.push_back(0);
    views().click("DelButton");
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8101});
    // The last of three: the one before follows.
    views().click("DelButton");
    EXPECT_EQ(rows(), (std::vector<std::string>{"user_stamp", "user_stamp_1"}));
    EXPECT_EQ(current(), "32");
    // The first: the next follows.
    views().selectRows("UserStampList", {0});
    EXPECT_EQ(current(), "31");
    views().click("DelButton");
    EXPECT_EQ(current(), "32");
    // The only one: the default stamp.
    views().click("DelButton");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(current(), model->defaultChoiceFromKeyword("KlxpageStampMarkNo"));
    EXPECT_EQ(setting("KlxpageStampMarkNo"), current());
}

// The 33rd click is the one refused: the list stays at 32, the alert comes once, and its message
// names the limit.
TEST_F(StampPane, ThirtyTwoUserStampsGiveAlert8102)
{
    make(165);
    switchOn();
    chooseKind(0);
    for (int i = 0; i < 33; ++i) {
        views().click("AddButton");
    }
    EXPECT_EQ(rows().size(), 32u);
    ASSERT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8102});
    EXPECT_NE(harness.alerts().shown[0].message.find("32"), std::string::npos) << harness.alerts().shown[0].message;
}

TEST_F(StampPane, RenamingChecksTheNameAgainstStampsAndPresets)
{
    make(165);
    switchOn();
    chooseKind(0);
    views().click("AddButton");
    views().click("AddButton");
    views().selectRows("UserStampList", {0});
    // The cases build on each other. The first renames the stamp to "Memo", and the others are
    // refused names that must each leave "Memo" in place.
    struct Case {
        const char* typed;
        const char* name;
        std::vector<int32_t> alerts;
    };
    // A preset's title is taken from the menu, since a user stamp may not share a name with a
    // preset either. The string lives outside the loop because the case keeps only a pointer to
    // its characters.
    const std::string preset = titleOf("StampMarkName", "2");
    // A name already taken raises 7993, whether another user stamp or a preset holds it. An empty
    // name is turned down without an alert.
    for (const Case& c : {Case{"Memo", "Memo", {}}, Case{"user_stamp_1", "Memo", {7993}},
                          Case{preset.c_str(), "Memo", {7993}}, Case{"", "Memo", {}}}) {
        SCOPED_TRACE(c.typed);
        harness.alerts().shown.clear();
        views().type("UserStampName", c.typed);
        EXPECT_EQ(stamps()->getCurrentStampmarkforStampName(), c.name);
        EXPECT_EQ(harness.alerts().numbers(), c.alerts);
        EXPECT_EQ(rows().front(), "Memo");
    }
    // The editor takes 32 bytes at most: nothing typed is lost unseen.
    views().edit("UserStampName", std::string(33, 'x'));
    EXPECT_LE(views().find<platform::ui::TextField>("UserStampName")->text().size(), 32u);
}

// Typing 30 passes through 3, and each stage is stored at once. The refresh must then leave the
// typed text alone and still bring the stepper to 30, so that one step up gives 31 and not a value
// counted from an old angle.
TEST_F(StampPane, ATypedAngleSurvivesARefreshWhileTheStepperFollows)
{
    make(165);
    switchOn();
    views().edit("RotateAngleText", "3");
    EXPECT_EQ(stamps()->getCurrentStampmarkforAngle(), "3");
    views().edit("RotateAngleText", "30");
    pane->updateUI();
    EXPECT_EQ(views().find<platform::ui::TextField>("RotateAngleText")->text(), "30");
    EXPECT_EQ(views().find<platform::ui::Stepper>("RotateAngleStep")->value(), 30);
    views().step("RotateAngleStep", 1);
    EXPECT_EQ(stamps()->getCurrentStampmarkforAngle(), "31");
    EXPECT_EQ(views().find<platform::ui::TextField>("RotateAngleText")->text(), "31");
}

// The settings object is made from the model alone, so the test shows that the pane has registered
// its angle controls there and that writing to them reaches the visible field.
TEST_F(StampPane, TheMarkViewWritesADraggedAngleIntoTheAngleControls)
{
    make(165);
    switchOn();
    const security::DataManagerMarkSettings settings(*model);
    security::MarkValueControl* text = settings.control(security::MarkControl::WaterMarkRotateAngleText);
    security::MarkValueControl* step = settings.control(security::MarkControl::WaterMarkRotateAngleStep);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(step, nullptr);
    text->setStringValue("77");
    step->setStringValue("77");
    EXPECT_EQ(views().find<platform::ui::TextField>("RotateAngleText")->text(), "77");
    EXPECT_EQ(text->intValue(), 77);
    EXPECT_EQ(step->intValue(), 77);
    // A pane that goes takes its controls along.
    host->pane = nullptr;
    pane.reset();
    // Null here shows that the pane took its controls out of the model on destruction; otherwise
    // the model would hold pointers to controls that are gone.
    EXPECT_EQ(model->getWaterMarkRotateAngleText(), nullptr);
    EXPECT_EQ(model->getWaterMarkRotateAngleStep(), nullptr);
}

// One choice in the style menu has to reach several places: the text style setting, the rectangle
// setting and the stamp's own square flag. Style "128" turns the flag on and style "0" turns it
// off again.
TEST_F(StampPane, StylesTickAndResetTheStampsRectangles)
{
    make(165);
    switchOn();
    chooseKind(0);
    views().click("AddButton");
    stamps()->setCurrentStampmarkforStampRect(platform::gfx::Rect::make(1, 2, 3, 4));
    views().choose("TextStyle", titleOf("TextStyle", "128"));
    EXPECT_EQ(setting("KlxpageStampTextStyle"), "128");
    EXPECT_EQ(setting("_StampTextStyleRect"), "1");
    EXPECT_EQ(stamps()->getCurrentStampmarkforStyleSquare(), "1");
    EXPECT_EQ(stamps()->getCurrentStampmarkforStampOrgRect(), platform::gfx::Rect{});
    const auto& items = views().find<platform::ui::Popup>("TextStyle")->items();
    for (const auto& item : items) {
        SCOPED_TRACE(item.title);
        // Compares every item, so a tick left on the previous style fails as well as a missing one
        // on the new style.
        EXPECT_EQ(item.checked, item.represented == "128");
    }
    views().choose("TextStyle", titleOf("TextStyle", "0"));
    EXPECT_EQ(setting("KlxpageStampTextStyle"), "0");
    EXPECT_EQ(stamps()->getCurrentStampmarkforStyleSquare(), "0");
}

// Builds the pane twice in one test, on either side of the version limit. Item 1 is the picture
// choice, and its state is read from the record because enabled() covers whole views, not single
// items.
TEST_F(StampPane, PicturesAreTextOnlyFromTenSeven)
{
    for (const auto& [version, picture] :
         std::vector<std::pair<const char*, bool>>{{"10.6.8", true}, {"10.7.5", false}}) {
        SCOPED_TRACE(version);
        make(165, version);
        switchOn();
        EXPECT_NE(
            host->text().find(std::string("radio AddModeRadioButton: item 1 enabled ") + (picture ? "on" : "off")),
            std::string::npos);
    }
}

// A family that isn't installed is left out, and a second call has no effect, so one entry remains
// from the three names given.
TEST_F(StampPane, TheFontMenuListsFamiliesWithTheirFaces)
{
    make(165);
    switchOn();
    chooseKind(0);
    views().click("AddButton");
    pane->setupFontMenu({"DejaVu Sans", "No Such Family"});
    pane->setupFontMenu({"Other"});  // only once
    const auto& items = views().find<platform::ui::Popup>("FontMenu")->items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "DejaVu Sans");
    // The top level holds a single item, so finding the bold face by its font name shows that the
    // search goes into the family's submenu.
    const platform::ui::MenuItem* bold = platform::ui::findRepresented(items, "DejaVuSans-Bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->title, "DejaVu Sans Bold");
    // Choosing a face stores its font name, "DejaVuSans-Bold", and not the title shown in the
    // menu.
    views().choose("FontMenu", "DejaVu Sans Bold");
    EXPECT_EQ(stamps()->getCurrentStampmarkforFontName(), "DejaVuSans-Bold");
}

// A mark keeps the original platform's font names ("LucidaGrande"): the
// menu shows the installed font the filter draws it with, not whichever
// family happens to come first.
TEST_F(StampPane, TheFontMenuShowsTheInstalledFontAMarksFontNameStandsFor)
{
    make(165);
    switchOn();
    // "D050000L" is listed first on purpose: if the lookup simply fell back to the first family,
    // the check for "DejaVuSans" would fail.
    pane->setupFontMenu({"D050000L", "DejaVu Sans"});
    auto* menu = views().find<platform::ui::Popup>("FontMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(selectMarkFont(*menu, "LucidaGrande"));
    EXPECT_EQ(menu->selectedRepresented(), "DejaVuSans");
    // A name that is itself in the menu is selected directly, down to the face. A name with no
    // installed font behind it gives false, as the last check shows.
    EXPECT_TRUE(selectMarkFont(*menu, "DejaVuSans-Bold"));
    EXPECT_EQ(menu->selectedRepresented(), "DejaVuSans-Bold");
    EXPECT_FALSE(selectMarkFont(*menu, "NoSuchFont"));
}

}  // namespace
}  // namespace dialog::markpanes
