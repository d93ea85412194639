// The p-code writer's fields the records and managers read, and the
// searches of its pattern registers and image-cache lists.

#include "render/mono/pcode_global.h"

#include <algorithm>

namespace render::mono {
namespace {

ImageCacheCell* searchList(_im_register* first, uint16_t number, bool registeredOnly)
{
    for (_im_register* block = first; block != nullptr; block = block->next) {
        const int32_t count = std::clamp(block->count, 0, kCellsPerBlock);
        for (int32_t i = 0; i < count; ++i) {
            ImageCacheCell& cell = block->cells[i];
            if (cell.number == number && (!registeredOnly || cell.state == 0)) {
                return &cell;
            }
        }
    }
    return nullptr;
}

}  // namespace

const PatternEntry* SearchPatternRegister(const _pt_register* first, uint16_t number)
{
    for (const _pt_register* block = first; block != nullptr; block = block->next) {
        const int32_t count = std::clamp(block->count, 0, kPatternsPerBlock);
        for (int32_t i = 0; i < count; ++i) {
            if (block->entries[i].number == number) {
                return &block->entries[i];
            }
        }
    }
    return nullptr;
}

ImageCacheCell* SearchImageCache(_im_register* job, _im_register* page, uint16_t number)
{
    ImageCacheCell* cell = searchList(job, number, false);
    return cell != nullptr ? cell : searchList(page, number, false);
}

void CMonoPcodeGlobal::SetExpandCoeff(const uint8_t (&coefficients)[kCoefCount])
{
    std::copy_n(coefficients, kCoefCount, expandCoeff_);
}

void CMonoPcodeGlobal::PcodeDeleteImageCache(uint16_t number, uint8_t told)
{
    ImageCacheCell* cell = searchList(jobCache_, number, true);
    if (cell == nullptr) {
        cell = searchList(pageCache_, number, true);
    }
    if (cell != nullptr) {
        cell->state = told != 0 ? 1 : -1;
    }
}

}  // namespace render::mono
