// The splitters and the scheme table of the CUPS helpers.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cupsora/cupsora.h"

namespace {

// Checks the text-only exported functions with tables of inputs and expected parts, then with
// randomly edited input. Buffers are often filled with a marker beforehand, so that a missing
// write, a missing terminator or a write too far shows up. The tables also fix the behaviour at
// the edges: null and empty text, missing separators, unknown schemes and parts too long for their
// buffer.
struct Name {
    char text[kCupsoraNameBytes];
};

// One URI with the type to be written and the code to be returned. An unknown scheme expects type
// 0 together with the error code.
struct SchemeCase {
    const char* uri;
    int16_t type;
    int32_t result;
};

TEST(CupsoraSchemes, PrefixTableInOrder)
{
    const SchemeCase cases[] = {
        {"tcpipvorna://10.0.0.5/ZE/", kCupsoraTCPIP, 0},
        {"papvorna://Zone/Printer/", kCupsoraAppleTalk, 0},
        {"usbvorna://ZE/C7900?serial=1", kCupsoraUSB, 0},
        {"firewirevorna://x/y/z", kCupsoraFireWire, 0},
        {"ipp://host/printers/q", kCupsoraIPP, 0},
        {"ipps://host/printers/q", kCupsoraIPP, 0},
        {"lpd://host/queue", kCupsoraLPD, 0},
        {"mdns://ZE._printer._tcp.local./", kCupsoraMDNS, 0},
        {"socket://host:9100", 0, kCupsoraNotFound},
        {"usb://ZE/C7900", 0, kCupsoraNotFound},
        {"", 0, kCupsoraNotFound},
        {nullptr, 0, kCupsoraNotFound},
    };
    for (const SchemeCase& c : cases) {
        // 99 is no interface type, so the check below proves that 0 is really written for an
        // unknown scheme.
        int16_t type = 99;
        EXPECT_EQ(CupsoraGetInterfaceTypeFromUri(c.uri, &type), c.result) << (c.uri ? c.uri : "NULL");
        // The null case needs its own label, because streaming a null char pointer is not allowed.
        EXPECT_EQ(type, c.type) << (c.uri ? c.uri : "NULL");
    }
}

// The client field is the expected return of CupsoraIsClient: 1 only when the server part is not
// empty, so "Office@" expects 0.
struct ServerCase {
    const char* name;
    const char* queue;
    const char* server;
    int32_t client;
};

TEST(CupsoraQueueNames, SplitAtFirstAt)
{
    const ServerCase cases[] = {
        {"Office", "Office", "", 0},
        {"Office@", "Office", "", 0},
        {"Office@print.example", "Office", "print.example", 1},
        {"Office@a@b", "Office", "a@b", 1},
        {"@server", "", "server", 1},
        {"", "", "", 0},
    };
    for (const ServerCase& c : cases) {
        Name queue{}, server{}, clientServer{};
        // Without a terminator from the call, the comparison would read on into the 'x' bytes and
        // fail.
        std::memset(queue.text, 'x', sizeof queue.text);
        CupsoraSeparateServerAddress(c.name, queue.text, server.text);
        EXPECT_STREQ(queue.text, c.queue) << c.name;
        EXPECT_STREQ(server.text, c.server) << c.name;
        EXPECT_EQ(CupsoraIsClient(c.name, clientServer.text), c.client) << c.name;
        // Both exported functions must agree on the server part of the same name.
        EXPECT_STREQ(clientServer.text, c.server) << c.name;
    }
}

TEST(CupsoraQueueNames, LongPartsAreCutAndTerminated)
{
    const std::string queue(400, 'q');
    const std::string server(300, 's');
    const std::string name = queue + "@" + server;
    // The 16 extra bytes hold 'x' and lie behind the size the function may use.
    std::vector<char> queueOut(kCupsoraNameBytes + 16, 'x');
    std::vector<char> serverOut(kCupsoraNameBytes + 16, 'x');
    CupsoraSeparateServerAddress(name.c_str(), queueOut.data(), serverOut.data());
    // 400 characters are cut to 255, which leaves the last of the 256 bytes for the terminator.
    EXPECT_EQ(std::string(queueOut.data()), std::string(kCupsoraNameBytes - 1, 'q'));
    EXPECT_EQ(std::string(serverOut.data()), std::string(kCupsoraNameBytes - 1, 's'));
    // Index 256 is the first byte past the allowed size and must keep its marker.
    EXPECT_EQ(queueOut[kCupsoraNameBytes], 'x');
}

// The three texts follow the order of the outputs, whose meaning changes with the type: for USB
// they are path, query value and first part, for TCP/IP the parts as they stand in the URI.
struct SplitCase {
    const char* uri;
    int16_t type;
    const char* first;
    const char* second;
    const char* third;
};

TEST(CupsoraDeviceUris, SeparateAddressByType)
{
    const SplitCase cases[] = {
        {"usbvorna://ZE/C7900?serial=AB12", kCupsoraUSB, "C7900", "AB12", "ZE"},
        {"usbvorna://ZE/C7900/extra?serial=AB=12", kCupsoraUSB, "C7900/extra", "AB=12", "ZE"},
        {"usbvorna://ZE/C7900", kCupsoraUSB, "C7900", "", "ZE"},
        {"usbvorna://ZE/C7900?serial", kCupsoraUSB, "C7900", "", "ZE"},
        {"firewirevorna://guid/ZE C7900/rest/more", kCupsoraFireWire, "ZE C7900", "rest/more", "guid"},
        {"papvorna://Zone/Laser/type", kCupsoraAppleTalk, "Zone", "Laser", "type"},
        {"papvorna://Zone/Laser/", kCupsoraAppleTalk, "Zone", "Laser", "*"},
        {"papvorna://Zone", kCupsoraAppleTalk, "Zone", "", "*"},
        {"tcpipvorna://10.0.0.5/ZE C7900/x/y", kCupsoraTCPIP, "10.0.0.5", "ZE C7900", "x/y"},
        {"tcpipvorna://10.0.0.5", kCupsoraTCPIP, "10.0.0.5", "", ""},
        {"tcpipvorna:", kCupsoraTCPIP, "", "", ""},
        {"no separators", kCupsoraTCPIP, "", "", ""},
        {"ipp://host/printers/q", kCupsoraIPP, "", "", ""},
    };
    for (const SplitCase& c : cases) {
        Name first{}, second{}, third{};
        // For a type without a split, such as IPP, this shows that the buffer is emptied and not
        // left alone.
        std::memset(first.text, 'x', sizeof first.text);
        CupsoraSeparateAddress(c.uri, c.type, first.text, second.text, third.text);
        EXPECT_STREQ(first.text, c.first) << c.uri;
        EXPECT_STREQ(second.text, c.second) << c.uri;
        EXPECT_STREQ(third.text, c.third) << c.uri;
    }
}

TEST(CupsoraDeviceUris, ModelNameFromUri)
{
    struct Case {
        const char* uri;
        int32_t result;
        const char* name;
    };
    const Case cases[] = {
        {"usbvorna://ZE/C7900?serial=1", 0, "C7900"},
        {"firewirevorna://guid/ZE C5100/x", 0, "ZE C5100"},
        {"tcpipvorna://10.0.0.5/ZE M3800/", 0, "ZE M3800"},
        {"papvorna://Zone/Laser/", kCupsoraNotFound, "untouched"},
        {"ipp://host/printers/q", kCupsoraNotFound, "untouched"},
        {"socket://host", kCupsoraNotFound, "untouched"},
    };
    for (const Case& c : cases) {
        Name name{};
        // Unlike the address split, this call leaves the buffer alone when it fails, and the
        // marker text makes that visible.
        std::strcpy(name.text, "untouched");
        EXPECT_EQ(CupsoraGetModelNameFromUri(c.uri, name.text), c.result) << c.uri;
        EXPECT_STREQ(name.text, c.name) << c.uri;
    }
}

TEST(CupsoraStrCopy, CopiesWithTerminatorAndRefusesNull)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    char* end = CupsoraStrCopy(buffer, "abc");
    EXPECT_STREQ(buffer, "abc");
    // The result points at the terminator, so a further copy can start there to append.
    EXPECT_EQ(end, buffer + 3);
    // An empty source still writes its terminator, and start and end are then the same position.
    EXPECT_EQ(CupsoraStrCopy(buffer, ""), buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(CupsoraStrCopy(nullptr, "abc"), nullptr);
    EXPECT_EQ(CupsoraStrCopy(buffer, nullptr), nullptr);
}

// Splitting arbitrary bytes never writes past the documented buffer sizes.
TEST(CupsoraFuzz, SplittersStayInsideTheirBuffers)
{
    // A fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    const std::string seeds[] = {"usbvorna://ZE/C7900?serial=AB12", "papvorna://Zone/Laser/",
                                 "tcpipvorna://10.0.0.5/ZE/x", "Office@server@x"};
    for (int round = 0; round < 4000; ++round) {
        // The four seeds take turns, which gives each of them 1000 of the 4000 rounds.
        std::string text = seeds[round % 4];
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Guards against a remainder by zero once the edits have erased the whole text.
            const size_t at = text.empty() ? 0 : random() % text.size();
            switch (random() % 4) {
            case 0:
                // Inserts a run of 1 to 300 equal separators; the longer runs exceed the 256 bytes
                // of a name buffer and force cutting.
                text.insert(at, std::string(1 + random() % 300, static_cast<char>("/?=@:"[random() % 5])));
                break;
            case 1:
                if (!text.empty()) {
                    text.erase(at, 1 + random() % 4);
                }
                break;
            // Covers two of the four draws, so overwriting a byte is as frequent as inserting and
            // erasing together.
            default:
                if (!text.empty()) {
                    // Yields 1 to 255 and so no zero byte, which would end the C string early and
                    // hide the rest from the splitters.
                    text[at] = static_cast<char>(1 + random() % 255);
                }
                break;
            }
        }
        std::vector<char> a(kCupsoraNameBytes), b(kCupsoraNameBytes), c(kCupsoraNameBytes);
        // Types 11 to 14 have a split of their own; 10 and 15 lie just outside and take the
        // default branch.
        for (int16_t type = 10; type <= 15; ++type) {
            CupsoraSeparateAddress(text.c_str(), type, a.data(), b.data(), c.data());
        }
        CupsoraSeparateServerAddress(text.c_str(), a.data(), b.data());
        CupsoraIsClient(text.c_str(), c.data());
        CupsoraGetModelNameFromUri(text.c_str(), a.data());
        int16_t type = 0;
        CupsoraGetInterfaceTypeFromUri(text.c_str(), &type);
        for (const std::vector<char>* out : {&a, &b, &c}) {
            // A terminator must lie within the 256 bytes of each buffer, whichever call wrote to
            // it last.
            ASSERT_NE(std::memchr(out->data(), '\0', out->size()), nullptr);
        }
    }
}

}  // namespace
