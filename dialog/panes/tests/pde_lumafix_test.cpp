// The photo-enhancement sub-pane over the reference model's variants, with
// the stand-in photo-correction library laid out in the test's root.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_color_view.h"
#include "dialog/panes/pde_lumafix.h"
#include "model_fixture.h"
#include "qwd_standin/stage_qwd_standin.h"
#include "test_support/fnv1a.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Dict;
using platform::cf::Value;
using Lines = std::vector<std::string>;
using Choices = std::map<std::string, std::string>;

constexpr int32_t kVariant = 5114;
// The reference model's photo data location and sample name.
constexpr const char* kDataLocation = "/Library/Printers/VORNA/QWD/QWD2003.framework/Resources/";
constexpr const char* kBundlePicture =
    "/Library/Printers/VORNA/QWD/QWD2003.framework/Resources.bundle/Contents/Resources/QWDPreview.png";
constexpr const char* kPlainPicture = "/Library/Printers/VORNA/QWD/QWD2003.framework/Resources/QWDPreview.png";
// A small sample: 4 x 2 pixels.
constexpr int kWidth = 4;
constexpr int kHeight = 2;

// Three bytes a pixel with no header or row padding: 4 x 2 x 3 = 24 bytes, counting up from the
// first. picture(10) holds 10 to 33 and picture(20) holds 20 to 43, so their hashes tell which
// file was read.
std::string picture(char first)
{
    std::string bytes;
    for (int i = 0; i < kWidth * kHeight * 3; ++i) {
        bytes.push_back(static_cast<char>(first + i));
    }
    return bytes;
}

uint64_t hashOf(const std::string& bytes)
{
    return test_support::fnv1a(bytes.data(), bytes.size());
}

class PhotoPane : public ::testing::Test {
protected:
    // The colour pane over the variant (a colour model with photo
    // correction and the small sample), with the choices stored first.
    void make(Dict changes = {}, const Choices& before = {})
    {
        // The old tab view refers to the old model and goes before that is replaced. The cleared
        // log then holds only lines of the new build, so make() can be called again within a test.
        tabView_.reset();
        views_.clear();
        for (auto [key, value] :
             {std::pair{"ColorPrinter", Value(1)}, std::pair{"QWDVersion", Value(1)},
              std::pair{"QWDImageDataWidth", Value(kWidth)}, std::pair{"QWDImageDataHeight", Value(kHeight)}}) {
            // emplace leaves a key that is already there alone, so a test's own value wins: with
            // QWDVersion 2 passed in, the 1 from this list is not used.
            changes.emplace(key, value);
        }
        model_ = harness_.createModel(kVariant, changes);
        ASSERT_NE(model_, nullptr);
        // The flag is read here only, so a test has to set appColourMatching_ before it calls
        // make().
        if (appColourMatching_) {
            harness_.host().settings()->setValue("AP_ColorMatchingMode", Value("AP_ApplicationColorMatching"));
        }
        // Stored before the tab view exists, so the first refresh already works with these
        // choices.
        for (const auto& [keyword, choice] : before) {
            model_->setObjectForDataDict(choice, keyword);
        }
        store_ = std::make_unique<model::PDEPrefAccess>(2, "Model", "Queue", dialog_test::kReferenceModel);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(*hub_, {views_, standardLayouts(), registry_, preview_});
        // The registry of the fixture knows only the colour pane, which is why it sits at index 0.
        auto* colour = dynamic_cast<PDEColorView*>(tabView_->pane(0));
        ASSERT_NE(colour, nullptr);
        host_ = colour->advancedSetting();
        ASSERT_NE(host_, nullptr);
        pane_ = host_->photoSubPane();
        ASSERT_NE(pane_, nullptr);
        tabView_->setupControlRange();
        // After this refresh the library has already seen the current settings, so another refresh
        // without a change makes no call.
        tabView_->updateUI();
    }
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    // Keeps the order of the log, so back() is the latest call of that name.
    std::vector<qwd_standin::Call> calls(std::string_view name) const
    {
        std::vector<qwd_standin::Call> found;
        for (const qwd_standin::Call& call : held_.calls()) {
            if (call.name == name) {
                found.push_back(call);
            }
        }
        return found;
    }
    // The last logged state wins, since a control can be switched several times in one log. The
    // name includes the kind, as in "popup ToneInfo"; a control with no such line counts as not
    // disabled.
    bool disabled(const std::string& control) const
    {
        std::string state;
        const std::string prefix = control + ": enabled ";
        for (const std::string& line : views_.lines()) {
            if (line.starts_with(prefix)) {
                state = line.substr(prefix.size());
            }
        }
        return state == "off";
    }

