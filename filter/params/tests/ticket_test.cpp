// PMGetTicket over parsed job options.

#include <gtest/gtest.h>

#include <string>

#include "filter/params/job_options.h"
#include "filter/params/results.h"
#include "filter/params/ticket.h"

namespace filter::params {
namespace {

// Checks that PMGetTicket finds a value by joining its key prefix, a name and a type suffix, and
// converts the text to the type asked for. Each test parses an option string with JobOptions and
// hands its count and array to the ticket, keeping the options alive while the ticket reads them.
// Outputs are preset, so a miss that writes 0 can be told from one that writes nothing.
TEST(Ticket, BooleansAreExactAndCaseSensitive)
{
    struct Case {
        const char* value;
        int32_t result;
        int out;
    };
    const Case cases[] = {{"True", 0, 1},
                          {"1", 0, 1},
                          {"true", 0, 1},
                          {"False", 0, 0},
                          {"0", 0, 0},
                          {"false", 0, 0},
                          {"TRUE", kTicketMissing, 7},
                          {"yes", kTicketMissing, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const JobOptions options((std::string("k.Flag..b.=") + c.value).c_str());
        const PMGetTicket ticket("k.", options.count(), options.options());
        int out = 7;
        EXPECT_EQ(ticket.PMGetTicketBoolean("Flag", 0, &out), c.result);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Ticket, TypedNumbersReadOnlyTheSuffixedName)
{
    const JobOptions options("k.Copies=5 k.Other..n.=6");
    const PMGetTicket ticket("k.", options.count(), options.options());
    long n = 9;
    // The option has no type suffix, so a lookup with 1 misses it and overwrites the 9 with 0; the
    // same call with 0 accepts the plain name.
    EXPECT_EQ(ticket.PMGetTicketSInt32Type("Copies", 1, &n), kTicketMissing);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ticket.PMGetTicketSInt32Type("Copies", 0, &n), 0);
    EXPECT_EQ(n, 5);
    short s = 3;
    ticket.PMGetTicketNumber("Other", 1, &s);
    EXPECT_EQ(s, 6);
    ticket.PMGetTicketNumber("Missing", 1, &s);
    EXPECT_EQ(s, 0);
    // A miss with 0 keeps the caller's value, so 1.5 survives where the misses with 1 above gave
    // 0.
    double d = 1.5;
    ticket.PMGetTicketDouble("Missing", 0, &d);
    EXPECT_EQ(d, 1.5);
}

TEST(Ticket, StringsAreCutToTheBufferAndLongNamesAreNeverFound)
{
    const std::string value(300, 'v');
    const JobOptions options(("k.Name=" + value).c_str());
    const PMGetTicket ticket("k.", options.count(), options.options());
    char out[16] = "unchanged";
    EXPECT_FALSE(ticket.PMGetTicketString("Missing", out, sizeof(out)));
    EXPECT_STREQ(out, "unchanged");
    EXPECT_TRUE(ticket.PMGetTicketString("Name", out, sizeof(out)));
    // Of the 300 characters 15 fit, as the sixteenth byte holds the terminator.
    EXPECT_EQ(std::string(out), std::string(15, 'v'));
    const std::string longKey(300, 'k');
    EXPECT_EQ(ticket.value(longKey.c_str(), nullptr), nullptr);
}

}  // namespace
}  // namespace filter::params
