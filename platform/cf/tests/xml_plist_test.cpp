// Tests of XML property lists: exact text, round trips, dates and hostile input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/cf/plist.h"
#include "plist_samples.h"

namespace {

using namespace platform::cf;
using namespace std::string_literals;

// Compared byte for byte with the writer's output, so the declaration, the DOCTYPE and the line
// breaks must all match exactly.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Builds a complete document around one top value. It serves both as expected writer output and as
// reader input.
std::string plist(std::string_view body)
{
    return std::string(kHead) + std::string(body) + "\n</plist>\n";
}

// Reads body inside a correct header and root. Tests of a different header, root or encoding call
// parsePlist() directly.
ReadResult parse(std::string_view body)
{
    return parsePlist(plist(body));
}

TEST(XmlPlist, WritesTheExactText)
{
    // The keys go in as b, a, d, c but are expected as a, b, c, d, so the output must not depend
    // on the order of insertion.
    Dict dict;
    dict["b"] = Array{1, -2.25, true, false};
    dict["a"] = "x & <y>";
    dict["d"] = Date{0};
    // Base64 takes three bytes at a time: 00 01 02 becomes AAEC, and the single FF left over
    // becomes /w== with two padding signs.
    dict["c"] = Data{0, 1, 2, 0xFF};
    // Empty containers are written as one self-closed tag, while the empty string below keeps an
    // opening and a closing tag.
    dict["e"] = Dict{};
    dict["f"] = Array{};
    dict["g"] = "";
    EXPECT_EQ(writeXmlPlist(dict), plist("<dict>\n"
                                         "\t<key>a</key>\n"
                                         "\t<string>x &amp; &lt;y&gt;</string>\n"
                                         "\t<key>b</key>\n"
                                         "\t<array>\n"
                                         "\t\t<integer>1</integer>\n"
                                         "\t\t<real>-2.25</real>\n"
                                         "\t\t<true/>\n"
                                         "\t\t<false/>\n"
                                         "\t</array>\n"
                                         "\t<key>c</key>\n"
                                         "\t<data>AAEC/w==</data>\n"
                                         "\t<key>d</key>\n"
                                         "\t<date>2001-01-01T00:00:00Z</date>\n"
                                         "\t<key>e</key>\n"
                                         "\t<dict/>\n"
                                         "\t<key>f</key>\n"
                                         "\t<array/>\n"
                                         "\t<key>g</key>\n"
                                         "\t<string></string>\n"
                                         "</dict>"));
}

TEST(XmlPlist, RoundTripsEveryType)
{
    const Value sample = cf_test::sampleValue();
    const ReadResult back = parsePlist(writeXmlPlist(sample));
    ASSERT_EQ(back.status, ReadStatus::Ok);
    EXPECT_EQ(back.value, sample);
    // The top value of a property list need not be a container, so scalars and an empty array are
    // also written and read back on their own.
    for (const Value& top : {Value("top string"), Value(-1), Value(0.5), Value(false), Value(Data{9}),
                             Value(Date{86400}), Value(Array{})}) {
        const ReadResult scalar = parsePlist(writeXmlPlist(top));
        ASSERT_TRUE(scalar.ok());
        EXPECT_EQ(scalar.value, top);
    }
}

TEST(XmlPlist, ControlCharactersSurviveAndBadUtf8IsReplaced)
{
    // The s suffix keeps the NUL at the start from ending the literal, and the literal is split
    // because \x01 followed by c would be read as one longer hex escape. The reader parses with
    // parse_eol, which turns a raw carriage return into a line feed, so the text comes back equal
    // only if the writer does not emit it raw.
    const Value text("\0a\rb\x01"
                     "c\r\nd"s);
    EXPECT_EQ(parsePlist(writeXmlPlist(text)).value, text);
    // FF cannot occur in UTF-8 and comes back as EF BF BD, which is U+FFFD. The replacement has to
    // happen on writing, since readScalar() refuses a string that is not valid UTF-8.
    EXPECT_EQ(parsePlist(writeXmlPlist(Value("x\xFFy"))).value, Value("x\xEF\xBF\xBDy"));
}

TEST(XmlPlist, SpecialReals)
{
    EXPECT_NE(writeXmlPlist(Value(1.0 / 0.0)).find("<real>+infinity</real>"), std::string::npos);
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.5", 1.5},
                 {"-0", -0.0},
                 {" 2 ", 2.0},
                 {"1e-3", 0.001},
                 {"+4", 4.0},
                 {"inf", 1.0 / 0.0},
                 {"+infinity", 1.0 / 0.0},
                 {"-INF", -1.0 / 0.0}};
    for (const auto& c : cases) {
        const ReadResult r = parse(std::string("<real>") + c.text + "</real>");
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.value, Value(c.value)) << c.text;
        // -0.0 equals 0.0, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(*r.value.asReal()), std::signbit(c.value)) << c.text;
    }
    // NaN is unequal even to itself, so it cannot be a row of the table and is checked with
    // isnan().
    const ReadResult nan = parse("<real>nan</real>");
    ASSERT_TRUE(nan.ok());
    EXPECT_TRUE(std::isnan(*nan.value.asReal()));
}

