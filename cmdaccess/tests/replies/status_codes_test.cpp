// Status codes of generations 01 and 00 from the record's flags.

#include "cmdaccess/status_codes.h"

#include <gtest/gtest.h>

#include "reply_fixtures.h"

namespace {

using replies_test::zeroRecord;
using Field = uint8_t _ZRKStatus::*;

// One row: the inputs raised in an otherwise zero record and the code they must give. A row sets
// at most one flag; combinations of faults are tested separately.
struct Case {
    const char* name;
    Field flag;  // nullptr: no flag set
    bool jobRunning;
    bool relayPrinting;  // isPMRunning
    int16_t code;
};

// Builds the record for a row. The flag is a pointer to member, which may be null and must not be
// applied then, hence the check.
_ZRKStatus recordOf(const Case& c)
{
    _ZRKStatus s = zeroRecord();
    if (c.flag != nullptr) {
        s.*c.flag = 1;
    }
    s.jobRunning = c.jobRunning ? 1 : 0;
    s.isPMRunning = c.relayPrinting ? 1 : 0;
    return s;
}

// Takes each flag alone, then some together with a running job. Another host's job gives 6000, but
// an empty toner still wins with 3050. An open cover depends on whose job it is: 6020 for another
// host's, 3010 for the own one.
TEST(StatusCodes, Generation01)
{
    const Case cases[] = {
        {"nothing", nullptr, false, false, 1000},
        {"own job running", nullptr, true, true, 1001},
        {"another host's job", nullptr, true, false, 6000},
        {"toner empty, another host's job", &_ZRKStatus::tonerEmpty, true, false, 3050},
        {"toner empty, own job", &_ZRKStatus::tonerEmpty, true, true, 3050},
        {"cover open, another host's job", &_ZRKStatus::coverOpen, true, false, 6020},
        {"cover open, own job", &_ZRKStatus::coverOpen, true, true, 3010},
        {"RAM checksum", &_ZRKStatus::ramsumError, false, false, 5060},
        {"EEPROM", &_ZRKStatus::eepromError, false, false, 5010},
        {"misfeed", &_ZRKStatus::missFeedError, false, false, 4032},
        {"fatal paper size", &_ZRKStatus::fatalpaperSizeError, false, false, 4010},
        {"under-run", &_ZRKStatus::underRunError, false, false, 4000},
        {"cartridge life", &_ZRKStatus::cartridgeLifeError, false, false, 3510},
        {"no cassette", &_ZRKStatus::noCassetError, false, false, 3030},
        {"option RAM", &_ZRKStatus::optionRamError, false, false, 2040},
        {"toner near end", &_ZRKStatus::tonerNearEndError, false, false, 2010},
        {"warming up", &_ZRKStatus::warmingUp, false, false, 1020},
        {"sleeping", &_ZRKStatus::sleepMode, false, false, 1010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZRKStatus s = recordOf(c);
        EXPECT_EQ(setStatusCode01(&s), c.code);
    }
}

// The faults pile up in one record, so each new code must win over those already set: 3000, then
// 5020, then 5060.
TEST(StatusCodes, Generation01NumericFaultsAndOrder)
{
    _ZRKStatus s = zeroRecord();
    // These two fields hold numbers rather than flags, so values other than 1, and negative ones,
    // must count as a fault too.
    s.changePaperError = 2;
    EXPECT_EQ(setStatusCode01(&s), 3000);
    s.protcolErrorCode = -3;
    EXPECT_EQ(setStatusCode01(&s), 5020);
    s.ramsumError = 1;  // earlier in the table
    EXPECT_EQ(setStatusCode01(&s), 5060);
    s.statusCode = 1234;
    setStatusCode01(&s);
    EXPECT_EQ(s.statusCode, 1234);  // the caller stores the code
}

// The same flags give other codes than in generation 01: EEPROM is 4010 here and 5010 there, and
// 3000 means an open cover here but the paper change there. Toner near end has no effect on the
// code while another host's job runs, which stays 4900.
TEST(StatusCodes, Generation00)
{
    const Case cases[] = {
        {"nothing", nullptr, false, false, 1000},
        {"own job running", nullptr, true, true, 1001},
        {"another host's job", nullptr, true, false, 4900},
        {"cover open, another host's job", &_ZRKStatus::coverOpen, true, false, 4910},
        {"cover open", &_ZRKStatus::coverOpen, false, false, 3000},
        {"toner near end, another host's job", &_ZRKStatus::tonerNearEndError, true, false, 4900},
        {"software", &_ZRKStatus::softWareError, false, false, 4000},
        {"EEPROM", &_ZRKStatus::eepromError, false, false, 4010},
        {"RAM checksum", &_ZRKStatus::ramsumError, false, false, 4060},
        {"protocol", &_ZRKStatus::protcolError, false, false, 4020},
        {"misfeed", &_ZRKStatus::missFeedError, false, false, 3032},
        {"under-run", &_ZRKStatus::underRunError, false, false, 3020},
        {"paper empty", &_ZRKStatus::paperEmpty, false, false, 3010},
        {"paper size", &_ZRKStatus::paperSizeError, false, false, 2020},
        {"sleeping", &_ZRKStatus::sleepMode, false, false, 1010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZRKStatus s = recordOf(c);
        // Raised before every call, because setStatusCode00 has to clear it whatever code it
        // returns, the paper size error included. Unlike the returned code, this is a change to
        // the record itself.
        s.sizeErrorFlag = 1;
        EXPECT_EQ(setStatusCode00(&s), c.code);
        EXPECT_EQ(s.sizeErrorFlag, 0);
    }
}

// A missing record gives 0, which differs from the 1000 of an idle printer.
TEST(StatusCodes, NullRecord)
{
    EXPECT_EQ(setStatusCode01(nullptr), 0);
    EXPECT_EQ(setStatusCode00(nullptr), 0);
}

}  // namespace
