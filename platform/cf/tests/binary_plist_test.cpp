/*
 * Checks the binary property list reader and writer against each other and against files put
 * together byte by byte. bplist() joins raw objects, an offset table and a trailer, in which a
 * test can falsify single fields, and the result goes to parsePlist(). Object 0 is the top object
 * by default, so cases begin with the object to be read. Byte strings carry the s suffix because a
 * plain literal would end at the first zero byte.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "platform/cf/plist.h"
#include "plist_samples.h"

namespace {

using namespace platform::cf;
using namespace std::string_literals;

// Sizes beyond 8 bytes (only in broken trailers) get leading zeros.
void appendBigEndian(std::string& out, uint64_t value, int size)
{
    // Shifting a 64-bit value by 64 or more is undefined, so bytes from index 8 up are written as
    // 0 without a shift.
    for (int i = size; i-- > 0;) {
        out += static_cast<char>(i >= 8 ? 0 : (value >> (8 * i)) & 0xFF);
    }
}

// Where 0 selects a default, a real 0 cannot be asked for; refSize and top are written as given.
// refSize does not touch the objects, whose reference bytes must already have that width.
struct Trailer {
    int offsetSize = 0;  // 0: the smallest that fits
    int refSize = 1;
    uint64_t count = 0;  // 0: the number of objects
    uint64_t top = 0;
    uint64_t tableOffset = 0;  // 0: where the table lands
};

// A binary plist made of raw object bytes.
std::string bplist(const std::vector<std::string>& objects, Trailer trailer = {})
{
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const uint64_t table = out.size();
    // No object starts past the table, so a width that holds the table's position holds each
    // offset too: a table at 300 exceeds 0xFF and takes 2 bytes.
    const int offsetSize = trailer.offsetSize ? trailer.offsetSize : (table > 0xFFFF ? 4 : table > 0xFF ? 2 : 1);
    for (const uint64_t offset : offsets) {
        appendBigEndian(out, offset, offsetSize);
    }
    out.append(6, '\0');
    out += static_cast<char>(offsetSize);
    out += static_cast<char>(trailer.refSize);
    appendBigEndian(out, trailer.count ? trailer.count : objects.size(), 8);
    appendBigEndian(out, trailer.top, 8);
    appendBigEndian(out, trailer.tableOffset ? trailer.tableOffset : table, 8);
    return out;
}

std::string ref16(uint64_t ref)
{
    std::string out;
    appendBigEndian(out, ref, 2);
    return out;
}

// The first object's bytes of a written file (the top object comes first).
std::string firstObject(const std::string& file, size_t size)
{
    return file.substr(8, size);
}

TEST(BinaryPlist, RoundTripsEveryType)
{
    const Value sample = cf_test::sampleValue();
    const std::string bytes = writeBinaryPlist(sample);
    ASSERT_TRUE(bytes.starts_with("bplist00"));
    const ReadResult back = parsePlist(bytes);
    ASSERT_EQ(back.status, ReadStatus::Ok);
    EXPECT_EQ(back.value, sample);
    for (const Value& top : {Value("top"), Value(-1), Value(0.5), Value(true), Value(Data{}), Value(Date{-0.25})}) {
        EXPECT_EQ(parsePlist(writeBinaryPlist(top)).value, top);
    }
}

TEST(BinaryPlist, WidensReferencesAndOffsetsAsNeeded)
{
    Array many;
    for (int i = 0; i < 300; ++i) {
        // 300 distinct integers make more than 255 objects, so references no longer fit in one
        // byte.
        many.push_back(i * 1000);
    }
    // 70000 bytes push whatever follows them past offset 0xFFFF, so 2-byte offsets are no longer
    // enough.
    many.push_back(Data(70000, 0xAB));
    many.push_back("after the big data");
    const Value value(many);
    EXPECT_EQ(parsePlist(writeBinaryPlist(value)).value, value);
}

TEST(BinaryPlist, IntegersTakeTheSmallestWidth)
{
    // The low half of the marker is the power of two of the byte count: 0x12 means 4 bytes. Widths
    // up to 4 bytes are read as unsigned, so -1 needs all 8.
    const struct {
        int64_t value;
        std::string encoded;
    } cases[] = {
        {0, "\x10\x00"s},
        {255, "\x10\xFF"s},
        {256, "\x11\x01\x00"s},
        {65536, "\x12\x00\x01\x00\x00"s},
        {int64_t{1} << 32, "\x13\x00\x00\x00\x01\x00\x00\x00\x00"s},
        {-1, "\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s},
    };
    for (const auto& c : cases) {
        const std::string file = writeBinaryPlist(c.value);
        EXPECT_EQ(firstObject(file, c.encoded.size()), c.encoded) << c.value;
        EXPECT_EQ(parsePlist(file).value, Value(c.value)) << c.value;
    }
}

TEST(BinaryPlist, EqualStringsAreWrittenOnce)
{
    const std::string file = writeBinaryPlist(Array(50, Value("the same text")));
    // The count fills the bytes from size - 24 to size - 17, high byte first, so this is its
    // lowest byte.
    EXPECT_EQ(static_cast<uint8_t>(file[file.size() - 17]), 2);  // object count: the array and one string
}

TEST(BinaryPlist, ReadsHandMadeObjects)
{
    const double half = 0.5;
    std::string dateObject = "\x33"s;
    appendBigEndian(dateObject, std::bit_cast<uint64_t>(half), 8);
    // A low half of F means that the length follows as an integer object: 5F 10 03 is a string of
    // 3 bytes. Its text is a separate literal because a, b and c would be taken for digits of the
    // hex escape before them. The D2 dict lists both key references (1, 1), then both values (2,
    // 3), so k is first true, then false.
    const struct {
        std::vector<std::string> objects;
        Value expected;
    } cases[] = {
        {{"\x14\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE"s}, -2},
        {{"\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x05"s}, 5},
        {{"\x12\x80\x00\x00\x00"s}, int64_t{0x80000000}},  // 4 bytes are unsigned
        {{"\x22\x3F\xC0\x00\x00"s}, 1.5},                  // a 4-byte real
        {{dateObject}, Date{0.5}},
        {{"\x5F\x10\x03"
          "abc"s},
         "abc"},
        {{"\x62\xD8\x3D\xDE\x00"s}, "\xF0\x9F\x98\x80"},
        {{"\x4F\x10\x02\x01\x02"s}, Data{1, 2}},
        {{"\xA2\x01\x01"s, "\x10\x05"s}, Array{5, 5}},                                // a shared object
        {{"\xD2\x01\x01\x02\x03"s, "\x51k"s, "\x09"s, "\x08"s}, Dict{{"k", false}}},  // the last of equal keys
    };
    for (const auto& c : cases) {
        const ReadResult r = parsePlist(bplist(c.objects));
        ASSERT_TRUE(r.ok()) << testing::PrintToString(c.objects);
        EXPECT_EQ(r.value, c.expected) << testing::PrintToString(c.objects);
    }
}

TEST(BinaryPlist, RefusesBrokenObjects)
{
    // Objects refer to each other by index. In the second case array 0 holds dict 1, whose key is
    // object 2 and whose value is array 0 again, so following the references would never end.
    const std::vector<std::string> cases[] = {
        {"\xA1\x00"s},                                                              // an array inside itself
        {"\xA1\x01"s, "\xD1\x02\x00"s, "\x51k"s},                                   // ... through a dict
        {"\xA1\x05"s},                                                              // a reference past the objects
        {"\xD1\x01\x02"s, "\x10\x01"s, "\x10\x02"s},                                // a key that is no string
        {"\x00"s},                                                                  // null has no value here
        {"\x81\x00\x01"s},                                                          // UID
        {"\xC1\x01"s, "\x10\x01"s},                                                 // set
        {"\x14\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"s},  // more than 64 bits
        {"\x14\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00"s},  // 2^63
        {"\x15\x00"s},                                                              // 32-byte integer
        {"\x21\x00\x00"s},                                                          // 2-byte real
        {"\x32\x00\x00\x00\x00"s},                                                  // 4-byte date
        {"\x13\x00\x00"s},                                                          // cut short
        {"\x55"
         "abc"s},  // longer than the object area
        {"\x5F\x10\x09"
         "abc"s},
        {"\x5F\x13\x80\x00\x00\x00\x00\x00\x00\x00"s},  // a negative length
        {"\x5F\x20\x00"s},                              // a length that is no integer
        {"\x51\x80"s},                                  // non-ASCII in an ASCII string
        {"\x61\xD8\x00"s},                              // an unpaired surrogate
        {"\xAF\x10\x40\x00"s},                          // more references than bytes
    };
    for (const auto& objects : cases) {
        EXPECT_EQ(parsePlist(bplist(objects)).status, ReadStatus::NotPlist) << testing::PrintToString(objects);
    }
}

TEST(BinaryPlist, RefusesBrokenTrailers)
{
    const std::vector<std::string> objects = {"\xA1\x01"s, "\x10\x07"s};
    ASSERT_TRUE(parsePlist(bplist(objects)).ok());
    // With objects 0 and 1, top = 2 is one past the last, and a count of 3 asks for one offset
    // more than the table holds. The plain file is 46 bytes long, so table offset 4 lies in the
    // magic and 1000 past the end.
    const Trailer cases[] = {
        {.top = 2},         {.offsetSize = 9},     {.refSize = 0},
        {.refSize = 9},     {.count = 3},          {.count = uint64_t{1} << 62},
        {.tableOffset = 4}, {.tableOffset = 1000}, {.tableOffset = ~uint64_t{0}},
    };
    for (const Trailer& trailer : cases) {
        EXPECT_EQ(parsePlist(bplist(objects, trailer)).status, ReadStatus::NotPlist);
    }
    // The table ends right before the 32-byte trailer, and with 1-byte offsets its last byte is
    // the whole second offset, 10 before the change.
    std::string intoHeader = bplist(objects);
    intoHeader[intoHeader.size() - 32 - 1] = 2;  // the second offset points into the magic
    EXPECT_EQ(parsePlist(intoHeader).status, ReadStatus::NotPlist);
    EXPECT_EQ(parsePlist("bplist00").status, ReadStatus::NotPlist);
    const std::string whole = writeBinaryPlist(cf_test::sampleValue());
    // The trailer is found from the end of the file, so losing even one byte shifts its fields;
    // cutting 32 removes exactly the trailer.
    for (size_t cut : {whole.size() - 1, whole.size() - 32, whole.size() / 2, size_t{9}}) {
        EXPECT_EQ(parsePlist(whole.substr(0, cut)).status, ReadStatus::NotPlist) << cut;
    }
}

TEST(BinaryPlist, DeepNestingIsRefused)
{
    // Each array holds just the next one and the last is empty: chain(3) is A1 00 01, A1 00 02,
    // A0. Indexes up to 1999 need the 2-byte references.
    const auto chain = [](int depth) {
        std::vector<std::string> objects;
        for (int i = 0; i + 1 < depth; ++i) {
            objects.push_back("\xA1"s + ref16(static_cast<uint64_t>(i) + 1));
        }
        objects.push_back("\xA0"s);
        return parsePlist(bplist(objects, {.refSize = 2}));
    };
    EXPECT_TRUE(chain(500).ok());
    EXPECT_EQ(chain(2000).status, ReadStatus::NotPlist);
}

TEST(BinaryPlist, SharedObjectsCannotUnfoldWithoutBound)
{
    // Each array holds the next one twice: 2^levels copies of the string.
    const auto doubling = [](int levels) {
        std::vector<std::string> objects;
        for (int i = 0; i < levels; ++i) {
            objects.push_back("\xA2"s + static_cast<char>(i + 1) + static_cast<char>(i + 1));
        }
        objects.push_back("\x5F\x11\x10\x00"s + std::string(4096, 'x'));
        return parsePlist(bplist(objects));
    };
    // Six levels unfold to 64 copies, 262144 characters. Sixty would give 2^60 copies from a file
    // of 4442 bytes, so the size of the file cannot serve as the limit.
    EXPECT_TRUE(doubling(6).ok());
    EXPECT_EQ(doubling(60).status, ReadStatus::NotPlist);
}

}  // namespace
