// Colour data blocks for the tests and benchmarks.

#include "colour_blocks.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "modeltables/tabrix.h"
#include "test_support/scoped_env.h"

namespace colour_test {

namespace {

// Builds colour data blocks in memory from a BlockSpec and fetches the blocks of staged sample
// models. makeBlock lays the header, the CMDT area, both directories, the curve sets and the LUT
// records back to back, deriving each offset from the one before, and returns those offsets beside
// the bytes. The offsets it stores count from the start of the block. lutRecord makes records of
// exactly the size makeBlock copies, with the levels from gridLevels ahead of the node planes.
constexpr std::size_t kRecordSize = 19672;
constexpr std::size_t kCurvesSize = 1024;
constexpr uint32_t kCMDTAt = 32;

Bytes identityCurves()
{
    Bytes out(kCurvesSize);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // 1024 bytes hold four ramps of 0 to 255 one after another, so every table maps a level to
        // itself.
        out[i] = static_cast<uint8_t>(i % 256);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> gridLevels(uint8_t n)
{
    std::vector<uint8_t> levels(n);
    // n must be at least 2, as 1 divides by zero. The last level is 255 only when n − 1 divides
    // 256: for n = 9 the step is 32 and 32·8 − 1 = 255.
    const int step = 256 / (n - 1);
    for (int i = 1; i < n; ++i) {
        levels[i] = static_cast<uint8_t>(step * i - 1);
    }
    return levels;
}

Bytes lutRecord(uint8_t n, const NodeValue& value, uint8_t attribute)
{
    Bytes record(kRecordSize);
    record[0] = 4;
    record[1] = n;
    record[2] = attribute;
    const std::vector<uint8_t> levels = gridLevels(n);
    std::memcpy(record.data() + 3, levels.data(), n);
    // The levels start at byte 3, so 17 of them end at byte 19 and the planes follow. A 17-point
    // grid then fills the record exactly: 20 + 4·4913 = 19672. A 9-point grid stops at 2936 and
    // leaves the rest zero.
    std::size_t at = 20;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k) {
                    record[at++] = value(p, i, j, k);
                }
            }
        }
    }
    return record;
}

void put32(Bytes& bytes, std::size_t at, uint32_t value)
{
    // The copy allows unaligned offsets but checks no bounds: at + 4 must not pass the end of the
    // bytes.
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

uint32_t get32(const Bytes& bytes, std::size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

Block makeBlock(const BlockSpec& shape)
{
    Block block;
    BlockLayout& l = block.layout;
    const std::size_t lutEntries = std::size_t{shape.media} * shape.halftones * shape.intents;
    const std::size_t defaultEntries = std::size_t{shape.media} * shape.halftones;
    const std::vector<Bytes> curves = shape.curves.empty() ? std::vector<Bytes>{identityCurves()} : shape.curves;
    l.cmdt = kCMDTAt;
    // Eight head bytes and two 32-bit directory offsets take up the 16 bytes before the directory.
    // With the default 2×2×2 shape and one curve set the offsets run 48, 80, 96, 1120.
    l.lutDirectory = l.cmdt + 16;
    l.defaultDirectory = static_cast<uint32_t>(l.lutDirectory + 4 * lutEntries);
    l.curves = static_cast<uint32_t>(l.defaultDirectory + 4 * defaultEntries);
    l.records = static_cast<uint32_t>(l.curves + kCurvesSize * curves.size());
    Bytes& b = block.bytes;
    b.assign(l.records + kRecordSize * shape.records.size(), 0);

    put32(b, 8, shape.dataVersion);
    put32(b, 16, l.cmdt);
    const uint8_t head[8] = {shape.defaultMedia, shape.media,         shape.defaultHalftone, 0,
                             shape.halftones,    shape.defaultIntent, shape.intents,         0};
    std::memcpy(b.data() + l.cmdt, head, sizeof head);
    put32(b, l.cmdt + 8, l.lutDirectory);
    put32(b, l.cmdt + 12, l.defaultDirectory);
    for (uint8_t m = 0; m < shape.media; ++m) {
        for (uint8_t i = 0; i < shape.intents; ++i) {
            for (uint8_t h = 0; h < shape.halftones; ++h) {
                // Halftone varies fastest, then intent, then media. With two of each, media 1,
                // intent 0, halftone 1 gives (0 + 1·2)·2 + 1 = entry 5.
                const std::size_t entry = (std::size_t{i} + std::size_t{m} * shape.intents) * shape.halftones + h;
                const std::size_t record = shape.recordFor ? shape.recordFor(i, m, h) : 0;
                put32(b, l.lutDirectory + 4 * entry, static_cast<uint32_t>(l.records + kRecordSize * record));
            }
        }
        for (uint8_t h = 0; h < shape.halftones; ++h) {
            const std::size_t entry = std::size_t{m} * shape.halftones + h;
            const std::size_t set = shape.curvesFor ? shape.curvesFor(m, h) : 0;
            put32(b, l.defaultDirectory + 4 * entry, static_cast<uint32_t>(l.curves + kCurvesSize * set));
        }
    }
    for (std::size_t c = 0; c < curves.size(); ++c) {
        std::memcpy(b.data() + l.curves + kCurvesSize * c, curves[c].data(), kCurvesSize);
    }
    for (std::size_t r = 0; r < shape.records.size(); ++r) {
        // The copy takes the full record size whatever the vector holds, so each record must have
        // 19672 bytes, as lutRecord returns.
        std::memcpy(b.data() + l.records + kRecordSize * r, shape.records[r].data(), kRecordSize);
    }
    return block;
}

const std::vector<int32_t>& colourSampleModels()
{
    static const std::vector<int32_t> models = {160, 165, 167, 179, 181, 183, 189, 384, 385, 386, 387, 388};
    return models;
}

Bytes sampleColourBlock(int32_t printerID)
{
    const char* stage = std::getenv("VORNA_STAGE_DIR");
    if (stage == nullptr) {
        return {};
    }
    // The staged tree is only read here, so it serves as the root directly.
    const test_support::ScopedEnv root("VORNA_ROOT", std::string(stage));
    auto env = std::make_unique<_TabrixEnvironment>();
    env->mMajorVersion = 1;
    env->mPrinterID = -1;
    Bytes out;
    if (PPGetDependTables(printerID, env.get()) == 0 && env->mCMDTable != nullptr && env->mCMDTableSize > 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(env->mCMDTable);
        // Copied out before the release below, so the result does not point into the environment's
        // table.
        out.assign(data, data + env->mCMDTableSize);
    }
    PPReleaseDependTables(env.get());
    return out;
}

}  // namespace colour_test
