// TextObjectClip: a text object's clipping outlines, gathered and taken once.

#include "filter/pagedev/text_object_clip.h"

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"

namespace filter::pagedev {

namespace {

// What a path's subpaths and points take in memory.
uint64_t pathBytes(const GfxPath& path)
{
    uint64_t bytes = 0;
    for (int i = 0; i < path.getNumSubpaths(); ++i) {
        bytes += sizeof(GfxSubpath) + sizeof(void*) +
                 static_cast<uint64_t>(path.getSubpath(i)->getNumPoints()) * GfxSubpath::kPointBytes;
    }
    return bytes;
}

}  // namespace

TextObjectClip::TextObjectClip(filter::job::JobMemory* memory) : memory_(memory)
{}

TextObjectClip::~TextObjectClip() = default;

// Collects one string's outlines from the state's current path, then clears that path so the next
// string starts without them. A refused hold lasts until clear: what was gathered is dropped and
// later outlines are ignored.
void TextObjectClip::add(GfxState* state)
{
    // Set even when the string has no outlines, so that take still gives the state a path to clip
    // to.
    pending_ = true;
    GfxPath* outlines = state->getPath();
    if (!refused_ && outlines != nullptr && outlines->isPath()) {
        const uint64_t bytes = pathBytes(*outlines);
        if (memory_ != nullptr) {
            // One hold for the whole object, renewed as it grows.
            hold_ = {};
            // The total is asked for anew each time: after 300 bytes, a string of 200 more asks
            // for 500.
            heldBytes_ += bytes;
            hold_ = memory_->hold(heldBytes_, "a text object's clip outlines");
            if (!hold_) {
                refused_ = true;
                path_.reset();
            }
        }
        if (!refused_) {
            if (!path_) {
                path_ = std::make_unique<GfxPath>();
            }
            path_->append(outlines);
        }
    }
    state->clearPath();
}

bool TextObjectClip::take(GfxState* state)
{
    if (!pending_) {
        return false;
    }
    auto path = std::make_unique<GfxPath>();
    // After a refusal the path is a closed line from the origin to itself, which encloses no area.
    // If no outlines were gathered, the path stays empty.
    if (refused_) {
        path->moveTo(0, 0);
        path->lineTo(0, 0);
        path->close();
    } else if (path_) {
        path = std::move(path_);
    }
    state->setPath(path.release());
    clear();
    return true;
}

void TextObjectClip::clear()
{
    path_.reset();
    hold_ = {};
    heldBytes_ = 0;
    pending_ = false;
    refused_ = false;
}

}  // namespace filter::pagedev
