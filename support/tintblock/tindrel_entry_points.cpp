// The framework's plain entry points over one generator and ticket: one
// caller at a time.

#include "tintblock/tindrel_entry_points.h"

#include <memory>
#include <new>

#include "make_tint_block.h"
#include "tb_ticket.h"

namespace {

struct EntryPointState {
    tindrel::TicketStore ticket;
    std::unique_ptr<tindrel::CMakeTintBlock> generator;
};

// The entry points take no handle, so the ticket and generator they work
// on are the process's own.
EntryPointState& state()
{
    static EntryPointState entryPoints;
    return entryPoints;
}

}  // namespace

tindrel::TicketTables& tindrel::ticketTables()
{
    return state().ticket.tables();
}

extern "C" int alloc_TintBlock(const char* ticketPath)
{
    return state().ticket.setTBticket(ticketPath);
}

extern "C" int init_TintBlock(const _t_TBConfig* config, const _t_TBcallbackFunctions* callbacks)
{
    auto& generator = state().generator;
    // A generator left from an earlier call is replaced and freed.
    generator.reset();
    try {
        generator = std::make_unique<tindrel::CMakeTintBlock>(state().ticket);
    } catch (const std::bad_alloc&) {
        return kTBMemoryErr;
    }
    return generator->InitTintBlock(config, callbacks);
}

extern "C" uint32_t getImageInfo_TintBlock(_t_TBinfo* info)
{
    const auto& generator = state().generator;
    return generator ? generator->getImageInfo_TintBlock(info) : 0;
}

extern "C" int start_TintBlock(void)
{
    const auto& generator = state().generator;
    return generator ? generator->AAM_HT() : kTBConfigErr;
}

extern "C" int run_TintBlock(void* buffer)
{
    const auto& generator = state().generator;
    return generator ? generator->run_TB(buffer) : kTBConfigErr;
}

extern "C" uint32_t getImageSize_TintBlock(void)
{
    const auto& generator = state().generator;
    return generator ? generator->getTBImageSize() : 0;
}

extern "C" uint32_t getMemorySize_TintBlock(void)
{
    const auto& generator = state().generator;
    return generator ? generator->getMemorySize() : 0;
}

extern "C" int free_TintBlock(void)
{
    auto& generator = state().generator;
    if (generator) {
        generator->freeTintBlock();
        generator.reset();
    }
    return kTBNoErr;
}

extern "C" int release_TintBlock(void)
{
    return state().ticket.releaseTBticket();
}
