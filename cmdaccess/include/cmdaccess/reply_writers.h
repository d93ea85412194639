#pragma once
// The answer lines of command jobs: printed by the command filter (and the
// relay inside it) on standard error, where the scheduler turns them into
// the queue's state, from which the senders of command_job.h read them.
//
// Each writer first clears the queue's state reasons ("STATE: none"; the
// scheduler ignores an empty "STATE:" line), then adds its reason
// "com.vorna.page.<command>-reply.<text>" and carries the whole text in the
// queue's "marker-message" as well, since the scheduler cuts a reason at
// 255 bytes and splits it at blanks and commas. The reason's text stops at
// the first CR or LF; blanks, commas and other control characters in it
// become '_', so a text cannot add reasons or filter messages of its own.

#include <cstdint>

#include "cmdaxa_core_export.h"

extern "C" {

// A status reply: a text whose second to fourth characters are "ST:"
// becomes "@ZRK_STATUS_CODE=" and the text from its fifth character;
// otherwise the text with blanks turned into '_'. At most 1023 characters.
CMDAXA_EXPORT void attributesCommandStatus(const char* text);
CMDAXA_EXPORT void attributesCommandInquireCmd(const char* text);
CMDAXA_EXPORT void attributesCommandTotalStatusMib(const char* text);
CMDAXA_EXPORT void attributesCommandTotalStatusMib2(const char* text);
CMDAXA_EXPORT void attributesCommandGetDefault(const char* text);
CMDAXA_EXPORT void attributesCommandGetMibInfo(const char* text);
// "com.vorna.page.ErrorCode.ERRORCODE=<number>"; the marker message is
// "ERRORCODE=<number>".
CMDAXA_EXPORT void attributesCommandERRORCode(int32_t number);
}
