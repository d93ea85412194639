// Malformed state reasons and marker messages never make the readers of a
// command job's answer read outside the texts or give a result they do not
// document. An input holds one state reason a line; a line that starts with
// "marker-message=" gives the marker message as the scheduler keeps it. The
// readers take their answer from the marker message alone.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "command_job_readers.h"
#include "common/zrk_status.h"
#include "platform/printcore/scheduler.h"
#include "reply_writers_text.h"
#include "test_support/fuzz_run.h"

namespace {

using cmdaccess::jobroad::errorReplyNumber;
using cmdaccess::jobroad::evaluateStatus;
using cmdaccess::jobroad::marker;
using cmdaccess::jobroad::StatusPoll;
using platform::printcore::QueueStatus;

// Corpus inputs and mutated seeds all take the same path: a parser turns the bytes into a queue
// state, and the checks then run the real readers on it. Expected results are derived from the
// marker message itself rather than stored, so they hold for arbitrary input. The parser and the
// mutation share one generator, which ties the run's random sequence to the inputs it parses. A
// second, fixed test pins exact results that the general rules leave open.
constexpr int kRounds = 8000;
constexpr std::string_view kMarkerLine = "marker-message=";
// Placed in the status code before each call, so that an unwritten field can be told from one set
// to 0, which is a valid error number here.
constexpr int16_t kUntouched = 0x5A5A;
// The null and empty tags stand for a requester that can own no reply; with them a poll must never
// report one as found.
const char* const kTags[] = {nullptr, "", "RCP", "STM", "STMONTOR", "OTHER"};

// Splits the input at newlines. Each non-empty line without the marker prefix is one reason, and a
// later marker line replaces an earlier one. A bare "marker-message=" gives a present but empty
// message, which differs from having no such line at all.
QueueStatus stateOf(const std::string& input, test_support::Mutator& random)
{
    QueueStatus state;
    size_t from = 0;
    // The bound includes the size itself, so empty input still gets one pass, over an empty line.
    // Without a further newline, end becomes the size and from moves one past it, which ends the
    // loop.
    while (from <= input.size()) {
        const size_t end = std::min(input.find('\n', from), input.size());
        const std::string_view line = std::string_view(input).substr(from, end - from);
        if (line.starts_with(kMarkerLine)) {
            state.markerMessage = std::string(line.substr(kMarkerLine.size()));
        } else if (!line.empty()) {
            state.reasons.emplace_back(line);
        }
        from = end + 1;
    }
    // An empty reason list can go with either value of the flag, so a draw picks one. The draw
    // happens only when there are no reasons, so it moves the shared generator on for those inputs
    // alone.
    state.hasReasons = !state.reasons.empty() || random.below(2) == 0;
    return state;
}

// What atoi can make a number of: blanks, a sign, then a digit.
bool startsWithNumber(std::string_view text)
{
    // The cast matters because mutated bytes may be negative as char, and isspace and isdigit are
    // undefined for such values other than EOF.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) != 0;
}

// A number must come back exactly when the text starts with the error prefix. With no digits after
// the prefix, as in the prefix followed by "x", it must be 0. Where digits do follow, the value is
// not checked, since it may overflow.
void checkErrorReply(const std::string& text)
{
    const std::optional<int32_t> number = errorReplyNumber(text);
    if (!text.starts_with(cmdaccess::reply::kErrorCodeText)) {
        EXPECT_FALSE(number) << text;
        return;
    }
    ASSERT_TRUE(number) << text;
    if (!startsWithNumber(std::string_view(text).substr(cmdaccess::reply::kErrorCodeText.size()))) {
        EXPECT_EQ(*number, 0) << text;
    }
}

// Checks one poll against what marker and errorReplyNumber say about the same state, going from no
// message, through an error reply, to a found reply. Each early return leaves out checks that have
// no meaning for that case.
void checkStatusPoll(const QueueStatus& state, const char* tag)
{
    SCOPED_TRACE(tag == nullptr ? "no tag" : tag);
    _ZRKStatus status{};
    status.statusCode = kUntouched;
    const StatusPoll poll = evaluateStatus(state, tag, &status);
    EXPECT_TRUE(poll.work == 0 || poll.work == -11 || poll.work == -12) << poll.work;
    const std::optional<std::string> carried = marker(state);
    if (!carried || carried->empty()) {
        EXPECT_EQ(poll.work, -11);
        EXPECT_FALSE(poll.found);
        EXPECT_FALSE(poll.error);
        EXPECT_EQ(status.statusCode, kUntouched);
        return;
    }
    const std::optional<int32_t> error = errorReplyNumber(*carried);
    if (!error) {
        EXPECT_EQ(status.statusCode, kUntouched);
        EXPECT_FALSE(poll.error);
    } else {
        // The record keeps 16 bits of the number while the poll's error is judged on all 32. For
        // 65536 the status code is 0, yet the error must still be present. A number of 0 is
        // written to the record but is no error.
        EXPECT_EQ(status.statusCode, static_cast<int16_t>(*error));
        EXPECT_EQ(poll.error.has_value(), *error != 0);
        EXPECT_FALSE(poll.found);
    }
    if (!poll.found) {
        EXPECT_TRUE(poll.text.empty());
        return;
    }
    // This must stop the function, since front() on an empty string is undefined.
    ASSERT_FALSE(poll.text.empty());
    EXPECT_EQ(poll.text.front(), '@');
    EXPECT_LE(poll.text.size(), cmdaccess::reply::kMaxReplyText);
    EXPECT_TRUE(tag != nullptr && *tag != '\0');
    // The reply has to be one unbroken piece of the decoded message, not something put together
    // from several parts.
    EXPECT_NE(carried->find(poll.text), std::string::npos) << poll.text;
}

void checkReaders(const QueueStatus& state)
{
    const std::optional<std::string> carried = marker(state);
    EXPECT_EQ(carried.has_value(), state.markerMessage.has_value());
    if (carried) {
        // Decoding may shorten the message but never lengthen it, and a message without '%' has to
        // come through unchanged.
        EXPECT_LE(carried->size(), state.markerMessage->size());
        if (state.markerMessage->find('%') == std::string::npos) {
            EXPECT_EQ(*carried, *state.markerMessage);
        }
    }
    if (carried) {
        checkErrorReply(*carried);
    }
    for (const char* tag : kTags) {
        checkStatusPoll(state, tag);
    }
}

TEST(CommandJobRepliesFuzz, ReadersStayInsideTheTextsAndGiveDocumentedResults)
{
    test_support::MutatorOptions options;
    // The tokens steer mutation towards the readers' branches: cut-off escapes such as "%0", tags
    // next to '@', and 2147483648, one more than an int32_t can hold. Those beginning with a
    // newline start a fresh line wherever they are inserted.
    options.tokens = {"\n",
                      "\nmarker-message=",
                      "%",
                      "%2C",
                      "%0",
                      "@",
                      "@ZRK_STATUS",
                      "RCP@",
                      "STM@",
                      "com.vorna.page.status-reply.",
                      "\nmarker-message=ERRORCODE=",
                      "\nmarker-message=RCP@ZRK_STATUS",
                      "ERRORCODE=",
                      "2147483648",
                      "-",
                      " "};
    test_support::FuzzRun fuzz("command_job_replies", 19);
    test_support::Mutator& random = fuzz.mutator();
    std::vector<std::string> seeds;
    for (const test_support::CorpusInput& input : test_support::corpusInputs("command_job_replies")) {
        seeds.push_back(input.bytes);
    }
    // The rounds index into the seeds, so an empty corpus has to end the test here.
    ASSERT_FALSE(seeds.empty());
    const auto check = [&](const std::string& input) { checkReaders(stateOf(input, random)); };
    EXPECT_GT(fuzz.replayCorpus(check), 0u);
    const int passed = fuzz.rounds(
        kRounds, [&](int) { return random.mutate(seeds[random.below(seeds.size())]); }, check);
    // The expected count is the scaled one, because the number of rounds run can differ from
    // kRounds.
    EXPECT_EQ(passed, test_support::scaledRounds(kRounds));
}

// The reply is the marker message's; the tag before its '@' decides whose
// it is, whatever the reasons hold.
TEST(CommandJobReplies, TheReplyIsTheMarkerMessagesAndItsTagSaysWhose)
{
    const std::string whole = "@ZRK_STATUS_CODE=" + std::string(300, 'A');
    QueueStatus state;
    state.hasReasons = true;
    // A decoy: this reason holds a complete reply for STM, so the STM case below would find it if
    // the reasons were read.
    state.reasons = {"com.vorna.page.status-reply.STM@ZRK_STATUS_CODE=1"};
    state.markerMessage = "RCP" + whole;
    struct Case {
        const char* tag;
        int32_t work;
        bool found;
        std::string text;
    };
    const Case cases[] = {{"RCP", 0, true, whole}, {"STM", -11, false, ""}, {nullptr, -11, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag == nullptr ? "no tag" : c.tag);
        _ZRKStatus status{};
        const StatusPoll poll = evaluateStatus(state, c.tag, &status);
        EXPECT_EQ(poll.work, c.work);
        EXPECT_EQ(poll.found, c.found);
        EXPECT_EQ(poll.text, c.text);
        EXPECT_FALSE(poll.error);
    }
}

}  // namespace
