/*
 * Pins down the conversions between paths and file URLs, percent escaping and the text form of
 * UUIDs. Each pair of functions is tried in both directions, and the decoding side is also given
 * input it has to refuse, for which it returns no value.
 */
#include "platform/cf/url.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::cf;
using namespace std::string_literals;

TEST(FileURL, EscapesAllButSlashesAndUnreservedCharacters)
{
    EXPECT_EQ(fileURLFromPath("/a b/c"), "file://localhost/a%20b/c");
    EXPECT_EQ(fileURLFromPath("/Library/Printers/x.framework/Resources/Info.plist"),
              "file://localhost/Library/Printers/x.framework/Resources/Info.plist");
    // Escaping works byte by byte with uppercase digits, so the two UTF-8 bytes of one character
    // become %C3%A9.
    EXPECT_EQ(fileURLFromPath("/A-z_0.9~/%?#&+\xC3\xA9"), "file://localhost/A-z_0.9~/%25%3F%23%26%2B%C3%A9");
    // A path without a leading slash gets one, or it would run into the host name.
    EXPECT_EQ(fileURLFromPath("relative"), "file://localhost/relative");
}

TEST(FileURL, PathsComeBack)
{
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"file://localhost/a%20b/c", "/a b/c"},
        {"file:///a%20b/c", "/a b/c"},
        {"file://localhost/", "/"},
        {"file:///dir/", "/dir/"},
        {"file://localhost/%c3%A9", "/\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathFromFileURL(c.url), c.path) << c.url;
    }
    // These paths all start with a slash, since a relative one would come back with a slash added.
    for (const char* path : {"/", "/x y/\xE6\x97\xA5%/z", "/a+b;c=d"}) {
        EXPECT_EQ(pathFromFileURL(fileURLFromPath(path)), path) << path;
    }
}

TEST(FileURL, OtherURLsAreRefused)
{
    // localhostx must not pass for localhost, and %00 would put a zero byte into the path, where a
    // C string ends.
    for (const char* url : {"", "file://localhost", "file://otherhost/a", "file://localhostx/a", "http://localhost/a",
                            "file:/a", "/a", "file://localhost/a%2", "file://localhost/a%zz", "file:///a%00b"}) {
        EXPECT_FALSE(pathFromFileURL(url)) << url;
    }
}

TEST(PercentEscape, RoundTripsAndRejectsBadSequences)
{
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i)
            s += static_cast<char>(i);
        return s;
    }();
    EXPECT_EQ(percentUnescape(percentEscape(all)), all);
    EXPECT_EQ(percentEscape(" "), "%20");
    EXPECT_EQ(percentUnescape("a%2Fb%2fc+d"), "a/b/c+d");
    // In the last one the second % stands where a hex digit is due.
    for (const char* bad : {"%", "%4", "a%G0", "%%41"}) {
        EXPECT_FALSE(percentUnescape(bad)) << bad;
    }
}

TEST(UUID, ParsesAndFormats)
{
    const auto bytes = parseUUID("0A4EA960-53B8-11D6-9E3D-003065F95C1E");
    ASSERT_TRUE(bytes);
    // The bytes keep the order of the text, with no swapping in the first groups.
    EXPECT_EQ(*bytes, (UUIDBytes{0x0A, 0x4E, 0xA9, 0x60, 0x53, 0xB8, 0x11, 0xD6, 0x9E, 0x3D, 0x00, 0x30, 0x65, 0xF9,
                                 0x5C, 0x1E}));
    EXPECT_EQ(formatUUID(*bytes), "0A4EA960-53B8-11D6-9E3D-003065F95C1E");
    EXPECT_EQ(parseUUID("0a4ea960-53b8-11d6-9e3d-003065f95c1e"), bytes);
}

TEST(UUID, RejectsBadText)
{
    // Some of these keep the right length of 36 characters: a 0 in place of a hyphen, a hyphen one
    // place early, a G or a space in place of a digit.
    for (const char* bad : {"", "0A4EA960-53B8-11D6-9E3D-003065F95C1", "0A4EA960-53B8-11D6-9E3D-003065F95C1E0",
                            "0A4EA960053B8-11D6-9E3D-003065F95C1E", "0A4EA960-53B8-11D6-9E3D-003065F95C1G",
                            "0A4EA96-053B8-11D6-9E3D-003065F95C1E", "{A4EA960-53B8-11D6-9E3D-003065F95C1E}",
                            "0A4EA960-53B8-11D6-9E3D-003065F95C 1"}) {
        EXPECT_FALSE(parseUUID(bad)) << bad;
    }
}

}  // namespace
