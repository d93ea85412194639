// The trust-mark layout cache and the context of the exported drawers.

#include "common/mark_draw_context.h"

#include "mark_kind.h"

namespace kernova::marks {

std::optional<TrustMarkTilingInfo> TrustMarkLayoutCache::find(const TrustMarkLayoutKey& key) const
{
    const std::lock_guard lock(mutex_);
    if (key == key_) {
        return layout_;
    }
    return std::nullopt;
}

void TrustMarkLayoutCache::keep(const TrustMarkLayoutKey& key, const TrustMarkTilingInfo& layout)
{
    const std::lock_guard lock(mutex_);
    key_ = key;
    layout_ = layout;
}

MarkDrawContext& entryPointContext()
{
    // The exported drawers and getTrustMarkTilingInfo promise to keep the
    // last layout between calls, and their callers pass no context: this one
    // serves them all, behind its lock.
    static MarkDrawContext shared;
    return shared;
}

}  // namespace kernova::marks
