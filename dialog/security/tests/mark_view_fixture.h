#pragma once
// What the tiling mark view's tests share: a settings model of plain
// values, remembered pane controls that record what they are given, and a
// tiling model with one current user mark on a paper.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pde_util.h"
#include "dialog/security/mark_text_view.h"
#include "dialog/security/tiling_security_info.h"
#include "mark_defaults.h"
#include "platform/gfx/context.h"
#include "platform/text/font.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace mark_view_test {

using dialog::security::MarkControl;
using dialog::security::MarkValueControl;
using dialog::security::MarkViewSettings;
using dialog::security::PDEMarkTextView2;
using dialog::security::PDETilingSecurityInfo;
using platform::gfx::Rect;

// An RGBA canvas of the view's size with the view's flipped space set.
struct FlippedCanvas {
    static constexpr int kWidth = 220;
    static constexpr int kHeight = 340;
    // Declared before ctx because members are initialised in this order and the context draws
    // straight into this buffer.
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight * 4, 0);
    std::unique_ptr<platform::gfx::Context> ctx = platform::gfx::Context::createBitmap(
        px.data(), kWidth, kHeight, kWidth * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);

    FlippedCanvas()
    {
        // The shift and the mirroring together send view y to 340 - y, so view (0, 0) is the
        // top-left corner and row y of the buffer holds view row y. In the other order the shift
        // would be mirrored too and the drawing would leave the bitmap.
        ctx->translateCTM(0, kHeight);
        ctx->scaleCTM(1, -1);
    }
    // A pixel by view coordinates (y downward).
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * kWidth + x) * 4]; }
};

// Keeps the pictures the mark views hand to the card and counts the calls.
class Holder : public dialog::security::MarkPictureHolder {
public:
    using Picture = std::shared_ptr<const platform::gfx::Image>;
    // Each call counts, even one that hands over an empty picture.
    void setStampImage(Picture picture) override
    {
        stamp = std::move(picture);
        ++sets;
    }
    void releaseStampImage() override
    {
        stamp.reset();
        ++released;
    }
    void setTintImage(Picture picture) override { tint = std::move(picture); }
    Picture getTintImage() override { return tint; }
    void animationUpdate() override { ++cardUpdates; }
    Picture stamp;
    Picture tint;
    int sets = 0;
    int released = 0;
    int cardUpdates = 0;
};

class FakeControl : public MarkValueControl {
public:
    // The number is parsed from the text at each call, so setting the text directly changes it
    // too.
    int intValue() const override { return static_cast<int>(dialog::model::choiceInteger(text)); }
    void setStringValue(std::string_view value) override
    {
        text = std::string(value);
        // Counts a call even when the value is the one already held, which is how a test can tell
        // a skipped update from a repeated one.
        ++sets;
    }
    std::string text;
    int sets = 0;
};

class FakeSettings : public MarkViewSettings {
public:
    // A keyword that was never stored gives nullopt, which is distinct from one stored as an empty
    // string. The map's transparent comparison lets it be searched by string_view without building
    // a string.
    std::optional<std::string> choiceFromKeyword(std::string_view keyword) const override
    {
        const auto it = choices.find(keyword);
        return it != choices.end() ? std::optional<std::string>(it->second) : std::nullopt;
    }
    // The value comes first and the keyword second, while the pair put in written has the keyword
    // first. The value also goes into choices, so later reads see it.
    void setObjectForDataDict(std::string_view choice, std::string_view keyword) override
    {
        choices[std::string(keyword)] = std::string(choice);
        written.emplace_back(std::string(keyword), std::string(choice));
    }
    Rect get72dpiPageRect() override { return page; }
    Rect get72dpiPaperRect() override { return sheet; }
    bool isPortrait() const override { return portrait; }
    int32_t getTrustMarkPaperSizeForOrientation() override { return trustOrientation; }
    int getStampMarkDisableMonoMode() const override { return monoCapability; }
    std::string getLocalizedString(std::string_view key) const override { return "L:" + std::string(key); }
    int getSecurityMode() const override { return securityMode; }
    std::optional<std::string> getDataToTicketKeyword(std::string_view keyword) override
    {
        const auto it = ticket.find(keyword);
        return it != ticket.end() ? std::optional<std::string>(it->second) : std::nullopt;
    }
    // Gives null for a control that no test has added, as for a pane without that field. The map
    // keeps ownership.
    MarkValueControl* control(MarkControl which) const override
    {
        const auto it = controls.find(which);
        return it != controls.end() ? it->second.get() : nullptr;
    }
    // Adding the same control again destroys the earlier one, so a reference returned before is no
    // longer valid.
    FakeControl& add(MarkControl which)
    {
        auto& c = controls[which];
        c = std::make_unique<FakeControl>();
        return *c;
    }

