// The reply writers of the command filter.

#include "cmdaccess/reply_writers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "reply_writers_text.h"

namespace {

using namespace cmdaxa::reply;

std::string_view boundedText(const char* text)
{
    if (text == nullptr) {
        return {};
    }
    return {text, ::strnlen(text, kMaxReplyText)};
}

// Clears the earlier replies, adds this one and carries its whole text.
void writeReply(std::string_view command, std::string_view reasonText, std::string_view markerText)
{
    const std::string keyword = keywordText(reasonText);
    std::fprintf(stderr, "STATE: none\n");
    std::fprintf(stderr, "STATE: +%.*s%.*s%.*s\n", static_cast<int>(kReasonPrefix.size()), kReasonPrefix.data(),
                 static_cast<int>(command.size()), command.data(), static_cast<int>(keyword.size()), keyword.data());
    const std::string marker = markerEscape(markerText);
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
    // The marker message carries what the reason carries, uncut.
    writeReply("status-reply.", reply, keywordText(reply));
}

void attributesCommandInquireCmd(const char* text)
{
    writeReply("InquireCmd-reply.", boundedText(text), boundedText(text));
}

void attributesCommandTotalStatusMib(const char* text)
{
    writeReply("TotalStatusMib-reply.", boundedText(text), boundedText(text));
}

void attributesCommandTotalStatusMib2(const char* text)
{
    writeReply("TotalStatusMib2-reply.", boundedText(text), boundedText(text));
}

void attributesCommandGetDefault(const char* text)
{
    writeReply("GetDefault-reply.", boundedText(text), boundedText(text));
}

void attributesCommandGetMibInfo(const char* text)
{
    writeReply("GetMibInfo-reply.", boundedText(text), boundedText(text));
}

void attributesCommandERRORCode(int32_t number)
{
    char digits[32] = {};
    std::snprintf(digits, sizeof digits, "%d", number);
    const std::string text = std::string(kErrorCodeText) + digits;
    writeReply("ErrorCode.", text, text);
}
}
