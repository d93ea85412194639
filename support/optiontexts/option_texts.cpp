// The option texts. Plain rows come from data/display_strings.txt and
// data/option_texts.txt (see tools/make_text_rows.py); the rules the rows
// name "@..." are written out here.

#include "optiontexts/option_texts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <unordered_map>

#include "platform/base/utf8_text.h"
#include "platform/locale/string_format.h"

namespace optiontexts {

namespace {

using StringsRule = Choices (*)(const TextModel&, const Choices&, const KeyLookup&);
using TitleRule = std::optional<std::string> (*)(const TextModel&, const KeyLookup&);

// How a row makes its strings: Choices repeats the choices, Default gives the setting's model
// default, Pattern looks up one key per choice, Format fills each choice into one looked-up text,
// and Rule calls a function. stringsOf holds the matching switch, so a new kind needs a case
// there.
enum class StringsKind { None, Choices, Default, Pattern, Format, Rule };
// Key looks its text up, Fixed shows it unchanged, Tiling picks one of two keys by the model's
// trust-mark mode, and Rule calls a function; titleOf does the choosing.
enum class TitleKind { None, Key, Fixed, Tiling, Rule };

// Pattern rows use pattern as a key with a place for the choice, Format rows as the key of a
// format text. The rule is called without a null check, so a Rule row must set it.
struct StringsRow {
    StringsKind kind;
    std::string_view pattern;
    StringsRule rule;
};

struct TitleRow {
    TitleKind kind;
    // The key or text; for Tiling the key on models with tiled marks, and
    // other the key on the rest (empty: no title).
    std::string_view text;
    std::string_view other;
    TitleRule rule;
};

// One keyword's row. The display table and the option texts' own table share this type, so
// stringsOf and titleOf serve both.
struct DisplayRow {
    std::string_view keyword;
    StringsRow strings;
    TitleRow title;
};

// Options whose choices are amounts, counts or positions, shown as numbers;
// and three installed defaults that hold the filter's own values, whose
// lists run past the values that have names.
constexpr std::array<std::string_view, 40> kNumberOptions = {
    "copies",
    "KlxpageLayoutPage",
    "KlxpagePrinterID",
    "KlxpageBrightness",
    "KlxpageContrast",
    "KlxpageChroma",
    "KlxpageCyan",
    "KlxpageMagenta",
    "KlxpageYellow",
    "KlxpageLUTOutRate",
    "KlxpageLuminosityConv",
    "KlxpageFTopOffset",
    "KlxpageFLeftOffset",
    "KlxpageBTopOffset",
    "KlxpageBLeftOffset",
    "KlxpageDuplicateForeWidth",
    "KlxpageDuplicateBackWidth",
    "KlxpageBookletSeparateSheet",
    "KlxpageTrustMarkRotateAngle",
    "KlxpageTrustMarkTextFontSize",
    "KlxpageTrustMarkBetweenLine",
    "KlxpageTrustMarkOriginX",
    "KlxpageTrustMarkOriginY",
    "KlxpageTrustMarkSizeWidth",
    "KlxpageTrustMarkSizeHeight",
    "KlxpageStampDensity",
    "KlxpageStampRotateAngle",
    "KlxpageStampOriginX",
    "KlxpageStampOriginY",
    "KlxpageStampSizeWidth",
    "KlxpageStampSizeHeight",
    "KlxpageStampTextFontSize",
    "KlxpageStampBetweenLine",
    "InstallableFTopOffset",
    "InstallableFLeftOffset",
    "InstallableBTopOffset",
    "InstallableBLeftOffset",
    "InstallablePrintingMode",
    "InstallableDensityLevel",
    "InstallableDataComressForm",
};

// Monitors of version 4 on are status monitors of the newer kind.
constexpr uint8_t kFirstSTMVersion = 4;
// Bit of the trust-mark support mode that selects the tiled marks.
constexpr int16_t kTilingMarkBit = 0x10;

// The argument is only viewed while the text is built; the result is a string of its own.
std::string filled(std::string_view format, std::string_view argument)
{
    const std::array<std::string_view, 1> arguments = {argument};
    return platform::locale::formatString(format, arguments);
}

std::string filled(std::string_view format, std::string_view first, std::string_view second)
{
    const std::array<std::string_view, 2> arguments = {first, second};
    return platform::locale::formatString(format, arguments);
}

// Tells whether a looked-up text still has a place for the drawing mode to go into.
bool holdsPlaceholder(std::string_view text)
{
    return text.find("%@") != std::string_view::npos;
}

// Accepts digits with at most one leading minus: "-25" and "007" are numbers, while "", "-", "+5"
// and "2.5" are not.
bool isNumber(std::string_view text)
{
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The leading decimal number of a choice; 0 when it has none.
int64_t numberOf(std::string_view choice)
{
    int64_t value = 0;
    // from_chars takes a minus sign but no plus, so a plus is removed first: "+3" gives 3 and
    // "-25" gives -25.
    if (!choice.empty() && choice.front() == '+') {
        choice.remove_prefix(1);
    }
    // When there are no digits or the number does not fit, from_chars leaves value alone, so the
    // result stays 0. Text after the digits is ignored: "12x" gives 12.
    std::from_chars(choice.data(), choice.data() + choice.size(), value);
    return value;
}

// The text without its first three characters; empty when it has fewer.
// Bytes that are no UTF-8 count one each.
std::string withoutFirstThreeCharacters(std::string_view text)
{
    for (int i = 0; i < 3; ++i) {
        if (text.empty()) {
            return {};
        }
        const size_t length = platform::base::utf8CharacterLength(text);
        // A length of 0 marks bytes that are no character; stepping over one byte keeps the loop
        // moving through them.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return std::string(text);
}

// Gives one text per choice in the same order, which choiceTexts needs to pair them. With "Stacker
// Item_%@" the choice "2" is looked up as "Stacker Item_2"; a key the tables lack stays in the
// list as the key itself.
Choices lookedUp(const Choices& choices, std::string_view pattern, const KeyLookup& lookUp)
{
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        texts.push_back(lookUp(filled(pattern, choice)));
    }
    return texts;
}

// Each choice filled into the text of the format key; none when the tables
// have no text for it.
Choices formatted(const Choices& choices, std::string_view key, const KeyLookup& lookUp)
{
    const std::string format = lookUp(key);
    // Getting the key back means there is no text. A key can hold "%@" itself, as "Memory Size_%@"
    // does; filling it would give "Memory Size_256", which differs from the key noted as missing
    // and would pass for a real text.
    if (format == key) {
        return {};
    }
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        texts.push_back(filled(format, choice));
    }
    return texts;
}

Choices stringsPaperType(const TextModel& model, const Choices& choices, const KeyLookup& lookUp)
{
    const bool hostBased = model.getHostbasedPrinter() == 1;
    return lookedUp(choices, hostBased ? "Paper Type Item (HostBase)_%@" : "Paper Type Item (Intelli)_%@", lookUp);
}

Choices stringsStacker(const TextModel& model, const Choices& choices, const KeyLookup& lookUp)
{
    // With fewer than two trays there is nothing to choose between, so no strings are given, and
    // choiceTexts turns to the option's own row.
    if (model.getOutputTrayCount() < 2) {
        return {};
    }
    // With every mail bin selected, the bins show as the one stacker they make.
    const bool allMailbins = model.isSelectAllMailbin();
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        // Choices from 4 up are treated as mail bins and looked up as 3. With all bins selected,
        // "1", "4" and "5" use the keys ending in 1, 3 and 3, so the list keeps its length.
        const bool bin = allMailbins && numberOf(choice) >= 4;
        texts.push_back(lookUp(filled("Stacker Item_%@", bin ? std::string_view("3") : std::string_view(choice))));
    }
    return texts;
}

Choices stringsOutputDirection(const TextModel& model, const Choices&, const KeyLookup& lookUp)
{
    // The list comes from the model, not from the choices passed in, so its length can differ from
    // theirs; choiceTexts then uses none of it.
    return lookedUp(model.getOutputDirectionStringList(), "OutputDirection Item_%@", lookUp);
}

Choices stringsOnAndOff(const TextModel&, const Choices&, const KeyLookup&)
{
    // These are bare codes in a fixed order, whatever the choices are. choiceTexts rejects
    // numbers, so the words have to come from the option's own row.
    return {"1", "0"};
}

Choices stringsColorCorrection(const TextModel& model, const Choices& choices, const KeyLookup& lookUp)
{
    const uint8_t photoVersion = model.getQWDVersion();
    const std::string version = std::to_string(photoVersion);
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        // Choice 2 takes the versioned name when the model reports a version. At version 1, "2" is
        // looked up as "QWD Name Text_1" and "1" as "Color Correction_1"; at version 0 both use
        // the Color Correction keys.
        const bool photo = photoVersion != 0 && numberOf(choice) == 2;
        texts.push_back(lookUp(photo ? filled("QWD Name Text_%@", version) : filled("Color Correction_%@", choice)));
    }
    return texts;
}

