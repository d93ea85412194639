// A stand-in for the command-access framework on the command filter's road:
// every sender appends its name to "spy.log" in the test root and answers
// as a printer that is idle and has a status to report.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/zrk_status.h"

namespace {

void record(const std::string& line)
{
    const char* root = std::getenv("VORNA_ROOT");
    if (root != nullptr) {
        std::ofstream(std::string(root) + "/spy.log", std::ios::app) << line << '\n';
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t getPrinterStatusFromCommandFilter(void*, const char*, int32_t,
                                                                                 _ZRKStatus* status, int32_t*)
{
    record("status");
    status->orgData[0] = 'S';
    return 0;
}

__attribute__((visibility("default"))) int32_t getInquireCommandFromCommandFilter(const char*, const char*,
                                                                                  char* answer, int32_t*)
{
    record("inquiry");
    std::strcpy(answer, "spy");
    return 0;
}

__attribute__((visibility("default"))) int32_t isPrinterWorkingSub(const char*)
{
    record("working");
    return 3;
}

__attribute__((visibility("default"))) int32_t sendPrinterCommandToCommandFilter(const char*, const char* command)
{
    record(std::string("command ") + command);
    return 7;
}

// Fails both times, as a command filter that never answers.
__attribute__((visibility("default"))) int32_t sendStatusSheetCmdToCommandFilerSub(const char*, uint32_t)
{
    record("sheet");
    return -1;
}

}
