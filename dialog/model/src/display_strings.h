#pragma once
// The settings model's display strings, summary titles and the texts its
// windows show, from the option texts (support/optiontexts) over the
// model's capabilities and current settings, with the plug-in's strings
// table reached through a lookup, so that the keys they ask for can be
// listed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optiontexts/option_texts.h"

namespace dialog::model {

class PDEDataManager;

// The strings table's text for a key; the key itself when it has none.
using KeyLookup = optiontexts::KeyLookup;

// One string per choice of the keyword's choice list, in its order (or the
// one string some rules give); empty when the keyword has no strings or no
// choices; none for a keyword outside the model's order array.
std::optional<std::vector<std::string>> displayStringsOf(PDEDataManager& model, std::string_view keyword,
                                                         const KeyLookup& lookUp);

// The same for a given choice list of a keyword of the order array.
std::vector<std::string> displayStringsFor(PDEDataManager& model, std::string_view keyword,
                                           const std::vector<std::string>& choices, const KeyLookup& lookUp);

// The keyword's summary title; none outside the order array and where the
// keyword has none.
std::optional<std::string> summaryTitleOf(PDEDataManager& model, std::string_view keyword, const KeyLookup& lookUp);

// What a window shows (optiontexts::optionTitle and choiceTexts); none and
// empty outside the order array.
std::optional<std::string> optionTitleOf(PDEDataManager& model, std::string_view keyword, const KeyLookup& lookUp);
std::vector<std::string> choiceTextsFor(PDEDataManager& model, std::string_view keyword,
                                        const std::vector<std::string>& choices, const KeyLookup& lookUp);

}  // namespace dialog::model
