// The job-settings dump: one line per field, named by its path in the record.

#include "job_defaults_dump.h"

#include <cstdio>
#include <string_view>
#include <type_traits>

namespace modeltables_test {

namespace {

// Collects the dump in one string. add() picks the format from the static type of the field, so a
// field whose type changes in the record may change its form in the dump without any edit here.
class Dump {
public:
    // Taking the value by const reference keeps arrays from decaying to pointers: for a char[32]
    // field T is char[32], so sizeof value is the size of the whole field. By value, the array
    // would arrive as a pointer and be printed as "set".
    template <typename T>
    void add(std::string_view name, const T& value)
    {
        text_ += name;
        text_ += '=';
        if constexpr (std::is_same_v<T, double>) {
            char number[32];
            // 17 significant digits are enough to tell any two doubles apart, so 0.1 comes out as
            // 0.10000000000000001. The longest result, with sign, point and a three-digit
            // exponent, has 24 characters and fits the buffer.
            std::snprintf(number, sizeof number, "%.17g", value);
            text_ += number;
        } else if constexpr (std::is_pointer_v<T>) {
            // The address itself would differ from run to run and make the dump useless for
            // comparison, so only its presence is shown.
            text_ += value == nullptr ? "null" : "set";
        } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>) {
            // This branch must stay ahead of the general array branch, which would otherwise take
            // char arrays too and print them as hex.
            quoted(value, sizeof value);
        } else if constexpr (std::is_array_v<T>) {
            // Other arrays are shown as their bytes in memory order, whatever their element type.
            // On a little-endian machine a 32-bit element holding 1 reads 01000000.
            bytes(reinterpret_cast<const unsigned char*>(value), sizeof value);
        } else {
            // The unary plus promotes narrow integers to int, so a one-byte field holding 65
            // prints as 65 and not as a letter.
            text_ += std::to_string(+value);
        }
        text_ += '\n';
    }

    const std::string& text() const { return text_; }

private:
    // Stops at the first NUL or at the end of the field, whichever comes first, so a text that
    // fills its array without a NUL is not read past its end. Bytes behind the NUL do not appear
    // in the dump.
    void quoted(const char* field, size_t size)
    {
        text_ += '"';
        for (size_t i = 0; i < size && field[i] != '\0'; ++i) {
            // Where char is signed, byte 0xE9 would be -23 and be printed by %X as FFFFFFE9; the
            // unsigned value gives E9.
            const auto c = static_cast<unsigned char>(field[i]);
            // Escaping control bytes keeps a text with a line break on one line, as \x0A, which
            // the line-by-line comparison relies on. Quote and backslash are escaped so that the
            // closing quote and real escapes stay unmistakable.
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                text_ += escaped;
            } else {
                text_ += static_cast<char>(c);
            }
        }
        text_ += '"';
    }

    void bytes(const unsigned char* data, size_t size)
    {
        // A first pass looks for a non-zero byte, so that large empty arrays shrink to one word. A
        // single non-zero byte makes the whole field appear in hex, its zeros included.
        bool zeros = true;
        for (size_t i = 0; i < size; ++i) {
            zeros = zeros && data[i] == 0;
        }
        if (zeros) {
            text_ += "zeros";
            return;
        }
        for (size_t i = 0; i < size; ++i) {
            char hex[3];
            // Two digits for each byte without separators, so bytes 05 and A0 give 05A0 and the
            // position of a digit pair tells the offset in the field.
            std::snprintf(hex, sizeof hex, "%02X", data[i]);
            text_ += hex;
        }
    }

    std::string text_;
};

}  // namespace

