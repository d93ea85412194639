// Placing cached glyphs allocates nothing per glyph: a string of 10 000 stored glyphs costs the heap what a string of
// 100 costs (the string's own copies aside, which a longer string needs as well), counted by this binary's own
// operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "text_fixture.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t n)
{
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace drvdev_test {
namespace {

class TextAllocationTest : public TextTest {
protected:
    // The allocations of showing s, once its glyph is stored.
    long allocationsOf(const std::string& s)
    {
        auto state = doc().state(12, 72, 700);
        // Each H steps back by its own advance, so that all of them stay on the page.
        state->setCharSpace(-12 * 0.722);
        GString text(s.c_str());
        allocations = 0;
        counting = true;
        text_->drawString(state.get(), &text);
        counting = false;
        return allocations.load();
    }
};

TEST_F(TextAllocationTest, PlacingTenThousandStoredGlyphsAllocatesNoMoreThanPlacingAHundred)
{
    ASSERT_EQ(show("H").size(), 2u);
    facade_->quiet = true;
    const long few = allocationsOf(std::string(100, 'H'));
    const long many = allocationsOf(std::string(10000, 'H'));
    EXPECT_EQ(many, few);
    // Every glyph was placed by identifier.
    EXPECT_EQ(facade_->quietCalls, 10100);
}

}  // namespace
}  // namespace drvdev_test
