// PDEDataManager: the keyword table. Its rows come from
// data/option_keywords.txt (see tools/make_keyword_table.py); the defaults
// and choice lists the rows name "@..." are worked out here.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "common/versions.h"
#include "data_manager_keywords.h"
#include "dialog/model/data_manager.h"
#include "platform/core/root.h"
#include "platform/printcore/job_ppd.h"

namespace dialog::model {

using namespace keyword;

#include "option_keyword_rows.inc"

namespace {

// Base folder for defaultVersionXML, which appends the printer ID to form first a bundle path and
// then an XML path beneath it. Like the paths below, it is a system path: versionText passes it
// through platform::core::path before a reader opens it.
constexpr const char* kModelResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";
constexpr const char* kFilterApp = "/Library/Printers/VORNA/ZavadEduzero/RI2/filter/pdftoklxpage.app";
constexpr const char* kFilterVersionFile = "/Library/Printers/VORNA/ZavadEduzero/RI2/env/FilterVersion.xml";
constexpr const char* kPluginBundle = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";
constexpr const char* kMonitorApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";
constexpr const char* kMonitor3App = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app";
constexpr const char* kPanelApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app";
// This printer ID together with paper size code 24 overrides both the paper type default and the
// paper type list. Both overrides go through isPrinter179PaperSize24, so they switch on and off
// together.
constexpr int32_t kLongPaperModel = 179;
constexpr int16_t kTilingMarkBit = 0x10;
// Paper size codes the paper matching walks.
constexpr int16_t kFirstSizeCode = 2;
// Inclusive in both loops of defaultPaperSizeCode, so codes 2 to 47 are tried. A size with a
// higher code is not found there and is answered as "-1" until this bound is raised.
constexpr int16_t kLastSizeCode = 47;
// Page sizes from the model are counted in 600 to the inch and the PPD's in 72 to the inch;
// defaultPaperSizeCode brings the former to points before it compares.
constexpr double kDotsPerInch = 600;
constexpr double kPointsPerInch = 72;

// The row of a keyword; null outside the table.
const KeywordTableRow* rowOf(std::string_view keyword)
{
    // Built once, on the first call; the language makes that initialisation safe against
    // concurrent first calls. The map holds views and pointers into kKeywordRows, so the rows must
    // stay in place for the life of the program.
    static const std::unordered_map<std::string_view, const KeywordTableRow*> rows = [] {
        std::unordered_map<std::string_view, const KeywordTableRow*> map;
        for (const KeywordTableRow& row : kKeywordRows) {
            // emplace leaves an existing entry alone, so if a keyword stood in two rows the first
            // row would answer for it.
            map.emplace(row.keyword, &row);
        }
        return map;
    }();
    const auto found = rows.find(keyword);
    return found != rows.end() ? found->second : nullptr;
}

using VersionReader = int32_t (*)(const char*, int32_t*, int32_t*);

// "major.minor" with two minor digits; none when the reader fails.
std::optional<std::string> versionText(VersionReader reader, const std::string& systemPath)
{
    // A reader reports success with 0; any other result gives no text, which lets the caller try
    // another source or fall back to kNoVersion. The width in %02d is a minimum: 2 and 5 give
    // "2.05", while 2 and 123 give "2.123".
    int32_t major = 0;
    int32_t minor = 0;
    if (reader(platform::core::path(systemPath).c_str(), &major, &minor) != 0) {
        return std::nullopt;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    return std::string(text);
}

// Six decimals are written, so 12.5 becomes "12.500000". A number too long for the buffer is cut
// at 63 characters.
std::string floatText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

// The order and the rows are separate tables. getDefaultData and getDependParamData use the order
// to decide whether a keyword is known at all, and allow for one that is listed here but has no
// row. The span points at the table itself.
std::span<const std::string_view> keywordTableOrder()
{
    return kKeywordOrder;
}

std::span<const KeywordTableRow> keywordTableRows()
{
    return kKeywordRows;
}

// Appends to what the caller's vector already holds and does not clear it, so a second call on the
// same vector lists the keywords twice.
void PDEDataManager::setOrderInfo(std::vector<std::string>& order) const
{
    order.insert(order.end(), kKeywordOrder.begin(), kKeywordOrder.end());
}

// The order is the gate: a keyword outside it has no default even if a row exists. Next comes the
// row, then the one keyword answered here straight from the record. An empty result can therefore
// mean an unknown keyword or a default that could not be worked out.
std::optional<std::string> PDEDataManager::getDefaultData(std::string_view keyword)
{
    if (!inOrder(keyword)) {
        return std::nullopt;
    }
    if (const KeywordTableRow* row = rowOf(keyword)) {
        // tableDefault takes a row index. The subtraction is valid because rowOf hands out
        // pointers into this same array; a pointer to the fourth row gives 3.
        return tableDefault(static_cast<size_t>(row - kKeywordRows.data()));
    }
    if (keyword == kQWDMemColor) {
        return recordText(&PDEVP4Param::getQwdMemColor);
    }
    return std::nullopt;
}

// The caller can tell two cases apart: no value means the keyword is outside the order, while an
// empty list means it is known but has no row or currently offers no choices.
std::optional<std::vector<std::string>> PDEDataManager::getDependParamData(std::string_view keyword)
{
    if (!inOrder(keyword)) {
        return std::nullopt;
    }
    const KeywordTableRow* row = rowOf(keyword);
    return row != nullptr ? tableChoices(static_cast<size_t>(row - kKeywordRows.data())) : std::vector<std::string>{};
}

// Choices and display texts are two lists paired by position, so both must be built in the same
// order. With choices "1", "2", "3" and texts "A", "B", the choice "2" gives "B", while "3" sits
// at index 2, past the texts, and gives nothing.
std::optional<std::string> PDEDataManager::getDependParamChoiceDataString(std::string_view keyword,
                                                                          std::string_view choice)
{
    const std::vector<std::string> choices = getDependParamData(keyword).value_or(std::vector<std::string>{});
    const std::vector<std::string> texts = getDependParamDataString(keyword).value_or(std::vector<std::string>{});
    const auto found = std::find(choices.begin(), choices.end(), choice);
    if (choices.empty() || texts.empty() || found == choices.end()) {
        return std::nullopt;
    }
    const auto index = static_cast<size_t>(found - choices.begin());
    return index < texts.size() ? std::optional<std::string>(texts[index]) : std::nullopt;
}

// Helpers the generated rows call.

template <class T>
std::optional<std::string> PDEDataManager::recordText(T (PDEVP4Param::*getter)() const) const
{
    if (!iPDEVP4Param) {
        return std::nullopt;
    }
    // The cast settles on one to_string overload whatever type the getter returns. It would also
    // drop a fraction, so the stamp rectangle defaults use floatText instead.
    return std::to_string(static_cast<int64_t>(((*iPDEVP4Param).*getter)()));
}

// Exactly 1 counts as on; any other value, 2 for instance, gives "0". A missing record gives no
// value rather than "0", so callers can tell "off" from "not known".
template <class T>
std::optional<std::string> PDEDataManager::recordFlag(T (PDEVP4Param::*getter)() const) const
{
    if (!iPDEVP4Param) {
        return std::nullopt;
    }
    return std::string(((*iPDEVP4Param).*getter)() == 1 ? "1" : "0");
}

// Without model access the list is empty, so a caller cannot tell that state from a model that
// offers nothing.
std::vector<std::string> PDEDataManager::modelList(std::vector<std::string> (TabrixAccess::*getter)() const) const
{
    return iDependAccess ? ((*iDependAccess).*getter)() : std::vector<std::string>{};
}

// Both ends are included: 2 to 4 gives "2", "3", "4", and a low above the high gives an empty
// list. There is no size limit here, so ranges whose ends come from the model go through
// boundedRange first.
std::vector<std::string> PDEDataManager::rangeTexts(int64_t low, int64_t high)
{
    std::vector<std::string> texts;
    for (int64_t v = low; v <= high; ++v) {
        texts.push_back(std::to_string(v));
    }
    return texts;
}

// An inverted range is an ordinary empty list and is not logged; callers rely on this when they
// pass 1 to 0 for a missing model. A range past the limit is logged and dropped whole, not
// shortened.
std::vector<std::string> PDEDataManager::boundedRange(std::string_view what, int64_t low, int64_t high) const
{
    if (low > high) {
        return {};
    }
    // The 1 is added because both ends count: 1 to 10 is ten entries. A range of exactly
    // kMostRangeEntries is still allowed.
    if (high - low + 1 > kMostRangeEntries) {
        logLine("ERROR: %@ from %@ to %@ is past the list limit", {what, std::to_string(low), std::to_string(high)});
        return {};
    }
    return rangeTexts(low, high);
}

// Makes a choice list out of the row's own default, so the two cannot disagree. A row without a
// default gets an empty list, not a list holding an empty text.
std::vector<std::string> PDEDataManager::defaultAlone(size_t row)
{
    std::optional<std::string> value = tableDefault(row);
    return value ? std::vector<std::string>{std::move(*value)} : std::vector<std::string>{};
}

// Defaults worked out by the model.

std::optional<std::string> PDEDataManager::defaultPpdPageSizeName()
{
    return iPPDAccess->getPPDPageSizeName();
}

std::optional<std::string> PDEDataManager::defaultQueuePrinterID()
{
    return std::to_string(iPPDAccess->getPrinterID());
}

std::optional<std::string> PDEDataManager::defaultPrinterNameIOType()
{
    return iPPDAccess->getCurrentPrinterNameIOType();
}

std::optional<std::string> PDEDataManager::defaultQueueName()
{
    return iPPDAccess->getQueueName();
}

std::optional<std::string> PDEDataManager::defaultHostName()
{
    return PDEUtil::getHostName();
}

std::optional<std::string> PDEDataManager::defaultUserName()
{
    return PDEUtil::getUserName();
}

std::optional<std::string> PDEDataManager::defaultSystemEncoding()
{
    return PDEUtil::getSystemEncoding();
}

std::optional<std::string> PDEDataManager::defaultPrinterSharing()
{
    return std::string(isSharePrinterMode() ? "1" : "0");
}

std::optional<std::string> PDEDataManager::defaultFitPage()
{
    return std::string(iPPDAccess->getPPDPageToPaperMappingTypes() ? "1" : "0");
}

// Reads the same mapping value as defaultFitPage, so a size is named just when that default is
// "1". The name may still be absent if the PPD side has none.
std::optional<std::string> PDEDataManager::defaultFitPageSize()
{
    return iPPDAccess->getPPDPageToPaperMappingTypes() ? iPPDAccess->getPPDPageSizeName() : std::nullopt;
}

std::optional<std::string> PDEDataManager::defaultLayoutPage()
{
    return std::to_string(iPPDAccess->getLayoutPage());
}

std::optional<std::string> PDEDataManager::defaultOrientation()
{
    return iPPDAccess->getPageOrientation();
}

std::optional<std::string> PDEDataManager::defaultCopies()
{
    return iPPDAccess->getCopies();
}

std::optional<std::string> PDEDataManager::defaultCollated()
{
    return iPPDAccess->getCollated();
}

// The cheap model test comes first, so other printers skip the size search that
// defaultPaperSizeCode runs. Without model access the answer is false.
bool PDEDataManager::isPrinter179PaperSize24()
{
    return iDependAccess && iDependAccess->isPrinterID(kLongPaperModel) && defaultPaperSizeCode() == "24";
}

// The override is tested before the record, so that printer and size get "13" whatever the record
// holds, even with no record. choicesPaperTypes lists "13" under the same condition; change the
// two together.
std::optional<std::string> PDEDataManager::defaultPaperType()
{
    return isPrinter179PaperSize24() ? std::string("13") : recordText(&PDEVP4Param::getPaperType);
}

// Tries the most exact source first: custom paper is "-1" at once, then the rectangles are
// compared, then the size names, and "-1" is the answer when nothing fits. Codes are walked
// upwards, so if two sizes match, the lower code wins.
std::optional<std::string> PDEDataManager::defaultPaperSizeCode()
{
    if (iPPDAccess->isCustomPaper()) {
        return std::string("-1");
    }
    // Compared in whole points, rounded up in single precision.
    const auto up = [](double v) { return std::ceil(static_cast<float>(v)); };
    const platform::gfx::Rect paper = iPPDAccess->getPPDPaperSizeRect();
    const std::array<float, 4> wanted = {up(paper.origin.x), up(paper.origin.y), up(paper.size.width),
                                         up(paper.size.height)};
    for (int16_t code = kFirstSizeCode; code <= kLastSizeCode; ++code) {
        const platform::gfx::Rect model = iDependAccess ? iDependAccess->getPageSizeRect(code) : platform::gfx::Rect{};
        // A width of 4960 becomes 4960 * 72 / 600 = 595.2 and is rounded up to 596. Narrowing to
        // float first drops tiny double residues, so 595.0000000001 stays 595 instead of rising to
        // 596. Both sides go through the same steps, which is what makes the exact array
        // comparison usable.
        const std::array<float, 4> size = {up(model.origin.x), up(model.origin.y),
                                           up(model.size.width * kPointsPerInch / kDotsPerInch),
                                           up(model.size.height * kPointsPerInch / kDotsPerInch)};
        if (size == wanted) {
            return std::to_string(code);
        }
    }
    // Reached when no rectangle matched in whole points. It needs both a PPD size name and model
    // access; lacking either, the size is treated as unknown.
    if (const std::optional<std::string> name = iPPDAccess->getPPDPageSizeName(); name && iDependAccess) {
        for (int16_t code = kFirstSizeCode; code <= kLastSizeCode; ++code) {
            if (iDependAccess->getPageSizeName(code) == name) {
                return std::to_string(code);
            }
        }
    }
    return std::string("-1");
}

// This default has a side effect: when it replaces the choice by "1" it also stores "1" under
// kMailBinNo. In finisher mode 3 a mailbin choice of 7, being 6 or more, is replaced. A choice of
// 0 is replaced when the model list test for output tray "3" holds. Otherwise the choice is
// returned untouched and nothing is stored.
std::optional<std::string> PDEDataManager::defaultMailBinNo()
{
    std::optional<std::string> mailbin = choiceFromKeyword(kInstallableMailbin);
    if (getInstallableFinisherMode() == 3 && choiceInteger(mailbin) >= 6) {
        mailbin = "1";
        setObjectForDataDict(mailbin, kMailBinNo);
    }
    if (!inModelList(&TabrixAccess::getOutputTrayList, "3") || choiceInteger(mailbin) != 0) {
        return mailbin;
    }
    setObjectForDataDict("1", kMailBinNo);
    return std::string("1");
}

// An answer from the installable option wins over the model: 1 gives "1" and any other answer
// gives "0". The model's own colour ability is asked just when the option has no answer, and
// without model access the result is "0".
std::optional<std::string> PDEDataManager::defaultColorMode()
{
    if (const int64_t installed = getInstallableColorMonoMode(); installed != kNoInstallableChoice) {
        return std::string(installed == 1 ? "1" : "0");
    }
    return std::string(iDependAccess && iDependAccess->getColorPrinter() ? "1" : "0");
}

// The default depends on the current colour setting, and choicesPrintingModes asks with the same
// setting. Read both again after the colour mode changes, or the default may not belong to the
// list.
std::optional<std::string> PDEDataManager::defaultPrintingMode()
{
    return iDependAccess
               ? std::optional<std::string>(std::to_string(iDependAccess->getPrintingModeDefault(isColorModeSetting())))
               : std::nullopt;
}

// The record is consulted only when the model has exactly four adjustment steps; any other count,
// or no model, gives "1". With four steps, mono print mode 3 takes the PGI value and other modes
// the HT value. A missing record lands in the second branch, where recordText returns nothing.
std::optional<std::string> PDEDataManager::defaultImageCorrection()
{
    if (!iDependAccess || iDependAccess->getAdjustPictureStep() != 4) {
        return std::string("1");
    }
    return iPDEVP4Param && iPDEVP4Param->getPrintModeMono() == 3 ? recordText(&PDEVP4Param::getPGIImageAdjust)
                                                                 : recordText(&PDEVP4Param::getHTImageAdjust);
}

// Splits on mono print mode 3 as defaultImageCorrection does, but without the step count test, so
// the record decides on every model.
std::optional<std::string> PDEDataManager::defaultLightDarkness()
{
    return iPDEVP4Param && iPDEVP4Param->getPrintModeMono() == 3 ? recordText(&PDEVP4Param::getPGIBrightnessAdjust)
                                                                 : recordText(&PDEVP4Param::getHTBrightnessAdjust);
}

std::optional<std::string> PDEDataManager::defaultTrustMarkRotateAngle()
{
    return iDependAccess ? std::optional<std::string>(std::to_string(iDependAccess->getWaterMarkAngleDefault()))
                         : std::nullopt;
}

// The recorded number is kept if it passes the check against the model's list; otherwise the first
// mark stands in. With marks "1" and "2", a recorded 7 gives "1". The early return for an empty
// list also protects the front() call below.
std::optional<std::string> PDEDataManager::defaultStampMarkNo()
{
    const std::vector<std::string> marks = modelList(&TabrixAccess::getStampMarkList);
    if (marks.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> number = recordText(&PDEVP4Param::getStampMarkNo);
    return PDEUtil::isCheckItemFromArray(&marks, number) ? number : marks.front();
}

// The four stamp rectangle defaults read the record's rectangle afresh on each call and pass one
// part of it through floatText, so they carry six decimals and are absent together when there is
// no record.
std::optional<std::string> PDEDataManager::defaultStampOriginX()
{
    return iPDEVP4Param ? std::optional<std::string>(floatText(iPDEVP4Param->getStampMarkRect().origin.x))
                        : std::nullopt;
}

std::optional<std::string> PDEDataManager::defaultStampOriginY()
{
    return iPDEVP4Param ? std::optional<std::string>(floatText(iPDEVP4Param->getStampMarkRect().origin.y))
                        : std::nullopt;
}

std::optional<std::string> PDEDataManager::defaultStampSizeWidth()
{
    return iPDEVP4Param ? std::optional<std::string>(floatText(iPDEVP4Param->getStampMarkRect().size.width))
                        : std::nullopt;
}

std::optional<std::string> PDEDataManager::defaultStampSizeHeight()
{
    return iPDEVP4Param ? std::optional<std::string>(floatText(iPDEVP4Param->getStampMarkRect().size.height))
                        : std::nullopt;
}

// Needs both objects: the model decides which of two record fields applies, and the record
// supplies its value.
std::optional<std::string> PDEDataManager::defaultPresetColor()
{
    if (!iPDEVP4Param || !iDependAccess) {
        return std::nullopt;
    }
    return std::to_string(iDependAccess->getColorPrinter() ? iPDEVP4Param->getPresetColor()
                                                           : iPDEVP4Param->getPresetMono());
}

// Returns no default, not "0", when the model reports it unsupported or the printer is shared.
// Without model access the first test is skipped, so an unshared printer still gets "1".
std::optional<std::string> PDEDataManager::defaultVpwRunning()
{
    if ((iDependAccess && iDependAccess->getVPWUnsupport() != 0) || isSharePrinterMode()) {
        return std::nullopt;
    }
    return std::string("1");
}

// The bundle is asked first and the XML file second. For printer ID 12 that is "Printer12.bundle",
// then "Printer12/Printer12.xml". The closing value_or means the caller always gets a text,
// kNoVersion at worst.
std::optional<std::string> PDEDataManager::defaultVersionXML()
{
    const std::string id = std::to_string(iPPDAccess->getPrinterID());
    const std::string resources(kModelResources);
    if (std::optional<std::string> version = versionText(getPluginVersion, resources + "/Printer" + id + ".bundle")) {
        return version;
    }
    return versionText(getXMLVersion, resources + "/Printer" + id + "/Printer" + id + ".xml")
        .value_or(std::string(kNoVersion));
}

std::optional<std::string> PDEDataManager::defaultVersionFilter()
{
    if (std::optional<std::string> version = versionText(getPluginVersion, kFilterApp)) {
        return version;
    }
    return versionText(getXMLVersion, kFilterVersionFile).value_or(std::string(kNoVersion));
}

std::optional<std::string> PDEDataManager::defaultVersionPDE()
{
    return versionText(getPluginVersion, kPluginBundle).value_or(std::string(kNoVersion));
}

// A missing model counts as version 0, so it shares the kMonitor3App path with versions 0 to 3; 4
// and above read kMonitorApp.
std::optional<std::string> PDEDataManager::defaultVersionVPW()
{
    const uint8_t monitor = iDependAccess ? iDependAccess->getVPWVersion() : 0;
    return versionText(getVPWVersion, monitor <= 3 ? kMonitor3App : kMonitorApp).value_or(std::string(kNoVersion));
}

std::optional<std::string> PDEDataManager::defaultVersionRCP()
{
    return versionText(getVPWVersion, kPanelApp).value_or(std::string(kNoVersion));
}

// Two absences end alike in kNoVersion: no PPD from the callback object, and a PPD without the
// attribute.
std::optional<std::string> PDEDataManager::defaultVersionPPD()
{
    const platform::printcore::JobPpd* ppd = getPPDFromCallbackObject();
    const std::optional<std::string> version = ppd != nullptr ? ppd->attribute("FileVersion") : std::nullopt;
    return version.value_or(std::string(kNoVersion));
}

// Choice lists worked out by the model.

std::vector<std::string> PDEDataManager::choicesPaperSizes()
{
    std::vector<std::string> sizes = modelList(&TabrixAccess::getPaperSizeList);
    // defaultPaperSizeCode answers "-1" for custom and unmatched paper, so the list must hold it
    // for that default to be selectable. It is there even when the model list is empty.
    sizes.emplace_back("-1");
    return sizes;
}

std::vector<std::string> PDEDataManager::choicesModelPrinterID()
{
    return {std::to_string(iDependAccess ? iDependAccess->getPrinterID() : 0)};
}

// One "3" is added for every bin beyond the first, so entries may repeat: trays "1", "3" with 4
// bins become "1", "3", "3", "3", "3". Don't remove duplicates from this list. Past the limit the
// extra entries are logged and left out, but the model's trays are still returned.
std::vector<std::string> PDEDataManager::choicesStackers()
{
    std::vector<std::string> trays = modelList(&TabrixAccess::getOutputTrayList);
    if (isSelectAllMailbin()) {
        const int64_t extra = int64_t{iDependAccess->getMultibinCount()} - 1;
        if (extra > kMostRangeEntries) {
            logLine("ERROR: %@ mail bins past the list limit", {std::to_string(extra + 1)});
        } else if (extra > 0) {
            trays.insert(trays.end(), static_cast<size_t>(extra), "3");
        }
    }
    return trays;
}

std::vector<std::string> PDEDataManager::choicesPaperTypes()
{
    if (isPrinter179PaperSize24()) {
        return {"13", "15"};
    }
    return modelList(&TabrixAccess::getPaperTypeList);
}

std::vector<std::string> PDEDataManager::choicesMailBins()
{
    return boundedRange("mail bins", 1, iDependAccess ? iDependAccess->getMultibinCount() : 0);
}

std::vector<std::string> PDEDataManager::choicesPrintingModes()
{
    return iDependAccess ? iDependAccess->getPrintingModeList(isColorModeSetting()) : std::vector<std::string>{};
}

// The list depends on the current resolution choice: on a model with avoid-memory support,
// resolution "3" removes mode "3". A list fetched before the resolution changed may therefore be
// stale.
std::vector<std::string> PDEDataManager::choicesModeMonos()
{
    if (iDependAccess && iDependAccess->getAvoidMemorySupport() != 0 && choiceIs(kResolution, "3")) {
        return {"1", "2"};
    }
    return {"1", "2", "3"};
}

std::vector<std::string> PDEDataManager::choicesImageQualities()
{
    if (iDependAccess && iDependAccess->getPrinerKind() == kKindMonochromeHostBased) {
        return {};
    }
    return {"1", "2", "3"};
}

// A model with steps sets the length: 4 steps give "1" to "4". With no steps, or no model, the
// current choice of this same keyword decides, and a choice of "3" leaves an empty list.
std::vector<std::string> PDEDataManager::choicesImageCorrections()
{
    const int32_t steps = iDependAccess ? iDependAccess->getAdjustPictureStep() : 0;
    if (steps >= 1) {
        return boundedRange("picture-adjust steps", 1, steps);
    }
    if (choiceIs(kImageCorrection, "3")) {
        return {};
    }
    return rangeTexts(1, 4);
}

std::vector<std::string> PDEDataManager::choicesDensityLevels()
{
    if (iDependAccess && iDependAccess->getThicknessUnsupport() != 0) {
        return {};
    }
    return rangeTexts(1, 5);
}

std::vector<std::string> PDEDataManager::choicesColorCorrections()
{
    if (iDependAccess && iDependAccess->getQWDSupport()) {
        return {"1", "2"};
    }
    return {"1"};
}

// Dereferencing the model in case 1 is sound because a missing model selects 0, which ends in the
// default branch.
std::vector<std::string> PDEDataManager::choicesLutOutRates()
{
    switch (iDependAccess ? iDependAccess->getLUTOutRateSupportMode() : 0) {
    case 2:
        return PDEUtil::getOnAndOffList();
    case 1:
        return {std::to_string(iDependAccess->getLUTOutRateDefault()), "90"};
    default:
        return {};
    }
}

// The limits are widened to 64 bits before they are multiplied into tenths, so large values cannot
// overflow. Limits of -5 and 5 become -50 and 50. Without decimal point support those tenths are
// listed directly, 101 entries in this example.
std::vector<std::string> PDEDataManager::choicesOffsets()
{
    if (!iDependAccess) {
        return {};
    }
    const int64_t low = int64_t{iDependAccess->getOffsetMin()} * 10;
    const int64_t high = int64_t{iDependAccess->getOffsetMax()} * 10;
    if (iDependAccess->getDecimalPointSupport() != 1) {
        return boundedRange("offsets", low, high);
    }
    if (low > high) {
        return {};
    }
    // Half millimetres: five tenths to an entry.
    if ((high - low) / 5 + 1 > kMostRangeEntries || low < INT32_MIN || high > INT32_MAX) {
        logLine("ERROR: %@ from %@ to %@ is past the list limit",
                {"offsets", std::to_string(low), std::to_string(high)});
        return {};
    }
    std::vector<std::string> texts;
    // The loop visits every tenth, so neighbours may format to the same text, of which one copy is
    // kept. For -50 to 50 it makes 101 passes, while the limit test reckoned 100 / 5 + 1 = 21
    // entries. That test also held both ends within 32 bits, so the cast loses nothing.
    for (int64_t v = low; v <= high; ++v) {
        // The texts rise with v: a repeat can only follow its twin.
        std::string text = PDEUtil::getOffsetValueFormat(static_cast<int32_t>(v));
        if (texts.empty() || texts.back() != text) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

// The list depends on the staple orientation, and the order matters: 3 and 7 put "4" before "3",
// and getDependParamChoiceDataString pairs choices with texts by position. Any other orientation
// leaves just "0".
std::vector<std::string> PDEDataManager::choicesStaplePositions()
{
    switch (getStaplePaperOrientation()) {
    case 2:
    case 6:
        return {"0", "1", "2", "3"};
    case 3:
    case 7:
        return {"0", "1", "4", "3", "5"};
    default:
        return {"0"};
    }
}

std::vector<std::string> PDEDataManager::choicesBindingMargins()
{
    if (!iDependAccess) {
        return {};
    }
    return boundedRange("binding margins", iDependAccess->getDuplexOffsetMin(), iDependAccess->getDuplexOffsetMax());
}

// Mode "3" is offered only while the installable hard disk choice is "1"; the other three do not
// depend on it.
std::vector<std::string> PDEDataManager::choicesReserveJobModes()
{
    if (choiceIs(kInstallableHDDUnit, "1")) {
        return {"1", "2", "3", "4"};
    }
    return {"1", "2", "4"};
}

// The fixed pair stands in when the model lists nothing, which includes having no model access.
std::vector<std::string> PDEDataManager::choicesTrustMarkAlignments()
{
    std::vector<std::string> alignments = modelList(&TabrixAccess::getWaterMarkArrangeList);
    if (alignments.empty()) {
        return {"0", "1"};
    }
    return alignments;
}

// One keyword has two scales: 91 values from 10 to 100 in tiling mode, 6 values otherwise. A
// density of 50 is thus valid in one mode and missing from the list in the other.
std::vector<std::string> PDEDataManager::choicesStampDensities()
{
    return isTilingMode() ? rangeTexts(10, 100) : rangeTexts(1, 6);
}

// In tiling mode the styles come from the model and may be empty; otherwise the list is fixed and
// needs no model.
std::vector<std::string> PDEDataManager::choicesStampTextStyles()
{
    if (isTilingMode()) {
        return modelList(&TabrixAccess::getStampMarkTextStyleList);
    }
    return {"-1", "0", "4", "128", "256"};
}

std::vector<std::string> PDEDataManager::choicesPresetColors()
{
    return iDependAccess ? iDependAccess->getPresetModeList(isColorModeSetting()) : std::vector<std::string>{};
}

std::vector<std::string> PDEDataManager::choicesCharacterClears()
{
    return boundedRange("character-clear steps", 1, iDependAccess ? iDependAccess->getCharacterClearCount() : 0);
}

}  // namespace dialog::model
