// The reply lines of the command filter and their marker-message form.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cmdaccess/reply_writers.h"
#include "reply_writers_text.h"

namespace {

// The writers print to standard error, so the tests capture it around a single call and compare
// the whole output, which also exposes any extra line. The last tests leave the writers out and
// check the escaping on its own, in both directions.
std::string captured(void (*writer)(const char*), const char* text)
{
    testing::internal::CaptureStderr();
    writer(text);
    return testing::internal::GetCapturedStderr();
}

struct WriterCase {
    void (*writer)(const char*);
    const char* text;
    const char* lines;
};

// A reply is the marker message alone: no reason carries a printer's text.
TEST(ReplyWriters, PrintTheMarkerMessageAlone)
{
    // The status writer normalises its text: what precedes the code in "xST:0A1B" is replaced by
    // the marker, spaces become underscores and the line end is dropped. The other writers keep
    // spaces as they are.
    const WriterCase cases[] = {
        {attributesCommandStatus, "xST:0A1B", "ATTR: marker-message='@ZRK_STATUS_CODE=0A1B'\n"},
        {attributesCommandStatus, "RCP@ZRK STATUS CODE=0A1B\n", "ATTR: marker-message='RCP@ZRK_STATUS_CODE=0A1B'\n"},
        {attributesCommandInquireCmd, " ANSWER TOTALSTATUS=01", "ATTR: marker-message=' ANSWER TOTALSTATUS=01'\n"},
        {attributesCommandGetDefault, "@ZRK DEFAULTVALUE WA=ON", "ATTR: marker-message='@ZRK DEFAULTVALUE WA=ON'\n"},
        {attributesCommandTotalStatusMib2, "0130", "ATTR: marker-message='0130'\n"},
    };
    for (const WriterCase& c : cases) {
        EXPECT_EQ(captured(c.writer, c.text), c.lines) << c.text;
    }
}

TEST(ReplyWriters, ErrorCodeCarriesTheNumber)
{
    testing::internal::CaptureStderr();
    attributesCommandERRORCode(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ATTR: marker-message='ERRORCODE=-1'\n");
}

// A tag or answer cannot add filter messages of its own.
TEST(ReplyWriters, TextCannotInjectLines)
{
    // A raw newline would start a new filter message, so it becomes %0A and "STATE:" stays inside
    // the quotes. The status writer instead turns the comma and tab into underscores, but still
    // escapes quotes and backslashes.
    const std::string out = captured(attributesCommandInquireCmd, "a,b +evil\nSTATE: +injected\nPPD: x=y");
    EXPECT_EQ(out, "ATTR: marker-message='a%2Cb +evil%0ASTATE: +injected%0APPD: x=y'\n");
    const std::string status = captured(attributesCommandStatus, "RCP,+x\t@ZRK STATUS'\"\\\n");
    EXPECT_EQ(status, "ATTR: marker-message='RCP_+x_@ZRK_STATUS%27%22%5C'\n");
}

TEST(ReplyWriters, LongTextIsBounded)
{
    // The letter needs no escaping, so exactly 1023 of the 5000 characters come out, with the
    // closing quote and newline still in place.
    const std::string text(5000, 'A');
    const std::string out = captured(attributesCommandGetMibInfo, text.c_str());
    EXPECT_EQ(out, "ATTR: marker-message='" + std::string(1023, 'A') + "'\n");
}

TEST(ReplyText, MarkerEscapeRoundTrips)
{
    // The fixed seed makes a failure repeatable. Texts have 0 to 63 bytes of any value, including
    // zero bytes and percent signs; a literal "%41" survives only if its percent sign is escaped
    // too.
    std::mt19937 random(8);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 64, '\0');
        for (char& c : text) {
            c = static_cast<char>(random() % 256);
        }
        const std::string escaped = cmdaccess::reply::markerEscape(text);
        EXPECT_EQ(escaped.find_first_of(",'\"\\\n"), std::string::npos);
        EXPECT_EQ(cmdaccess::reply::markerUnescape(escaped), text);
        // Whatever the scheduler hands back decodes without harm.
        (void)cmdaccess::reply::markerUnescape(text);
    }
    // A percent sign without two hex digits after it is kept as text, and decoding resumes behind
    // it.
    EXPECT_EQ(cmdaccess::reply::markerUnescape("%4"), "%4");
    EXPECT_EQ(cmdaccess::reply::markerUnescape("%zz%41"), "%zzA");
}

}  // namespace
