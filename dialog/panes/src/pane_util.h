#pragma once
// Small reads the panes share: whether a list holds a choice, and a
// choice's number.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/model/pde_util.h"
#include "dialog/panes/pde_ui_manager.h"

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

}  // namespace dialog::panes
