// The in-process notification centre: delivery by name, in order, and
// observers that come and go while a notification is delivered.

#include "platform/ui/notification_center.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ui::NotificationCenter;

// Checks NotificationCenter by letting observers record their calls, so that wrong order, extra
// calls and missing calls all show. An observer lasts as long as the Registration that addObserver
// returns, which is why the tests keep each one in a variable. The later tests end or add
// registrations from inside a callback, while post is still delivering.
TEST(NotificationCenterTest, ObserversOfTheNameGetTheObjectInOrder)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Only its address matters; "1?" records a delivery with any other object.
    const int sender = 0;
    auto first = center.addObserver("a", [&](const void* object) { calls.push_back(object == &sender ? "1" : "1?"); });
    auto other = center.addObserver("b", [&](const void*) { calls.push_back("b"); });
    auto second = center.addObserver("a", [&](const void* object) { calls.push_back(object ? "2" : "2 nil"); });
    center.post("a", &sender);
    center.post("a", nullptr);
    center.post("c", &sender);
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2", "1?", "2 nil"}));
}

TEST(NotificationCenterTest, RegistrationsEndTheirObservers)
{
    std::vector<std::string> calls;
    // Declared outside the block so that it outlives the centre, and resetting it then must still
    // work.
    std::optional<NotificationCenter::Registration> late;
    {
        NotificationCenter center;
        NotificationCenter::Registration second;
        auto first = center.addObserver("a", [&](const void*) {
            calls.push_back("1");
            second.reset();  // removed before its turn: not called
            // Added during delivery, so it misses the current post and is first called by the next
            // one.
            late = center.addObserver("a", [&](const void*) { calls.push_back("late"); });
        });
        second = center.addObserver("a", [&](const void*) { calls.push_back("2"); });
        center.post("a", nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
        first.reset();
        center.post("a", nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{"1", "late"}));
    }
    late.reset();  // after the centre is gone
}

TEST(NotificationCenterTest, AnObserverMayRemoveItselfWhileCalled)
{
    NotificationCenter center;
    int calls = 0;
    // Declared before it is assigned because the callback captures it by reference in order to end
    // its own registration.
    NotificationCenter::Registration self;
    self = center.addObserver("a", [&](const void*) {
        ++calls;
        self.reset();
    });
    center.post("a", nullptr);
    center.post("a", nullptr);
    EXPECT_EQ(calls, 1);
}

}  // namespace
