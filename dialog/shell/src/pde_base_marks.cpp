// The hub: the current mark of the per-queue mark models into the mark
// keywords.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/mark_records.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "dialog/shell/pde_base.h"
#include "shell_util.h"

namespace dialog::shell {

namespace {

// Writes six decimals, so 12.5 becomes "12.500000"; whoever reads these keywords gets that form
// even for whole numbers. The decimal mark follows the C locale. A text too long for the buffer is
// cut, but still terminated.
std::string floatText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string intText(int64_t value)
{
    return std::to_string(value);
}

// A terminated text of a fixed field, read no further than the field.
template <size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// The style bits: bold 1, italic 2, underline 4, square 128, circle 256.
int64_t styleBits(bool bold, bool italic, bool underline, bool square, bool circle)
{
    // Each style has its own bit, so they combine freely: bold, underline and circle give 1 + 4 +
    // 256 = 261.
    return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0) | (square ? 128 : 0) | (circle ? 256 : 0);
}

bool nonZero(const std::optional<std::string>& number)
{
    return model::choiceInteger(number) != 0;
}

}  // namespace

// Copies the current stamp mark into the stamp keywords. The first part is written in either era,
// the rest in the ticket-info era alone, and the print argument matters only in that second part.
// Without a stamp model the keywords stay as they are.
void PDEBase::setStampmarkInfoChoiceDict(int16_t print)
{
    const model::PDEStampMarkInfo* stamp = getStampMarkInfo();
    if (stamp == nullptr) {
        return;
    }
    const bool era = model::ticketInfoEra();
    const std::optional<std::string> number = stamp->getCurrentStampmarkNo();
    // An absent or empty number leaves the keyword at its earlier value instead of blanking it.
    if (number && !number->empty()) {
        set("KlxpageStampMarkNo", *number);
    }
    set("KlxpageStampColor", stamp->getCurrentStampmarkforColor());
    set("KlxpageStampDensity", stamp->getCurrentStampmarkforDensity());
    set("KlxpageStampRotateAngle", stamp->getCurrentStampmarkforAngle());
    const std::optional<std::string> type = stamp->getCurrentStampmarkforStampType();
    // Type 3 is written as "8" in the ticket-info era and as it stands outside it.
    const bool typeThree = type && model::choiceInteger(type) == 3;
    set("KlxpageStampType", era && typeThree ? std::optional<std::string>("8") : type);
    set("KlxpageStampTextStyle", intText(styleBits(nonZero(stamp->getCurrentStampmarkforStyleBold()),
                                                   nonZero(stamp->getCurrentStampmarkforStyleItalic()),
                                                   nonZero(stamp->getCurrentStampmarkforStyleUnderLine()),
                                                   nonZero(stamp->getCurrentStampmarkforStyleSquare()),
                                                   nonZero(stamp->getCurrentStampmarkforStyleCircle()))));
    set("KlxpageStampTextFontSize", stamp->getCurrentStampmarkforFontSize());
    set("KlxpageStampTextName", stamp->getCurrentStampmarkforStampName());
    set("KlxpageStampTextString", stamp->getCurrentStampmarkforTextStamp());
    const platform::gfx::Rect org = stamp->getCurrentStampmarkforStampOrgRect();
    // Origin and size are written together or not at all; an empty rectangle leaves all four
    // keywords as they were.
    if (!isEmptyRect(org)) {
        set("KlxpageStampOriginX", floatText(org.origin.x));
        set("KlxpageStampOriginY", floatText(org.origin.y));
        set("KlxpageStampSizeWidth", floatText(org.size.width));
        set("KlxpageStampSizeHeight", floatText(org.size.height));
    }
    // What follows is read in the ticket-info era, so outside it the method is done.
    if (!era) {
        return;
    }
    // The font name goes out only with a print value of 1.
    if (print == 1) {
        set("KlxpageStampTextFontName", stamp->getCurrentStampmarkforFontName());
        if (typeThree) {
            set("KlxpageStampType", "8");
        }
    }
    set("KlxpageStampMarkTextEncoding", model::PDEUtil::getSystemEncoding());
    // May be null; the greatest density is then written as "0.000000".
    const model::TabrixAccess* depend = iDataManager.dependAccess();
    set("KlxpageStampMarkMaxDesity", floatText(depend != nullptr ? depend->getStampMarkDensityMax() : 0));
    set("KlxpageStampDrawString1", stamp->getCurrentStampmarkforTextStamp());
    // This model has a single string, so it takes slot 1 and the count below is fixed at "1". As
    // above, a missing number leaves its keyword alone.
    if (number && !number->empty()) {
        set("KlxpageStampDrawStringNum1", *number);
    }
    set("KlxpageStampStringCount", "1");
}

