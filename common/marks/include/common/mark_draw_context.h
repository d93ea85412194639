#pragma once
// The state a mark drawer keeps from one mark to the next (the last
// trust-mark layout) in a context object, and the drawers that take one: a
// renderer drawing marks on several threads gives each thread its own
// context, and the mark's kind travels with the call, not through the
// exported flag.

#include <mutex>
#include <optional>

#include "common/mark_records.h"
#include "common/trust_mark_layout.h"
#include "platform/gfx/context.h"

namespace kernova::marks {

// The figures a trust-mark layout is made from; the text itself is not
// among them, only its measured widths.
struct TrustMarkLayoutKey {
    float width = 0;
    float height = 0;
    float angle = 0;
    float lineSpace = 0;
    float fontSize = 0;
    uint32_t fontID = 0;
    uint16_t lineCount = 0;
    float stringLength[3] = {0, 0, 0};

    bool operator==(const TrustMarkLayoutKey&) const = default;
};

// The last layout and its figures, at first a blank layout for figures of
// zero. Locked, so that a context shared by several threads stays sound;
// each thread keeping its own keeps its hits.
class TrustMarkLayoutCache {
public:
    // The kept layout when it was made for these figures.
    std::optional<TrustMarkTilingInfo> find(const TrustMarkLayoutKey& key) const;
    // Keeps the layout in place of the last one.
    void keep(const TrustMarkLayoutKey& key, const TrustMarkTilingInfo& layout);

private:
    mutable std::mutex mutex_;
    TrustMarkLayoutKey key_;
    TrustMarkTilingInfo layout_{};
};

struct MarkDrawContext {
    TrustMarkLayoutCache layouts;
};

// The drawers of trust_mark_draw.h and stamp_marks.h with a context of their
// own: the same drawing and results, without reading or setting the
// exported mark-kind flag.
int drawTrustMark(MarkDrawContext& state, platform::gfx::Context* context, const _TilingSecurityInfo* info);
int drawTrustMarkPreview(MarkDrawContext& state, platform::gfx::Context* context, const _TilingSecurityInfo* info);
int drawStampMark(MarkDrawContext& state, platform::gfx::Context* context, _TilingSecurityInfo* info);

// getTrustMarkTilingInfo over the given cache.
void trustMarkTilingInfo(TrustMarkLayoutCache& cache, platform::gfx::Context* context, const _TilingSecurityInfo* info,
                         float width1, float width2, float width3, TrustMarkTilingInfo* layout);

}  // namespace kernova::marks
