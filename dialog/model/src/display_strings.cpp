// The settings model's texts: the option texts over its capabilities and
// its current settings.

#include "display_strings.h"

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "lexwrin/dialog_strings.h"

namespace dialog::model {

namespace {

// The option texts' view of the settings model; the model must have its
// capability records.
class ModelFacts : public optiontexts::TextModel {
public:
    // Both members are references, so building this adapter copies nothing from the model, and it
    // must not outlive the model. The dereference of dependAccess() happens here, before any
    // getter runs, so a null pointer has to be ruled out before construction. The functions below
    // each build one as a temporary, which lasts until the option text call they pass it to has
    // returned.
    explicit ModelFacts(PDEDataManager& model) : model_(model), access_(*model.dependAccess()) {}

    int8_t getHostbasedPrinter() const override { return access_.getHostbasedPrinter(); }
    int32_t getOutputTrayCount() const override { return access_.getOutputTrayCount(); }
    std::vector<std::string> getOutputDirectionStringList() const override
    {
        return access_.getOutputDirectionStringList();
    }
    uint8_t getQWDVersion() const override { return access_.getQWDVersion(); }
    int8_t getAutomaticMoreHighQuality() const override { return access_.getAutomaticMoreHighQuality(); }
    bool isColor600DefaultPrinter() const override { return access_.isColor600DefaultPrinter(); }
    bool isBookletBindDiapray() const override { return access_.isBookletBindDiapray(); }
    bool isLineClearDiapray() const override { return access_.isLineClearDiapray(); }
    int16_t getTrustMarkSupportMode() const override { return access_.getTrustMarkSupportMode(); }
    uint8_t getVPWVersion() const override { return access_.getVPWVersion(); }
    // The lookup parameter is left unnamed because this title does not go through it: the text
    // comes from getPaperTypeString, whose first argument is 1 when the capabilities ask for the
    // changed paper type name and 0 otherwise. A listing of the keys asked of the lookup therefore
    // won't show this title.
    std::optional<std::string> paperTypeTitle(const KeyLookup&) const override
    {
        const FrameworkText text(getPaperTypeString(access_.isChangePaperTypeName() ? 1 : 0, 0));
        // The text is copied into a std::string, so the result does not depend on the local
        // wrapper; a missing text becomes nullopt rather than an empty title.
        return text ? std::optional<std::string>(text.get()) : std::nullopt;
    }

    // From here on the answers come from the model itself, not from its capability records.
    bool isSelectAllMailbin() const override { return model_.isSelectAllMailbin(); }
    bool isColorModeSetting() const override { return model_.isColorModeSetting(); }
    bool isAdvancedSettingMode() const override { return model_.isAdvancedSettingMode(); }
    bool isPortrait() const override { return model_.isPortrait(); }
    std::optional<std::string> getDefaultData(std::string_view keyword) const override
    {
        return model_.getDefaultData(keyword);
    }

private:
    PDEDataManager& model_;
    const TabrixAccess& access_;
};

bool inOrder(const PDEDataManager& model, std::string_view keyword)
{
    return PDEUtil::isCheckItemFromArray(&model.getOrderArray(), keyword);
}

}  // namespace

std::optional<std::vector<std::string>> displayStringsOf(PDEDataManager& model, std::string_view keyword,
                                                         const KeyLookup& lookUp)
{
    // The order array is not checked here; a keyword is turned away only when getDependParamData
    // returns nothing. A list that is present but empty still goes on to displayStringsFor, so the
    // caller gets a vector in that case, not nullopt.
    const std::optional<std::vector<std::string>> choices = model.getDependParamData(keyword);
    if (!choices) {
        return std::nullopt;
    }
    return displayStringsFor(model, keyword, *choices, lookUp);
}

// Takes the choices as given and does not test the keyword against the order array, so that stays
// the caller's duty.
std::vector<std::string> displayStringsFor(PDEDataManager& model, std::string_view keyword,
                                           const std::vector<std::string>& choices, const KeyLookup& lookUp)
{
    return optiontexts::displayStrings(ModelFacts(model), keyword, choices, lookUp);
}

std::optional<std::string> summaryTitleOf(PDEDataManager& model, std::string_view keyword, const KeyLookup& lookUp)
{
    // The test comes before ModelFacts is built, so a keyword outside the order array gets its
    // answer without the capability records being touched.
    if (!inOrder(model, keyword)) {
        return std::nullopt;
    }
    return optiontexts::summaryTitle(ModelFacts(model), keyword, lookUp);
}

std::optional<std::string> optionTitleOf(PDEDataManager& model, std::string_view keyword, const KeyLookup& lookUp)
{
    if (!inOrder(model, keyword)) {
        return std::nullopt;
    }
    return optiontexts::optionTitle(ModelFacts(model), keyword, lookUp);
}

std::vector<std::string> choiceTextsFor(PDEDataManager& model, std::string_view keyword,
                                        const std::vector<std::string>& choices, const KeyLookup& lookUp)
{
    // An empty vector stands for a keyword outside the order array, so callers can't tell it from
    // a keyword that has no texts.
    if (!inOrder(model, keyword)) {
        return {};
    }
    return optiontexts::choiceTexts(ModelFacts(model), keyword, choices, lookUp);
}

}  // namespace dialog::model
