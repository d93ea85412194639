// Status codes of generations 01 and 00: the first flag that holds, in the
// order of each generation's table, names the code.

#include "cmdaccess/status_codes.h"

#include <span>

namespace {

// One row of a code table. The captureless lambdas made by FLAG convert to plain function
// pointers, which lets the tables below be constexpr.
struct Rule {
    bool (*holds)(const _ZRKStatus&);
    int16_t code;
};

// Any nonzero value counts as set, negative ones too, so a field that holds an error number, such
// as protcolErrorCode, works like a flag.
#define FLAG(field) [](const _ZRKStatus& s) { return s.field != 0; }

// Stops at the first match, so a row's place is its priority: with paperEmpty and coverOpen both
// set, kCodes01 gives 3020, not 3010.
int16_t firstCode(const _ZRKStatus& s, std::span<const Rule> rules, int16_t otherwise)
{
    for (const Rule& rule : rules) {
        if (rule.holds(s)) {
            return rule.code;
        }
    }
    return otherwise;
}

// A job runs and the relay is not the one printing: another host's job.
bool foreignJobRunning(const _ZRKStatus& s)
{
    return s.isPMRunning == 0 && s.jobRunning != 0;
}

// Faults during a foreign job fold into 6020, except tonerEmpty with 3050. Its place matters:
// together with noCartridge the result is 6020, together with coverOpen it is 3050. Flags without
// a row, such as warmingUp, lead to the caller's 6000.
constexpr Rule kForeignJobFaults01[] = {
    {FLAG(ramsumError), 6020},        {FLAG(engineError), 6020},         {FLAG(videoError), 6020},
    {FLAG(unCompressError), 6020},    {FLAG(eepromError), 6020},         {FLAG(protcolErrorCode), 6020},
    {FLAG(missFeedError), 6020},      {FLAG(inJumError), 6020},          {FLAG(outJumError), 6020},
    {FLAG(copypaperSizeError), 6020}, {FLAG(fatalpaperSizeError), 6020}, {FLAG(underRunError), 6020},
    {FLAG(noCartridge), 6020},        {FLAG(cartridgeIDError), 6020},    {FLAG(cartridgeLifeError), 6020},
    {FLAG(tonerEmpty), 3050},         {FLAG(notSupportPaper), 6020},     {FLAG(noCassetError), 6020},
    {FLAG(paperEmpty), 6020},         {FLAG(coverOpen), 6020},           {FLAG(changePaperError), 6020},
};

// The order is not strictly by number: eepromError (5010) stands before protcolErrorCode (5020),
// so sorting the rows would change results. jobRunning comes last, so 1001 means that no other
// listed flag is set.
constexpr Rule kCodes01[] = {
    {FLAG(ramsumError), 5060},        {FLAG(engineError), 5050},         {FLAG(videoError), 5040},
    {FLAG(unCompressError), 5030},    {FLAG(eepromError), 5010},         {FLAG(protcolErrorCode), 5020},
    {FLAG(missFeedError), 4032},      {FLAG(inJumError), 4031},          {FLAG(outJumError), 4030},
    {FLAG(copypaperSizeError), 4010}, {FLAG(fatalpaperSizeError), 4010}, {FLAG(underRunError), 4000},
    {FLAG(noCartridge), 3530},        {FLAG(cartridgeIDError), 3520},    {FLAG(cartridgeLifeError), 3510},
    {FLAG(tonerEmpty), 3050},         {FLAG(notSupportPaper), 3040},     {FLAG(noCassetError), 3030},
    {FLAG(paperEmpty), 3020},         {FLAG(coverOpen), 3010},           {FLAG(changePaperError), 3000},
    {FLAG(optionRamError), 2040},     {FLAG(paperSizeError), 2020},      {FLAG(tonerNearEndError), 2010},
    {FLAG(warmingUp), 1020},          {FLAG(sleepMode), 1010},           {FLAG(jobRunning), 1001},
};

// tonerEmpty has no row here, so a foreign job with only that flag set gives 4900.
constexpr Rule kForeignJobFaults00[] = {
    {FLAG(softWareError), 4910}, {FLAG(eepromError), 4910}, {FLAG(ramsumError), 4910},   {FLAG(unCompressError), 4910},
    {FLAG(videoError), 4910},    {FLAG(engineError), 4910}, {FLAG(protcolError), 4910},  {FLAG(missFeedError), 4910},
    {FLAG(inJumError), 4910},    {FLAG(outJumError), 4910}, {FLAG(underRunError), 4910}, {FLAG(paperEmpty), 4910},
    {FLAG(coverOpen), 4910},
};

// softWareError is tested first although its 4000 is lower than the codes of the rows right behind
// it.
constexpr Rule kCodes00[] = {
    {FLAG(softWareError), 4000},     {FLAG(eepromError), 4010},    {FLAG(ramsumError), 4060},
    {FLAG(unCompressError), 4030},   {FLAG(videoError), 4040},     {FLAG(engineError), 4050},
    {FLAG(protcolError), 4020},      {FLAG(missFeedError), 3032},  {FLAG(inJumError), 3031},
    {FLAG(outJumError), 3030},       {FLAG(underRunError), 3020},  {FLAG(paperEmpty), 3010},
    {FLAG(coverOpen), 3000},         {FLAG(optionRamError), 2040}, {FLAG(paperSizeError), 2020},
    {FLAG(tonerNearEndError), 2010}, {FLAG(warmingUp), 1020},      {FLAG(sleepMode), 1010},
    {FLAG(jobRunning), 1001},
};

#undef FLAG

}  // namespace

extern "C" int16_t setStatusCode01(_ZRKStatus* status)
{
    if (status == nullptr) {
        return 0;
    }
    // Tested before the general table, whose jobRunning row would otherwise answer 1001 for a
    // foreign job without faults.
    if (foreignJobRunning(*status)) {
        return firstCode(*status, kForeignJobFaults01, 6000);
    }
    return firstCode(*status, kCodes01, 1000);
}

extern "C" int16_t setStatusCode00(_ZRKStatus* status)
{
    if (status == nullptr) {
        return 0;
    }
    // Cleared ahead of the branch, so both outcomes leave it 0; setStatusCode01 does not change
    // the record.
    status->sizeErrorFlag = 0;
    if (foreignJobRunning(*status)) {
        return firstCode(*status, kForeignJobFaults00, 4900);
    }
    return firstCode(*status, kCodes00, 1000);
}
