#pragma once
// The option texts of one printer model in one language, as a PPD carries
// them: the model's capability records with every setting at its default
// (portrait, the mail bins apart, the simple colour settings), and the
// dialog's strings tables in that language.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "optiontexts/option_texts.h"
#include "optiontexts/text_tables.h"

namespace optiontexts {

class ModelTexts {
public:
    // nullopt when the model's records cannot be read.
    static std::optional<ModelTexts> open(int32_t modelID, std::string_view language);
    ModelTexts(ModelTexts&&) noexcept;
    ModelTexts& operator=(ModelTexts&&) noexcept;
    ~ModelTexts();

    // optionTitle and choiceTexts (option_texts.h) for this model.
    std::optional<std::string> title(std::string_view keyword) const;
    Choices choices(std::string_view keyword, const Choices& choices) const;

    // The tables' text for a key; the key itself when they have none.
    std::string lookup(std::string_view key) const { return tables_.lookup(key); }

private:
    class Records;
    ModelTexts(std::unique_ptr<Records> records, TextTables tables);

    std::unique_ptr<Records> records_;
    TextTables tables_;
};

}  // namespace optiontexts
