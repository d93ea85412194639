// Which queue names are usable, and the request path and URIs made from them.

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/printcore/queue_name.h"

namespace {

using platform::printcore::isQueueName;
using platform::printcore::jobURI;
using platform::printcore::kMaxQueueNameBytes;
using platform::printcore::printerResource;
using platform::printcore::printerURI;

// Pins down which queue names are usable and what is built from them. isQueueName gives the
// verdict, and printerResource and printerURI follow it, returning nothing for a refused name. For
// a usable name the resource path keeps the bytes as they are, while the URI percent-encodes them.
// Job URIs are built from a number and a port and involve no queue name.
TEST(QueueName, TakesWhatTheSchedulerAcceptsAndRefusesWhatCouldLeadElsewhere)
{
    using namespace std::string_literals;
    struct Case {
        // A std::string with its length, since the case with an embedded NUL would be cut to "Off"
        // as a plain C string and pass as usable.
        std::string name;
        bool usable;
    };
    const Case cases[] = {
        {"Office", true},
        {"Laser_2-Floor.3", true},
        {"ZE@host", true},
        {"a+b(c)~!$&*,;=:[]{}<>|^`", true},
        {"B\xC3\xBCro", true},  // UTF-8 passes
        {"...", true},
        {".hidden", true},
        {std::string(kMaxQueueNameBytes, 'q'), true},
        {"", false},
        {".", false},
        {"..", false},
        {std::string(kMaxQueueNameBytes + 1, 'q'), false},
        {"Off ice", false},
        {"Office/../Office", false},
        {"Off\\ice", false},
        {"Off?ice", false},
        {"Off#ice", false},
        {"Off%20ice", false},
        {"Off'ice", false},
        {"Off\"ice", false},
        {"Off\nice", false},
        {"Off\tice", false},
        {"Off\x1F"
         "ice",
         false},
        {"Off\x7F"
         "ice",
         false},
        {"Off\0ice"s, false},
    };
    for (const Case& c : cases) {
        // PrintToString escapes control characters, so the name of a failing case stays readable.
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(isQueueName(c.name), c.usable);
        EXPECT_EQ(printerResource(c.name).has_value(), c.usable);
        EXPECT_EQ(printerURI(c.name, 631).has_value(), c.usable);
    }
}

TEST(QueueName, UriEncodesEveryByteButUnreservedOnesAndTheResourceKeepsTheName)
{
    struct Case {
        std::string_view queue;
        std::string_view encoded;
    };
    // Encoding goes byte by byte: "@" is 40 in hex and becomes %40, and a lone FF, which is not
    // valid UTF-8, still becomes %FF.
    const Case cases[] = {
        {"Office", "Office"},
        {"Laser_2-Floor.3~", "Laser_2-Floor.3~"},
        {"ZE@host", "ZE%40host"},
        {"a+b(c)", "a%2Bb%28c%29"},
        {"x:y;z=1&", "x%3Ay%3Bz%3D1%26"},
        {"B\xC3\xBCro", "B%C3%BCro"},
        {"\xFF", "%FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.queue)));
        EXPECT_EQ(printerResource(c.queue), "/printers/" + std::string(c.queue));
        EXPECT_EQ(printerURI(c.queue, 631), "ipp://localhost:631/printers/" + std::string(c.encoded));
        EXPECT_EQ(printerURI(c.queue, 40123), "ipp://localhost:40123/printers/" + std::string(c.encoded));
    }
}

TEST(QueueName, JobUriNamesTheJobOnTheLocalScheduler)
{
    EXPECT_EQ(jobURI(1, 631), "ipp://localhost:631/jobs/1");
    // The largest 32-bit int must appear in full.
    EXPECT_EQ(jobURI(2147483647, 40123), "ipp://localhost:40123/jobs/2147483647");
}

}  // namespace
