// UserParams: the passes over the job's options, in the order that lets
// each later source override the earlier ones.

#include "filter/params/user_params.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/hex_text.h"
#include "common/number_text.h"
#include "common/system_queries.h"
#include "filter/params/bounded.h"
#include "filter/params/job_options.h"
#include "filter/params/log_message.h"
#include "filter/params/option_keywords.h"
#include "filter/params/results.h"
#include "filter/params/ticket.h"
#include "platform/core/encoding.h"

namespace filter::params {

namespace {

// Up to and including this system version the PPD pass is skipped and the defaults stand.
constexpr uint32_t kOs106 = 0x1005FF;
// The one stampType for which readStampSecurityInfo fills secuInfo_.
constexpr int16_t kTilingTextStamp = 8;
// Upper limit for the string count, and so for the index into the stampMarkNo and stampMarkName
// arrays.
constexpr int kStampStrings = 3;

// Stores a number into the record slot of a row.
void storeNumber(_VP4Param& vp, Slot slot, uint16_t offset, int32_t value)
{
    // The offset counts bytes from the start of the record. Going through memcpy keeps the write
    // valid whatever the field's type or alignment.
    auto* at = reinterpret_cast<unsigned char*>(&vp) + offset;
    switch (slot) {
    case Slot::U8: {
        // The cast keeps the low bits without a range check: 300 stored in a U8 slot becomes 44.
        const auto v = static_cast<uint8_t>(value);
        std::memcpy(at, &v, 1);
        break;
    }
    case Slot::I8: {
        const auto v = static_cast<int8_t>(value);
        std::memcpy(at, &v, 1);
        break;
    }
    case Slot::I16: {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(at, &v, 2);
        break;
    }
    case Slot::U16: {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, 2);
        break;
    }
    case Slot::U32: {
        const auto v = static_cast<uint32_t>(value);
        std::memcpy(at, &v, 4);
        break;
    }
    case Slot::Double: {
        const auto v = static_cast<double>(value);
        std::memcpy(at, &v, 8);
        break;
    }
    // Text rows have no numeric form and are left alone here; storeText writes them.
    case Slot::Chars:
        break;
    }
}

// The copy is bounded by row.size, so the size in the keyword table must match the field at that
// offset.
void storeText(_VP4Param& vp, const SettingKeyword& row, const char* text)
{
    copyField(reinterpret_cast<char*>(&vp) + row.offset, row.size, text);
}

// Nibble text decoded into a bounded buffer (the decoder works in place).
std::string decodeNibbles(const char* text)
{
    // Text past 1024 characters is cut, and the copy gives the decoder memory it may overwrite.
    std::string buffer(text, strnlen(text, 1024));
    CharToHex(buffer.data());
    // Rebuilding from c_str() ends the result at the first zero byte and drops what is left of the
    // longer coded text behind it.
    return std::string(buffer.c_str());
}

// Nibble text as the dialog writes it: pairs of characters 0x30 to 0x3F.
bool isNibbleText(std::string_view text)
{
    // The accepted characters are the digits and : ; < = > ?. So "4:" passes, while "4A" fails
    // because A is 0x41, and "414" fails for its odd length. Empty text passes.
    return text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xF0) == 0x30; });
}

// A value beyond a float, or no number, reads 0.
float finiteFloat(double value)
{
    // The range is tested before the cast because converting a double outside the float range is
    // undefined behaviour.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value)
                                                                                         : 0.0f;
}

float readFloat(const char* text)
{
    return finiteFloat(readDouble(text));
}

// Looser than the test in forceTintBlock: any non-zero support mode and any non-zero isTrustMark
// count here, while that one wants bit 0 set and isTrustMark equal to 1.
bool tintModeOn(const DependEnvParams* env, const _VP4Param& vp)
{
    return env->trustMarkSupportMode() != 0 && vp.layout.security.isTrustMark != 0;
}

bool colourGroupReadable(const DependEnvParams* env, const _VP4Param& vp)
{
    const uint16_t mode = env->trustMarkSupportMode();
    // With the trust mark on, the colour rows are read only if bit 2 is set and bits 8 to 10 hold
    // 1. A mode of 0x0105 passes; 0x0005 gives 0 in those bits and does not.
    return !tintModeOn(env, vp) || ((mode & 0x4) != 0 && ((mode >> 8) & 0x7) == 1);
}

}  // namespace

