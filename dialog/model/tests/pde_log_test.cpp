// The trace log: line forms, formats filled from the arguments, and
// format characters in descriptions and arguments written as text.

#include "dialog/model/pde_log.h"

#include <gtest/gtest.h>

#include "test_support/recording_log_sink.h"

namespace {

using dialog::model::objectDescription;
using dialog::model::pdeLog;
using Lines = std::vector<std::string>;

// The four functions differ in their line start: "LOG" for plain and release lines, "==>" for
// entering and "<==" for leaving. The release form takes its text without a format.
TEST(PdeLog, EachFunctionWritesItsLineForm)
{
    test_support::RecordingLogSink sink;
    _PDELog("<PPDAccess: 0x1>", "Name: %@", "NSRangeException");
    _PDEReleaseLog("obj", "released");
    _PDEProLog("obj", "%s", "enter");
    _PDEEndLog("obj", "%s", "leave");
    EXPECT_EQ(sink.lines(), (Lines{"LOG self(<PPDAccess: 0x1>): Name: NSRangeException", "LOG self(obj): released",
                                   "==> self(obj) enter", "<== self(obj) leave"}));
}

TEST(PdeLog, FormatsReadOnlyWhatTheyName)
{
    test_support::RecordingLogSink sink;
    _PDELog("o", "ERROR: TabrixAccess!! (%ld)", 179L);
    // "%%" writes one percent sign and uses up no argument, so the five values fill the five other
    // placeholders; a null text is written as "(null)".
    _PDELog("o", "%d %u %x %lld %% %@", -3, 7U, 255U, -9000000000LL, static_cast<const char*>(nullptr));
    // "%n" and other sequences are text; so is everything in the arguments.
    _PDELog("o", "a%nb %q %");
    // An inserted argument isn't scanned again, so the "%s" and "%@" inside it stay as text.
    _PDELog("o%n", "Name: %@", "x%n%s%@");
    EXPECT_EQ(sink.lines(),
              (Lines{"LOG self(o): ERROR: TabrixAccess!! (179)", "LOG self(o): -3 7 ff -9000000000 % (null)",
                     "LOG self(o): a%nb %q %", "LOG self(o%n): Name: x%n%s%@"}));
}

// The model's calls pass their arguments as a list of texts, which fill the placeholders from left
// to right.
TEST(PdeLog, TheModelsOwnCallsFillOnlyTheirPlaceholders)
{
    test_support::RecordingLogSink sink;
    pdeLog("self", "getPPDString error!!: %@", {"Klxpage%n"});
    pdeLog("self", "getPPDDataString error!!: %@ %@", {"K", "C"});
    EXPECT_EQ(sink.lines(), (Lines{"LOG self(self): getPPDString error!!: Klxpage%n",
                                   "LOG self(self): getPPDDataString error!!: K C"}));
    const int object = 0;
    // The address differs from run to run, so just the start of the description is compared.
    EXPECT_EQ(objectDescription("PPDAccess", &object).rfind("<PPDAccess: 0x", 0), 0U);
}

}  // namespace