// Looks up each preset's text and, for certain numbers, fills in one of three drawing-mode texts.
// Which numbers qualify depends on whether the simple or the detailed colour settings are in
// force; the other presets keep their text as looked up.
Choices stringsPresetColor(const TextModel& model, const Choices& choices, const KeyLookup& lookUp)
{
    const std::string d1 = lookUp("Drawing Mode_1");
    const std::string d2 = lookUp("Drawing Mode_2");
    const std::string d3 = lookUp("Drawing Mode_3");
    const bool moreHighQuality = model.getAutomaticMoreHighQuality() == 1;
    const bool detailed = model.isColorModeSetting() || model.isAdvancedSettingMode();
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        const std::string s = lookUp(filled("Preset Mode_%@", choice));
        const int64_t n = numberOf(choice);
        const bool placeholder = holdsPlaceholder(s);
        std::string text = s;
        // In the simple settings only 15, 16 and 17 are filled, with d1, d2 and d3; 17 also needs
        // the more-high-quality capability. Without it the text of 17 stays as it was looked up.
        if (!detailed) {
            if (n == 16) {
                text = filled(s, d2);
            } else if (n == 15) {
                text = filled(s, d1);
            } else if (n == 17 && moreHighQuality) {
                text = filled(s, d3);
            }
        } else if ((n == 2 || n == 15) && placeholder) {
            text = filled(s, d1);
        } else if (n == 6 && model.getQWDVersion() == 1) {
            text = lookUp("QWD Name Text_1");
        } else if ((n == 8 || n == 16) && placeholder) {
            text = filled(s, d2);
        } else if ((n == 9 || n == 10 || n == 11) && placeholder) {
            // The text leads with its "%@" and a blank; the resolution goes
            // after the rest on 600 dpi colour models, before it elsewhere.
            const std::string rest = withoutFirstThreeCharacters(s);
            // With "%@ Photo" as the text and "600 dpi" as d2, rest is "Photo", giving "Photo 600
            // dpi" on those colour models and "600 dpi Photo" on the others.
            text = model.isColor600DefaultPrinter() ? filled("%@ %@", rest, d2) : filled("%@ %@", d2, rest);
        } else if ((n == 13 || n == 17) && moreHighQuality && placeholder) {
            text = filled(s, d3);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

Choices stringsBookletOpenForm(const TextModel& model, const Choices& choices, const KeyLookup& lookUp)
{
    const bool bind = model.isBookletBindDiapray();
    if (!model.isPortrait()) {
        // In landscape one text stands for the whole option whatever the choices, so choiceTexts
        // can use it only when there is exactly one choice.
        return {lookUp(bind ? "Booklet Bind Top" : "Booklet Open Form_Bottom")};
    }
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        // Any number but 0 means left. A choice without a leading number reads as 0 and so counts
        // as right.
        const bool left = numberOf(choice) != 0;
        if (bind) {
            texts.push_back(lookUp(left ? "Booklet Bind Left" : "Booklet Bind Right"));
        } else {
            texts.push_back(lookUp(left ? "Booklet Open Form_Left" : "Booklet Open Form_Right"));
        }
    }
    return texts;
}

// The label depends only on the version: 3 gives "VPW", 4 gives "STM". The view points at a
// literal, so callers may keep it.
std::string_view monitorLabel(const TextModel& model)
{
    return model.getVPWVersion() >= kFirstSTMVersion ? "STM" : "VPW";
}

Choices stringsVersionTitle(const TextModel& model, const Choices&, const KeyLookup&)
{
    // A version the model has no default for leaves its place in the line blank; the line itself
    // is still produced.
    const auto version = [&](std::string_view keyword) { return model.getDefaultData(keyword).value_or(""); };
    const std::string xml = version("_VersionInfoXML");
    const std::string filter = version("_VersionInfoFilter");
    const std::string pde = version("_VersionInfoPDE");
    const std::string monitor = version("_VersionInfoVPW");
    const std::string rcp = version("_VersionInfoRCP");
    const std::string ppd = version("_VersionInfoPPD");
    // The order must follow the seven placeholders of the format, where the label and the
    // monitor's version are two separate arguments. The views point into the strings above, which
    // therefore need to outlive the call.
    const std::array<std::string_view, 7> arguments = {xml, filter, pde, monitorLabel(model), monitor, rcp, ppd};
    return {platform::locale::formatString("XML:%@/Filter:%@/PDE:%@/%@:%@/RCP:%@/PPD:%@", arguments)};
}

std::optional<std::string> titlePaperType(const TextModel& model, const KeyLookup& lookUp)
{
    // The model may have no wording of its own; the empty result then lets optionTitle go on to
    // the own row.
    return model.paperTypeTitle(lookUp);
}

std::optional<std::string> titleDotCorrection(const TextModel& model, const KeyLookup& lookUp)
{
    return lookUp(model.isLineClearDiapray() ? "Summary Title_108" : "Summary Title_106");
}

std::optional<std::string> titleVersionVPW(const TextModel& model, const KeyLookup&)
{
    return std::string(monitorLabel(model)) + " Version";
}

#include "display_string_rows.inc"
#include "own_text_rows.inc"

using RowIndex = std::unordered_map<std::string_view, const DisplayRow*>;

// Indexes a table by keyword. The map holds views and pointers into the table, so the table must
// outlive it. If a keyword appears twice, emplace keeps the first row.
template <size_t N>
RowIndex indexOf(const std::array<DisplayRow, N>& table)
{
    RowIndex map;
    for (const DisplayRow& row : table) {
        map.emplace(row.keyword, &row);
    }
    return map;
}

const DisplayRow* rowOf(const RowIndex& rows, std::string_view keyword)
{
    const auto found = rows.find(keyword);
    return found != rows.end() ? found->second : nullptr;
}

const DisplayRow* displayRowOf(std::string_view keyword)
{
    // The index is built once, on the first call, and C++ makes that initialization safe between
    // threads.
    static const RowIndex rows = indexOf(kDisplayRows);
    return rowOf(rows, keyword);
}

const DisplayRow* ownRowOf(std::string_view keyword)
{
    static const RowIndex rows = indexOf(kOwnRows);
    return rowOf(rows, keyword);
}

}  // namespace