// The order of calls is the order of precedence: model defaults, PPD choices, the copies argument,
// the ticket pass, then the dialog pass. The corrections after them read the merged record, and
// validation comes last so that it sees the final values.
UserParams::UserParams(DependEnvParams* env, int copies, const char* queueName, const PpdSource& ppd)
{
    std::memset(&vp_, 0, sizeof(vp_));
    secuInfo_ = SecurityInfoArea{};
    // The option list must be in the members before the passes below run, since they read it from
    // there.
    numOptions_ = env->getCUPSnumOptions();
    options_ = env->getCUPSoptions();
    setVP4ParamDefault(env);
    getInstallableOptionFromPPD(queueName, ppd);
    // Zero means no count was given, so the default stays. A copies option in the job still
    // replaces this value in setVP4Param.
    if (copies != 0) {
        vp_.print.copies = static_cast<int16_t>(copies);
    }
    setVP4Param(env);
    secuInfo_ = SecurityInfoArea{};
    setVP4ParamFromDict(env);
    // Needs the stampType and stampMarkRect left by both keyword passes, so it cannot move ahead
    // of them.
    readStampSecurityInfo();

    // Checked after both passes so that a colour correction type read from a keyword cannot
    // override it.
    const char* matching = findOption(option::kColorMatchingMode, numOptions_, options_);
    if (matching != nullptr && std::strcmp(matching, option::kApplicationColorMatching) == 0) {
        vp_.colorCorrection.colorCorrectionType = 0;
    }
    const char* mirror = findOption(option::kMirror, numOptions_, options_);
    // A flip already set by a keyword is left alone, and so is its printing mode.
    if (mirror != nullptr && std::strcmp(mirror, "true") == 0 && vp_.printSetting.flip == 0) {
        vp_.printSetting.flip = 1;
        // Mirroring moves the job to printing mode 4, except where the environment reports
        // isMirror() and the job is in mode 2 with colour on; that job keeps mode 2.
        if (!(env->isMirror() && vp_.printCommon.printingMode == 2 && vp_.printCommon.colorMode != 0)) {
            vp_.printCommon.printingMode = 4;
        }
    }
    // Comes after the mirror case, so a fit-to-page job ends in mode 4 even where mirroring kept
    // mode 2.
    if (vp_.layout.fitPage != 0) {
        vp_.printCommon.printingMode = 4;
    }
    validateUserParamRecord(env);
}

// Converts the two image adjustments, kind 2 for the halftone group and kind 3 for the PGI group.
// Each goes through a local copy that is written back only when the conversion reports success.
void UserParams::adjustImages(DependEnvParams* env)
{
    (void)env;
    const auto settingMode = static_cast<uint8_t>(vp_.print.settingMode & 0xFF);
    int16_t value = vp_.halftoneParam.HTImageAdjust;
    if (getImageAdjustConvert(settingMode, 2, vp_.printCommon.drawingMode, &value) == 0) {
        vp_.halftoneParam.HTImageAdjust = value;
    }
    value = vp_.pgiParam.PGIImageAdjust;
    if (getImageAdjustConvert(settingMode, 3, vp_.printCommon.drawingMode, &value) == 0) {
        vp_.pgiParam.PGIImageAdjust = value;
    }
}

// Runs before any option is read, so the image adjustments are converted with the default setting
// and drawing modes, not with those the job asks for.
void UserParams::setVP4ParamDefault(DependEnvParams* env)
{
    PPGetDefaultVP4Param2(env->printerID(), &vp_);
    if (env->adjustPictureStep() == 2) {
        adjustImages(env);
    }
}

// Replaces model defaults with the default choices of the queue's PPD. An empty source, no text or
// text that does not parse ends the pass quietly with the model defaults in place.
void UserParams::getInstallableOptionFromPPD(const char* queueName, const PpdSource& ppd)
{
    if (!ppd || getOSVersion(nullptr) <= kOs106) {
        return;
    }
    const std::optional<std::string> text = ppd(queueName);
    if (!text) {
        return;
    }
    const std::unique_ptr<JobPpd> file = JobPpd::fromText(*text);
    if (!file) {
        return;
    }
    for (const InstallableKeyword& row : installableKeywords()) {
        if (const std::optional<std::string> choice = file->defaultChoice(row.keyword)) {
            const int32_t value = readInt(choice->c_str());
            // A row marked onlyOne turns anything but 1 into 0: a choice of 2 is stored as 0 there
            // and as 2 in other rows.
            storeNumber(vp_, row.slot, row.offset, row.onlyOne ? (value == 1 ? 1 : 0) : value);
        }
    }
}