    dialog_test::ModelHarness harness_;
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> previewLines_ = std::make_shared<Lines>();
    PreviewMaker preview_ = test_support::RecordingPreview::maker(previewLines_);
    // With the colour pane alone, no other pane adds lines or calls to the logs.
    PaneRegistry registry_{{PaneKind::Colour, [](PDETabView& t) { return std::make_unique<PDEColorView>(t); }}};
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
    // This pointer and pane_ are borrowed from the panes under tabView_, and make() fetches both
    // anew each time.
    PDEAdvancedSetting* host_ = nullptr;
    PDELumafix* pane_ = nullptr;
    bool appColourMatching_ = false;
    // The stand-in laid out where the model names the library, and held so
    // that its log outlasts the pane's load and unload.
    bool staged_ = (qwd_standin::stageStandin(harness_.root(), "qwd_standin", "2.0"), true);
    // Declared after harness_ and staged_ because members are initialised in that order: the
    // library has to lie in the root before it can be held from there.
    qwd_standin::HeldStandin held_{harness_.root()};
};

TEST_F(PhotoPane, TheSettingsRecordIsFilledFromTheControls)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    struct Case {
        const char* name;
        Choices choices;
        std::array<int32_t, 4> words;  // tone, effect, strength, digital camera
    };
    // Tone and effect are passed as the choice less one, so tone 3 becomes 2, and as -1 when their
    // box is off. The level step is multiplied by five: steps 0, 1 and 2 give strengths 0, 5 and
    // 10. The camera choice goes through unchanged.
    const Case cases[] = {
        {"tone 3, effect 2 at step 0",
         {{"KlxpageToneMode", "1"},
          {"KlxpageQWDTone", "3"},
          {"KlxpageEffectMode", "1"},
          {"KlxpageQWDEffectChoice", "2"},
          {"KlxpageQWDEffectLevel", "0"},
          {"KlxpageQWDDigitalCamera", "0"}},
         {2, 1, 0, 0}},
        {"step 1, camera",
         {{"KlxpageToneMode", "1"},
          {"KlxpageQWDTone", "1"},
          {"KlxpageEffectMode", "1"},
          {"KlxpageQWDEffectChoice", "1"},
          {"KlxpageQWDEffectLevel", "1"},
          {"KlxpageQWDDigitalCamera", "1"}},
         {0, 0, 5, 1}},
        {"tone and effect off, step 2",
         {{"KlxpageToneMode", "0"},
          {"KlxpageQWDTone", "4"},
          {"KlxpageEffectMode", "0"},
          {"KlxpageQWDEffectChoice", "3"},
          {"KlxpageQWDEffectLevel", "2"},
          {"KlxpageQWDDigitalCamera", "0"}},
         {-1, -1, 10, 0}},
    };
    // Built once for all cases; each case differs from the settings before it, so its refresh
    // causes exactly one call.
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [keyword, value] : c.choices) {
            model_->setObjectForDataDict(value, keyword);
        }
        held_.clear();
        tabView_->updateUI();
        const auto procs = calls("UIProcQwd");
        ASSERT_EQ(procs.size(), 1u);
        const qwd_standin::Call& proc = procs[0];
        // The log holds the 15 words of the settings record followed directly by the 8 words of
        // the picture descriptor.
        ASSERT_EQ(proc.wordCount, 15 + 8);
        const std::vector<int32_t> settings(proc.words, proc.words + 15);
        // Only words 2 to 5 change with the choices; the rest must stay the same in each case.
        EXPECT_EQ(settings, (std::vector<int32_t>{64, 1, c.words[0], c.words[1], c.words[2], c.words[3], 0, 0, 0, 1, 0,
                                                  0, 0, 0, 0}));
        const std::vector<int32_t> descriptor(proc.words + 15, proc.words + 23);
        // Width, height, bits per pixel, format and bytes per line: 4 pixels of 3 bytes make 12
        // bytes a line.
        EXPECT_EQ(descriptor, (std::vector<int32_t>{kWidth, kHeight, 24, 1, kWidth * 3, 0, 0, 0}));
        // The tone and effect menus follow their boxes.
        EXPECT_EQ(disabled("popup ToneInfo"), c.words[0] < 0);
        EXPECT_EQ(disabled("popup EffectInfo"), c.words[1] < 0);
        // The slider follows the effect box, yet its strength is still passed on: the third case
        // has the effect off and hands over 10.
        EXPECT_EQ(disabled("slider EffectLevel"), c.words[1] < 0);
    }
    // The descriptor's keywords as stored.
    EXPECT_EQ(choice("KlxpageQWDSbiWidth"), std::to_string(kWidth));
    EXPECT_EQ(choice("KlxpageQWDSbiHeight"), std::to_string(kHeight));
    EXPECT_EQ(choice("KlxpageQWDSbiBitCount"), "24");
    EXPECT_EQ(choice("KlxpageQWDSbiFormat"), "1");
    EXPECT_EQ(choice("KlxpageQWDSbiBytePerLine"), std::to_string(kWidth * 3));
}

