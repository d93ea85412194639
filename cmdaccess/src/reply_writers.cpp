// The reply writers of the command filter.

#include "cmdaccess/reply_writers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "reply_writers_text.h"

namespace {

using namespace cmdaccess::reply;

std::string_view boundedText(const char* text)
{
    if (text == nullptr) {
        return {};
    }
    return {text, ::strnlen(text, kMaxReplyText)};
}

// The reply replaces the earlier one in the queue's marker message. No
// state reason carries it: a reason is a keyword of the print protocol,
// which a printer's text is not.
void writeReply(std::string_view text)
{
    const std::string marker = markerEscape(text);
    std::fprintf(stderr, "ATTR: marker-message='%s'\n", marker.c_str());
    std::fflush(stderr);
}

}  // namespace

extern "C" {

void attributesCommandStatus(const char* text)
{
    const std::string_view given = boundedText(text);
    std::string reply;
    if (given.size() >= 4 && given.substr(1, 3) == "ST:") {
        reply = "@ZRK_STATUS_CODE=";
        reply += given.substr(4);
    } else {
        reply = given;
        for (char& c : reply) {
            if (c == ' ') {
                c = '_';
            }
        }
    }
    if (reply.size() > kMaxReplyText) {
        reply.resize(kMaxReplyText);
    }
    writeReply(keywordText(reply));
}

void attributesCommandInquireCmd(const char* text)
{
    writeReply(boundedText(text));
}

void attributesCommandTotalStatusMib(const char* text)
{
    writeReply(boundedText(text));
}

void attributesCommandTotalStatusMib2(const char* text)
{
    writeReply(boundedText(text));
}

void attributesCommandGetDefault(const char* text)
{
    writeReply(boundedText(text));
}

void attributesCommandGetMibInfo(const char* text)
{
    writeReply(boundedText(text));
}

void attributesCommandERRORCode(int32_t number)
{
    char digits[32] = {};
    std::snprintf(digits, sizeof digits, "%d", number);
    writeReply(std::string(kErrorCodeText) + digits);
}
}
