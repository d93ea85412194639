// JBIG2 data embedded in PDF streams, decoded by jbig2dec with every block
// it allocates taken from the document's memory budget.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// jbig2dec's header takes the fixed-width types as given.
#include <jbig2.h>

#include "platform/pdf/filters.h"

namespace platform::pdf {
namespace {

// jbig2dec hands the allocator back as it was given: the budget rides
// behind it. Each block carries its size in front, so a free gives back
// what its allocation took.
struct BudgetAllocator {
    Jbig2Allocator base;
    MemoryBudget* budget;
    bool refused = false;
};

constexpr size_t kBlockHeader = alignof(std::max_align_t);

BudgetAllocator& owner(Jbig2Allocator* allocator)
{
    return *reinterpret_cast<BudgetAllocator*>(allocator);
}

MemoryBudget* budgetOf(Jbig2Allocator* allocator)
{
    return owner(allocator).budget;
}

void* allocateBlock(Jbig2Allocator* allocator, size_t size)
{
    if (size > SIZE_MAX - kBlockHeader) {
        return nullptr;
    }
    MemoryBudget* budget = budgetOf(allocator);
    if (budget != nullptr && !budget->take(size + kBlockHeader, "JBIG2 decoding")) {
        owner(allocator).refused = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
    if (block == nullptr) {
        if (budget != nullptr) {
            budget->giveBack(size + kBlockHeader);
        }
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    return block + kBlockHeader;
}

size_t blockSize(const void* p)
{
    size_t size = 0;
    std::memcpy(&size, static_cast<const unsigned char*>(p) - kBlockHeader, sizeof size);
    return size;
}

void freeBlock(Jbig2Allocator* allocator, void* p)
{
    if (p == nullptr) {
        return;
    }
    if (MemoryBudget* budget = budgetOf(allocator)) {
        budget->giveBack(blockSize(p) + kBlockHeader);
    }
    std::free(static_cast<unsigned char*>(p) - kBlockHeader);
}

void* reallocateBlock(Jbig2Allocator* allocator, void* p, size_t size)
{
    if (p == nullptr) {
        return allocateBlock(allocator, size);
    }
    void* fresh = allocateBlock(allocator, size);
    if (fresh == nullptr) {
        return nullptr;
    }
    std::memcpy(fresh, p, std::min(size, blockSize(p)));
    freeBlock(allocator, p);
    return fresh;
}

// jbig2dec's complaints about damaged data are not ours to print, but they
// tell a page that came out whole from one that lost its content.
void noteTrouble(void* warned, const char*, Jbig2Severity severity, uint32_t)
{
    if (severity >= JBIG2_SEVERITY_WARNING) {
        *static_cast<bool*>(warned) = true;
    }
}

bool allWhite(const Jbig2Image& image)
{
    const size_t bytes = static_cast<size_t>(image.stride) * image.height;
    return std::all_of(image.data, image.data + bytes, [](uint8_t b) { return b == 0; });
}

struct ContextFree {
    void operator()(Jbig2Ctx* ctx) const { jbig2_ctx_free(ctx); }
};
struct GlobalFree {
    void operator()(Jbig2GlobalCtx* ctx) const { jbig2_global_ctx_free(ctx); }
};
using Context = std::unique_ptr<Jbig2Ctx, ContextFree>;
using GlobalContext = std::unique_ptr<Jbig2GlobalCtx, GlobalFree>;

}  // namespace

std::optional<std::vector<uint8_t>> decodeJbig2(std::span<const uint8_t> data, std::span<const uint8_t> globals,
                                                int columns, MemoryHold& hold, bool* overBudget)
{
    if (data.empty()) {
        return std::nullopt;
    }
    BudgetAllocator allocator{{allocateBlock, freeBlock, reallocateBlock}, hold.budget()};
    struct Tell {
        const BudgetAllocator& allocator;
        bool* overBudget;
        ~Tell()
        {
            if (overBudget != nullptr && allocator.refused) {
                *overBudget = true;
            }
        }
    } tell{allocator, overBudget};
    // The shared segments go first, into a context of their own that the
    // page's context reads from; it outlives the page's.
    GlobalContext shared;
    bool warned = false;
    if (!globals.empty()) {
        Jbig2Ctx* reader = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, noteTrouble, &warned);
        if (reader == nullptr) {
            return std::nullopt;
        }
        if (jbig2_data_in(reader, globals.data(), globals.size()) < 0) {
            jbig2_ctx_free(reader);
            return std::nullopt;
        }
        shared.reset(jbig2_make_global_ctx(reader));
    }
    Context page(jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, shared.get(), noteTrouble, &warned));
    if (page == nullptr) {
        return std::nullopt;
    }
    // Data that break off leave the regions placed before; data the
    // decoder refuses give nothing, and so does a page that lost all its
    // content to trouble (regions of symbols that are not there).
    if (jbig2_data_in(page.get(), data.data(), data.size()) < 0) {
        return std::nullopt;
    }
    jbig2_complete_page(page.get());
    Jbig2Image* image = jbig2_page_out(page.get());
    if (image == nullptr) {
        return std::nullopt;
    }
    struct Release {
        Jbig2Ctx* ctx;
        Jbig2Image* image;
        ~Release() { jbig2_release_page(ctx, image); }
    } release{page.get(), image};
    if (image->data == nullptr || (warned && allWhite(*image))) {
        return std::nullopt;
    }

    const uint32_t width = columns > 0 ? static_cast<uint32_t>(columns) : image->width;
    const uint64_t rowBytes = (uint64_t{width} + 7) / 8;
    const uint64_t bytes = rowBytes * image->height;
    if (width == 0 || image->height == 0 || bytes > kMaxStreamBytes) {
        return std::nullopt;
    }
    if (!hold.grow(bytes, "JBIG2 rows")) {
        allocator.refused = true;
        return std::nullopt;
    }
    // JBIG2 marks black with 1, an image's samples with 0; columns the page
    // lacks are white.
    std::vector<uint8_t> rows(static_cast<size_t>(bytes), 0);
    const size_t take = static_cast<size_t>(std::min<uint64_t>(rowBytes, (uint64_t{image->width} + 7) / 8));
    for (uint32_t y = 0; y < image->height; ++y) {
        const uint8_t* from = image->data + static_cast<size_t>(y) * image->stride;
        uint8_t* to = rows.data() + static_cast<size_t>(y) * rowBytes;
        std::memcpy(to, from, take);
        if (width > image->width && image->width % 8 != 0) {
            to[take - 1] &= static_cast<uint8_t>(0xFF00 >> (image->width % 8));
        }
        for (size_t i = 0; i < rowBytes; ++i) {
            to[i] = static_cast<uint8_t>(~to[i]);
        }
    }
    return rows;
}

}  // namespace platform::pdf
