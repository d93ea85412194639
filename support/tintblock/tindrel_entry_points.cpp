// The framework's plain entry points over the library's single generator
// and ticket: one caller at a time.

#include "tintblock/tindrel_entry_points.h"

#include <memory>
#include <new>

#include "make_tint_block.h"
#include "tb_ticket.h"

namespace {

std::unique_ptr<tindrel::CMakeTintBlock> gCMakeTintBlock;

}  // namespace

extern "C" int alloc_TintBlock(const char* ticketPath)
{
    return tindrel::setTBticket(ticketPath);
}

extern "C" int init_TintBlock(const _t_TBConfig* config, const _t_TBcallbackFunctions* callbacks)
{
    // A generator left from an earlier call is replaced and freed.
    gCMakeTintBlock.reset();
    try {
        gCMakeTintBlock = std::make_unique<tindrel::CMakeTintBlock>();
    } catch (const std::bad_alloc&) {
        return kTBMemoryErr;
    }
    return gCMakeTintBlock->InitTintBlock(config, callbacks);
}

extern "C" uint32_t getImageInfo_TintBlock(_t_TBinfo* info)
{
    return gCMakeTintBlock ? gCMakeTintBlock->getImageInfo_TintBlock(info) : 0;
}

extern "C" int start_TintBlock(void)
{
    return gCMakeTintBlock ? gCMakeTintBlock->AAM_HT() : kTBConfigErr;
}

extern "C" int run_TintBlock(void* buffer)
{
    return gCMakeTintBlock ? gCMakeTintBlock->run_TB(buffer) : kTBConfigErr;
}

extern "C" uint32_t getImageSize_TintBlock(void)
{
    return gCMakeTintBlock ? gCMakeTintBlock->getTBImageSize() : 0;
}

extern "C" uint32_t getMemorySize_TintBlock(void)
{
    return gCMakeTintBlock ? gCMakeTintBlock->getMemorySize() : 0;
}

extern "C" int free_TintBlock(void)
{
    if (gCMakeTintBlock) {
        gCMakeTintBlock->freeTintBlock();
        gCMakeTintBlock.reset();
    }
    return kTBNoErr;
}

extern "C" int release_TintBlock(void)
{
    return tindrel::releaseTBticket();
}