// First pass over the job: standard print options, then the ticket keywords, then a few plain
// options that override those keywords. Some fields are reset when their option is absent and
// others keep the earlier value, so check which applies before moving a read.
void UserParams::setVP4Param(DependEnvParams* env)
{
    // The empty key makes this reader look up names without a prefix.
    const PMGetTicket plain("", numOptions_, options_);
    long n = 0;

    n = 0;
    // The result can be ignored because a missing option leaves n at 0, which selects orientation
    // 1 without rotation.
    plain.PMGetTicketSInt32Type(option::kOrientation, 0, &n);
    // One number carries both direction and rotation: 4 gives orientation 2 rotated, 5 gives 2
    // unrotated, 6 gives 1 rotated.
    vp_.pageSetup.orientation = (n == 2 || n == 4 || n == 5) ? 2 : 1;
    vp_.pageSetup.rotate180 = (n == 2 || n == 4 || n == 6) ? 1 : 0;

    if (plain.PMGetTicketSInt32Type(option::kPMCopies, 1, &n) == 0) {
        vp_.print.copies = static_cast<int16_t>(n);
    }
    if (plain.PMGetTicketSInt32Type(option::kNumberUp, 0, &n) == 0) {
        vp_.layout.layoutPage = static_cast<int16_t>(n);
    }
    const char* layout = plain.value(option::kNumberUpLayout, nullptr);
    // Set before the lookup, so a missing layout option replaces the earlier value with 1, as does
    // an unknown one.
    vp_.layout.layoutMode4Page = 1;
    if (layout != nullptr) {
        vp_.layout.layoutMode4Page = std::strcmp(layout, "rltb") == 0   ? 2
                                     : std::strcmp(layout, "tblr") == 0 ? 3
                                     : std::strcmp(layout, "tbrl") == 0 ? 4
                                                                        : 1;
    }
    const char* border = plain.value(option::kPageBorder, nullptr);
    // The frame also starts from 0 rather than from the default record, so only a recognised
    // border name turns it on.
    vp_.layout.printFrame = 0;
    if (border != nullptr) {
        vp_.layout.printFrame = std::strcmp(border, "single") == 0         ? 1
                                : std::strcmp(border, "double") == 0       ? 2
                                : std::strcmp(border, "single-thick") == 0 ? 3
                                : std::strcmp(border, "double-thick") == 0 ? 4
                                                                           : 0;
    }
    int collate = 0;
    // The ticket's boolean is asked first. The plain collate option counts only when that is
    // missing or unreadable, and if neither gives an answer store keeps its earlier value.
    if (plain.PMGetTicketBoolean(option::kPMCopyCollate, 0, &collate) == 0) {
        vp_.printCommon.store = static_cast<uint8_t>(collate);
    } else if (const char* c = plain.value(option::kCollate, nullptr)) {
        if (std::strcmp(c, "true") == 0) {
            vp_.printCommon.store = 1;
        } else if (std::strcmp(c, "false") == 0) {
            vp_.printCommon.store = 0;
        }
    }
    const char* order = plain.value(option::kOutputOrder, nullptr);
    // Compared without regard to case, unlike the other texts in this pass. Other values leave
    // reverseMode as it was.
    if (order != nullptr && strcasecmp(order, "Reverse") == 0) {
        vp_.printCommon.reverseMode = 1;
    }
    const char* pageSet = plain.value(option::kPageSet, nullptr);
    vp_.layout.pageSelection = 0;
    if (pageSet != nullptr) {
        vp_.layout.pageSelection = std::strcmp(pageSet, "odd") == 0 ? 1 : std::strcmp(pageSet, "even") == 0 ? 2 : 0;
    }
    const char* fit = plain.value(option::kFitToPage, nullptr);
    // Presence decides, not the text: absent or empty gives 0, anything else 1.
    vp_.layout.fitPage = (fit != nullptr && *fit != '\0') ? 1 : 0;

    // Has to stay between the reads above and below: ticket keywords may override the former, and
    // the latter override the keywords.
    readKeywords(env, true);

    if (plain.PMGetTicketSInt32Type(option::kPaperSorce, 0, &n) == 0) {
        vp_.printCommon.feeder = static_cast<int16_t>(n);
    }
    if (plain.PMGetTicketSInt32Type(option::kPaperType, 0, &n) == 0) {
        vp_.printCommon.paperType = static_cast<int16_t>(n);
    }
    if (const char* colour = plain.value(option::kColor, nullptr)) {
        if (std::strcmp(colour, "Color") == 0) {
            vp_.printCommon.colorMode = 1;
        } else if (std::strcmp(colour, "Monochrome") == 0) {
            vp_.printCommon.colorMode = 0;
        }
    }
    if (const char* resolution = plain.value(option::kResolution, nullptr)) {
        // A resolution text not in the table leaves drawingMode as the keywords set it.
        for (const ResolutionText& r : resolutionTexts()) {
            if (std::strcmp(resolution, r.text) == 0) {
                vp_.printCommon.drawingMode = r.drawingMode;
            }
        }
    }
    // Changes only whether both sides are used; the binding side stays as the keyword pass left
    // it.
    if (const char* duplex = plain.value(option::kDuplex, nullptr)) {
        if (std::strcmp(duplex, "true") == 0) {
            vp_.printCommon.bothside = 1;
        } else if (std::strcmp(duplex, "false") == 0) {
            vp_.printCommon.bothside = 0;
        }
    }
}

