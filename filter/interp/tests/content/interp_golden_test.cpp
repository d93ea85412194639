// The interpreter against reviewed logs of the recording device: one row
// per hand-written content stream, run over one page resource dictionary.
// VORNA_UPDATE_GOLDEN=1 rewrites the logs (review them before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interp_harness.h"

namespace {

// Runs each content stream in a table through interpret() with the shared goldenResources() text
// and compares the recorded lines with a log file named after the row. Every row gets its own
// interpret() call, and so its own device and Gfx, which keeps graphics state from leaking between
// rows. A log holds one header line showing the content, then the recorded lines; only the part
// after the header is compared. With the update variable set, the same loop writes the logs and
// compares nothing.
struct Case {
    // Also the stem of the log's file name, so it has to be unique: two rows sharing a name would
    // write and read the same file.
    const char* name;
    // Becomes a std::string up to its first zero byte, so a row cannot carry a NUL inside inline
    // image data.
    const char* content;
    bool alphaBlend = false;  // the device blends soft masks itself
};

// Names such as /G1, /CSIdx or /FmBig are looked up in goldenResources(), so changing an entry
// there can change the log of every row that uses it. Some names, /GMissing and /Missing for
// example, are deliberately absent from it. image_smask and image_smask_alpha both draw /ImSMask
// and differ in the device's alphaBlend setting, so they need separate logs.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"operand_counts", "1 0 0 RG 5 w 10 20 m 30 40 l S\n10 20 30 40 50 m 60 70 l S\n10 m 20 20 l S"},
        {"operand_types", "/Foo 2 w /Foo w (s) J 1.5 J 3 j 0 0 m 1 1 l S"},
        {"ninth_operand", "1 2 3 4 5 6 7 8 9 re f\n1 2 3 4 5 6 7 8 9 10 11 rg"},
        {"variable_count", "0.1 0.2 0.3 rg 0 0 0 0 0 sc 0.5 0.5 sc 0.2 0.4 0.6 sc 0 0 1 1 re f"},
        {"unknown_and_compat", "xyz BX abc 1 2 def EX EX 0 0 5 5 re f"},
        {"save_restore", "q 0.5 g 0 0 10 10 re f Q 0 0 10 10 re f Q Q 0 0 1 1 re f"},
        {"pending_clip", "10 10 m 20 20 l 20 10 l W n 0 0 50 50 re f\nW f 0 0 5 5 re f\nW* n 1 1 2 2 re f"},
        {"clip_after_moveto", "W* 5 5 m f 0 0 1 1 re W n"},
        {"close_stroke", "/CSPat CS 0 0 m 10 0 l 10 10 l s 0 0 m S"},
        {"fill_stroke_variants",
         "1 0 0 rg 0 0 1 RG 0 0 5 5 re B 0 0 m 5 0 l 5 5 l b 0 0 m 5 0 l 5 5 l B* 0 0 m 5 0 l b*"},
        {"curves", "10 10 m 20 20 30 20 40 10 c 50 0 60 10 v 70 20 80 10 y h f 5 5 c S"},
        {"matrix", "2 0 0 2 10 10 cm 0 0 5 5 re f 0.5 0 0 0.5 0 0 cm 1 1 m 2 2 l S"},
        {"singular_ctm", "0 0 0 0 0 0 cm 0 0 5 5 re f 0 0 m 1 1 l S"},
        {"line_parameters", "3 J 2 j 4 M [3 2] 1 d [] 0 d [1 /x] 0 d 2.9 i -7.9 i /RelativeColorimetric ri"},
        {"ext_gstate", "/G1 gs /GBad gs /GNum gs /GMissing gs"},
        {"forms", "/FmBig Do /FmGroup Do /FmOther Do /FmNoBox Do /FmShort Do /PS1 Do /PS2 Do /ImgX Do /Odd Do "
                  "/NotStream Do /Missing Do"},
        {"form_resources", "/FmOwn Do /CSIdx cs 1 sc 0 0 8 8 re f"},
        {"form_unbalanced", "q 3 w /FmUnbalanced Do 0 0 m 1 1 l S Q"},
        {"form_nesting", "/F1 Do"},
        {"form_self", "/FmSelf Do 0 0 9 9 re f"},
        {"device_colours", "0 0 300 rg 0 0 1 1 re f /DeviceCMYK cs 0 0 1 1 re f /DeviceGray cs 0 0 1 1 re f 1 0 0 0 k "
                           "0.5 G 0 1 0 0 K -1 g"},
        {"colour_spaces", "/CSCalGray cs 0.5 sc /CSCalRGB cs 1 0 0 sc /CSLab cs 50 0 0 sc /CSIcc3Alt cs 0 1 0 sc "
                          "/CSIcc4 cs 0 0 0 1 sc /CSIcc5 cs 0 0 0 0 1 scn /CSSep cs 1 sc /CSDevN cs 0.5 0.5 scn"},
        {"indexed", "/CSIdx cs 1 sc 5 scn -3 scn 0.7 sc 1 1 sc"},
        {"pattern_spaces", "/CSPat cs 0.1 0.2 0.3 /P1 scn /P1 scn 0 0 1 1 re f /CSPatPlain cs 0.3 /P1 scn 0.3 0.4 "
                           "/P1 scn /CSPat CS /P1 SCN 0 0 m 1 1 l S"},
        {"calculator", "/CIdiv0 cs 1 sc /CMod0 cs 1 sc /CIntMin cs 1 sc /CIndex cs 1 sc /CRoll cs 1 sc /CCopy cs 1 "
                       "sc /CShift cs 1 sc"},
        {"inline_image", "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01 re f EI 0 0 1 1 re f BI ID xEI EI q Q"},
        {"trailing_operands", "0 0 5 5 re f 1 2 3"},
        {"image_depths", "/Im8Gray Do /Im8Inv Do /Im1 Do /Im2 Do /Im4Idx Do /Im16 Do /ImSep Do"},
        {"image_masks", "/ImMask Do /ImMaskInv Do /ImMask8 Do /ImMaskBadDecode Do"},
        {"image_colour_key", "/ImKey Do /ImKeyShort Do /ImKey70 Do /G1 gs /ImKey Do"},
        {"image_smask", "/ImSMask Do /ImSMaskNoBpc Do"},
        {"image_smask_alpha", "/ImSMask Do", true},
        {"image_dropped", "/ImBadDecode Do /ImNoBpc Do /ImNoCs Do /ImHuge Do /ImRealWidth Do 0 0 1 1 re f"},
        {"inline_plain", "BI /W 2 /H 1 /BPC 8 /CS /G ID ab EI BI /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace "
                         "/DeviceRGB ID xyz\nEI 0 0 1 1 re f"},
        {"inline_ahx", "BI /W 2 /H 1 /BPC 8 /CS /RGB /F /AHx ID 616263 78797A> EI BI /W 1 /H 1 /BPC 8 /CS /G /F "
                       "[/AHx] ID 4> EI BI /W 1 /H 1 /BPC 8 /CS /G /F /Nope ID 41 EI 0 0 1 1 re f"},
        {"inline_ei_in_data", "BI /W 4 /H 1 /BPC 8 /CS /G ID a EI EI 0 0 1 1 re f BI /W 2 /H 1 /BPC 8 /CS /G ID abcEId "
                              "EI 0 0 2 2 re f"},
        {"inline_mask", "BI /IM true /W 8 /H 1 ID U EI BI /IM true /W 8 /H 1 /D [1 0] ID U EI"},
        {"inline_no_ei", "BI /W 2 /H 1 /BPC 8 /CS /G ID ab 0 0 1 1 re f"},
    };
    return all;
}

