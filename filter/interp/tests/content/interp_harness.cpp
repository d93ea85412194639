// The interpreter test harness: page set-up around the recording device.

#include "interp_harness.h"

#include <gtest/gtest.h>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"

// Runs a content stream through a Gfx drawing into a RecordingOutputDev and hands back the
// recorded lines, and also builds the resource dictionary the golden tests draw from. That
// dictionary is plain PDF text: small helpers produce the image, nested form and calculator
// entries, and goldenResources() splices them into its sub-dictionaries. interpret() parses such
// text anew on each call, so runs share no parsed objects.
std::string InterpRun::text() const
{
    std::string out;
    for (const std::string& l : lines) {
        // Each line, the last included, ends in a newline, and a run without lines gives an empty
        // string; the golden logs depend on this exact form.
        out += l + "\n";
    }
    return out;
}

InterpRun interpret(const std::string& content, const std::string& resources, filter::job::TwoPass* twoPass,
                    filter::job::GlobalVPParams* jobParams, bool alphaBlend)
{
    test_support::RecordingOutputDev dev(twoPass);
    dev.setAlphaBlend(alphaBlend);
    // Empty text is parsed as "null", so the isDict() test further down passes Gfx a null
    // dictionary instead of an empty one.
    pdf_text::Obj res(resources.empty() ? "null" : resources);
    // A parse failure is reported but does not stop the run, which then goes on without resources.
    EXPECT_TRUE(resources.empty() || res->isDict()) << "resources do not parse";
    ContentStream str(content);
    size_t start = 0;
    {
        const GfxBox box{0, 0, 100, 100};
        Gfx gfx(&dev, 1, res->isDict() ? res->getDict() : nullptr, 72, box, 0, box, 0, nullptr, jobParams);
        // Taken after Gfx is constructed, so whatever the constructor makes the device record is
        // left out of the result.
        start = dev.lines().size();
        gfx.saveState();
        gfx.display(&str, 1);
        gfx.restoreState();
    }
    // The block above has ended, so Gfx is already destroyed and anything its destructor records
    // is part of the copied lines.
    InterpRun run;
    run.lines.assign(dev.lines().begin() + static_cast<long>(start), dev.lines().end());
    return run;
}

// Image XObjects of every depth and kind, with samples as text bytes.
static std::string imageXObjects()
{
    // Builds 35 "0 255" pairs for /ImKey70. Its colour space has 32 components, which call for 32
    // pairs, so the array is six numbers too long.
    std::string key70 = "[";
    for (int i = 0; i < 70; ++i) {
        key70 += std::to_string(i % 2 == 0 ? 0 : 255) + " ";
    }
    key70 += "]";
    // One 8-bit pixel of 32 components needs exactly 32 bytes.
    std::string samples32(32, 'A');
    // Samples are printable characters whose codes matter. In /Im4Idx, "0O" is 30 4F hex, giving
    // samples 3, 0, 4 and 15, of which only 0 lies inside the two-entry /CSIdx palette. /ImKey
    // masks 97, 98 and 99, the codes of "abc", so its first pixel matches the key and "xyz" does
    // not. /CSIdx and /CSSep are names that resolve only beside the colour spaces of
    // goldenResources().
    return "/Im8Gray << /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray >> "
           "stream 0Aa~endstream "
           "/Im8Inv << /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0] "
           ">> stream 0Aa~endstream "
           "/Im1 << /Subtype /Image /Width 8 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray >> "
           "stream U*endstream "
           "/Im2 << /Subtype /Image /Width 4 /Height 1 /BPC 2 /CS /DeviceRGB >> stream abcendstream "
           "/Im4Idx << /Subtype /Image /Width 4 /Height 1 /BitsPerComponent 4 /ColorSpace /CSIdx >> "
           "stream 0Oendstream "
           "/Im16 << /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceRGB >> "
           "stream ABCDEFGHIJKLendstream "
           "/ImSep << /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /CSSep >> "
           "stream 0~endstream "
           "/ImKey << /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
           "/Mask [97 97 98 98 99 99] >> stream abcxyzendstream "
           "/ImKeyShort << /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
           "/Mask [97 97] >> stream abcxyzendstream "
           "/ImKey70 << /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/ICCBased << /N 32 "
           "/Alternate /DeviceGray >> stream profileendstream] /Mask " +
           key70 + " >> stream " + samples32 +
           "endstream "
           "/ImMask << /Subtype /Image /Width 8 /Height 1 /ImageMask true /BitsPerComponent 1 >> "
           "stream Uendstream "
           "/ImMaskInv << /Subtype /Image /Width 8 /Height 1 /ImageMask true /Decode [1 0] >> stream Uendstream "
           "/ImMask8 << /Subtype /Image /Width 8 /Height 1 /ImageMask true /BitsPerComponent 8 >> "
           "stream UUUUUUUUendstream "
           "/ImMaskBadDecode << /Subtype /Image /Width 8 /Height 1 /ImageMask true /Decode 5 >> "
           "stream Uendstream "
           "/ImSMask << /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask "
           "<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray >> stream @endstream "
           ">> stream abcdefghijklendstream "
           "/ImSMaskNoBpc << /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /SMask "
           "<< /ColorSpace /DeviceGray >> stream @endstream >> stream aendstream "
           "/ImBadDecode << /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
           "/Decode [0 1 0 1] >> stream abcendstream "
           "/ImNoBpc << /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray >> stream aendstream "
           "/ImNoCs << /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 >> stream aendstream "
           "/ImHuge << /Subtype /Image /Width 100000 /Height 100000 /BitsPerComponent 8 /ColorSpace /DeviceGray >> "
           "stream aendstream "
           "/ImRealWidth << /Subtype /Image /Width 1.5 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray >> "
           "stream aendstream ";
}

// Form i fills a rectangle i units wide and then draws form i + 1, so the widths in the log show
// how deep the nesting ran: a last width of 5 would mean /F5 was the last to fill. /F22 calls
// /F23, which is not defined.
static std::string chainForms()
{
    std::string out;
    for (int i = 1; i <= 22; ++i) {
        out += "/F" + std::to_string(i) + " << /Subtype /Form /BBox [0 0 100 100] >> stream\n0 0 " + std::to_string(i) +
               " 1 re f /F" + std::to_string(i + 1) + " Do\nendstream\n";
    }
    return out;
}

// Makes a one-input, one-output Separation space around a PostScript calculator program. The range
// of -100 to 100 is wider than gray's 0 to 1, so the function itself does not clip a result such
// as 7 or -1.
static std::string calculator(const std::string& name, const std::string& program)
{
    return "/" + name +
           " [/Separation /Calc /DeviceGray << /FunctionType 4 /Domain [0 1] /Range [-100 100] >> stream\n{ " +
           program + " }\nendstream]\n";
}

// Order matters in the splicing: the calculator entries must come before the ">>" that closes
// /ColorSpace, and the images and chained forms before the final ">> >>", which closes /XObject
// and the whole dictionary. The calculator programs first pop the tint, then divide by zero,
// overflow, or ask for more operands than the stack holds. /FmOwn redefines /CSIdx as CMYK but
// also draws /FmGroup, which only the page defines. /FmUnbalanced has two q and four Q, so two of
// them reach past its own saves.
std::string goldenResources()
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
           "/ImgX << /Subtype /Image /Width 1 /Height 1 >> stream\nx\nendstream\n" +
           imageXObjects() +
           "/Odd << /Subtype /Foo >> stream\nx\nendstream\n"
           "/NotStream 5\n" +
           chainForms() + ">> >>";
}
