#pragma once
// The status file's byte order, written out field by field: the offset and
// width of every field that the file holds big-endian.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "common/zrk_status.h"

namespace kernova_test {

struct BigEndianField {
    size_t offset;
    size_t size;
};

inline constexpr BigEndianField kBigEndianFields[] = {
    {0, 2},   {2, 2},   {4, 2},   {32, 4},  {36, 2},  {38, 2},   {40, 2},   {42, 2},   {44, 2},   {46, 2},   {48, 2},
    {50, 2},  {52, 2},  {54, 2},  {56, 2},  {60, 2},  {62, 2},   {66, 2},   {68, 2},   {70, 2},   {72, 2},   {74, 2},
    {76, 2},  {78, 2},  {80, 2},  {82, 2},  {84, 2},  {86, 2},   {88, 2},   {90, 2},   {92, 2},   {94, 2},   {96, 2},
    {98, 2},  {100, 2}, {102, 2}, {104, 2}, {106, 2}, {110, 2},  {112, 2},  {114, 2},  {116, 2},  {120, 4},  {126, 2},
    {152, 4}, {156, 4}, {164, 2}, {166, 2}, {168, 2}, {170, 2},  {172, 4},  {176, 2},  {180, 4},  {188, 4},  {192, 2},
    {196, 4}, {228, 2}, {230, 2}, {236, 2}, {240, 2}, {242, 2},  {244, 2},  {246, 2},  {248, 2},  {250, 2},  {284, 2},
    {288, 4}, {380, 4}, {384, 4}, {388, 4}, {392, 4}, {396, 4},  {400, 4},  {472, 2},  {474, 2},  {476, 2},  {478, 2},
    {482, 2}, {784, 2}, {788, 2}, {790, 2}, {792, 2}, {1216, 2}, {1222, 2}, {1292, 2}, {1294, 2}, {1296, 2}, {1300, 4},
};

using RecordBytes = std::array<unsigned char, sizeof(_ZRKStatus)>;

inline RecordBytes bytesOf(const _ZRKStatus& record)
{
    RecordBytes bytes{};
    std::memcpy(bytes.data(), &record, bytes.size());
    return bytes;
}

// What the file holds for a record in memory on a little-endian host.
inline RecordBytes fileOrderOf(const _ZRKStatus& record)
{
    RecordBytes bytes = bytesOf(record);
    for (const BigEndianField& field : kBigEndianFields) {
        std::reverse(bytes.begin() + static_cast<long>(field.offset),
                     bytes.begin() + static_cast<long>(field.offset + field.size));
    }
    return bytes;
}

// A record whose every byte differs from its neighbours.
inline _ZRKStatus patternedRecord()
{
    _ZRKStatus record{};
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return record;
}

}  // namespace kernova_test