// Writes the same stamp keywords as setStampmarkInfoChoiceDict, but from the tiling model's
// record. When both run, the later one decides the keywords they share.
void PDEBase::setStampTilingSecurityInfoChoiceDict(int16_t print)
{
    model::PDETilingSecurityInfo* tiling = getTilingSecurityInfo();
    if (tiling == nullptr) {
        return;
    }
    // Must come before the record is fetched, because stamp and tint block share one tiling model
    // and the target selects between them. It is a named local so that it lasts until the method
    // returns.
    const TargetScope scope(*tiling, "StampMark");
    const _TilingSecurityInfo* record = tiling->getCurrentTilingSecurityInfo();
    // With "_PrintStart" at 1 nothing is written, so the keywords keep what they held.
    if (record == nullptr || model::choiceInteger(iDataManager.choiceFromKeyword("_PrintStart")) == 1) {
        return;
    }
    const _SecurityFontInfo& font = record->fontInfo;
    set("KlxpageStampMarkNo", intText(record->markNo));
    set("KlxpageStampColor", intText(record->colorNo));
    set("KlxpageStampDensity", intText(record->density));
    set("KlxpageStampRotateAngle", floatText(record->angle));
    // A local copy, so the record keeps its own type. Types 4 to 6 on a tiled mark become 7: a
    // tiled 5 is written as "7.000000", an untiled 5 as "5.000000".
    uint32_t type = record->securityType;
    if (record->tilingType != 0 && type >= 4 && type <= 6) {
        type = 7;
    }
    set("KlxpageStampType", floatText(type));
    set("KlxpageStampTextStyle", intText(styleBits(font.isBold != 0, font.isItalic != 0, font.isUnderLine != 0,
                                                   font.isSquare != 0, font.isCircle != 0)));
    set("KlxpageStampTextFontSize", floatText(font.fontSize));
    set("KlxpageStampTextName", fieldText(record->markName));
    const platform::gfx::Rect& rect = record->settingInfo.orgRect;
    // As for the plain stamp, an empty rectangle leaves the earlier origin and size standing.
    if (!isEmptyRect(rect)) {
        set("KlxpageStampOriginX", floatText(rect.origin.x));
        set("KlxpageStampOriginY", floatText(rect.origin.y));
        set("KlxpageStampSizeWidth", floatText(rect.size.width));
        set("KlxpageStampSizeHeight", floatText(rect.size.height));
    }
    set("KlxpageStampPosition", intText(record->tilingType));
    set("KlxpageStampBetweenLine", floatText(record->strBlank));
    set("KlxpageStampOrderChange", record->isChangeString != 0 ? "1" : "0");
    if (!model::ticketInfoEra()) {
        return;
    }
    // Overwrites two keywords set above. The angle loses its fraction towards zero, so 45.7
    // becomes "45" and -45.7 becomes "-45".
    if (print == 1) {
        set("KlxpageStampRotateAngle", intText(static_cast<int64_t>(std::trunc(record->angle))));
        // This looks at the record's own type, not at the copy raised to 7 above, so a tiled 5
        // keeps "7.000000" here.
        if (record->securityType == 7) {
            set("KlxpageStampType", "8");
        }
    }
    set("KlxpageStampMovePointX", floatText(record->movePoint.x));
    set("KlxpageStampMovePointY", floatText(record->movePoint.y));
    set("KlxpageStampTextFontName", fieldText(font.fontName));
    set("KlxpageStampMarkTextEncoding", intText(font.systemEncoding));
    set("KlxpageStampStringCount", intText(record->stringCount));
    set("KlxpageStampMarkMaxDesity", intText(record->densityMax));
    set("KlxpageStampMarkAlpha", floatText(record->alpha));
    // The entries are pointers, so the strings they name must stay unchanged until the loop ends.
    const std::vector<const _SecurityStringInfo*> strings = drawStrings(*record);
    for (size_t i = 0; i < strings.size(); ++i) {
        // Keywords count from 1: the first string goes to KlxpageStampDrawStringNum1 and
        // KlxpageStampDrawString1. Slots beyond the last string are not touched, so earlier values
        // can remain there.
        const std::string digit = std::to_string(i + 1);
        set("KlxpageStampDrawStringNum" + digit, intText(strings[i]->textNo));
        set("KlxpageStampDrawString" + digit, fieldText(strings[i]->drawString));
    }
}

