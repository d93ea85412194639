// Mutated outside input through the dialog model: rectangle texts read
// back from stored settings, and PPDs walked through PPDAccess. Nothing
// crashes or reads out of bounds, and every text handed out is UTF-8.

#include <gtest/gtest.h>

#include <cmath>

#include "dialog/model/pde_util.h"
#include "dialog/model/ppd_access.h"
#include "platform/base/utf8_text.h"
#include "test_support/fuzz_run.h"
#include "test_support/recording_print_host.h"

namespace {

using dialog::model::PDEUtil;
using dialog::model::PPDAccess;

// Each test takes its corpus inputs as seeds, and FuzzRun passes texts built from them to a lambda
// that calls the readers and checks what they return. The expectations are general ones, finite
// numbers and valid UTF-8, because no exact result can be foreseen for a mutated text. The tokens
// steer the edits towards the syntax of each format, so that inputs get past the first check of a
// parser. Values that are not checked are read just to show that the call returns.
std::vector<std::string> seedsOf(std::string_view parser)
{
    std::vector<std::string> seeds;
    for (const test_support::CorpusInput& input : test_support::corpusInputs(parser)) {
        seeds.push_back(input.bytes);
    }
    return seeds;
}

// An absent text is a proper answer for damaged input; what is present has to be UTF-8.
void expectText(const std::optional<std::string>& text)
{
    if (text) {
        EXPECT_TRUE(platform::base::isUtf8(*text));
    }
}

TEST(DialogFuzz, RectangleTextsReadSafely)
{
    // "e308" can push a number beyond the range of a double, while "nan" and "inf" are spellings a
    // number parser may accept; the finite check below guards against both.
    test_support::FuzzRun fuzz("dialog_rect", 104,
                               {.maxEdits = 4, .tokens = {"{{", "}}", ", ", "}, {", "e308", "-", ".", "nan", "inf"}});
    fuzz.run(3000, seedsOf("dialog_rect"), [](const std::string& text) {
        const platform::gfx::Rect r = PDEUtil::FloatNSRectFromNSString(text);
        for (const double v : {r.origin.x, r.origin.y, r.size.width, r.size.height}) {
            EXPECT_TRUE(std::isfinite(v));
        }
        // What it reads writes back in the same form and reads the same.
        const platform::gfx::Rect again = PDEUtil::FloatNSRectFromNSString(PDEUtil::NSStringFromFloatNSRect(r));
        // Compares the first and the last of the four numbers exactly, so the written form must
        // not lose digits.
        EXPECT_EQ(again.origin.x, r.origin.x);
        EXPECT_EQ(again.size.height, r.size.height);
    });
}

TEST(DialogFuzz, PpdTextsReadSafely)
{
    // The byte 0xFF occurs in no UTF-8 text, and 0x82 begins a two-byte Shift JIS character, so
    // the edits mix encodings as well as syntax.
    test_support::FuzzRun fuzz(
        "dialog_ppd", 1104,
        {.maxEdits = 6,
         .tokens = {"*OpenUI *", "*CloseUI: *", "*Default", "*OpenGroup: ", "*CloseGroup: ", "*UIConstraints: ",
                    "*LanguageEncoding: ", "JIS83-RKSJ", "UTF-8", "<", ">", "/", ":", "\"", "\xff", "\x82"}});
    fuzz.run(1000, seedsOf("dialog_ppd"), [](const std::string& text) {
        auto host = std::make_shared<test_support::RecordingPrintHost>(text);
        host->settings()->setValue("com.apple.print.PageToPaperMappingMediaName", platform::cf::Value("Letter"));
        // Built anew for each text, so no choice set on one PPD carries over to the next.
        PPDAccess access(host);
        PPDAccess::getEncodingFromPPD(access.getPPDFile());
        access.isPPDVersionCheck();
        expectText(access.getModelName());
        expectText(access.getNickName());
        for (const std::string& keyword : access.getPPDOrderArray()) {
            expectText(access.getPPDString(keyword));
            expectText(access.getPPDDefaultChoice(keyword));
            for (const std::string& s : access.getPPDAllDataStrings(keyword)) {
                EXPECT_TRUE(platform::base::isUtf8(s));
            }
            for (const std::string& choice : access.getPPDAllDataChoices(keyword)) {
                expectText(access.getPPDDataString(keyword, choice));
                // Sets each choice the PPD offers before reading the current one back, which takes
                // damaged choice names through the store as well.
                access.setPPDData(choice, keyword);
                expectText(access.getPPDData(keyword));
            }
        }
        expectText(access.getPPDPageSizeName());
        access.getPPDPaperSizeRect();
        access.getPPDPageSizeRect();
        access.isCustomPaper();
    });
}

}  // namespace
