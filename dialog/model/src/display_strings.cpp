// The settings model's own display strings and summary titles. Plain rows
// come from data/display_strings.txt (see tools/make_display_strings.py);
// the rules the rows name "@..." are written out here.

#include "display_strings.h"

#include <array>
#include <unordered_map>

#include "data_manager_keywords.h"
#include "dialog/model/data_manager.h"
#include "lexwrin/dialog_strings.h"
#include "platform/base/utf8_text.h"
#include "platform/locale/string_format.h"

namespace dialog::model {

namespace {

using Choices = std::vector<std::string>;
using StringsRule = Choices (*)(PDEDataManager&, const Choices&, const KeyLookup&);
using TitleRule = std::optional<std::string> (*)(PDEDataManager&, const KeyLookup&);

enum class StringsKind { None, Choices, Default, Pattern, Rule };
enum class TitleKind { None, Key, Fixed, Tiling, Rule };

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

struct DisplayRow {
    std::string_view keyword;
    StringsRow strings;
    TitleRow title;
};

// Monitors of version 4 on are status monitors of the newer kind.
constexpr uint8_t kFirstSTMVersion = 4;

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

bool holdsPlaceholder(std::string_view text)
{
    return text.find("%@") != std::string_view::npos;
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
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return std::string(text);
}

Choices lookedUp(const Choices& choices, std::string_view pattern, const KeyLookup& lookUp)
{
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        texts.push_back(lookUp(filled(pattern, choice)));
    }
    return texts;
}

const TabrixAccess& capabilities(const PDEDataManager& model)
{
    return *model.dependAccess();
}

Choices stringsPaperType(PDEDataManager& model, const Choices& choices, const KeyLookup& lookUp)
{
    const bool hostBased = capabilities(model).getHostbasedPrinter() == 1;
    return lookedUp(choices, hostBased ? "Paper Type Item (HostBase)_%@" : "Paper Type Item (Intelli)_%@", lookUp);
}

Choices stringsStacker(PDEDataManager& model, const Choices& choices, const KeyLookup& lookUp)
{
    if (capabilities(model).getOutputTrayCount() < 2) {
        return {};
    }
    // With every mail bin selected, the bins show as the one stacker they make.
    const bool allMailbins = model.isSelectAllMailbin();
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        const bool bin = allMailbins && choiceInteger(choice) >= 4;
        texts.push_back(lookUp(filled("Stacker Item_%@", bin ? std::string_view("3") : std::string_view(choice))));
    }
    return texts;
}

Choices stringsOutputDirection(PDEDataManager& model, const Choices&, const KeyLookup& lookUp)
{
    return lookedUp(capabilities(model).getOutputDirectionStringList(), "OutputDirection Item_%@", lookUp);
}

Choices stringsMailBinNo(PDEDataManager&, const Choices& choices, const KeyLookup&)
{
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        texts.push_back(filled("Mailbin No_%@", choice));
    }
    return texts;
}

Choices stringsOnAndOff(PDEDataManager&, const Choices&, const KeyLookup&)
{
    return PDEUtil::getOnAndOffList();
}

Choices stringsColorCorrection(PDEDataManager& model, const Choices& choices, const KeyLookup& lookUp)
{
    const uint8_t photoVersion = capabilities(model).getQWDVersion();
    const std::string version = std::to_string(photoVersion);
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        const bool photo = photoVersion != 0 && choiceInteger(choice) == 2;
        texts.push_back(lookUp(photo ? filled("QWD Name Text_%@", version) : filled("Color Correction_%@", choice)));
    }
    return texts;
}

