// Tests of the status record's file layout and byte swapping.

#include "common/zrk_status.h"

#include <bit>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "zrk_file_order.h"

namespace {

using kernova_test::bytesOf;
using kernova_test::fileOrderOf;
using kernova_test::patternedRecord;

// The second check proves that printerAddress ends the record, with no padding after it.
TEST(ZRKStatus, LayoutIsTheFilesLayout)
{
    EXPECT_EQ(sizeof(_ZRKStatus), 2328u);
    EXPECT_EQ(offsetof(_ZRKStatus, printerAddress) + sizeof(_ZRKStatus::printerAddress), 2328u);
}

// Neighbouring bytes of the pattern differ by 7, so reversing a field shows. Comparing the whole
// record also catches a field that is swapped but not in the table.
TEST(ZRKStatus, SwapTurnsExactlyTheConvertedFields)
{
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "the file order is the host order here";
    }
    _ZRKStatus record = patternedRecord();
    // Taken before the call, because ZRKStatusSwap() works in place.
    const auto expected = fileOrderOf(record);
    ZRKStatusSwap(&record);
    EXPECT_EQ(bytesOf(record), expected);
}

TEST(ZRKStatus, ConvertedFieldsAreBigEndianOthersStayHostOrder)
{
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "the file order is the host order here";
    }
    _ZRKStatus record{};
    record.statusCode = 0x1234;
    record.addressSize = 0x01020304;
    // Copied as raw bytes, so the check at offset 1152 does not depend on host order.
    const unsigned char statusBits[] = {1, 2, 3, 4};
    std::memcpy(&record.printStatusBit, statusBits, 4);
    record.restOfCassette5 = 0x0506;
    record.typeOfCassette5 = 0x0708;
    record.restRollOfCassette5 = 0x0A0B;
    ZRKStatusSwap(&record);
    const auto bytes = bytesOf(record);
    EXPECT_EQ(bytes[4], 0x12);
    EXPECT_EQ(bytes[5], 0x34);
    EXPECT_EQ(std::memcmp(&bytes[1300], "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(std::memcmp(&bytes[1152], statusBits, 4), 0);
    EXPECT_EQ(bytes[100], 0x05);
    EXPECT_EQ(bytes[106], 0x07);
    // The low byte of 0x0A0B still comes first, so this field was not converted.
    EXPECT_EQ(bytes[1138], 0x0B);
}

TEST(ZRKStatus, SwappingTwiceGivesTheRecordBack)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(3);
    _ZRKStatus record{};
    auto* raw = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        raw[i] = static_cast<unsigned char>(random());
    }
    const auto before = bytesOf(record);
    ZRKStatusSwap(&record);
    ZRKStatusSwap(&record);
    EXPECT_EQ(bytesOf(record), before);
}

}  // namespace