TEST_F(PhotoPane, TheLibraryIsCalledOncePerChangeAndNotForARefreshThatChangesNothing)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    // Both boxes are on from the start, so the tone menu and the level slider are enabled when
    // they are used below.
    make({}, {{"KlxpageToneMode", "1"}, {"KlxpageEffectMode", "1"}});
    held_.clear();
    tabView_->updateUI();
    // make() has already refreshed with these same settings, so there is nothing new to pass on.
    EXPECT_TRUE(calls("UIProcQwd").empty());
    views_.choose("ToneInfo", itemTitle(views_, "ToneInfo", "2"));
    EXPECT_EQ(choice("KlxpageQWDTone"), "2");
    EXPECT_EQ(calls("UIProcQwd").size(), 1u);
    views_.slide("EffectLevel", 2);
    EXPECT_EQ(choice("KlxpageQWDEffectLevel"), "2");
    // The log is not cleared between the steps, so the count rises by one with each change.
    EXPECT_EQ(calls("UIProcQwd").size(), 2u);
    EXPECT_EQ(calls("UIProcQwd").back().words[4], 10);
    views_.click("QwdDCamera");
    EXPECT_EQ(calls("UIProcQwd").size(), 3u);
}

TEST_F(PhotoPane, TheSampleIsLookedForInTheBundleFolderFirst)
{
    struct Case {
        const char* name;
        bool inBundle, beside;
        const char* path;
    };
    const Case cases[] = {
        {"both", true, true, kBundlePicture},
        {"in the bundle folder", true, false, kBundlePicture},
        {"beside the data", false, true, kPlainPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is shared by all the cases, so pictures of the case before are removed first.
        // Removing a file that does not exist is not an error here.
        std::filesystem::remove(harness_.root().path(kBundlePicture));
        std::filesystem::remove(harness_.root().path(kPlainPicture));
        if (c.inBundle) {
            harness_.root().writeFile(kBundlePicture, picture(10));
        }
        if (c.beside) {
            harness_.root().writeFile(kPlainPicture, picture(20));
        }
        held_.clear();
        make();
        const auto creates = calls("UICreate");
        ASSERT_EQ(creates.size(), 1u);
        // The hash shows which file's bytes reached the library, and the stored name below must
        // agree with it.
        EXPECT_EQ(creates[0].dataHash, hashOf(picture(c.inBundle ? 10 : 20)));
        // The keyword holds the path as the model names it, without the test root in front.
        EXPECT_EQ(choice("KlxpageQWDDataName"), c.path);
        EXPECT_EQ(pane_->previewNotice(), "");
        EXPECT_EQ(model_->getQWDImageData() != nullptr, true);
    }
}

// Version 1 uses the plain name, versions 2 to 4 append the tone choice, here "3", and version 5
// gives no name at all.
TEST_F(PhotoPane, PictureNamesByPhotoVersion)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    make({}, {{"KlxpageQWDTone", "3"}});
    struct Case {
        int version;
        std::optional<std::string> name;
    };
    const std::string plain = kPlainPicture;
    const Case cases[] = {
        {1, plain}, {2, plain + "3"}, {3, plain + "3"}, {4, plain + "3"}, {5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        make({{"QWDVersion", Value(c.version)}}, {{"KlxpageQWDTone", "3"}});
        EXPECT_EQ(pane_->getQWDImageDataName(), c.name);
    }
}

TEST_F(PhotoPane, WithoutAPreviewTheNoticeSaysWhyAndTheControlsWork)
{
    struct Case {
        const char* name;
        Dict changes;
        std::string file;  // written beside the data; none when empty
        const char* failing;
        const char* notice;
    };
    // The fixed part has 28 characters; with 271 more and the closing slash the location is
    // exactly 300 long.
    const std::string longLocation = "/Library/Printers/VORNA/QWD/" + std::string(271, 'x') + "/";
    ASSERT_EQ(longLocation.size(), 300u);
    // Each row stops the preview at another point. The short picture has 23 of the 24 bytes, so a
    // single missing byte is enough to count as no picture.
    const Case cases[] = {
        {"library type 2", {{"QWDVersion", Value(2)}}, picture(1), "", "photoPreviewNoLibrary"},
        {"missing picture", {}, "", "", "photoPreviewNoPicture"},
        {"short picture", {}, picture(1).substr(0, kWidth * 3 * kHeight - 1), "", "photoPreviewNoPicture"},
        // The model keeps no location that long: it reaches the pane empty.
        {"300-byte location", {{"QWDDataURL", Value(longLocation)}}, picture(1), "", "photoPreviewNoPicture"},
        {"empty location", {{"QWDDataURL", Value("")}}, picture(1), "", "photoPreviewNoPicture"},
        {"library refuses the sample", {}, picture(1), "UICreate", "photoPreviewRefused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(harness_.root().path(kPlainPicture));
        if (!c.file.empty()) {
            harness_.root().writeFile(kPlainPicture, c.file);
        }
        // Names the library entry that is to fail, with the code to return set below. It is
        // written anew for each case, so a name from the case before does not linger; snprintf
        // also ends the text within the fixed array.
        std::snprintf(held_.control().failing, sizeof held_.control().failing, "%s", c.failing);
        held_.control().failure = 7;
        // Tone mode starts at "0", so the click at the end of the case must bring it to "1" if the
        // controls still work.
        make(c.changes, {{"KlxpageToneMode", "0"}});
        const std::string notice = model_->getLocalizedString(c.notice);
        // If the lookup gave back the key itself, the comparisons below would match without there
        // being a real text.
        EXPECT_NE(notice, c.notice);
        EXPECT_EQ(pane_->previewNotice(), notice);
        EXPECT_TRUE(logged(views_, "label PreviewNotice: text " + notice)) << notice;
        EXPECT_TRUE(logged(views_, "label PreviewNotice: hidden off"));
        EXPECT_EQ(model_->getQWDImageData(), nullptr);
        EXPECT_EQ(pane_->procQWDUI(), -1);
        views_.click("ToneMode");
        EXPECT_EQ(choice("KlxpageToneMode"), "1");
    }
    // Leaves no entry marked as failing once the cases are done.
    held_.control().failing[0] = '\0';
}

TEST_F(PhotoPane, ApplicationColourMatchingDisablesEveryControl)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    appColourMatching_ = true;
    // Tone and effect are on, so their own boxes give no reason for the menus to be disabled.
    make({}, {{"KlxpageToneMode", "1"}, {"KlxpageEffectMode", "1"}});
    for (const char* control : {"checkbox ToneMode", "popup ToneInfo", "checkbox EffectMode", "popup EffectInfo",
                                "slider EffectLevel", "checkbox QwdDCamera"}) {
        EXPECT_TRUE(disabled(control)) << control;
    }
}

// Unlike the extended pane, which keeps the old choice when the model refuses one, this pane
// stores the "9" as it is.
TEST_F(PhotoPane, AChangeIsStoredWithoutValidation)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    make();
    pane_->myAction("9", "KlxpageQWDTone");
    EXPECT_EQ(choice("KlxpageQWDTone"), "9");
}