// Second pass over the same table, now with the dialog's names. Running last, it wins over the
// ticket wherever both carry a setting.
void UserParams::setVP4ParamFromDict(DependEnvParams* env)
{
    readKeywords(env, false);
}

// Imposes the settings a trust mark needs on whatever was read so far. It does nothing unless bit
// 0 of the support mode is set and isTrustMark is exactly 1.
void UserParams::forceTintBlock(const DependEnvParams* env)
{
    const uint16_t mode = env->trustMarkSupportMode();
    if ((mode & 0x1) == 0 || vp_.layout.security.isTrustMark != 1) {
        return;
    }
    // The same mode test that lets colourGroupReadable accept the colour rows; where it holds, the
    // method the job chose is kept.
    if (!((mode & 0x4) != 0 && ((mode >> 8) & 0x7) == 1)) {
        vp_.colorCorrection.method = 4;
    }
    // Only mode 4 is moved to 2; other printing modes stay.
    if (vp_.printCommon.printingMode == 4) {
        vp_.printCommon.printingMode = 2;
    }
    vp_.printCommon.drawingMode = 2;
    vp_.printCommon.densityLevel = 3;
}

// Walks the keyword table once per pass. Row order matters: guards and special cases read fields
// that earlier rows have just written, so a row that sets the trust mark, the stamp type or duplex
// must stand before the rows that depend on it.
void UserParams::readKeywords(DependEnvParams* env, bool ticketPass)
{
    const PMGetTicket setting(kSettingPrefix, numOptions_, options_);
    const PMGetTicket plain("", numOptions_, options_);
    bool duplexPresent = false;

    for (const SettingKeyword& row : settingKeywords()) {
        const char* name = ticketPass ? row.ticketKey : row.dialogKeyword;
        if (row.special == Special::PrinterNameAsUser && ticketPass) {
            continue;
        }
        // A skipped row keeps the value it already has, which lets the settings made by
        // forceTintBlock survive the rows after it.
        if (row.guard == Guard::TintScreen && tintModeOn(env, vp_)) {
            continue;
        }
        if (row.guard == Guard::ColourGroup && !colourGroupReadable(env, vp_)) {
            continue;
        }
        // Tied to the duplex row having had its own value in this same pass; duplexPresent starts
        // false on each call.
        if (row.guard == Guard::DuplexGroup && !duplexPresent) {
            continue;
        }
        // Under a trust mark the conversion is switched off whatever the job says, and the row's
        // own value is not looked at.
        if (row.special == Special::Luminosity && (env->trustMarkSupportMode() & 0x1) != 0 &&
            vp_.layout.security.isTrustMark == 1) {
            vp_.printSetting.luminosityConv = 0;
            continue;
        }
        // In the dialog pass the name's source depends on the stamp type: type 3 takes coded text,
        // higher types take a file path as it stands, and lower types leave the name unchanged.
        // The ticket pass treats this as an ordinary row.
        if (row.special == Special::StampName && !ticketPass) {
            const int16_t type = vp_.layout.stampType;
            if (type == 3) {
                if (const char* text = plain.value(option::kStampText, nullptr)) {
                    storeText(vp_, row, decodeNibbles(text).c_str());
                }
            } else if (type > 3) {
                if (const char* path = plain.value(option::kStampFile, nullptr)) {
                    storeText(vp_, row, path);
                }
            }
            continue;
        }

        const char* value = nullptr;
        // A row without a name for this pass counts as absent, and is not zeroed further down
        // either.
        if (name != nullptr) {
            // Ticket names get the settings prefix, plus the number suffix unless the row is text;
            // dialog names are looked up bare.
            value = ticketPass ? setting.value(name, row.ticketIsText ? nullptr : kNumberSuffix)
                               : plain.value(name, nullptr);
        }

        // Falls back to the system's duplex option when the ticket has no keyword of its own.
        // Values 1 and 4 print one side; 3 prints both sides with bind 1, and 2 both sides with
        // bind 0.
        if (row.special == Special::Duplex && ticketPass && value == nullptr) {
            long duplexing = 0;
            if (plain.PMGetTicketSInt32Type(option::kPMDuplexing, 1, &duplexing) == 0) {
                if (duplexing == 1 || duplexing == 4) {
                    vp_.printCommon.bothside = 0;
                } else {
                    vp_.printCommon.bothside = 1;
                    vp_.printSetting.bothSideBind = duplexing == 3 ? 1 : 0;
                }
            }
        }

        if (value == nullptr) {
            // An absent option normally keeps the value from earlier sources. These rows are the
            // exceptions, two of them in one pass only: for them absence means 0 or empty text.
            const bool zero = row.special == Special::ZeroWhenAbsent ||
                              (row.special == Special::UseRecommended && ticketPass) ||
                              (row.special == Special::OptionZeroWhenAbsent && !ticketPass);
            if (zero && name != nullptr) {
                if (row.slot == Slot::Chars) {
                    storeText(vp_, row, "");
                } else {
                    storeNumber(vp_, row.slot, row.offset, 0);
                }
            }
        } else {
            switch (row.rule) {
            case ValueRule::Text:
                storeText(vp_, row, value);
                break;
            case ValueRule::TextIfSet:
                if (*value != '\0') {
                    storeText(vp_, row, value);
                }
                break;
            // The ticket's text is stored as it comes, while the dialog's is coded and must be
            // decoded first. Empty text leaves the earlier value in either pass.
            case ValueRule::NibbleIfSet:
                if (ticketPass) {
                    if (*value != '\0') {
                        storeText(vp_, row, value);
                    }
                } else {
                    const std::string decoded = decodeNibbles(value);
                    if (!decoded.empty()) {
                        storeText(vp_, row, decoded.c_str());
                    }
                }
                break;
            case ValueRule::Decimal: {
                // Reading through a float rounds to float precision and turns out-of-range input
                // into 0. The eight bytes are then written whatever the row's slot says, so a
                // Decimal row must point at a double.
                const double d = readFloat(value);
                std::memcpy(reinterpret_cast<unsigned char*>(&vp_) + row.offset, &d, sizeof(d));
                break;
            }
            case ValueRule::Flag:
            case ValueRule::Number: {
                int32_t number = readInt(value);
                if (row.rule == ValueRule::Flag) {
                    // Any non-zero number counts as on, so -5 is stored as 1.
                    number = number != 0 ? 1 : 0;
                }
                if (row.special == Special::DrawingMode && !ticketPass) {
                    // Dialog values are folded into three modes: 2 and 5 give 2, 3 stays 3, and
                    // the rest, 0 and 4 among them, give 1.
                    number = (number == 2 || number == 5) ? 2 : number == 3 ? 3 : 1;
                }
                // Values outside 1 to 3 are stored as 0 rather than clamped, so 4 becomes 0 and
                // not 3.
                if (row.special == Special::DotMulti && (number < 1 || number > 3)) {
                    number = 0;
                }
                // In the ticket pass the setting holds only on a model whose capabilities report
                // it.
                if (row.special == Special::TextBlack && ticketPass && env->caps().textPrintedBlack != 1) {
                    number = 0;
                }
                storeNumber(vp_, row.slot, row.offset, number);
                // Zero marks a row without a second field, so the field at the very start of the
                // record cannot serve as one.
                if (row.offset2 != 0) {
                    storeNumber(vp_, row.slot, row.offset2, number);
                }
                // Overrides a drawing mode read earlier in the walk; a drawing mode row further
                // down could still replace it.
                if (row.special == Special::AvoidMemory && number != 0) {
                    vp_.printCommon.drawingMode = 1;
                }
                break;
            }
            }
        }

        // The system duplex fallback leaves value null and so does not count as present. The
        // guarded rows are then skipped, and the binding side it chose is kept.
        if (row.special == Special::Duplex) {
            duplexPresent = value != nullptr;
        }
        // Called even when the row had no value, because isTrustMark may have been set by an
        // earlier source.
        if (row.special == Special::TrustMark) {
            forceTintBlock(env);
        }
        // The conversion works on all three components together, so the cyan and magenta rows must
        // come before the yellow one.
        if (row.special == Special::Yellow) {
            cmy2rgb(&vp_.colorCorrection.cyan, &vp_.colorCorrection.magenta, &vp_.colorCorrection.yellow);
        }
    }
}

