#pragma once
// Small reads the panel and the hub share: a keyword's choice as a number
// and the empty-rectangle test of mark rectangles.

#include <cstdint>
#include <string_view>

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "platform/gfx/geometry.h"

namespace dialog::shell {

inline int64_t numberOf(const model::PDEDataManager& m, std::string_view keyword)
{
    return model::choiceInteger(m.choiceFromKeyword(keyword));
}

// No area: a zero, negative or undefined width or height.
inline bool isEmptyRect(const platform::gfx::Rect& r)
{
    return !(r.size.width > 0) || !(r.size.height > 0);
}

}  // namespace dialog::shell
