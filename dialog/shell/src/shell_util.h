#pragma once
// Small reads the panel and the hub share: a keyword's choice as a number,
// the empty-rectangle test of mark rectangles, and a tiling mark's strings
// and target.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/mark_records.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/mark_models.h"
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

// The string list holds at most this many strings per mark.
inline constexpr size_t kDrawStrings = 3;

// The record's strings, from the head: at most three, and no entry twice
// (a list that loops back ends there).
inline std::vector<const _SecurityStringInfo*> drawStrings(const _TilingSecurityInfo& record)
{
    std::vector<const _SecurityStringInfo*> out;
    for (const _SecurityStringInfo* entry = record.stringList; entry != nullptr && out.size() < kDrawStrings;
         entry = entry->next) {
        if (std::find(out.begin(), out.end(), entry) != out.end()) {
            break;
        }
        out.push_back(entry);
    }
    return out;
}

// The current target switched to one and restored on leaving.
class TargetScope {
public:
    TargetScope(model::PDETilingSecurityInfo& tiling, std::string_view target)
        : tiling_(tiling), saved_(tiling.getCurrentTarget())
    {
        tiling_.setCurrentTarget(target);
    }
    ~TargetScope() { tiling_.setCurrentTarget(saved_.value_or("")); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    model::PDETilingSecurityInfo& tiling_;
    std::optional<std::string> saved_;
};

}  // namespace dialog::shell