TEST_F(PhotoPane, ChoosingThePhotoCorrectionRedrawsThePreviewFirstAndShowsIt)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    // Replaced before make(), which hands the maker to the tab view; a later change would not
    // reach it.
    preview_ = blankSheetPreviews();
    make({}, {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "1"}});
    ASSERT_EQ(host_->shownSubPane(), 1u);
    held_.clear();
    views_.choose("ColorCorrection", itemTitle(views_, "ColorCorrection", "2"));
    EXPECT_EQ(choice("KlxpageColorCorrection"), "2");
    EXPECT_EQ(host_->shownSubPane(), 2u);
    ASSERT_FALSE(calls("UIProcQwd").empty());
    // The very first call after the choice must be the one that corrects the picture, ahead of any
    // other library call.
    EXPECT_STREQ(held_.calls().front().name, "UIProcQwd");
    // The placeholder preview shows the corrected (inverted) sample.
    std::vector<uint8_t> rgba;
    // Builds the expected image: each byte inverted, and an opaque alpha after every third one.
    // The bytes 1, 2, 3 become 254, 253, 252, 255, and the 24 bytes of the sample grow to 32.
    for (unsigned char byte : picture(1)) {
        rgba.push_back(static_cast<uint8_t>(255 - byte));
        if (rgba.size() % 4 == 3) {
            rgba.push_back(255);
        }
    }
    const uint64_t hash = test_support::fnv1a(rgba.data(), rgba.size());
    char text[64];
    // The view log shows the 64-bit hash folded to 32 bits by combining its two halves, so the
    // expected text is made the same way.
    std::snprintf(text, sizeof text, "<%dx%d #%08x>", kWidth, kHeight, static_cast<unsigned>(hash ^ (hash >> 32)));
    EXPECT_TRUE(logged(views_, std::string("image Preview: image ") + text)) << text;
}