TEST(XmlPlist, DatesInAndOut)
{
    // Seconds count from the start of 2001 in UTC and go negative before it. 99748800 is 1154.5
    // days: 1095 for 2001 to 2003, 31 for January 2004, 28 up to February 29, and half a day to
    // noon.
    const struct {
        const char* text;
        double seconds;
    } cases[] = {{"2001-01-01T00:00:00Z", 0},
                 {"2000-12-31T23:59:59Z", -1},
                 {"2004-02-29T12:00:00Z", 99748800},
                 {"1970-01-01T00:00:00Z", -978307200}};
    for (const auto& c : cases) {
        // Each row is used in both directions, read from text and written from seconds.
        EXPECT_EQ(parse(std::string("<date>") + c.text + "</date>").value, Value(Date{c.seconds})) << c.text;
        EXPECT_NE(writeXmlPlist(Date{c.seconds}).find(c.text), std::string::npos) << c.text;
    }
    // Fractions are dropped towards the past; dates beyond the years 1...9999 are clamped.
    EXPECT_NE(writeXmlPlist(Date{-0.5}).find("2000-12-31T23:59:59Z"), std::string::npos);
    EXPECT_NE(writeXmlPlist(Date{1e300}).find("9999-12-31T23:59:59Z"), std::string::npos);
    EXPECT_NE(writeXmlPlist(Date{-1e300}).find("0001-01-01T00:00:00Z"), std::string::npos);
}

TEST(XmlPlist, ReaderAcceptsWhatOtherWritersProduce)
{
    // Blanks beside a CDATA section, a comment or a processing instruction must survive, which
    // needs the full parse options; the lean ones would drop them. Unpadded base64 is accepted:
    // AAE carries 18 bits, enough for two bytes. Of two equal keys the last one wins, so k is 2.
    const struct {
        const char* body;
        Value expected;
    } cases[] = {
        {"<array/>", Array{}},
        {"<dict/>", Dict{}},
        {"<string/>", ""},
        {"<string> </string>", " "},
        {"<string>a<![CDATA[<b>]]>c</string>", "a<b>c"},
        {"<string>a<!-- note -->b</string>", "ab"},
        {"<string> <![CDATA[x]]> </string>", " x "},
        {"<string> <!-- note --> </string>", "  "},
        {"<string> <?pi x?> </string>", "  "},
        {"<string>&lt;&gt;&amp;&quot;&apos;&#65;&#x263A;</string>", "<>&\"'A\xE2\x98\xBA"},
        {"<data>\n\tAAEC\n\t/w==\n</data>", Data{0, 1, 2, 0xFF}},
        {"<data>AAE</data>", Data{0, 1}},
        {"<integer>-12</integer>", -12},
        {"<integer> +5 </integer>", 5},
        {"<integer>-9223372036854775808</integer>", std::numeric_limits<int64_t>::min()},
        {"<true></true>", true},
        {"<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>", Dict{{"k", 2}}},
        {"<dict>\n <key></key>\n <string>empty key</string>\n</dict>", Dict{{"", "empty key"}}},
    };
    for (const auto& c : cases) {
        const ReadResult r = parse(c.body);
        ASSERT_TRUE(r.ok()) << c.body;
        EXPECT_EQ(r.value, c.expected) << c.body;
    }
    // No XML declaration, no DOCTYPE, a UTF-16 file.
    EXPECT_EQ(parsePlist("<plist><integer>3</integer></plist>").value, Value(3));
    // Here the processing instruction is the only sign that the lean options would lose the blank,
    // as there is no declaration at the start.
    EXPECT_EQ(parsePlist("<plist><string> <?pi?></string></plist>").value, Value(" "));
    // The byte order mark moves the declaration to offset 3, where leanParseIsSafe() still lets it
    // pass. The blank is kept even by the lean options because it is the element's sole content.
    EXPECT_EQ(parsePlist("\xEF\xBB\xBF<?xml version=\"1.0\"?><plist><string> </string></plist>").value, Value(" "));
    // FF FE marks little-endian UTF-16. The s suffix is needed because every ASCII character is
    // followed by a NUL byte, and those NULs also send the reader to the full options.
    const std::string utf16 = "\xFF\xFE<\0p\0l\0i\0s\0t\0>\0<\0t\0r\0u\0e\0/\0>\0<\0/\0p\0l\0i\0s\0t\0>\0"s;
    EXPECT_EQ(parsePlist(utf16).value, Value(true));
}