// Fills secuInfo_ for the tiling text stamp. For other stamp types it returns at once, and the
// area stays as the constructor cleared it.
void UserParams::readStampSecurityInfo()
{
    if (vp_.layout.stampType != kTilingTextStamp) {
        return;
    }
    const auto value = [this](const std::string& name) { return findOption(name.c_str(), numOptions_, options_); };
    SecurityInfoArea& area = secuInfo_;
    // A count the record cannot hold leaves the stamp without strings, which
    // its check refuses by name.
    const int32_t count = readInt(value(option::kStampStringCount));
    area.stampStringCount = static_cast<uint16_t>(count >= 0 && count <= kStampStrings ? count : 0);
    for (int i = 0; i < area.stampStringCount; ++i) {
        // Keyword numbers start at 1 and the arrays at 0, so index 0 is read from the names ending
        // in "1".
        const std::string digit = std::to_string(i + 1);
        area.stampMarkNo[i] = static_cast<uint16_t>(readInt(value(option::kStampDrawStringNum + digit)));
        // A string that is not nibble text stays empty rather than becoming
        // bytes nobody wrote.
        const char* coded = value(option::kStampDrawString + digit);
        // Only the text is skipped: the mark number read just above stays, and the string still
        // counts.
        if (coded == nullptr || !isNibbleText(coded)) {
            continue;
        }
        copyField(area.stampMarkName[i], decodeNibbles(coded).c_str());
    }
    const char* encoding = value(option::kStampTextEncoding);
    // Without an encoding option the strings are taken to be in the system encoding.
    area.stampSystemEncoding =
        encoding != nullptr ? readInt(encoding) : static_cast<int32_t>(platform::core::kSystemEncoding);
    area.stampAlpha = readFloat(value(option::kStampAlpha));
    area.stampMovePoint = {readFloat(value(option::kStampMovePointX)), readFloat(value(option::kStampMovePointY))};
    area.stampTextRect = {readFloat(value(option::kStampUserTextRectX)), readFloat(value(option::kStampUserTextRectY)),
                          readFloat(value(option::kStampUserTextRectW)), readFloat(value(option::kStampUserTextRectH))};
    // No keyword carries the preview paper. The tiles are laid out on the
    // mark's own rectangle, which for a mark over the page is the page in
    // points as the dialog turns it; so the drawer scales tiles one to one.
    const TabrixDoubleRect& mark = vp_.layout.stampMarkRect;
    // Only the size of the mark's rectangle is used, not its origin. A width or height that does
    // not fit a float becomes 0.
    area.previewPaperRect = {0, 0, finiteFloat(mark.size.width), finiteFloat(mark.size.height)};
}

