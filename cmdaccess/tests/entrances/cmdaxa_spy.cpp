// A stand-in for the command-access framework on the command filter's road:
// every sender appends its name to "spy.log" in the test root and answers
// as a printer that is idle and has a status to report. While
// "spy.failures" in the root holds a count above 0, the senders that heed
// it fail instead, one call per count, with the result that may follow the
// count; the file outlives the framework, which is loaded anew for every
// call.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/zrk_status.h"

namespace {

std::string inRoot(const char* name)
{
    const char* root = std::getenv("VORNA_ROOT");
    return root != nullptr ? std::string(root) + "/" + name : std::string();
}

void record(const std::string& line)
{
    if (const std::string log = inRoot("spy.log"); !log.empty()) {
        std::ofstream(log, std::ios::app) << line << '\n';
    }
}

// The sender's result: success, or while failures are due the file's
// failing result, else -100 less the count before this call, so that each
// failing call has a result of its own.
int32_t answer(int32_t success)
{
    const std::string file = inRoot("spy.failures");
    std::ifstream in(file);
    int32_t due = 0;
    if (file.empty() || !(in >> due) || due <= 0) {
        return success;
    }
    int32_t failing = 0;
    const bool given = static_cast<bool>(in >> failing);
    std::ofstream out(file);
    out << due - 1;
    if (given) {
        out << ' ' << failing;
    }
    return given ? failing : -100 - due;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t getPrinterStatusFromCommandFilter(void*, const char*, int32_t,
                                                                                 _ZRKStatus* status, int32_t*)
{
    record("status");
    status->orgData[0] = 'S';
    return answer(0);
}

__attribute__((visibility("default"))) int32_t getInquireCommandFromCommandFilter(const char*, const char*,
                                                                                  char* answerText, int32_t*)
{
    record("inquiry");
    std::strcpy(answerText, "spy");
    return answer(0);
}

__attribute__((visibility("default"))) int32_t getMibInfoFromCommandFilterSub(const char*, void*, void*, const char*,
                                                                              char*, int32_t*)
{
    record("mib");
    return answer(0);
}

__attribute__((visibility("default"))) int32_t execHBPrinterCommandToCommandFilter(void*, _ZRKStatus*, const char*,
                                                                                   const char* encodedText)
{
    record(std::string("hblist ") + encodedText);
    return answer(0);
}

__attribute__((visibility("default"))) int32_t isPrinterWorkingSub(const char*)
{
    record("working");
    return answer(3);
}

__attribute__((visibility("default"))) int32_t sendPrinterCommandToCommandFilter(const char*, const char* command)
{
    record(std::string("command ") + command);
    return answer(7);
}

// Fails both times, as a command filter that never answers.
__attribute__((visibility("default"))) int32_t sendStatusSheetCmdToCommandFilerSub(const char*, uint32_t)
{
    record("sheet");
    return -1;
}
}