std::string dumpJobDefaults(const _VP4Param& p)
{
    Dump dump;
// The path is used both as text and as member access: FIELD(print.copies) becomes
// dump.add("print.copies", p.print.copies), so a label cannot drift from the field it shows. The
// list itself is kept by hand, and a field added to the record stays out of the dump until it gets
// a line here.
#define FIELD(path) dump.add(#path, p.path)
    // The order of these lines is the order of the dump. Moving one changes the text of each dump,
    // so the reviewed files would have to be written again.
    FIELD(pageSetup.paper);
    FIELD(pageSetup.orientation);
    FIELD(pageSetup.rotate180);
    FIELD(pageSetup.enlarge);
    FIELD(pageSetup.photocopy);
    FIELD(pageSetup.precise);
    // Reserve fields are dumped like the others, so that a stray value left in them shows up as a
    // difference.
    FIELD(pageSetup.reserve);
    FIELD(print.copies);
    FIELD(print.pageAll);
    FIELD(print.startPage);
    FIELD(print.endPage);
    FIELD(print.useRecommended);
    FIELD(print.presetMono);
    FIELD(print.presetColor);
    FIELD(print.presetUserMono);
    FIELD(print.presetUserColor);
    FIELD(print.preview);
    FIELD(print.frontTrayPaperType);
    FIELD(print.cassette1PaperType);
    FIELD(print.cassette2PaperType);
    FIELD(print.cassette3PaperType);
    FIELD(print.cassette4PaperType);
    FIELD(print.cassette5PaperType);
    FIELD(print.startPageCopy);
    FIELD(print.settingMode);
    FIELD(print.reserve);
    // Derived from several model keys; the DrawingMode test in job_defaults_test.cpp lists the
    // combinations.
    FIELD(printCommon.drawingMode);
    FIELD(printCommon.printModeMono);
    FIELD(printCommon.paperType);
    FIELD(printCommon.colorMode);
    FIELD(printCommon.kanjiFont);
    FIELD(printCommon.romanFont);
    FIELD(printCommon.densityLevel);
    FIELD(printCommon.shift);
    FIELD(printCommon.mailBinNo);
    FIELD(printCommon.bothside);
    FIELD(printCommon.feeder);
    FIELD(printCommon.stacker);
    FIELD(printCommon.store);
    FIELD(printCommon.reverseMode);
    FIELD(printCommon.printingMode);
    FIELD(printCommon.replaceFont);
    FIELD(printCommon.mfeed);
    FIELD(printCommon.mfeedCnt);
    FIELD(printCommon.reserveJob);
    FIELD(printCommon.reserveJobMode);
    FIELD(printCommon.reserveJobUserName);
    FIELD(printCommon.reserveJobJobName);
    FIELD(printCommon.reserveJobJobPassword);
    FIELD(printCommon.reserveJobMakePreviewImage);
    FIELD(printCommon.ecoColorMode);
    FIELD(printCommon.outputDirection);
    FIELD(printCommon.reserve);
    FIELD(printSetting.halftone);
    FIELD(printSetting.output);
    FIELD(printSetting.fontSet);
    FIELD(printSetting.useMXT);
    FIELD(printSetting.flip);
    FIELD(printSetting.tonerSave);
    FIELD(printSetting.bothSideBind);
    FIELD(printSetting.bindingFThread);
    FIELD(printSetting.bindingBThread);
    FIELD(printSetting.bindingFirstFace);
    FIELD(printSetting.papers);
    FIELD(printSetting.topOffset);
    FIELD(printSetting.leftOffset);
    FIELD(printSetting.paperSizeFree);
    FIELD(printSetting.skipBlankPage);
    FIELD(printSetting.autoDiscrim);
    FIELD(printSetting.addCoatMode);
    FIELD(printSetting.polygonLine);
    FIELD(printSetting.panelPriority);
    FIELD(printSetting.dotAdjust);
    FIELD(printSetting.autoContinue);
    FIELD(printSetting.pageProtect);
    FIELD(printSetting.backTopOffset);
    FIELD(printSetting.backLeftOffset);
    FIELD(printSetting.avoidMemory);
    FIELD(printSetting.monoPriority);
    FIELD(printSetting.detaCompressForm);
    FIELD(printSetting.luminosityConv);
    FIELD(printSetting.noFlyingStart);
    FIELD(printSetting.flyingStartTiming);
    FIELD(printSetting.webSmoothing);
    FIELD(printSetting.LUTOutRate);
    FIELD(printSetting.bookletMode);
    FIELD(printSetting.bookletOpenForm);
    FIELD(printSetting.bookletSeparate);
    FIELD(printSetting.bookletSeparateSheet);
    FIELD(printSetting.textPrintedBlack);
    FIELD(printSetting.characterClear);
    FIELD(printSetting.dotCorrectionMulti);
    FIELD(printSetting.reserve);
    FIELD(colorCorrection.colorCorrectionType);
    FIELD(colorCorrection.method);
    FIELD(colorCorrection.brightness);
    FIELD(colorCorrection.contrast);
    FIELD(colorCorrection.chroma);
    FIELD(colorCorrection.cyan);
    FIELD(colorCorrection.magenta);
    FIELD(colorCorrection.yellow);
    FIELD(colorCorrection.reserveByte);
    FIELD(colorCorrection.qwdDCamera);
    FIELD(colorCorrection.toneMode);
    FIELD(colorCorrection.effectMode);
    FIELD(colorCorrection.qwdTone);
    FIELD(colorCorrection.qwdEffect);
    FIELD(colorCorrection.qwdEffectLevel);
    FIELD(colorCorrection.qwdMemColor);
    FIELD(colorCorrection.gammaRevision);
    FIELD(colorCorrection.reserve);
    FIELD(layout.fitPage);
    FIELD(layout.fitPageSize);
    FIELD(layout.stampName);
    FIELD(layout.stampColor);
    FIELD(layout.stampDensity);
    FIELD(layout.layoutPage);
    FIELD(layout.layoutMode2Page);
    FIELD(layout.layoutMode4Page);
    FIELD(layout.printFrame);
    FIELD(layout.pageSelection);
    FIELD(layout.printHeader);
    FIELD(layout.headerLeft);
    FIELD(layout.headerCenter);
    FIELD(layout.headerRight);
    FIELD(layout.footerLeft);
    FIELD(layout.footerCenter);
    FIELD(layout.footerRight);
    FIELD(layout.reserveText1);
    FIELD(layout.reserveText2);
    FIELD(layout.stampRotateAngle);
    FIELD(layout.stampType);
    FIELD(layout.rotateAngle);
    FIELD(layout.mouseRotate);
    // Nested structures are listed member by member, because add() has no branch for a structure:
    // one would reach the integer branch and fail to compile.
    FIELD(layout.reserveRect.top);
    FIELD(layout.reserveRect.left);
    FIELD(layout.reserveRect.bottom);
    FIELD(layout.reserveRect.right);
    FIELD(layout.stampMark);
    FIELD(layout.layoutSet);
    FIELD(layout.stampOnlyOne);
    FIELD(layout.fitPageCenter);
    FIELD(layout.staple);
    FIELD(layout.staplepos);
    FIELD(layout.stampMarkNo);
    FIELD(layout.security.passwordPrint);
    FIELD(layout.security.isTrustMark);
    FIELD(layout.security.trustMarkString);
    FIELD(layout.security.trustMarkColor);
    FIELD(layout.security.passwordUserName);
    FIELD(layout.security.passwordJobName);
    FIELD(layout.security.passwordJobPassword);
    FIELD(layout.security.trustMarkAlignment);
    FIELD(layout.security.trustMarkLocalizeName);
    FIELD(layout.security.reserveName);
    FIELD(layout.security.trustMarkOrderChange);
    FIELD(layout.security.trustMarkPosition);
    FIELD(layout.security.trustMarkSize);
    FIELD(layout.security.trustMarkPattern);
    FIELD(layout.security.trustMarkDensity);
    FIELD(layout.security.trustMarkCopy);
    FIELD(layout.security.trustMarkAngle);
    FIELD(layout.security.trustMarkStyle);
    FIELD(layout.security.reserveValue);
    FIELD(layout.security.reserve);
    FIELD(layout.stampMarkRect.origin.x);
    FIELD(layout.stampMarkRect.origin.y);
    FIELD(layout.stampMarkRect.size.width);
    FIELD(layout.stampMarkRect.size.height);
    FIELD(layout.fontInformation.fontValue1);
    FIELD(layout.fontInformation.fontValue2);
    FIELD(layout.fontInformation.fontText1);
    FIELD(layout.fontInformation.fontText2);
    FIELD(layout.fontInformation.fontText3);
    FIELD(layout.reserveArea);
    FIELD(layout.stampOrderChange);
    FIELD(layout.stampPosition);
    FIELD(layout.stampBetweenLine);
    FIELD(layout.reserve);
    FIELD(pgiParam.PGIQuality);
    FIELD(pgiParam.PGIImageAdjust);
    FIELD(pgiParam.PGIBrightnessAdjust);
    FIELD(pgiParam.reserve);
    FIELD(halftoneParam.HTImageAdjust);
    FIELD(halftoneParam.HTBrightnessAdjust);
    FIELD(halftoneParam.reserve);
    // The last two fields belong to the record itself, so their names carry no group prefix.
    FIELD(reservePointer);
    FIELD(reserve);
#undef FIELD
    // text() returns a reference into the local Dump; returning by value copies the string before
    // that object goes.
    return dump.text();
}

}  // namespace modeltables_test