// Replaces the name the passes stored, cut to the size of the field.
void UserParams::setStampMarkFileName(const char* name)
{
    copyField(vp_.layout.stampName, name);
}

// Indexes 0 to 2 are the header's left, centre and right, 3 to 5 the footer's in the same order.
// Other indexes return 0.
int UserParams::headerItem(int i) const
{
    const int16_t items[6] = {vp_.layout.headerLeft, vp_.layout.headerCenter, vp_.layout.headerRight,
                              vp_.layout.footerLeft, vp_.layout.footerCenter, vp_.layout.footerRight};
    return i >= 0 && i < 6 ? items[i] : 0;
}

void UserParams::setLayoutOrientation(uint8_t landscape, uint8_t rotate)
{
    vp_.pageSetup.rotate180 = rotate;
    // With 2 or 6 pages per sheet the rotate argument is ignored and the direction decides.
    // Landscape 1 with rotate 0 gives 1 on a 2-page layout but 0 on a 4-page one.
    if (vp_.layout.layoutPage == 2 || vp_.layout.layoutPage == 6) {
        vp_.pageSetup.rotate180 = landscape != 0 ? 1 : 0;
    }
}

// Needs two-sided output and no cover page mode. More than one copy also requires store, the field
// the collate options set.
bool UserParams::IsBookletPrint(const DependEnvParams* env) const
{
    return vp_.printCommon.bothside != 0 && env->getCoverPageMode() == 0 &&
           (vp_.print.copies <= 1 || vp_.printCommon.store != 0);
}