std::filesystem::path goldenPath(const std::string& name)
{
    return std::filesystem::path(VORNA_INTERP_GOLDEN_DIR) / (name + ".log");
}

std::string readFile(const std::filesystem::path& p)
{
    // Binary mode keeps line ends as they are on disk, matching how the logs are written. A file
    // that cannot be opened gives an empty string, which the caller detects by the absent header
    // line.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(InterpGolden, EveryContentStreamMatchesItsReviewedLog)
{
    const std::string resources = goldenResources();
    // Only the presence of the variable counts, so a value of 0 also turns on rewriting.
    const bool update = std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string got = interpret(c.content, resources, nullptr, nullptr, c.alphaBlend).text();
        const std::filesystem::path path = goldenPath(c.name);
        if (update) {
            std::string header = c.content;
            // The header must stay on one line because the comparison skips up to the first
            // newline. The operand_counts row, for one, has two newlines in its content; left in,
            // the rest of that content would be taken for recorded output.
            for (char& ch : header) {
                ch = ch == '\n' ? ' ' : ch;
            }
            std::ofstream(path, std::ios::binary) << "# " << header << "\n" << got;
            continue;
        }
        const std::string want = readFile(path);
        // Skips the "# content" header, so editing a row's text fails the test only if the
        // recorded lines change. An empty or absent log has no newline and stops the whole test
        // here, while a mismatch below lets the remaining rows run.
        const size_t body = want.find('\n');
        ASSERT_NE(body, std::string::npos) << path;
        EXPECT_EQ(got, want.substr(body + 1));
    }
}

}  // namespace
