#pragma once
// What the pane base asks of the settings model: a keyword's choices, its
// display strings, its valid and current choice, and the few model
// capabilities the binding rules depend on. ModelChoices answers from the
// dialog's settings model; tests give their own tables.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialog::model {
class PDEDataManager;
}

namespace dialog::panes {

class PaneChoices {
public:
    virtual ~PaneChoices() = default;
    // Every choice the model offers for the keyword, in order, and one
    // display string per choice; none when the keyword has no list.
    virtual std::optional<std::vector<std::string>> allChoices(std::string_view keyword) = 0;
    virtual std::optional<std::vector<std::string>> allTitles(std::string_view keyword) = 0;
    // The choices the other settings allow now.
    virtual std::vector<std::string> validChoices(std::string_view keyword) = 0;
    // None when the keyword has no value.
    virtual std::optional<std::string> currentChoice(std::string_view keyword) = 0;
    // The paper types with their titles; false when there is no list.
    virtual bool paperTypes(std::vector<std::string>& choices, std::vector<std::string>& titles) = 0;
    // The model's own list for the keyword and its display texts; none
    // where the model has none.
    virtual std::optional<std::vector<std::string>> dependChoices(std::string_view keyword) = 0;
    virtual std::optional<std::vector<std::string>> dependTitles(std::string_view keyword) = 0;
    // The keyword's title; none when it has none.
    virtual std::optional<std::string> keywordTitle(std::string_view keyword) = 0;
    // The plug-in's localized text for the key.
    virtual std::string localizedString(std::string_view key) = 0;

    // Model capabilities.
    virtual int32_t decimalPointSupport() = 0;
    // Nine flags: three groups (300, 600, 1200 dpi) of three.
    virtual std::array<int32_t, 9> dotCorrectionEnable() = 0;
    virtual std::vector<std::string> inactivePaperSizes() = 0;
    virtual std::vector<std::string> outputPaperDirectionSizes() = 0;
    virtual int32_t outputPaperDirectionMode() = 0;
    virtual std::vector<std::string> notCassettePaperTypes() = 0;
    virtual int32_t customPaperFeedCassette() = 0;
};

// The settings model's answers; capabilities read as 0 (and lists as
// empty) while the model has no capability records. The model must
// outlive this object.
class ModelChoices : public PaneChoices {
public:
    explicit ModelChoices(model::PDEDataManager& model) : model_(model) {}

    std::optional<std::vector<std::string>> allChoices(std::string_view keyword) override;
    std::optional<std::vector<std::string>> allTitles(std::string_view keyword) override;
    std::vector<std::string> validChoices(std::string_view keyword) override;
    std::optional<std::string> currentChoice(std::string_view keyword) override;
    bool paperTypes(std::vector<std::string>& choices, std::vector<std::string>& titles) override;
    std::optional<std::vector<std::string>> dependChoices(std::string_view keyword) override;
    std::optional<std::vector<std::string>> dependTitles(std::string_view keyword) override;
    std::optional<std::string> keywordTitle(std::string_view keyword) override;
    std::string localizedString(std::string_view key) override;
    int32_t decimalPointSupport() override;
    std::array<int32_t, 9> dotCorrectionEnable() override;
    std::vector<std::string> inactivePaperSizes() override;
    std::vector<std::string> outputPaperDirectionSizes() override;
    int32_t outputPaperDirectionMode() override;
    std::vector<std::string> notCassettePaperTypes() override;
    int32_t customPaperFeedCassette() override;

private:
    model::PDEDataManager& model_;
};

}  // namespace dialog::panes
