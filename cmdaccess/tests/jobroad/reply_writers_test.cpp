// The reply lines of the command filter and their marker-message form.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cmdaccess/reply_writers.h"
#include "reply_writers_text.h"

namespace {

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

TEST(ReplyWriters, PrintClearReasonAndMarker)
{
    const WriterCase cases[] = {
        {attributesCommandStatus, "xST:0A1B",
         "STATE: none\nSTATE: +com.vorna.page.status-reply.@ZRK_STATUS_CODE=0A1B\n"
         "ATTR: marker-message='@ZRK_STATUS_CODE=0A1B'\n"},
        {attributesCommandStatus, "RCP@ZRK STATUS CODE=0A1B\n",
         "STATE: none\nSTATE: +com.vorna.page.status-reply.RCP@ZRK_STATUS_CODE=0A1B\n"
         "ATTR: marker-message='RCP@ZRK_STATUS_CODE=0A1B'\n"},
        {attributesCommandInquireCmd, " ANSWER TOTALSTATUS=01",
         "STATE: none\nSTATE: +com.vorna.page.InquireCmd-reply._ANSWER_TOTALSTATUS=01\n"
         "ATTR: marker-message=' ANSWER TOTALSTATUS=01'\n"},
        {attributesCommandGetDefault, "@ZRK DEFAULTVALUE WA=ON",
         "STATE: none\nSTATE: +com.vorna.page.GetDefault-reply.@ZRK_DEFAULTVALUE_WA=ON\n"
         "ATTR: marker-message='@ZRK DEFAULTVALUE WA=ON'\n"},
        {attributesCommandTotalStatusMib2, "0130",
         "STATE: none\nSTATE: +com.vorna.page.TotalStatusMib2-reply.0130\nATTR: marker-message='0130'\n"},
    };
    for (const WriterCase& c : cases) {
        EXPECT_EQ(captured(c.writer, c.text), c.lines) << c.text;
    }
}

TEST(ReplyWriters, ErrorCodeCarriesTheNumber)
{
    testing::internal::CaptureStderr();
    attributesCommandERRORCode(-1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "STATE: none\nSTATE: +com.vorna.page.ErrorCode.ERRORCODE=-1\nATTR: marker-message='ERRORCODE=-1'\n");
}

// A tag or answer cannot add reasons or filter messages of its own.
TEST(ReplyWriters, TextCannotInjectReasonsOrLines)
{
    const std::string out = captured(attributesCommandInquireCmd, "a,b +evil\nSTATE: +injected\nPPD: x=y");
    EXPECT_EQ(out, "STATE: none\nSTATE: +com.vorna.page.InquireCmd-reply.a_b_+evil\n"
                   "ATTR: marker-message='a%2Cb +evil%0ASTATE: +injected%0APPD: x=y'\n");
    const std::string status = captured(attributesCommandStatus, "RCP,+x\t@ZRK STATUS'\"\\\n");
    EXPECT_EQ(status, "STATE: none\nSTATE: +com.vorna.page.status-reply.RCP_+x_@ZRK_STATUS'\"\\\n"
                      "ATTR: marker-message='RCP_+x_@ZRK_STATUS%27%22%5C'\n");
}

TEST(ReplyWriters, LongTextIsBounded)
{
    const std::string text(5000, 'A');
    const std::string out = captured(attributesCommandGetMibInfo, text.c_str());
    EXPECT_NE(out.find("GetMibInfo-reply." + std::string(1023, 'A') + "\n"), std::string::npos);
    EXPECT_EQ(out.find(std::string(1024, 'A')), std::string::npos);
}

TEST(ReplyText, MarkerEscapeRoundTrips)
{
    std::mt19937 random(8);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 64, '\0');
        for (char& c : text) {
            c = static_cast<char>(random() % 256);
        }
        const std::string escaped = cmdaxa::reply::markerEscape(text);
        EXPECT_EQ(escaped.find_first_of(",'\"\\\n"), std::string::npos);
        EXPECT_EQ(cmdaxa::reply::markerUnescape(escaped), text);
        // Whatever the scheduler hands back decodes without harm.
        (void)cmdaxa::reply::markerUnescape(text);
    }
    EXPECT_EQ(cmdaxa::reply::markerUnescape("%4"), "%4");
    EXPECT_EQ(cmdaxa::reply::markerUnescape("%zz%41"), "%zzA");
}

}  // namespace
