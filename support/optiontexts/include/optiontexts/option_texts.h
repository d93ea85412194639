#pragma once
// The words for the job options: each option keyword's title and the texts
// of its choices, from the print dialog's strings tables and the printer
// model's capabilities. The dialog's settings model and the PPD writer both
// take their texts from here, so a queue's options read the same in every
// window.
//
// Texts are UTF-8. Nothing throws.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace optiontexts {

using Choices = std::vector<std::string>;

// The strings tables' text for a key; the key itself when they have none.
using KeyLookup = std::function<std::string(std::string_view key)>;

// What the texts depend on: a few capabilities of the printer model (the
// getters of its capability records by their names) and a few current
// settings. The dialog answers from its settings model; ModelTexts
// (model_texts.h) from the model's records with the settings at their
// defaults.
class TextModel {
public:
    virtual ~TextModel() = default;

    virtual int8_t getHostbasedPrinter() const = 0;
    virtual int32_t getOutputTrayCount() const = 0;
    virtual std::vector<std::string> getOutputDirectionStringList() const = 0;
    virtual uint8_t getQWDVersion() const = 0;
    virtual int8_t getAutomaticMoreHighQuality() const = 0;
    virtual bool isColor600DefaultPrinter() const = 0;
    virtual bool isBookletBindDiapray() const = 0;
    virtual bool isLineClearDiapray() const = 0;
    virtual int16_t getTrustMarkSupportMode() const = 0;
    virtual uint8_t getVPWVersion() const = 0;
    // The paper-type title in the model's wording; none when it has none.
    virtual std::optional<std::string> paperTypeTitle(const KeyLookup& lookUp) const = 0;

    // All mail bins chosen as one stacker.
    virtual bool isSelectAllMailbin() const = 0;
    virtual bool isColorModeSetting() const = 0;
    virtual bool isAdvancedSettingMode() const = 0;
    virtual bool isPortrait() const = 0;
    // The keyword's model default; none when it has none.
    virtual std::optional<std::string> getDefaultData(std::string_view keyword) const = 0;
};

// The display strings of the keyword's choices (data/display_strings.txt
// and its rules): one per choice in their order, or the one string some
// rules give; empty when the keyword has no row, its row gives none, or
// choices is empty.
Choices displayStrings(const TextModel& model, std::string_view keyword, const Choices& choices,
                       const KeyLookup& lookUp);

// The keyword's summary title; none where its row gives none or it has no
// row.
std::optional<std::string> summaryTitle(const TextModel& model, std::string_view keyword, const KeyLookup& lookUp);

// The title a window or a PPD shows for the option: its summary title, else
// the title of the option texts' own row (data/option_texts.txt); none when
// neither gives one.
std::optional<std::string> optionTitle(const TextModel& model, std::string_view keyword, const KeyLookup& lookUp);

// The text a window or a PPD shows for each choice, in the order of
// choices: its display string where the display strings pair with the
// choices and that one is a text of its own, else the string of the option
// texts' own row likewise, else the choice as it stands (the options whose
// choices are numbers: copies, offsets, angles). A text looked up under a
// key the tables lack counts as none.
Choices choiceTexts(const TextModel& model, std::string_view keyword, const Choices& choices,
                    const KeyLookup& lookUp);

// Whether the option's choices are numbers that stand for themselves
// (amounts, counts, positions), rather than codes that need words.
bool showsNumbers(std::string_view keyword);

}  // namespace optiontexts
