// PDEDataManager: creation, the keyword operations, constraints, display
// texts, alerts and the forwarders.

#include "dialog/model/data_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "data_manager_keywords.h"
#include "dialog/model/pde_log.h"
#include "display_strings.h"
#include "lexwrin/dialog_strings.h"
#include "platform/locale/localization.h"
#include "platform/locale/localized_strings.h"
#include "platform/locale/preferred_languages.h"
#include "platform/locale/string_format.h"
#include "platform/printcore/job_ppd.h"

namespace dialog::model {

using namespace keyword;

namespace {

// The mark keywords that belong to the mark models, never to the PPD.
constexpr std::array<std::string_view, 39> kStampMarkKeywords = {
    "KlxpageStampMarkSwitch",       "KlxpageStampMarkNo",         "KlxpageStampColor",
    "KlxpageStampDensity",          "KlxpageStampOnlyOne",        "KlxpageStampMouseRotate",
    "KlxpageStampRotateAngle",      "KlxpageStampOriginX",        "KlxpageStampOriginY",
    "KlxpageStampSizeWidth",        "KlxpageStampSizeHeight",     "KlxpageStampType",
    "KlxpageStampTextStyle",        "KlxpageStampTextFontName",   "KlxpageStampTextFontSize",
    "KlxpageStampTextName",         "KlxpageStampTextString",     "KlxpageStampMarkFile",
    "KlxpageStampTextFontFile",     "KlxpageStampSecurityString", "KlxpageStampOrderChange",
    "KlxpageStampPosition",         "KlxpageStampBetweenLine",    "KlxpageStampMovePointX",
    "KlxpageStampMovePointY",       "KlxpageStampMarkMaxDesity",  "KlxpageStampMarkAlpha",
    "KlxpageStampMarkTextEncoding", "KlxpageStampStringCount",    "KlxpageStampDrawStringNum1",
    "KlxpageStampDrawStringNum2",   "KlxpageStampDrawStringNum3", "KlxpageStampDrawString1",
    "KlxpageStampDrawString2",      "KlxpageStampDrawString3",    "KlxpageStampUserTextRectX",
    "KlxpageStampUserTextRectY",    "KlxpageStampUserTextRectW",  "KlxpageStampUserTextRectH",
};

// The trust-mark keywords that the tiled marks own.
constexpr std::array<std::string_view, 41> kTilingTrustMarkKeywords = {
    "KlxpageTrustMarkSwitch",
    "KlxpageTrustMarkString",
    "KlxpageTrustMarkColor",
    "KlxpageTrustMarkAlignment",
    "KlxpageTrustMarkLocalizeName",
    "KlxpageTrustMarkTextName",
    "KlxpageTrustMarkFile",
    "KlxpageTrustMarkTextString",
    "KlxpageTrustMarkSecurityString",
    "KlxpageTrustMarkOrderChange",
    "KlxpageTrustMarkPosition",
    "KlxpageTrustMarkTileSize",
    "KlxpageTrustMarkRotateAngle",
    "KlxpageTrustMarkMouseRotate",
    "KlxpageTrustMarkOriginX",
    "KlxpageTrustMarkOriginY",
    "KlxpageTrustMarkSizeWidth",
    "KlxpageTrustMarkSizeHeight",
    "KlxpageTrustMarkBackPatternName",
    "KlxpageTrustMarkDensity",
    "KlxpageTrustMarkCopyResult",
    "KlxpageTrustMarkTextStyle",
    "KlxpageTrustMarkTextFontName",
    "KlxpageTrustMarkTextFontSize",
    "KlxpageTrustMarkBetweenLine",
    "KlxpageTrustMarkMaxDesity",
    "KlxpageTrustMarkAlpha",
    "KlxpageTrustMarkTextEncoding",
    "KlxpageTrustMarkMovePointX",
    "KlxpageTrustMarkMovePointY",
    "KlxpageTrustMarkTileSizeX",
    "KlxpageTrustMarkTileSizeY",
    "KlxpageTrustMarkTileSizeH",
    "KlxpageTrustMarkTileSizeW",
    "KlxpageTrustMarkStringCount",
    "KlxpageTrustMarkDrawStringNum1",
    "KlxpageTrustMarkDrawStringNum2",
    "KlxpageTrustMarkDrawStringNum3",
    "KlxpageTrustMarkDrawString1",
    "KlxpageTrustMarkDrawString2",
    "KlxpageTrustMarkDrawString3",
};

// Bit of the trust-mark support mode that selects the tiled marks.
constexpr int16_t kTilingMarkBit = 0x10;
constexpr int32_t kAlertPresetsMissing = 7973;

template <size_t N>
bool holds(const std::array<std::string_view, N>& list, std::string_view keyword)
{
    return std::find(list.begin(), list.end(), keyword) != list.end();
}

// A linear search, used for range lists and excluded choices; it compares whole texts, so "3" does
// not match "03".
bool contains(const std::vector<std::string>& list, std::string_view item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The pointer is borrowed from the optional, which must outlive its use. A missing text becomes a
// null pointer, not an empty text.
const char* cString(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

}  // namespace

// Reads a choice as a whole number: leading white space, one optional sign, then digits up to the
// first other character. " -12pt" gives -12, while "pt", the empty text and a missing choice give
// 0, so a result of 0 does not prove that a number was there.
int64_t choiceInteger(std::optional<std::string_view> choice)
{
    if (!choice) {
        return 0;
    }
    std::string_view text = *choice;
    // The cast matters: isspace is undefined for a negative char, which a byte of a UTF-8 text can
    // be where char is signed.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // The cap is one above the largest int32_t, 2147483648, so that negating it can still
        // reach the smallest one. It also keeps the running value small enough that the next
        // multiplication by ten cannot overflow, however many digits follow.
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
    }
    value = negative ? -value : value;
    // Only the positive side still needs cutting here: "2147483648" ends as 2147483647, while
    // "-2147483648" passes unchanged.
    return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A null bundle still gets its PDEBundleAccess, so iBundleAccess can be used without a test. All
// work that can fail is left to create and initWithModel.
PDEDataManager::PDEDataManager(std::shared_ptr<PrintHost> callback,
                               std::shared_ptr<const platform::bundle::Bundle> bundle)
    : callback_(std::move(callback)), iBundleAccess(std::make_shared<const PDEBundleAccess>(std::move(bundle)))
{}

PDEDataManager::~PDEDataManager() = default;

std::string PDEDataManager::description() const
{
    return objectDescription("PDEDataManager", this);
}

void PDEDataManager::logLine(std::string_view format, std::initializer_list<std::string_view> arguments) const
{
    pdeLog(description(), format, arguments);
}

// A failing create destroys the half-built model here, so a caller sees either a fully created one
// or null.
std::unique_ptr<PDEDataManager> PDEDataManager::initWithCallback(std::shared_ptr<PrintHost> callback,
                                                                 std::shared_ptr<const platform::bundle::Bundle> bundle,
                                                                 std::unique_ptr<AlertPanel> alert)
{
    std::unique_ptr<PDEDataManager> model(new PDEDataManager(std::move(callback), std::move(bundle)));
    if (!model->create(std::move(alert))) {
        return nullptr;
    }
    return model;
}

// Builds a model from the printer tables alone, with no host, alert panel or presets. iPDEAlert
// stays null on this path, which is why alertPanel and isRunAlert test it.
std::unique_ptr<PDEDataManager> PDEDataManager::initWithModel(int32_t printerID)
{
    std::unique_ptr<PDEDataManager> model(new PDEDataManager(nullptr, nullptr));
    model->iPPDAccess = std::make_unique<PPDAccess>(nullptr);
    if (!model->initDependAccess(printerID) || !model->initPDEVP4Param(printerID)) {
        return nullptr;
    }
    // There is no PPD to take keywords from, so the order consists of the table's keywords only.
    model->rebuildOrder(false);
    model->tabrixDataSynchronize();
    return model;
}

// The steps depend on each other: the printer ID comes from the PPD access, the model tables from
// that ID, and the presets from the kind found in the tables. A false answer leaves the members
// set so far in place, and initWithCallback then drops the object.
bool PDEDataManager::create(std::unique_ptr<AlertPanel> alert)
{
    if (!callback_) {
        logLine("ERROR: PPDAccess!!");
        return false;
    }
    iPPDAccess = std::make_unique<PPDAccess>(callback_);
    const int32_t printerID = iPPDAccess->getPrinterID();
    if (printerID < 1) {
        logLine("ERROR: Not CUPS Priner!!");
        return false;
    }
    // The ID stored by the previous use must be read before the next line overwrites it with the
    // current one.
    iLastPrinterID = iPPDAccess->getCustomDrvPrinterID();
    iPPDAccess->setCustomDrvPrinterID(printerID);
    if (!alert) {
        logLine("ERROR: PDEAlert!!");
        return false;
    }
    // The panel is taken over before the presets are loaded, because a failed load below already
    // shows an alert through it.
    iPDEAlert = std::move(alert);
    iPresetAccess = std::make_unique<PDEPresetAccess>(iBundleAccess);
    if (!initDependAccess(printerID)) {
        return false;
    }
    if (!iPresetAccess->loadPresetPlugin(static_cast<int16_t>(iDependAccess->getPrinerKind()))) {
        alertPanel(kAlertPresetsMissing, kAlertOK);
        logLine("ERROR: PDEPresetAccess loadPresetPlugin!!");
        return false;
    }
    iDependAccess->setChangeColorMonoMode(false);
    rebuildOrder(true);
    if (!initPDEVP4Param(printerID)) {
        return false;
    }
    synchronize();

    // Mode 1 selects the colour model's ID, any other installed choice the monochrome one. A
    // sibling ID of 0 or less, or one equal to the queue's own, means there is nothing to switch.
    // If the queue's ID is already the colour ID and the mode is 1, the tables loaded above stay
    // in use.
    if (iDependAccess->getColorModelDistinction() == 1 && getInstallableColorMonoMode() != kNoInstallableChoice) {
        const int32_t sibling = getInstallableColorMonoMode() == 1 ? iDependAccess->getColorModelID()
                                                                   : iDependAccess->getMonochromeModelID();
        if (sibling > 0 && sibling != printerID && !switchToSibling(sibling, printerID)) {
            return false;
        }
    }
    // This has to come after a possible switch: switchToSibling replaces iDependAccess, and a new
    // TabrixAccess starts with this flag false.
    iDependAccess->setFeederOptMPTrayMode(getInstallableOptMPTray() != 0);
    return true;
}

// Runs once for the queue's own model and a second time after a sibling switch. initWithModel
// calls only the table step, as it has neither a host PPD nor presets.
void PDEDataManager::synchronize()
{
    ppdDataSynchronize();
    tabrixDataSynchronize();
    reset2DefaultDataForCustomizeDriver();
    setSupportPresetData();
}

// Changes the capability tables and the keyword order to the sibling model but keeps the job
// parameters of the queue's model. A failure leaves the object partly switched; create passes the
// false on and the model is discarded.
bool PDEDataManager::switchToSibling(int32_t sibling, int32_t printerID)
{
    if (!initDependAccess(sibling)) {
        return false;
    }
    // The ID and the flag are set on the newly loaded tables, before the order and the data are
    // rebuilt. allDataStringsFromKeyword later reads the flag to take resolution texts from the
    // model, not from the PPD.
    iDependAccess->setPrinterID(sibling);
    iDependAccess->setChangeColorMonoMode(true);
    // The sibling's job parameters are in place only while the order is rebuilt; the second call
    // below brings back those of printerID.
    if (!initPDEVP4Param(sibling)) {
        return false;
    }
    rebuildOrder(false);
    // The job parameters stay those of the queue's own model.
    if (!initPDEVP4Param(printerID)) {
        return false;
    }
    // Clearing first keeps choices filled in for the queue's own model from surviving into the
    // sibling's data.
    iDataDict.clear();
    synchronize();
    return true;
}

// Puts the table's keywords behind the others, each former occurrence removed first. With the PPD
// order A, B, C and the table B, D the result is A, C, B, D. With false the current array is the
// starting point instead of the PPD's, so PPD keywords gathered earlier are kept.
void PDEDataManager::rebuildOrder(bool appendPPDKeywords)
{
    std::vector<std::string> table;
    setOrderInfo(table);
    const std::set<std::string, std::less<>> tableKeywords(table.begin(), table.end());
    if (appendPPDKeywords) {
        iOrderArray = iPPDAccess->getPPDOrderArray();
    }
    std::erase_if(iOrderArray, [&](const std::string& k) { return tableKeywords.contains(k); });
    iOrderArray.insert(iOrderArray.end(), table.begin(), table.end());
    // The set mirrors iOrderArray for the lookups of inOrder, so a change to the array has to be
    // followed by rebuilding it.
    orderSet_ = std::set<std::string, std::less<>>(iOrderArray.begin(), iOrderArray.end());
}

bool PDEDataManager::inOrder(std::string_view keyword) const
{
    return orderSet_.contains(keyword);
}

bool PDEDataManager::initDependAccess(int32_t printerID)
{
    // The old tables are released here even when the new ones cannot be loaded, so references into
    // them end with this call and iDependAccess is null after a failure.
    iDependAccess = TabrixAccess::initWithParam(printerID);
    if (!iDependAccess) {
        logLine("ERROR: TabrixAccess!! (%@)", {std::to_string(printerID)});
        return false;
    }
    return true;
}

bool PDEDataManager::initPDEVP4Param(int32_t printerID)
{
    // This replaces both the defaults and the current record, so values set through the former
    // object's setters are lost.
    iPDEVP4Param = PDEVP4Param::initWithParam(printerID);
    if (!iPDEVP4Param) {
        logLine("ERROR: PDEVP4Param!! (%@)", {std::to_string(printerID)});
        return false;
    }
    return true;
}

// Keywords and choices.

std::optional<std::string> PDEDataManager::choiceFromKeyword(std::string_view keyword) const
{
    // No value means that the keyword is absent; a stored empty text comes back as an empty text.
    const auto found = iDataDict.find(keyword);
    return found != iDataDict.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// An absent keyword, the text "0" and a text without a number all give 0. Use choiceFromKeyword
// where the difference matters.
int64_t PDEDataManager::integerOf(std::string_view keyword) const
{
    const auto found = iDataDict.find(keyword);
    return found != iDataDict.end() ? choiceInteger(found->second) : 0;
}

// Compares texts, not numbers: a stored "02" is not "2". An absent keyword matches nothing, not
// even the empty text.
bool PDEDataManager::choiceIs(std::string_view keyword, std::string_view text) const
{
    const auto found = iDataDict.find(keyword);
    return found != iDataDict.end() && found->second == text;
}

// Writes the dictionary only. setObjectForDataDict is the way to change a choice and pass it to
// the ticket as well.
void PDEDataManager::storeDirect(std::string_view keyword, std::string value)
{
    iDataDict.insert_or_assign(std::string(keyword), std::move(value));
}

void PDEDataManager::setObjectForDataDict(std::optional<std::string_view> choice,
                                          std::optional<std::string_view> keyword)
{
    // Both parts are needed; with either missing neither the dictionary nor the ticket is touched.
    // This lets a caller pass on a default that may not exist.
    if (!choice || !keyword) {
        return;
    }
    storeDirect(*keyword, std::string(*choice));
    setDataToTicketKeyword(*keyword, choice);
}

// The PPD's default wins, and the model's own data is asked only when the PPD has none.
std::optional<std::string> PDEDataManager::defaultChoiceFromKeyword(std::string_view keyword)
{
    if (std::optional<std::string> ppd = iPPDAccess->getPPDDefaultChoice(keyword)) {
        return ppd;
    }
    return getDefaultData(keyword);
}

// The choice must be in the range left after constraints, otherwise nothing is stored. The answer
// is true in both cases, so it does not tell whether the choice was taken; read the keyword back
// for that.
bool PDEDataManager::requestNewChoice(std::optional<std::string_view> choice, std::string_view keyword)
{
    if (!choice || !contains(dataRangeArrayFromKeyword(keyword), *choice)) {
        return true;
    }
    setObjectForDataDict(choice, keyword);
    // The two directions are kept apart: a new preset goes to presetSettingChoice, while a change
    // of another keyword goes to presetSettingReflection.
    if (keyword == kPresetColor) {
        presetSettingChoice(choice);
    } else {
        presetSettingReflection(keyword);
    }
    return true;
}

// Takes the choices from the PPD, or from the model when the PPD lists none, and then adjusts them
// to the installed options. The same adjustments are made in allDataStringsFromKeyword; change
// both together so that choices and texts stay in step.
std::vector<std::string> PDEDataManager::allDataRangeArrayFromKeyword(std::string_view keyword)
{
    std::vector<std::string> choices;
    // The preset keyword skips the PPD, so its choices come from the model alone.
    if (keyword != kPresetColor) {
        choices = iPPDAccess->getPPDAllDataChoices(keyword);
    }
    if (choices.empty()) {
        choices = getDependParamData(keyword).value_or(std::vector<std::string>{});
    }
    if (keyword == kStacker && isSelectAllMailbin()) {
        // One entry fewer than the number of bins is added: five bins add "3" four times. The
        // entries are equal as choices; the texts built for them carry the numbers 1 to 4. A count
        // past the limit is logged and adds nothing.
        const int64_t extra = iDependAccess->getMultibinCount() - 1;
        if (extra > kMostRangeEntries) {
            logLine("ERROR: %@ mail bins past the list limit", {std::to_string(extra + 1)});
        } else if (extra > 0) {
            choices.insert(choices.end(), static_cast<size_t>(extra), "3");
        }
    }
    // Without the disk unit choice "3" is taken out wherever it stands in the list.
    if (keyword == kReserveJobMode && !getInstallableHDDUnit()) {
        std::erase(choices, "3");
    }
    // Outside colour mode only the first two alignments remain. As a stored 2 is then replaced by
    // the default, merely asking for this range can change the dictionary and the ticket.
    if (keyword == kTrustMarkAlignment && !isColorModeSetting() && choices.size() > 2) {
        choices.resize(2);
        // Dropping the colour alignment also takes it from the settings.
        if (integerOf(keyword) == 2) {
            setObjectForDataDict(defaultChoiceFromKeyword(keyword), keyword);
        }
    }
    return choices;
}

// Removes what the current settings exclude from the full range. Without a PPD, or for a keyword
// the PPD lacks, nothing is excluded and the full range comes back.
std::vector<std::string> PDEDataManager::dataRangeArrayFromKeyword(std::string_view keyword)
{
    std::vector<std::string> choices = allDataRangeArrayFromKeyword(keyword);
    const std::vector<std::string> excluded = constraintValuesArrayFromKeyword(keyword);
    std::erase_if(choices, [&](const std::string& c) { return contains(excluded, c); });
    return choices;
}

// Collects the keyword's choices that are ruled out by what other options are set to now. The
// result depends on iDataDict, so it must be asked for again after a choice changes.
std::vector<std::string> PDEDataManager::constraintValuesArrayFromKeyword(std::string_view keyword)
{
    std::vector<std::string> excluded;
    const platform::printcore::JobPpd* ppd = getPPDFromCallbackObject();
    if (ppd == nullptr) {
        return excluded;
    }
    const std::string name(keyword);
    const std::optional<platform::printcore::PpdOption> option = ppd->option(name.c_str());
    if (!option) {
        return excluded;
    }
    for (const platform::printcore::PpdConstraint& c : ppd->constraints()) {
        const std::string* other = nullptr;
        const std::string* trigger = nullptr;
        const std::string* choice = nullptr;
        // A constraint can name the keyword on either side. For the pair X=1 and Y=2, asking about
        // Y gives X as the other option, 1 as the trigger and 2 as the choice to exclude; asking
        // about X swaps the roles.
        if (c.option1 == keyword) {
            other = &c.option2;
            trigger = &c.choice2;
            choice = &c.choice1;
        } else if (c.option2 == keyword) {
            other = &c.option1;
            trigger = &c.choice1;
            choice = &c.choice2;
        } else {
            continue;
        }
        // The comparison is strict, so of two options at most one can restrict the other, and with
        // equal orders neither does. If X has order 10 and Y has 20, X restricts Y but Y does not
        // restrict X. An option missing from the PPD restricts nothing.
        const std::optional<platform::printcore::PpdOption> otherOption = ppd->option(other->c_str());
        // A constraint works only from an option set earlier on one set later.
        if (!otherOption || !(option->orderDependency > otherOption->orderDependency)) {
            continue;
        }
        const std::optional<std::string> current = choiceFromKeyword(*other);
        // The constraint applies only while the other option is set to exactly the trigger. An
        // empty current choice is passed over, so a constraint with an empty trigger never takes
        // effect here.
        if (!current || current->empty() || *current != *trigger) {
            continue;
        }
        // Several constraints may exclude the same choice; it is listed once.
        if (!contains(excluded, *choice)) {
            excluded.push_back(*choice);
        }
    }
    return excluded;
}

// Answers a title only when the PPD has a real one, so that stringFromKeyword can go on to the
// model's titles. A translation in the dialog's language comes before the PPD's plain text.
std::optional<std::string> PDEDataManager::ppdTitle(std::string_view keyword)
{
    const std::optional<std::string> text = iPPDAccess->getPPDString(keyword);
    if (!text) {
        return std::nullopt;
    }
    const platform::printcore::JobPpd* ppd = iPPDAccess->getPPDFile();
    // The null choice asks for the option's own title. The temporary string supplies the
    // terminator that a string_view lacks and lives until the whole expression is done.
    if (std::optional<std::string> translated =
            ppd != nullptr ? ppd->translation(language(), std::string(keyword).c_str(), nullptr) : std::nullopt) {
        return translated;
    }
    // The 7 is the length of "Klxpage". A PPD that titles "KlxpageStampType" as "KlxpageStampType"
    // or "StampType" only repeats the keyword, and that counts as no title.
    const std::string_view bare = keyword.starts_with("Klxpage") ? keyword.substr(7) : std::string_view();
    return *text == keyword || *text == bare ? std::nullopt : text;
}

std::optional<std::string> PDEDataManager::ppdChoiceText(std::string_view keyword, std::string_view choice)
{
    const std::optional<std::string> text = iPPDAccess->getPPDDataString(keyword, choice);
    if (!text) {
        return std::nullopt;
    }
    const platform::printcore::JobPpd* ppd = iPPDAccess->getPPDFile();
    if (std::optional<std::string> translated =
            ppd != nullptr ? ppd->translation(language(), std::string(keyword).c_str(), std::string(choice).c_str())
                           : std::nullopt) {
        return translated;
    }
    // A text equal to the choice code is no real text; answering none lets the callers use the
    // model's wording.
    return *text == choice ? std::nullopt : text;
}

// Answers exactly one text for each choice, in the same order, which callers rely on when they
// index the result by position.
std::vector<std::string> PDEDataManager::choiceWords(std::string_view keyword, const std::vector<std::string>& choices)
{
    if (!iDependAccess) {
        return choices;
    }
    std::vector<std::string> words =
        choiceTextsFor(*this, keyword, choices, [this](std::string_view key) { return getLocalizedString(key); });
    // A list of another length could not be matched by position, so the raw choices are shown
    // instead.
    return words.size() == choices.size() ? words : choices;
}

// Titles are tried from the PPD, then from the summary titles, then from the option titles. The
// last step is given up when no model tables are loaded.
std::optional<std::string> PDEDataManager::stringFromKeyword(std::string_view keyword)
{
    if (std::optional<std::string> text = ppdTitle(keyword)) {
        return text;
    }
    if (std::optional<std::string> title = getDependParamTitleString(keyword)) {
        return title;
    }
    if (!iDependAccess) {
        return std::nullopt;
    }
    return optionTitleOf(*this, keyword, [this](std::string_view key) { return getLocalizedString(key); });
}

std::optional<std::vector<std::string>> PDEDataManager::getDependParamDataString(std::string_view keyword)
{
    return displayStringsOf(*this, keyword, [this](std::string_view key) { return getLocalizedString(key); });
}

std::optional<std::string> PDEDataManager::getDependParamTitleString(std::string_view keyword)
{
    return summaryTitleOf(*this, keyword, [this](std::string_view key) { return getLocalizedString(key); });
}

std::optional<std::string> PDEDataManager::dataStringFromKeyword(std::string_view keyword, std::string_view choice)
{
    // For the page size the choice passed in is ignored: the text is made from the page size name
    // the PPD access reports. One name gives one text, so front() has an element.
    if (keyword == kPageSize) {
        const std::optional<std::string> name = iPPDAccess->getPPDPageSizeName();
        return name ? std::optional<std::string>(choiceWords(keyword, {*name}).front()) : std::nullopt;
    }
    if (std::optional<std::string> text = ppdChoiceText(keyword, choice)) {
        return text;
    }
    // A choice the PPD and the model's list both lack has no text.
    std::vector<std::string> choices = iPPDAccess->getPPDAllDataChoices(keyword);
    // The model's list replaces the PPD's as a whole when the PPD does not know the choice; the
    // two are not merged.
    if (std::find(choices.begin(), choices.end(), choice) == choices.end()) {
        choices = getDependParamData(keyword).value_or(std::vector<std::string>{});
    }
    const auto found = std::find(choices.begin(), choices.end(), choice);
    if (found == choices.end()) {
        // A choice in neither list is left to getDependParamChoiceDataString, which may still have
        // a text for it.
        return getDependParamChoiceDataString(keyword, choice);
    }
    // The whole list is translated and the text picked by position, as choiceWords works on lists.
    return choiceWords(keyword, choices)[static_cast<size_t>(found - choices.begin())];
}

// Builds the texts that go with allDataRangeArrayFromKeyword, with the same additions and
// removals. The PPD is asked first, and the model's texts are used when that yields none.
std::vector<std::string> PDEDataManager::allDataStringsFromKeyword(std::string_view keyword)
{
    std::vector<std::string> texts;
    if (keyword == kPresetColor || (keyword == kResolution && iDependAccess->isChangeColorMonoMode())) {
        texts = getDependParamDataString(keyword).value_or(std::vector<std::string>{});
    } else {
        const std::vector<std::string> choices = iPPDAccess->getPPDAllDataChoices(keyword);
        const std::vector<std::string> words = choiceWords(keyword, choices);
        for (size_t i = 0; i < choices.size(); ++i) {
            // The choice is made entry by entry: a text from the PPD wins, and words fills the
            // gaps, so one list can mix both sources.
            texts.push_back(ppdChoiceText(keyword, choices[i]).value_or(words[i]));
        }
        const int64_t bins = iDependAccess->getMultibinCount();
        // Adds the numbered bins: with five bins and the text "Bin" for choice "3", "Bin 1" to
        // "Bin 4" follow. That is one text for each extra "3" in the range, under the same limit.
        if (keyword == kStacker && isSelectAllMailbin() && bins != 1 && bins - 1 <= kMostRangeEntries) {
            const std::string bin = dataStringFromKeyword(keyword, "3").value_or("");
            for (int64_t i = 1; i < bins; ++i) {
                const std::string number = std::to_string(i);
                const std::array<std::string_view, 2> parts = {bin, number};
                texts.push_back(platform::locale::formatString("%@ %@", parts));
            }
        }
    }
    if (texts.empty()) {
        texts = getDependParamDataString(keyword).value_or(std::vector<std::string>{});
        const std::vector<std::string> choices = getDependParamData(keyword).value_or(std::vector<std::string>{});
        // With equal counts the texts are built again from the choices. Otherwise the model's
        // display texts stay, since they cannot be paired with the choices.
        if (texts.size() == choices.size()) {
            texts = choiceWords(keyword, choices);
        }
    }
    if (keyword == kReserveJobMode && !getInstallableHDDUnit()) {
        // Here the entry is found by its text, not by its code, so every entry that reads the same
        // as choice "3" goes.
        if (const std::optional<std::string> disk = dataStringFromKeyword(keyword, "3")) {
            std::erase(texts, *disk);
        }
    }
    if (keyword == kTrustMarkAlignment && !isColorModeSetting() && texts.size() > 2) {
        texts.resize(2);
    }
    // In tiling mode each text of these two lists ends in one extra space; code that compares them
    // with other texts has to allow for it.
    if ((keyword == kStampSecurityString || keyword == kTrustMarkSecurityString) && isTilingMode()) {
        for (std::string& text : texts) {
            text += ' ';
        }
    }
    return texts;
}

bool PDEDataManager::isTilingMode() const
{
    // Tests a single bit, whatever others are set: 0x13 counts as tiling, 0x0F does not. Without
    // model tables the answer is false.
    return iDependAccess && (iDependAccess->getTrustMarkSupportMode() & kTilingMarkBit) != 0;
}

bool PDEDataManager::checkDisregardKeyword(std::string_view keyword) const
{
    // The stamp keywords are disregarded for every model, the trust-mark ones only while tiling is
    // on.
    return holds(kStampMarkKeywords, keyword) || (isTilingMode() && holds(kTilingTrustMarkKeywords, keyword));
}

// Alerts and strings.

int64_t PDEDataManager::alertPanel(int32_t alertNumber, int32_t mode)
{
    return alertPanel(alertNumber, mode, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

int64_t PDEDataManager::alertPanel(int32_t alertNumber, int32_t mode, std::optional<std::string_view> str1,
                                   std::optional<std::string_view> str2, std::optional<std::string_view> str3,
                                   std::optional<std::string_view> str4)
{
    if (!iPDEAlert) {
        return 0;
    }
    const auto owned = [](std::optional<std::string_view> text) {
        return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
    };
    // These copies give the texts terminators and must stay alive until PDEWPgetAlertString has
    // returned, because cString only lends pointers into them.
    const std::optional<std::string> s1 = owned(str1), s2 = owned(str2), s3 = owned(str3), s4 = owned(str4);
    const uint8_t paperTypeName = iDependAccess && iDependAccess->isChangePaperTypeName() ? 1 : 0;
    const FrameworkText message(
        PDEWPgetAlertString(alertNumber, paperTypeName, cString(s1), cString(s2), cString(s3), cString(s4)));
    // An alert number without a message still shows the panel, with an empty text.
    return alertPanelWithMessage(alertNumber, mode, message ? message.get() : "");
}

// For alert 7973 the title is looked up under "Alert Title 7973". The lookup answers the key
// itself when there is no entry, and the title is then left empty so that the key is not shown to
// the user.
int64_t PDEDataManager::alertPanelWithMessage(int32_t alertNumber, int32_t mode, std::string_view message)
{
    if (!iPDEAlert) {
        return 0;
    }
    const std::string number = std::to_string(alertNumber);
    const std::array<std::string_view, 1> argument = {number};
    const std::string key = platform::locale::formatString("Alert Title %@", argument);
    std::string title = getLocalizedString(key);
    if (title == key) {
        title.clear();
    }
    return iPDEAlert->alertPanel(alertNumber, mode, title, message);
}

const platform::locale::LocalizedStrings& PDEDataManager::strings() const
{
    // Read once: the dialog looks up hundreds of texts as it fills its panes.
    if (!iStrings) {
        const platform::bundle::Bundle* bundle = iBundleAccess->pluginBundle().get();
        // Without a bundle an empty table is stored, which still counts as loaded, so the work is
        // not repeated on each call.
        iStrings = std::make_unique<const platform::locale::LocalizedStrings>(
            bundle != nullptr ? platform::locale::LocalizedStrings::load(*bundle)
                              : platform::locale::LocalizedStrings());
        const std::optional<std::string> localization =
            bundle != nullptr ? platform::locale::preferredLocalization(*bundle) : std::nullopt;
        // The language is settled together with the strings. It stays empty when there is no
        // bundle or no usable localization.
        iLanguage = platform::locale::canonicalLocaleIdentifier(localization.value_or("")).value_or("");
    }
    return *iStrings;
}

const std::string& PDEDataManager::language() const
{
    // Called for its effect only: iLanguage is filled when the strings are first loaded.
    strings();
    return iLanguage;
}

std::string PDEDataManager::getLocalizedString(std::string_view key) const
{
    return strings().lookup(key);
}

bool PDEDataManager::isRunAlert() const
{
    return iPDEAlert && iPDEAlert->isRunAlert();
}

// Forwarders.

bool PDEDataManager::getVendorColorMode()
{
    // Both initWithCallback and initWithModel set iPPDAccess before they hand out a model, so the
    // forwarders use it without a test.
    return iPPDAccess->getPPDVendorColorMode();
}

std::optional<std::string> PDEDataManager::getPrinerQueueName()
{
    return iPPDAccess->getQueueName2();
}

std::optional<std::string> PDEDataManager::getCurrentPrinterNameIOType()
{
    return iPPDAccess->getCurrentPrinterNameIOType();
}

std::optional<std::string> PDEDataManager::getShortNickName()
{
    return iPPDAccess->getShortNickName();
}

std::optional<std::string> PDEDataManager::getJobName()
{
    return iPPDAccess->getJobName();
}

bool PDEDataManager::getPPDMirrorMode()
{
    return iPPDAccess->getPPDMirrorMode();
}

std::optional<std::string> PDEDataManager::getPageOrientation()
{
    return iPPDAccess->getPageOrientation();
}

std::optional<std::string> PDEDataManager::getModelName() const
{
    return iDependAccess ? iDependAccess->getPrinterName() : std::nullopt;
}

int16_t PDEDataManager::getSecurityMode() const
{
    // Without model tables the answer is 0, the same as for a model with none of the tested
    // trust-mark bits.
    return iDependAccess ? iDependAccess->getSecurityMode() : 0;
}

bool PDEDataManager::isSharePrinterMode()
{
    return iPPDAccess->isSharePrinterCheck();
}

platform::gfx::Rect PDEDataManager::get72dpiPaperRect()
{
    return iPPDAccess->getPPDPaperSizeRect();
}

platform::gfx::Rect PDEDataManager::get72dpiPageRect()
{
    return iPPDAccess->getPPDPageSizeRect();
}

platform::printcore::JobPpd* PDEDataManager::getPPDFromCallbackObject()
{
    // The PPD is only lent and may be null, as constraintValuesArrayFromKeyword expects; callers
    // must test it and must not delete it.
    return iPPDAccess->getPPDFile();
}

}  // namespace dialog::model