    // The width of 595 equals the page's width, so the view's scale starts at 1 and stored sizes
    // equal preview sizes.
    std::map<std::string, std::string, std::less<>> choices{{"PaperViewWRect", "595"}, {"KlxpageColorMode", "1"}};
    // Holds writes made through setObjectForDataDict, in order and with repeats. Values a test
    // puts straight into choices do not appear here.
    std::vector<std::pair<std::string, std::string>> written;
    Rect page = Rect::make(0, 0, 595, 842);
    Rect sheet = Rect::make(0, 0, 595, 842);
    bool portrait = true;
    int32_t trustOrientation = 1;
    int monoCapability = 0;
    int securityMode = 1;
    std::map<std::string, std::string, std::less<>> ticket;
    std::map<MarkControl, std::unique_ptr<FakeControl>> controls;
};

// The user mark 31 of the target as the current mark: a text mark in
// Helvetica at the size, tiling type 0, on a paper of 200 x 300 at (10, 20).
class MarkViewTest : public ::testing::Test {
public:
    // The frame the text drawer gives for the text at a preview size.
    static Rect measured(const std::u16string& text, float size)
    {
        dialog::preview::CTFontManager m;
        m.SetFontName("Helvetica");
        m.SetFontSize(size);
        Rect r;
        m.GetStringFrameRect(nullptr, &text, &r, nullptr);
        return r;
    }

protected:
    static constexpr const char* kUserMark = "31";

    MarkViewTest() { make(dialog::security::kStampMarkTarget); }

    // Builds a new model and view, so frames, angles and sizes set earlier are gone and pointers
    // to the old objects are invalid. The settings stay, including their recorded writes.
    void make(std::string_view target, const char* text = "HELLO", float size = 24, int densityMax = 5)
    {
        info = std::make_unique<PDETilingSecurityInfo>("Model179", nullptr, nullptr);
        info->setCurrentTarget(target);
        info->setJobName("Report");
        // A densityMax of 0 passes three zeros; the default passes 1, 5 and 3.
        info->setDensity(densityMax > 0 ? 1 : 0, densityMax, densityMax > 0 ? 3 : 0);
        info->setMarkSize(12, 200);
        info->setOverseasFlag(false);
        info->setPaperRect(paper);
        info->set72dpiPageRect(Rect::make(0, 0, 595, 842));
        info->setEncoding(4);
        dialog::model::SecurityInfoDefaults d = mark_test::markDefaults({kUserMark});
        d.names = {"Mine"};
        d.angles = {"0"};
        info->createSecurityInfo(d);
        // The mark is made current before its text and attributes are set, because the setters
        // below name no mark and work on the current one.
        info->setCurrentMarkNo(kUserMark);
        info->addCurrentStampmarkforTextStamp(text, kUserMark, 0);
        info->setCurrentStampmarkforFontName("Helvetica");
        info->setCurrentStampmarkforFontSize(dialog::model::PDEUtil::strFloatToNS(size));
        info->setCurrentStampmarkforTilingType("0");
        info->setCurrentStampmarkforSecurityType("7");
        info->setCurrentStampmarkforColor("6");
        view = std::make_unique<PDEMarkTextView2>(Rect::make(0, 0, 220, 340));
        // Comes last, when the model is complete. The view gets bare pointers to both objects.
        view->setUIManager(&settings, info.get());
    }

    // A mark without a stored size reads as 0.
    float fontSize() { return static_cast<float>(std::stod(info->getCurrentStampmarkforFontSize().value_or("0"))); }

    test_support::TempRoot root;  // the font alias table of the staged tree
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    // make() copies this into the model, so a test that changes it afterwards also has to call
    // setPaperRect. Its centre is (110, 170) and half of it is 100 x 150.
    Rect paper = Rect::make(10, 20, 200, 300);
    // Declared before info and view, so it is destroyed after them and the view's pointers stay
    // valid to the end.
    FakeSettings settings;
    std::unique_ptr<PDETilingSecurityInfo> info;
    std::unique_ptr<PDEMarkTextView2> view;
};

}  // namespace mark_view_test
