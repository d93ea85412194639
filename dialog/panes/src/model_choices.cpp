// The pane base's questions answered by the dialog's settings model.

#include "dialog/model/data_manager.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/panes/pane_choices.h"

namespace dialog::panes {

// An absent optional and an empty list are different answers here, and the model's answer is
// handed on as it is. Callers must test for a value before reading the list.
std::optional<std::vector<std::string>> ModelChoices::allChoices(std::string_view keyword)
{
    return model_.allDataRangeArrayFromKeyword(keyword);
}

std::optional<std::vector<std::string>> ModelChoices::allTitles(std::string_view keyword)
{
    return model_.allDataStringsFromKeyword(keyword);
}

// Has no absent state, unlike allChoices: a caller sees only a list, which may be empty.
std::vector<std::string> ModelChoices::validChoices(std::string_view keyword)
{
    return model_.dataRangeArrayFromKeyword(keyword);
}

std::optional<std::string> ModelChoices::currentChoice(std::string_view keyword)
{
    return model_.choiceFromKeyword(keyword);
}

bool ModelChoices::paperTypes(std::vector<std::string>& choices, std::vector<std::string>& titles)
{
    // The model's answer tells whether it changed the default type (never
    // with flag 0), not whether it has a list.
    model_.getPaperTypeList(choices, titles, std::nullopt, 0);
    // Only the choices decide the answer; the titles are not checked, nor is their length compared
    // with that of the choices.
    return !choices.empty();
}

std::optional<std::vector<std::string>> ModelChoices::dependChoices(std::string_view keyword)
{
    return model_.getDependParamData(keyword);
}

std::optional<std::vector<std::string>> ModelChoices::dependTitles(std::string_view keyword)
{
    return model_.getDependParamDataString(keyword);
}

std::optional<std::string> ModelChoices::keywordTitle(std::string_view keyword)
{
    return model_.stringFromKeyword(keyword);
}

std::string ModelChoices::localizedString(std::string_view key)
{
    return model_.getLocalizedString(key);
}

// Without a dependency access the answer is 0. PDEUIManager::decimalSupport compares with 1, so a
// model without one is treated as having no decimal support.
int32_t ModelChoices::decimalPointSupport()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    return depend != nullptr ? depend->getDecimalPointSupport() : 0;
}

// Flattens the record into three groups of three: 300, 600, then 1200 dpi, each as OFF2, OFF, ON.
// The index is 3 * group + state, so ON at 600 dpi is 3 * 1 + 2 = 5. Readers depend on this order,
// so a change here must be made there too.
std::array<int32_t, 9> ModelChoices::dotCorrectionEnable()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    if (depend == nullptr) {
        // Empty braces value-initialize the array, giving nine zeros rather than indeterminate
        // numbers.
        return {};
    }
    // The record is held as a local copy, so the three references below stay valid until the
    // result is built.
    const auto record = depend->getDotCorrectionEnable();
    const auto& a = record.dotCorrectionEnableFor300dpi;
    const auto& b = record.dotCorrectionEnableFor600dpi;
    const auto& c = record.dotCorrectionEnableFor1200dpi;
    return {a.OFF2, a.OFF, a.ON, b.OFF2, b.OFF, b.ON, c.OFF2, c.OFF, c.ON};
}

std::vector<std::string> ModelChoices::inactivePaperSizes()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    // The empty vector is spelled out because bare braces cannot be an operand of the conditional
    // operator. The caller gets a list of its own either way.
    return depend != nullptr ? depend->getInactivePaperSizeList() : std::vector<std::string>{};
}

std::vector<std::string> ModelChoices::outputPaperDirectionSizes()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    return depend != nullptr ? depend->getOutputPaperDirectionSizeList() : std::vector<std::string>{};
}

int32_t ModelChoices::outputPaperDirectionMode()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    return depend != nullptr ? depend->getOutputPaperDirectionMode() : 0;
}

std::vector<std::string> ModelChoices::notCassettePaperTypes()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    return depend != nullptr ? depend->getNotCassettePaperTypeList() : std::vector<std::string>{};
}

// A 0 can come from the model or from a missing dependency access; the caller cannot tell the two
// apart.
int32_t ModelChoices::customPaperFeedCassette()
{
    const model::TabrixAccess* depend = model_.dependAccess();
    return depend != nullptr ? depend->getCustomPaperFeedCassette() : 0;
}

}  // namespace dialog::panes