namespace {

Choices stringsOf(const DisplayRow* row, const TextModel& model, std::string_view keyword, const Choices& choices,
                  const KeyLookup& lookUp)
{
    // This comes before the switch so that rules which ignore the choices, such as the on/off and
    // version ones, also give nothing for an empty list.
    if (row == nullptr || choices.empty()) {
        return {};
    }
    switch (row->strings.kind) {
    case StringsKind::None:
        return {};
    case StringsKind::Choices:
        return choices;
    case StringsKind::Default:
        // A single string, empty when the model has no default; it pairs with the choices only if
        // there is just one.
        return {model.getDefaultData(keyword).value_or("")};
    case StringsKind::Pattern:
        return lookedUp(choices, row->strings.pattern, lookUp);
    case StringsKind::Format:
        return formatted(choices, row->strings.pattern, lookUp);
    case StringsKind::Rule:
        return row->strings.rule(model, choices, lookUp);
    }
    return {};
}

std::optional<std::string> titleOf(const DisplayRow* row, const TextModel& model, const KeyLookup& lookUp)
{
    if (row == nullptr) {
        return std::nullopt;
    }
    const TitleRow& title = row->title;
    switch (title.kind) {
    case TitleKind::None:
        return std::nullopt;
    case TitleKind::Key:
        // A key the tables lack comes back as the title itself, and since that is a value,
        // optionTitle does not go on to the own row.
        return lookUp(title.text);
    case TitleKind::Fixed:
        return std::string(title.text);
    case TitleKind::Tiling: {
        // A mode of 0x12 has the tiling bit and uses text; 0x02 lacks it and uses other. An empty
        // key on the chosen side means no title, not a lookup of an empty key.
        const bool tiling = (model.getTrustMarkSupportMode() & kTilingMarkBit) != 0;
        const std::string_view key = tiling ? title.text : title.other;
        return key.empty() ? std::nullopt : std::optional<std::string>(lookUp(key));
    }
    case TitleKind::Rule:
        return title.rule(model, lookUp);
    }
    return std::nullopt;
}

// The lookup's texts, with the keys it had no text for noted.
class NotingLookup {
public:
    // The wrapper refers to this object and to the caller's lookup, so both must outlive its use.
    // Only lookups made through lookUp() are noted.
    explicit NotingLookup(const KeyLookup& lookUp)
        : lookUp_([this, &lookUp](std::string_view key) {
              std::string text = lookUp(key);
              if (text == key) {
                  missing_.emplace(key);
              }
              return text;
          })
    {}
    // A copy's wrapper would still note its missing keys in the original object, so copying is
    // ruled out.
    NotingLookup(const NotingLookup&) = delete;
    NotingLookup& operator=(const NotingLookup&) = delete;

