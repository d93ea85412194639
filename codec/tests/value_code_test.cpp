// The value code: category prefixes, extra bits and the record form.

#include <gtest/gtest.h>

#include <string>

#include "codec/value_code.h"
#include "test_codecs/plane_samples.h"

namespace codec {
namespace {

// Pins the code words of the signed sample differences by writing each code out as a string in
// stream order, lowest bit first. The tests compare these strings, a few raw table entries and the
// record form that fillHuffmanTable() builds.
std::string streamBits(uint32_t code, unsigned length)
{
    std::string bits;
    for (unsigned i = 0; i < length; ++i) {
        bits.push_back(((code >> i) & 1) != 0 ? '1' : '0');
    }
    return bits;
}

TEST(ValueCode, CodesEveryExampleValueAsItsPrefixAndExtraBits)
{
    const struct {
        int value;
        const char* bits;
    } cases[] = {
        {0, "101"},          {1, "001"},
        {-1, "000"},         {2, "0101"},
        {-2, "0110"},        {-3, "0100"},
        {4, "100001"},       {-7, "100000"},
        {16, "111000001"},   {127, "1111101111111"},
        {-128, "1111110"},   {-64, "1111101111110"},
        {8, "1100001"},      {-15, "1100000"},
        {63, "11110111111"}, {-32, "11110111110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The tables are indexed by the difference modulo 256, so -7 is found at 249.
        const auto index = static_cast<uint8_t>(c.value);
        EXPECT_EQ(streamBits(Vip2Rhv2Code[index], Vip2Rhv2Leng[index]), c.bits);
    }
}

TEST(ValueCode, HoldsTheWorkedCodeWords)
{
    // 0x107 is 1 0000 0111 in binary; read from the low bit it gives 111000001, the string listed
    // for 16.
    EXPECT_EQ(Vip2Rhv2Code[0x10], 0x107);
    EXPECT_EQ(Vip2Rhv2Leng[0x10], 9);
    EXPECT_EQ(Vip2Rhv2Code[0x7F], 0x1FDF);
    EXPECT_EQ(Vip2Rhv2Leng[0x7F], 13);
    EXPECT_EQ(Vip2Rhv2Code[0x80], 0x3F);
    EXPECT_EQ(Vip2Rhv2Leng[0x80], 7);
    EXPECT_EQ(Vip2Rhv2Code[0xFF], 0);
    EXPECT_EQ(Vip2Rhv2Leng[0xFF], 3);
    EXPECT_EQ(streamBits(kEndMarkCode, kEndMarkLength), "1111111");
}

TEST(HuffmanTable, RecordFormCarriesTheCategoryPairsAndEveryByte)
{
    HuffmanTable table{};
    fillHuffmanTable(table);
    // Pairs of prefix and length. Rows 0 to 7 are followed by as many extra bits as their index:
    // 127 takes 6 + 7 = 13 bits. Row 8 is the whole code of -128, row 9 the end mark.
    const int32_t pairs[10][2] = {{5, 3}, {0, 2}, {2, 2}, {1, 3}, {3, 3}, {7, 4}, {15, 5}, {31, 6}, {63, 7}, {127, 7}};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table.classes[k][0], pairs[k][0]);
        EXPECT_EQ(table.classes[k][1], pairs[k][1]);
    }
    EXPECT_EQ(table.code[0], 5);
    EXPECT_EQ(table.length[0], 3);
    EXPECT_EQ(table.code[1], 4);
    EXPECT_EQ(table.length[1], 3);
    EXPECT_EQ(table.code[0xFF], 0);
    EXPECT_EQ(table.length[0xFF], 3);
}

}  // namespace
}  // namespace codec