TEST(XmlPlist, MalformedInputIsNotAPlist)
{
    // Some rows sit just past a limit: 9223372036854775808 is one more than int64_t holds, 2003
    // has no February 29, and 0x110000 follows the last code point. A lone base64 character
    // carries 6 bits, too few for a byte, and C0 80 is an overlong form of NUL, which UTF-8
    // forbids.
    const char* bodies[] = {
        "",
        "<integer>12a</integer>",
        "<integer>0x10</integer>",
        "<integer></integer>",
        "<integer>-</integer>",
        "<integer>9223372036854775808</integer>",
        "<integer>18446744073709551615</integer>",
        "<real></real>",
        "<real>1.5x</real>",
        "<date>2003-02-29T00:00:00Z</date>",
        "<date>2003-01-01 00:00:00Z</date>",
        "<date>2003-01-01T24:00:00Z</date>",
        "<data>A</data>",
        "<data>AA=A</data>",
        "<data>AA*A</data>",
        "<true>yes</true>",
        "<true> <!-- c --></true>",
        "<string><b/></string>",
        "<dict><key>a</key></dict>",
        "<dict><string>a</string><string>b</string></dict>",
        "<dict><key>a</key><string>b</string>stray</dict>",
        "<array><key>a</key></array>",
        "<array><integer>1</integer></dict>",
        "<unknown/>",
        "<string>a</string><string>b</string>",
        "<string>bad \xFF utf8</string>",
        "<dict><key>\xC0\x80</key><true/></dict>",
        "<string>a & b</string>",
        "<string>&bogus;</string>",
        "<string>&lt</string>",
        "<string>&#;</string>",
        "<string>&#x;</string>",
        "<string>&#X41;</string>",
        "<string>&#-1;</string>",
        "<string>&#xD800;</string>",
        "<string>&#x110000;</string>",
        "<string>&#99999999999999999999;</string>",
    };
    for (const char* body : bodies) {
        EXPECT_EQ(parse(body).status, ReadStatus::NotPlist) << body;
    }
    // These are whole documents because the fault lies in the root or in a cut-off end, which
    // parse() would cover with its own header and closing tag.
    const char* documents[] = {
        "<dict><key>a</key><true/></dict>",  // no <plist> root
        "<plist><true/></plist><plist><true/></plist>",
        "<plist><true/>",
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<str",
        "not xml at all",
    };
    for (const char* document : documents) {
        EXPECT_EQ(parsePlist(document).status, ReadStatus::NotPlist) << document;
    }
}

TEST(XmlPlist, DeclaredEntitiesAreNotExpanded)
{
    // The reader skips the DOCTYPE without storing its entities. A document that merely declares
    // some therefore reads normally, while a reference to one is an unknown name in
    // decodeReferences() and fails the whole read.
    const std::string doctype =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE plist [ <!ENTITY inner \"EXPANDED\"> <!ENTITY outer SYSTEM \"file:///etc/hostname\"> ]>\n";
    EXPECT_EQ(parsePlist(doctype + "<plist><string>plain</string></plist>").value, Value("plain"));
    EXPECT_EQ(parsePlist(doctype + "<plist><string>&inner;</string></plist>").status, ReadStatus::NotPlist);
    EXPECT_EQ(parsePlist(doctype + "<plist><string>&outer;</string></plist>").status, ReadStatus::NotPlist);
}

TEST(XmlPlist, DeepNestingIsRefused)
{
    // Builds depth arrays, one inside the other, and reads them.
    const auto nested = [](int depth) {
        std::string body;
        for (int i = 0; i < depth; ++i)
            body += "<array>";
        for (int i = 0; i < depth; ++i)
            body += "</array>";
        return parse(body);
    };
    // readValue() starts at depth 1 and adds one for each array, so 500 arrays reach depth 500 and
    // kMaxPlistDepth must not be lower. The bound stops the recursion long before 100000 levels
    // could use up the stack.
    EXPECT_TRUE(nested(500).ok());
    EXPECT_EQ(nested(100000).status, ReadStatus::NotPlist);
}

}  // namespace
