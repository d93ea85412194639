// The name and user-text sheet on the recording views: what each way of
// ending it returns.

#include "dialog/markpanes/mark_text_sheet.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_support/recording_views.h"

namespace dialog::markpanes {
namespace {

namespace ui = platform::ui;

// Runs the sheet once for each table row and compares the returned code and text. A scripted user
// is registered before the sheet runs, because run() returns only once the sheet has ended. The
// parent window is there just to be handed to run(), so its listener ignores requests to close.
struct NoClose : ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

TEST(MarkTextSheet, EndsWithOKOrCancelAndKeepsTheTextWithinItsRules)
{
    struct Case {
        const char* name;
        std::function<void(test_support::RecordingViews&)> user;
        int code;
        const char* text;
    };
    for (const Case& c : {
             Case{"OK with a new name",
                  [](auto& v) {
                      v.type("SheetText", "Secret copy");
                      v.click("SheetOkButton");
                  },
                  128, "Secret copy"},
             Case{"Cancel", [](auto& v) { v.click("SheetChancelButton"); }, 129, "Mine"},
             Case{"the close button cancels", [](auto& v) { v.close("SheetDialog"); }, 129, "Mine"},
             Case{"an emptied field gets its text back",
                  [](auto& v) {
                      // The text comes back as "Mine", so an emptied field ends as the text the
                      // sheet was opened with, not as an empty result.
                      v.type("SheetText", "");
                      v.click("SheetOkButton");
                  },
                  128, "Mine"},
             Case{"a blank text disables OK",
                  [](auto& v) {
                      v.edit("SheetText", "   ");
                      // Clicking a disabled button is itself a nonfatal test failure. The macro
                      // takes up that failure and fails in turn if the click goes through.
                      EXPECT_NONFATAL_FAILURE(v.click("SheetOkButton"), "disabled");
                      // One visible character is enough to enable OK again, and the spaces around
                      // it are returned untrimmed.
                      v.edit("SheetText", " x ");
                      v.click("SheetOkButton");
                  },
                  128, " x "},
             Case{"the field keeps 32 bytes of 33",
                  [](auto& v) {
                      v.type("SheetText", std::string(33, 'a'));
                      v.click("SheetOkButton");
                  },
                  128, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
         }) {
        SCOPED_TRACE(c.name);
        test_support::RecordingViews views;
        NoClose parentListener;
        auto parent = views.window("Print", ui::WindowKind::Normal, parentListener);
        MarkTextSheet sheet(views, "OK", "Cancel");
        // The callback holds c by reference, which is sound because run() ends within the same
        // pass.
        views.whileModal("SheetDialog", [&] { c.user(views); });
        const MarkTextSheet::Result result = sheet.run(*parent, "Mine");
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.text, c.text);
    }
}

}  // namespace
}  // namespace dialog::markpanes
