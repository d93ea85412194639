// The older binary stamp-mark file: big-endian records of 1208 bytes, one
// every 1256 bytes, with 16.16 fixed-point rectangles and font size.

#include <bit>
#include <cstring>
#include <limits>

#include "common/preference_files.h"
#include "common/results.h"
#include "data_files.h"
#include "platform/core/unique_fd.h"

namespace {

// Reads one numbered stamp record from a big-endian file and rebuilds it as a host-order
// _UserStampInfo. readUserStampPref turns a 1-based index into a file offset, reads the record's
// raw bytes, and hands them to convert, which decodes each field at its fixed offset.
// getUserStampInfoCount has no stored total to consult, so it calls readUserStampPref with rising
// indexes until one fails.
constexpr size_t kRecordSize = 1208;
// Stride and record size differ: 48 bytes after each record are skipped and never read. Record 1
// starts at 0, record 2 at 1256, record 3 at 2512.
constexpr off_t kRecordStride = 1256;

// Offsets in a record of the file.
constexpr size_t kStampNo = 0;
constexpr size_t kStampName = 2;
constexpr size_t kTextStamp = 258;
constexpr size_t kFileName = 522;
constexpr size_t kAngle = 778;
constexpr size_t kDensity = 780;
constexpr size_t kColor = 782;
constexpr size_t kStampType = 788;
constexpr size_t kStampRect = 792;
constexpr size_t kFontName = 808;
constexpr size_t kFontSize = 1068;
constexpr size_t kStyleFlags = 1072;
constexpr size_t kStampOrgRect = 1080;
constexpr size_t kSystemEncoding = 1096;
constexpr size_t kPreviewPaperRect = 1100;
constexpr size_t kFontID = 1116;

using Bytes = uint8_t[kRecordSize];

uint32_t big32(const Bytes& bytes, size_t at)
{
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // land in the sign bit of a promoted int.
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | static_cast<uint32_t>(bytes[at + 3]);
}

uint16_t big16(const Bytes& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

constexpr double kFixedOne = 65536.0;

float signedFixed(const Bytes& bytes, size_t at)
{
    // The bits are reinterpreted as signed before scaling, so 0xFFFF8000 gives -0.5. The font size
    // in convert skips this step and is read as unsigned.
    return static_cast<float>(std::bit_cast<int32_t>(big32(bytes, at)) * (1.0 / kFixedOne));
}

platform::gfx::Rect fixedRect(const Bytes& bytes, size_t at)
{
    // Four consecutive 4-byte values make up a rectangle, so the field occupies 16 bytes from its
    // offset.
    return platform::gfx::Rect::make(signedFixed(bytes, at), signedFixed(bytes, at + 4), signedFixed(bytes, at + 8),
                                     signedFixed(bytes, at + 12));
}

// A text field of the file, cut to the record's field and terminated.
template <size_t N>
void copyText(char (&field)[N], const Bytes& bytes, size_t at, size_t length)
{
    static_assert(N > 0);
    // One byte is kept back for the terminator: 256 file bytes going into a char[256] field are
    // cut to 255. The source needs no terminator of its own.
    const size_t taken = std::min(length, N - 1);
    std::memcpy(field, bytes + at, taken);
    field[taken] = '\0';
}

void convert(const Bytes& bytes, _UserStampInfo& record)
{
    // Clears the whole record first, so nothing from an earlier record survives in a reused one,
    // as in the counting loop.
    record = _UserStampInfo{};
    record.markNo = big16(bytes, kStampNo);
    copyText(record.stampName, bytes, kStampName, kTextStamp - kStampName);
    copyText(record.stampText, bytes, kTextStamp, kFileName - kTextStamp);
    copyText(record.stampFileURL, bytes, kFileName, kAngle - kFileName);
    // The cast through int16_t restores the sign: stored 0xFFD3 becomes -45 instead of 65491.
    record.angle = static_cast<int16_t>(big16(bytes, kAngle));
    record.density = static_cast<int16_t>(big16(bytes, kDensity));
    record.color = static_cast<int16_t>(big16(bytes, kColor));
    record.stampType = big32(bytes, kStampType);
    record.markRect = fixedRect(bytes, kStampRect);
    // The text length comes from the distance to the next offset. Here 4 bytes before the font
    // size are left out, giving 1068 - 808 - 4 = 256.
    copyText(record.fontName, bytes, kFontName, kFontSize - kFontName - 4);
    record.fontSize = static_cast<float>(big32(bytes, kFontSize) * (1.0 / kFixedOne));
    record.isBold = bytes[kStyleFlags];
    record.isItalic = bytes[kStyleFlags + 1];
    record.isUnder = bytes[kStyleFlags + 2];
    record.isFrame = bytes[kStyleFlags + 3];
    record.isCircle = bytes[kStyleFlags + 4];
    record.textRect = fixedRect(bytes, kStampOrgRect);
    record.encoding = big32(bytes, kSystemEncoding);
    record.measureRect = fixedRect(bytes, kPreviewPaperRect);
    record.fontID = big32(bytes, kFontID);
}

}  // namespace

extern "C" int32_t readUserStampPref(const char* path, int32_t index, _UserStampInfo* record)
{
    if (path == nullptr || record == nullptr) {
        return platform::core::kOpenErr;
    }
    int fd = -1;
    const int32_t opened = kernova::openRecordFile(path, &fd);
    if (opened != 0) {
        return opened;
    }
    const platform::core::UniqueFd file(fd);
    // Index 0 and negative indexes read the first record, just as index 1 does. The widening to
    // off_t comes before the multiplication, so large indexes do not overflow 32 bits.
    const off_t offset = index > 0 ? (static_cast<off_t>(index) - 1) * kRecordStride : 0;
    Bytes bytes{};
    const int32_t result = kernova::readRecord(file.get(), bytes, sizeof bytes, offset);
    // The caller's record is written only after a successful read; on failure it keeps its old
    // contents.
    if (result == 0) {
        convert(bytes, *record);
    }
    return result;
}

extern "C" int32_t getUserStampInfoCount(int32_t kind, const char* name)
{
    char path[256];
    if (getUserStampPrefName(name, path, sizeof path) != 0) {
        return 0;
    }
    int32_t count = 0;
    _UserStampInfo record{};
    // Counting starts at 1 because index 0 would read the first record a second time. Any nonzero
    // result ends the loop, a read error as much as the end of the file, and the upper bound keeps
    // ++index from overflowing.
    for (int32_t index = 1; index < std::numeric_limits<int32_t>::max() && readUserStampPref(path, index, &record) == 0;
         ++index) {
        // For records of types 0, 1 and 3, kind 3 counts one, kind 2 counts two, and any other
        // kind counts all three.
        const bool counted = kind == 3 ? record.stampType >= 3 : kind == 2 ? record.stampType != 0 : true;
        count += counted ? 1 : 0;
    }
    return count;
}