    const KeyLookup& lookUp() const { return lookUp_; }
    bool missed(std::string_view text) const { return missing_.contains(text); }

private:
    // The transparent comparison lets missed() search with a string_view without building a
    // string.
    std::set<std::string, std::less<>> missing_;
    KeyLookup lookUp_;
};

}  // namespace

Choices displayStrings(const TextModel& model, std::string_view keyword, const Choices& choices,
                       const KeyLookup& lookUp)
{
    return stringsOf(displayRowOf(keyword), model, keyword, choices, lookUp);
}

std::optional<std::string> summaryTitle(const TextModel& model, std::string_view keyword, const KeyLookup& lookUp)
{
    return titleOf(displayRowOf(keyword), model, lookUp);
}

std::optional<std::string> optionTitle(const TextModel& model, std::string_view keyword, const KeyLookup& lookUp)
{
    if (std::optional<std::string> title = summaryTitle(model, keyword, lookUp)) {
        return title;
    }
    return titleOf(ownRowOf(keyword), model, lookUp);
}

// Picks each choice's text on its own, so one option can mix sources. For choices "1" and "3" with
// a text only for "Feeder Item_1", the first shows that text; the second gets back a noted key,
// tries the own row, and with nothing there shows "3".
Choices choiceTexts(const TextModel& model, std::string_view keyword, const Choices& choices, const KeyLookup& lookUp)
{
    // A text that is a key the tables lack is no text.
    const NotingLookup noting(lookUp);
    // Both lists are built in full before anything is picked, so every missing key is noted by the
    // time usable() asks.
    const Choices display = displayStrings(model, keyword, choices, noting.lookUp());
    const Choices own = stringsOf(ownRowOf(keyword), model, keyword, choices, noting.lookUp());
    // A number is no text of its own: a code, or a list that pairs with
    // other choices than these.
    const auto usable = [&](const Choices& texts, size_t i) {
        // The size test must stay first, since it is what makes texts[i] a valid index. Lists of
        // another length are dropped whole, as position i would belong to a different choice.
        return texts.size() == choices.size() && texts[i] != choices[i] && !isNumber(texts[i]) &&
               !noting.missed(texts[i]);
    };
    Choices texts;
    texts.reserve(choices.size());
    for (size_t i = 0; i < choices.size(); ++i) {
        texts.push_back(usable(display, i) ? display[i] : usable(own, i) ? own[i] : choices[i]);
    }
    return texts;
}

bool showsNumbers(std::string_view keyword)
{
    // Matches the whole keyword, case included. An option that should show plain numbers has to be
    // added to the list, and its declared size raised with it.
    return std::find(kNumberOptions.begin(), kNumberOptions.end(), keyword) != kNumberOptions.end();
}

}  // namespace optiontexts