TEST_F(PhotoPane, TheBlankSheetShowsNoSampleShorterThanItsSize)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    preview_ = blankSheetPreviews();
    make({}, {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "2"}});
    ASSERT_NE(model_->getQWDImageData(), nullptr);
    // Stops before the hash, so any image of the sample's size matches whatever its contents.
    const std::string photo = "image Preview: image <" + std::to_string(kWidth) + "x" + std::to_string(kHeight);
    // Gives the latest image line, or an empty text when none was logged.
    const auto shown = [&] {
        std::string last;
        for (const std::string& line : views_.lines()) {
            if (line.starts_with("image Preview: image ")) {
                last = line;
            }
        }
        return last;
    };
    tabView_->updateImagePreview();
    EXPECT_TRUE(shown().starts_with(photo)) << shown();
    // Same bytes, but declared as 23 instead of 24: one less than width, height and three bytes a
    // pixel require, so the sample must no longer be drawn.
    model_->setQWDImageData(model_->getQWDImageData(), model_->getQWDImageDataSize() - 1);
    tabView_->updateImagePreview();
    EXPECT_FALSE(shown().starts_with(photo)) << shown();
}

TEST_F(PhotoPane, ThePaneTakesItsPictureBackAndReleasesTheLibraryWhenItGoes)
{
    harness_.root().writeFile(kPlainPicture, picture(1));
    make();
    ASSERT_NE(model_->getQWDImageData(), nullptr);
    EXPECT_EQ(model_->getQWDImageDataSize(), static_cast<size_t>(kWidth) * kHeight * 3);
    held_.clear();
    // Only the tab view goes; the model lives on, so it must not keep a pointer to the picture
    // that the pane had lent it.
    tabView_.reset();
    EXPECT_EQ(model_->getQWDImageData(), nullptr);
    EXPECT_EQ(model_->getQWDImageDataSize(), 0U);
    EXPECT_EQ(calls("UIDelete").size(), 1u);
}

}  // namespace
}  // namespace dialog::panes
