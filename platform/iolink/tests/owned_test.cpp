// The owners of addresses and plug-in instances give back what they hold
// exactly once, however it is handed on.

#include "platform/iolink/owned.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator query (GCC ships no header for it).
extern "C" int __sanitizer_get_ownership(const volatile void* block);
#endif

namespace {

using platform::iolink::OwnedAddress;
using platform::iolink::OwnedInstance;

// Whether the block is still allocated. Only the sanitizer's allocator can
// tell; without it the hand-overs are still checked, and a second release
// or a leak is the sanitizer build's to catch.
void expectAllocated(const void* block, bool allocated)
{
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__sanitizer_get_ownership(block) != 0, allocated);
#else
    (void)block;
    (void)allocated;
#endif
}

template <class Owned>
void checkReleasedOnce(const std::function<typename Owned::pointer()>& make)
{
    const auto first = make();
    const auto second = make();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    {
        Owned owner(first);
        Owned moved(std::move(owner));
        EXPECT_EQ(owner.get(), nullptr);
        EXPECT_EQ(moved.get(), first);
        expectAllocated(first, true);

        Owned assigned;
        assigned = std::move(moved);
        EXPECT_EQ(moved.get(), nullptr);
        EXPECT_EQ(assigned.get(), first);
        expectAllocated(first, true);

        // Taking another gives back the one held, and only that one.
        assigned = Owned(second);
        expectAllocated(first, false);
        expectAllocated(second, true);
    }
    expectAllocated(second, false);

    // Handed out, it is the caller's to give back.
    Owned owner(make());
    const auto handedOut = owner.release();
    EXPECT_EQ(owner.get(), nullptr);
    expectAllocated(handedOut, true);
    Owned(handedOut).reset();
    expectAllocated(handedOut, false);
}

TEST(OwnedAddress, ReleasesExactlyOnceAcrossMovesAndReplacement)
{
    checkReleasedOnce<OwnedAddress>([] { return CIOAddressCreate("socket://127.0.0.1", 18); });
}

TEST(OwnedInstance, ReleasesExactlyOnceAcrossMovesAndReplacement)
{
    checkReleasedOnce<OwnedInstance>([] { return IolinkIopexInstanceSetup(nullptr, nullptr, nullptr); });
}

}  // namespace
