// The stored form of the ticket info: chunk sizes, key lookup in the PPD's
// lines, decoding, and damaged stored forms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/fuzz_run.h"
#include "ticket_info_codec.h"

namespace {

using cmdaccess::createTicketDict;
using cmdaccess::getPPDValue;
using cmdaccess::ppdLines;
using cmdaccess::ticketChunks;

// The PPD lines that store the dictionary.
std::string storedLines(const platform::cf::Value& dictionary)
{
    // Follows the stored layout: numbered chunk lines counted from 1, then a TicketInfoDevision
    // line with their number, which createTicketDict needs to put them together again.
    const std::vector<std::string> chunks = ticketChunks(cmdaccess::encodeTicketInfo(dictionary));
    std::string ppd = "*PPD-Adobe: \"4.3\"\n";
    for (size_t i = 0; i < chunks.size(); ++i) {
        ppd += "*" + cmdaccess::ticketChunkKey(i + 1) + ": " + chunks[i] + "\n";
    }
    return ppd + "*TicketInfoDevision: " + std::to_string(chunks.size()) + "\n";
}

// A stored line is '*', the key, ": " and the chunk. With "TicketInfo1" that is 1 + 11 + 2 + 241 =
// 255, so each further digit in the key takes one character from the chunk.
TEST(TicketInfoChunks, EveryStoredLineFitsIn255Characters)
{
    EXPECT_EQ(ticketChunks(std::string(241, 'a')), std::vector<std::string>{std::string(241, 'a')});
    EXPECT_EQ(ticketChunks(std::string(242, 'a')), (std::vector<std::string>{std::string(241, 'a'), "a"}));
    // 30000 characters reach the three-digit keys: chunks 1 to 9 hold 241 each and chunks 10 to 99
    // hold 240 each, 23769 together. Index 8 is therefore the last one-digit key and index 99 the
    // first with three digits.
    const std::vector<std::string> many = ticketChunks(std::string(30000, 'a'));
    EXPECT_EQ(many[8].size(), 241u);
    EXPECT_EQ(many[9].size(), 240u);
    EXPECT_EQ(many[98].size(), 240u);
    EXPECT_EQ(many[99].size(), 239u);
    for (size_t i = 0; i < many.size(); ++i) {
        EXPECT_LE(1 + cmdaccess::ticketChunkKey(i + 1).size() + 2 + many[i].size(), 255u);
    }
}

TEST(TicketInfoChunks, EscapingKeepsOnlyLettersDigitsAndUnderscore)
{
    platform::cf::Value ticket;
    // The hyphen, space and colon must all leave the text as escapes, while the letters around
    // them may stay.
    ticket.set("StampMark", "a-b c:d");
    const std::string escaped = cmdaccess::encodeTicketInfo(ticket);
    EXPECT_EQ(escaped.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_%"),
              std::string::npos);
    // The escaped data is a binary property list, whose leading magic consists of letters and
    // digits and so stays readable.
    EXPECT_TRUE(escaped.starts_with("bplist00"));
}

TEST(TicketInfoLookup, KeysAreFoundWithoutRegardToCaseFirstLineWins)
{
    // Mixes CR LF and LF endings, and puts the differently cased key first, so an exact-case match
    // would wrongly give "second".
    const std::vector<std::string> lines = ppdLines("*Other: 1\r\n*ticketinfo1: first\n*TicketInfo1: second\n");
    EXPECT_EQ(getPPDValue(lines, "TicketInfo1"), "first");
    EXPECT_EQ(getPPDValue(lines, "TicketInfo2"), std::nullopt);
    // The bytes C3 A9 lie outside ASCII, and a text containing them gives no lines at all.
    EXPECT_TRUE(ppdLines("*ModelName: \"caf\xC3\xA9\"\n").empty());
}

TEST(TicketInfoDecode, StoredDictionaryComesBackWhole)
{
    platform::cf::Value stamp;
    // 700 characters need several chunks. The literal "%41" would come back as "A" if the percent
    // sign itself were not escaped.
    stamp.set("Text", std::string(700, 'x') + "\xC3\xA9 %41");
    platform::cf::Value ticket;
    ticket.set("StampMark", stamp);
    ticket.set("TintBlock", platform::cf::Value(int64_t{-3}));
    const std::optional<platform::cf::Value> read = createTicketDict(ppdLines(storedLines(ticket)));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, ticket);
}

TEST(TicketInfoDecode, MissingChunksAndDamageReadAsAbsent)
{
    const std::string base = "*TicketInfo1: abc\n*TicketInfo2: def\n";
    // The count asks for a third chunk that is absent. In the next case the count is right, but
    // "abcdef" holds no property list; after that come a missing, a negative and an oversized
    // count.
    EXPECT_FALSE(createTicketDict(ppdLines(base + "*TicketInfoDevision: 3\n")));
    EXPECT_FALSE(createTicketDict(ppdLines(base + "*TicketInfoDevision: 2\n")));
    EXPECT_FALSE(createTicketDict(ppdLines(base)));
    EXPECT_FALSE(createTicketDict(ppdLines("*TicketInfoDevision: -4\n")));
    EXPECT_FALSE(createTicketDict(ppdLines("*TicketInfoDevision: 99999999999\n")));
    // A chunk whose text mentions the count key is still a chunk.
    platform::cf::Value ticket;
    ticket.set("PrinterInfo", "TicketInfoDevision");
    EXPECT_TRUE(createTicketDict(ppdLines(storedLines(ticket))));
}

TEST(TicketInfoDecode, MutatedStoredFormsDoNotCrash)
{
    platform::cf::Value stamp;
    stamp.set("Text", "mark");
    // A nested array with an integer and a real lets the mutations reach more value types than
    // strings.
    stamp.set("Angles", platform::cf::Array{platform::cf::Value(1), platform::cf::Value(2.5)});
    platform::cf::Value ticket;
    ticket.set("StampMark", stamp);
    const std::string seed = storedLines(ticket);
    // The tokens are the characters that carry structure here: escapes, line ends, the colon
    // behind a key, and digits for counts and escapes.
    test_support::FuzzRun fuzz("ticket_lines", 20261213, {.maxEdits = 8, .tokens = {"%", "\n", ":", "0", "A"}});
    // The result is dropped on purpose, as a mutated form may still decode; only a crash fails the
    // test.
    fuzz.run(3000, {seed}, [](const std::string& mutated) { (void)createTicketDict(ppdLines(mutated)); });
}

}  // namespace
