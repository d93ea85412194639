#pragma once
// The six operations of a processing unit type whose record has notify,
// startLine, nextLine, srcSize and dstSize members and an `upstream` link.
// Del frees the unit, then deletes its upstream chain and answers for it.

#include <memory>

#include "photo/qwd/pipeline.h"

namespace photo::qwd {

template <typename Unit>
tagFuncTable unitFunctionTable()
{
    static constexpr auto self = [](void* u) { return static_cast<Unit*>(u); };
    return tagFuncTable{
        [](void* u, int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return self(u)->notify(x0, y0, x1, y1); },
        [](void* u, uint8_t** line, int32_t** luma) { return self(u)->startLine(line, luma); },
        [](void* u, uint8_t** line, int32_t** luma) { return self(u)->nextLine(line, luma); },
        [](void* u) {
            std::unique_ptr<Unit> gone(self(u));
            return gone->upstream.unit != nullptr ? gone->upstream.functions.Del(gone->upstream.unit) : 0;
        },
        [](void* u, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) { return self(u)->srcSize(x0, y0, x1, y1); },
        [](void* u, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) { return self(u)->dstSize(x0, y0, x1, y1); },
    };
}

}  // namespace photo::qwd
