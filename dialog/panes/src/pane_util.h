#pragma once
// Small helpers the panes share: whether a list holds a choice, a choice's
// number, enable or disable, the dot-correction group, and titled labels
// for layouts.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/pde_util.h"
#include "dialog/panes/pde_ui_manager.h"
#include "platform/ui/view_factory.h"

namespace dialog::panes {

// A missing choice is in no list.
inline bool contains(const std::vector<std::string>& list, const Choice& value)
{
    return value && std::find(list.begin(), list.end(), *value) != list.end();
}

// 0 for a missing choice or one that is no number.
inline int64_t numberOf(const Choice& choice)
{
    return model::choiceInteger(choice);
}

// A keyword's title for a layout; the keyword itself when it has none.
inline std::string keywordTitleOf(PaneChoices& choices, std::string_view keyword)
{
    return choices.keywordTitle(keyword).value_or(std::string(keyword));
}

// A layout's label showing the keyword's title with ":".
inline std::unique_ptr<ui::Label> titledLabel(ui::ViewFactory& views, PaneChoices& choices, const std::string& name,
                                              std::string_view keyword)
{
    auto made = views.label(name);
    made->setText(keywordTitleOf(choices, keyword) + ":");
    return made;
}

inline int32_t enableIf(bool on)
{
    return on ? model::kControlEnable : model::kControlDisable;
}

inline constexpr int32_t kNoDotCorrectionGroup = -1;

// The group of three dot-correction flags that a resolution code reads
// (300, 600, 1200 dpi); none for a code outside 1 to 5.
inline int32_t dotCorrectionGroup(int64_t resolution)
{
    if (resolution == 1) {
        return 0;
    }
    if (resolution == 2 || resolution == 4) {
        return 1;
    }
    if (resolution == 3 || resolution == 5) {
        return 2;
    }
    return kNoDotCorrectionGroup;
}

}  // namespace dialog::panes