bool UserParams::IsSeparatePaperCode(const DependEnvParams* env, int paperCode)
{
    const ModelCapabilities& c = env->caps();
    // Entries are counted from 1 and the last is included, so a count of 2 checks places 1 and 2.
    // The second limit keeps a large count inside the list.
    for (int i = 1; i <= c.outputDirectionSizeCount && i < kListPlaces; ++i) {
        if (static_cast<int16_t>(c.outputDirectionSizeList[i]) == paperCode) {
            return true;
        }
    }
    return false;
}

int32_t UserParams::getMonoImageAdjust(int16_t drawingMode, int16_t kind, int16_t* value)
{
    // Two tables by kind, equal in the rows that exist.
    static constexpr int16_t kTable[3][3] = {{0, 0, 0}, {3, 3, 4}, {2, 2, 4}};
    (void)kind;
    // getImageAdjustConvert handles mode 3 itself, so this refusal concerns direct callers.
    if (drawingMode == 3) {
        return kNoImageAdjust;
    }
    // A mode outside 0 to 2 uses row 0, which yields 0. The column is 2 only for an incoming 2,
    // otherwise 1: in mode 2, a value of 1 becomes 2 and a value of 2 becomes 4.
    const int row = drawingMode >= 0 && drawingMode <= 2 ? drawingMode : 0;
    *value = kTable[row][*value == 2 ? 2 : 1];
    return platform::core::kNoErr;
}

int32_t UserParams::getImageAdjustConvert(uint8_t settingMode, int16_t kind, int16_t drawingMode, int16_t* value)
{
    // Mode 3 keeps 1 and 2 and turns anything else into 1, without looking at the setting mode.
    if (drawingMode == 3) {
        if (*value != 1 && *value != 2) {
            *value = 1;
        }
        return platform::core::kNoErr;
    }
    // A non-zero value goes through the table unless the setting mode is 3. Otherwise the drawing
    // mode alone decides: 3 for mode 1, 2 for the rest, whatever the value was.
    if (*value != 0 && settingMode != 3) {
        return getMonoImageAdjust(drawingMode, kind, value);
    }
    *value = drawingMode == 1 ? 3 : 2;
    return platform::core::kNoErr;
}

// Logs a sample of fields from different groups of the record, not the whole of it, and changes
// nothing.
void UserParams::debugVP4ParamInfo() const
{
    LogMessageWithCFString("DEBUG", "vp4param.pageSetup.paper : %d", vp_.pageSetup.paper);
    LogMessageWithCFString("DEBUG", "vp4param.print.copies : %d", vp_.print.copies);
    LogMessageWithCFString("DEBUG", "vp4param.printCommon.drawingMode : %d", vp_.printCommon.drawingMode);
    LogMessageWithCFString("DEBUG", "vp4param.printSetting.halftone : %d", vp_.printSetting.halftone);
    LogMessageWithCFString("DEBUG", "vp4param.colorCorrection.brightness : %d", vp_.colorCorrection.brightness);
    LogMessageWithCFString("DEBUG", "vp4param.layout.stampColor : %d", vp_.layout.stampColor);
    LogMessageWithCFString("DEBUG", "vp4param.layout.security.isTrustMark : %d", vp_.layout.security.isTrustMark);
}

}  // namespace filter::params