// The counterpart of setStampTilingSecurityInfoChoiceDict for the tint block, written to the
// trust-mark keywords. It also writes alignment, tile size, back pattern and copy result from the
// record's settings.
void PDEBase::setTintTilingSecurityInfoChoiceDict(int16_t print)
{
    model::PDETilingSecurityInfo* tiling = getTilingSecurityInfo();
    if (tiling == nullptr) {
        return;
    }
    // Selects the tint block's record in the shared model; fetched before this line, the record
    // would be the one of whichever target was set.
    const TargetScope scope(*tiling, "TintBlock");
    const _TilingSecurityInfo* record = tiling->getCurrentTilingSecurityInfo();
    // The same guard as for the stamp: no record, or "_PrintStart" at 1, leaves the keywords
    // alone.
    if (record == nullptr || model::choiceInteger(iDataManager.choiceFromKeyword("_PrintStart")) == 1) {
        return;
    }
    const _SecurityFontInfo& font = record->fontInfo;
    const _SettingInfo& setting = record->settingInfo;
    set("KlxpageTrustMarkString", intText(record->markNo));
    set("KlxpageTrustMarkColor", intText(record->colorNo));
    set("KlxpageTrustMarkDensity", intText(record->density));
    set("KlxpageTrustMarkRotateAngle", floatText(record->angle));
    set("KlxpageTrustMarkTextStyle", intText(styleBits(font.isBold != 0, font.isItalic != 0, font.isUnderLine != 0,
                                                       font.isSquare != 0, font.isCircle != 0)));
    set("KlxpageTrustMarkTextFontSize", floatText(font.fontSize));
    set("KlxpageTrustMarkTextName", fieldText(record->markName));
    // Written only when the record names a file; otherwise an earlier file name stays in the
    // keyword.
    if (const std::string file = fieldText(record->fileName); !file.empty()) {
        set("KlxpageTrustMarkFile", file);
    }
    const platform::gfx::Rect& rect = setting.orgRect;
    if (!isEmptyRect(rect)) {
        set("KlxpageTrustMarkOriginX", floatText(rect.origin.x));
        set("KlxpageTrustMarkOriginY", floatText(rect.origin.y));
        set("KlxpageTrustMarkSizeWidth", floatText(rect.size.width));
        set("KlxpageTrustMarkSizeHeight", floatText(rect.size.height));
    }
    set("KlxpageTrustMarkPosition", intText(record->tilingType));
    set("KlxpageTrustMarkBetweenLine", intText(static_cast<int64_t>(std::trunc(record->strBlank))));
    set("KlxpageTrustMarkOrderChange", record->isChangeString != 0 ? "1" : "0");
    set("KlxpageTrustMarkAlignment", intText(setting.position));
    set("KlxpageTrustMarkTileSize", intText(setting.tileSize));
    set("KlxpageTrustMarkBackPatternName", intText(setting.backPattern));
    set("KlxpageTrustMarkCopyResult", intText(setting.copyResult));
    // The keywords above serve both eras; the print adjustments and the strings below belong to
    // the ticket-info era.
    if (!model::ticketInfoEra()) {
        return;
    }
    // Replaces values written above with the ones for printing. It also sets KlxpageStampType,
    // which the stamp methods write too, so the order of the calls decides its final value.
    if (print == 1) {
        set("KlxpageTrustMarkRotateAngle", intText(static_cast<int64_t>(std::trunc(record->angle))));
        set("KlxpageStampType", "8");
        // Tiling type 1 covers the whole page: the record's rectangle gives way to an origin of 0,
        // 0 and the page size.
        if (record->tilingType == 1) {
            platform::gfx::Rect page = tiling->get72dpiPageRect();
            if (!iDataManager.isPortrait()) {
                // The page rectangle is in portrait form, so for landscape the sides change
                // places: 595 by 842 becomes 842 by 595. This is a local copy and the model keeps
                // its own.
                std::swap(page.size.width, page.size.height);
            }
            set("KlxpageTrustMarkOriginX", floatText(0));
            set("KlxpageTrustMarkOriginY", floatText(0));
            set("KlxpageTrustMarkSizeWidth", floatText(page.size.width));
            set("KlxpageTrustMarkSizeHeight", floatText(page.size.height));
        } else if (record->tilingType == 2) {
            // Scaled for the page on a copy: the record keeps its spacing,
            // so printing twice does not scale twice. No page width, no
            // scaling.
            const platform::gfx::Rect paper = tiling->getPaperRect();
            const platform::gfx::Rect page = iDataManager.get72dpiPageRect();
            // The width as the page is turned, so in landscape the page's height is taken.
            const double pageWidth = iDataManager.isPortrait() ? page.size.width : page.size.height;
            // The spacing grows with the ratio of paper width to page width: 10 on a paper 1190
            // wide and a page 595 wide gives 10 * (1190 / 595) = 20, written as "20.000000". This
            // replaces the truncated spacing set earlier.
            const float spacing = pageWidth != 0 ? static_cast<float>(record->strBlank * (paper.size.width / pageWidth))
                                                 : record->strBlank;
            set("KlxpageTrustMarkBetweenLine", floatText(spacing));
        }
    }
    set("KlxpageTrustMarkStringCount", intText(record->stringCount));
    set("KlxpageTrustMarkTextEncoding", intText(font.systemEncoding));
    set("KlxpageTrustMarkTextFontName", fieldText(font.fontName));
    set("KlxpageTrustMarkMovePointX", floatText(record->movePoint.x));
    set("KlxpageTrustMarkMovePointY", floatText(record->movePoint.y));
    set("KlxpageTrustMarkMaxDesity", intText(record->densityMax));
    set("KlxpageTrustMarkAlpha", floatText(record->alpha));
    const std::vector<const _SecurityStringInfo*> strings = drawStrings(*record);
    // Numbered from 1 like the stamp's strings. The string count above comes from the record, not
    // from the length of this list.
    for (size_t i = 0; i < strings.size(); ++i) {
        const std::string digit = std::to_string(i + 1);
        set("KlxpageTrustMarkDrawStringNum" + digit, intText(strings[i]->textNo));
        set("KlxpageTrustMarkDrawString" + digit, fieldText(strings[i]->drawString));
    }
}

}  // namespace dialog::shell