Choices stringsPresetColor(PDEDataManager& model, const Choices& choices, const KeyLookup& lookUp)
{
    const TabrixAccess& access = capabilities(model);
    const std::string d1 = lookUp("Drawing Mode_1");
    const std::string d2 = lookUp("Drawing Mode_2");
    const std::string d3 = lookUp("Drawing Mode_3");
    const bool moreHighQuality = access.getAutomaticMoreHighQuality() == 1;
    const bool detailed = model.isColorModeSetting() || model.isAdvancedSettingMode();
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        const std::string s = lookUp(filled("Preset Mode_%@", choice));
        const int64_t n = choiceInteger(choice);
        const bool placeholder = holdsPlaceholder(s);
        std::string text = s;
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
        } else if (n == 6 && access.getQWDVersion() == 1) {
            text = lookUp("QWD Name Text_1");
        } else if ((n == 8 || n == 16) && placeholder) {
            text = filled(s, d2);
        } else if ((n == 9 || n == 10 || n == 11) && placeholder) {
            // The text leads with its "%@" and a blank; the resolution goes
            // after the rest on 600 dpi colour models, before it elsewhere.
            const std::string rest = withoutFirstThreeCharacters(s);
            text = access.isColor600DefaultPrinter() ? filled("%@ %@", rest, d2) : filled("%@ %@", d2, rest);
        } else if ((n == 13 || n == 17) && moreHighQuality && placeholder) {
            text = filled(s, d3);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

Choices stringsBookletOpenForm(PDEDataManager& model, const Choices& choices, const KeyLookup& lookUp)
{
    const bool bind = capabilities(model).isBookletBindDiapray();
    if (!model.isPortrait()) {
        return {lookUp(bind ? "Booklet Bind Top" : "Booklet Open Form_Bottom")};
    }
    Choices texts;
    texts.reserve(choices.size());
    for (const std::string& choice : choices) {
        const bool left = choiceInteger(choice) != 0;
        if (bind) {
            texts.push_back(lookUp(left ? "Booklet Bind Left" : "Booklet Bind Right"));
        } else {
            texts.push_back(lookUp(left ? "Booklet Open Form_Left" : "Booklet Open Form_Right"));
        }
    }
    return texts;
}

std::string_view monitorLabel(const PDEDataManager& model)
{
    return capabilities(model).getVPWVersion() >= kFirstSTMVersion ? "STM" : "VPW";
}

Choices stringsVersionTitle(PDEDataManager& model, const Choices&, const KeyLookup&)
{
    const auto version = [&](std::string_view keyword) { return model.getDefaultData(keyword).value_or(""); };
    const std::string xml = version("_VersionInfoXML");
    const std::string filter = version("_VersionInfoFilter");
    const std::string pde = version("_VersionInfoPDE");
    const std::string monitor = version("_VersionInfoVPW");
    const std::string rcp = version("_VersionInfoRCP");
    const std::string ppd = version("_VersionInfoPPD");
    const std::array<std::string_view, 7> arguments = {xml, filter, pde, monitorLabel(model), monitor, rcp, ppd};
    return {platform::locale::formatString("XML:%@/Filter:%@/PDE:%@/%@:%@/RCP:%@/PPD:%@", arguments)};
}

std::optional<std::string> titlePaperType(PDEDataManager& model, const KeyLookup&)
{
    const FrameworkText text(getPaperTypeString(capabilities(model).isChangePaperTypeName() ? 1 : 0, 0));
    return text ? std::optional<std::string>(text.get()) : std::nullopt;
}

std::optional<std::string> titleDotCorrection(PDEDataManager& model, const KeyLookup& lookUp)
{
    return lookUp(capabilities(model).isLineClearDiapray() ? "Summary Title_108" : "Summary Title_106");
}

std::optional<std::string> titleVersionVPW(PDEDataManager& model, const KeyLookup&)
{
    return std::string(monitorLabel(model)) + " Version";
}

#include "display_string_rows.inc"

const DisplayRow* displayRowOf(std::string_view keyword)
{
    static const std::unordered_map<std::string_view, const DisplayRow*> rows = [] {
        std::unordered_map<std::string_view, const DisplayRow*> map;
        for (const DisplayRow& row : kDisplayRows) {
            map.emplace(row.keyword, &row);
        }
        return map;
    }();
    const auto found = rows.find(keyword);
    return found != rows.end() ? found->second : nullptr;
}

}  // namespace

std::optional<std::vector<std::string>> displayStringsOf(PDEDataManager& model, std::string_view keyword,
                                                         const KeyLookup& lookUp)
{
    const std::optional<Choices> choices = model.getDependParamData(keyword);
    if (!choices) {
        return std::nullopt;
    }
    return displayStringsFor(model, keyword, *choices, lookUp);
}

std::vector<std::string> displayStringsFor(PDEDataManager& model, std::string_view keyword, const Choices& choices,
                                           const KeyLookup& lookUp)
{
    const DisplayRow* row = displayRowOf(keyword);
    if (row == nullptr || choices.empty()) {
        return {};
    }
    switch (row->strings.kind) {
    case StringsKind::None:
        return {};
    case StringsKind::Choices:
        return choices;
    case StringsKind::Default:
        return {model.getDefaultData(keyword).value_or("")};
    case StringsKind::Pattern:
        return lookedUp(choices, row->strings.pattern, lookUp);
    case StringsKind::Rule:
        return row->strings.rule(model, choices, lookUp);
    }
    return {};
}

std::optional<std::string> summaryTitleOf(PDEDataManager& model, std::string_view keyword, const KeyLookup& lookUp)
{
    const DisplayRow* row = displayRowOf(keyword);
    if (row == nullptr || !PDEUtil::isCheckItemFromArray(&model.getOrderArray(), keyword)) {
        return std::nullopt;
    }
    const TitleRow& title = row->title;
    switch (title.kind) {
    case TitleKind::None:
        return std::nullopt;
    case TitleKind::Key:
        return lookUp(title.text);
    case TitleKind::Fixed:
        return std::string(title.text);
    case TitleKind::Tiling: {
        const std::string_view key = model.isTilingMode() ? title.text : title.other;
        return key.empty() ? std::nullopt : std::optional<std::string>(lookUp(key));
    }
    case TitleKind::Rule:
        return title.rule(model, lookUp);
    }
    return std::nullopt;
}

}  // namespace dialog::model
