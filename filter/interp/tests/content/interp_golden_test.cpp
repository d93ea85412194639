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

std::string chainForms()
{
    std::string out;
    for (int i = 1; i <= 22; ++i) {
        out += "/F" + std::to_string(i) + " << /Subtype /Form /BBox [0 0 100 100] >> stream\n0 0 " + std::to_string(i) +
               " 1 re f /F" + std::to_string(i + 1) + " Do\nendstream\n";
    }
    return out;
}

std::string calculator(const std::string& name, const std::string& program)
{
    return "/" + name +
           " [/Separation /Calc /DeviceGray << /FunctionType 4 /Domain [0 1] /Range [-100 100] >> stream\n{ " +
           program + " }\nendstream]\n";
}

std::string pageResources()
{
    return "<< /ColorSpace <<\n"
           "/CSIdx [/Indexed /DeviceRGB 1 <FF000000FF00>]\n"
           "/CSIcc4 [/ICCBased << /N 4 >> stream\nprofile\nendstream]\n"
           "/CSIcc5 [/ICCBased << /N 5 >> stream\nprofile\nendstream]\n"
           "/CSIcc3Alt [/ICCBased << /N 3 /Alternate /DeviceRGB >> stream\nprofile\nendstream]\n"
           "/CSSep [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 1 0] /N 1 "
           ">>]\n"
           "/CSDevN [/DeviceN [/A /B] /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]\n"
           "/CSLab [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]\n"
           "/CSCalRGB [/CalRGB << /WhitePoint [0.9505 1 1.089] >>]\n"
           "/CSCalGray [/CalGray << /WhitePoint [0.9505 1 1.089] >>]\n"
           "/CSPat [/Pattern /DeviceRGB]\n"
           "/CSPatPlain /Pattern\n" +
           calculator("CIdiv0", "pop 7 0 idiv") + calculator("CMod0", "pop 7 0 mod") +
           calculator("CIntMin", "pop -2147483648 -1 idiv 2147483648 div") + calculator("CIndex", "pop 1 5 index") +
           calculator("CRoll", "pop 1 2 3 9 1 roll pop pop") + calculator("CCopy", "pop 1 9 copy") +
           calculator("CShift", "pop 1 40 bitshift 1 -40 bitshift add") +
           ">>\n"
           "/ExtGState << /G1 << /LW 5 /ca 0.5 /CA 0.25 /BM /Multiply >> /GBad << /BM /Nope >> /GNum 5 >>\n"
           "/XObject <<\n"
           "/FmBig << /Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 5 5] >> stream\n0 0 50 50 re f\nendstream\n"
           "/FmGroup << /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >> >> stream\n0 0 1 1 re "
           "f\nendstream\n"
           "/FmOther << /Subtype /Form /BBox [0 0 10 10] /Group << /S /Other >> >> stream\n0 0 2 2 re f\nendstream\n"
           "/FmNoBox << /Subtype /Form >> stream\n0 0 3 3 re f\nendstream\n"
           "/FmShort << /Subtype /Form /BBox [0 0] >> stream\n0 0 4 4 re f\nendstream\n"
           "/FmSelf << /Subtype /Form /BBox [0 0 10 10] >> stream\n0 0 6 6 re f /FmSelf Do\nendstream\n"
           "/FmOwn << /Subtype /Form /BBox [0 0 10 10] /Resources << /ColorSpace << /CSIdx /DeviceCMYK >> >> >> "
           "stream\n/CSIdx cs 1 0 0 0 sc 0 0 7 7 re f /FmGroup Do\nendstream\n"
           "/FmUnbalanced << /Subtype /Form /BBox [0 0 10 10] >> stream\nq q 2 0 0 2 0 0 cm Q Q Q Q 0 0 1 1 re "
           "f\nendstream\n"
           "/PS1 << /Subtype /PS >> stream\n% PostScript\nendstream\n"
           "/PS2 << /Subtype /PS /Level1 << /Length 0 >> stream\nx\nendstream >> stream\n%\nendstream\n"
           "/ImgX << /Subtype /Image /Width 1 /Height 1 >> stream\nx\nendstream\n"
           "/Odd << /Subtype /Foo >> stream\nx\nendstream\n"
           "/NotStream 5\n" +
           chainForms() + ">> >>";
}

struct Case {
    const char* name;
    const char* content;
};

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
    };
    return all;
}

std::filesystem::path goldenPath(const std::string& name)
{
    return std::filesystem::path(VORNA_INTERP_GOLDEN_DIR) / (name + ".log");
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(InterpGolden, EveryContentStreamMatchesItsReviewedLog)
{
    const std::string resources = pageResources();
    const bool update = std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string got = interpret(c.content, resources).text();
        const std::filesystem::path path = goldenPath(c.name);
        if (update) {
            std::string header = c.content;
            for (char& ch : header) {
                ch = ch == '\n' ? ' ' : ch;
            }
            std::ofstream(path, std::ios::binary) << "# " << header << "\n" << got;
            continue;
        }
        const std::string want = readFile(path);
        const size_t body = want.find('\n');
        ASSERT_NE(body, std::string::npos) << path;
        EXPECT_EQ(got, want.substr(body + 1));
    }
}

}  // namespace
