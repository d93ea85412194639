#pragma once
// TextObjectClip: the glyph outlines of the clipping strings of one text
// object, gathered string by string and made one clip when the object ends,
// as a text object clips once with all its glyphs. Clipping at each string
// would intersect the strings with one another (text of several strings
// would clip everything away) and make the clip grow with every string.

#include <cstdint>
#include <memory>

#include "filter/job/job_memory.h"

class GfxPath;
class GfxState;

namespace filter::pagedev {

class TextObjectClip {
public:
    // memory: the job's budget the gathered outlines are held on; null holds nothing.
    explicit TextObjectClip(filter::job::JobMemory* memory);
    ~TextObjectClip();
    TextObjectClip(const TextObjectClip&) = delete;
    TextObjectClip& operator=(const TextObjectClip&) = delete;

    // Moves a string's outlines (the state's path) to the text object's
    // and clears the state's path.
    void add(GfxState* state);
    // Whether the text object has clipping strings.
    bool pending() const { return pending_; }
    // Makes the gathered outlines the state's path for the device's clip and
    // starts afresh. Outlines the job's memory could not hold leave a path
    // without area, so that the text object clips everything away rather
    // than nothing. False (the state untouched) without clipping strings.
    bool take(GfxState* state);
    // Drops what was gathered (a new page).
    void clear();

private:
    filter::job::JobMemory* memory_;
    std::unique_ptr<GfxPath> path_;
    filter::job::JobMemory::Hold hold_;
    uint64_t heldBytes_ = 0;
    bool pending_ = false;
    bool refused_ = false;
};

}  // namespace filter::pagedev
