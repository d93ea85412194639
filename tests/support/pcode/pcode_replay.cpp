// Reading a captured p-code stream back through the stream checker's
// listing, and painting its fill records.

#include "test_support/pcode_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <tuple>
#include <utility>

namespace test_support {

namespace {

// Turns the checker's text listing into records and paints these onto a page in memory. The
// listing is read line by line: block lines set the current band, and indented lines become
// records with fields, entries and data bytes. The two painters then walk the records in stream
// order, one for fills as a set of pixels, one for images as pixel values. Both place a record's
// rows relative to its band, so the band numbers given while reading decide where everything
// lands. Missing fields and unreadable entries are reported as test failures, and the walk goes
// on.
std::vector<uint8_t> hexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    // Takes two digits at a time; an odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// "  85 Rectangle row=0 x=16 width=32 height=5" and its kin.
PcodeRecord parseRecord(const std::string& line, int32_t band)
{
    PcodeRecord record{band, 0, {}, {}, {}, {}};
    std::istringstream words(line);
    std::string word;
    // The first word of a line is the opcode in hexadecimal. The words after it are told apart by
    // their form alone.
    words >> word;
    record.opcode = static_cast<uint8_t>(std::stoi(word, nullptr, 16));
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) {
            const std::string key = word.substr(0, eq);
            const std::string value = word.substr(eq + 1);
            // The data bytes are kept apart from the fields, so number("data") would not find
            // them.
            if (key == "data") {
                record.data = hexBytes(value);
            } else {
                record.fields[key] = value;
            }
        } else if (std::isdigit(static_cast<unsigned char>(word[0])) != 0) {
            // A word without "=" that starts with a digit is a set entry, such as "16-47/0-4".
            record.entries.push_back(word);
        } else {
            // Remaining words are joined with spaces, so "Lset" and "short" give the name "Lset
            // short".
            record.name += (record.name.empty() ? "" : " ") + word;
        }
    }
    return record;
}

// The rows of a record's band: all of the page for a block without a band.
struct BandRows {
    // Both rows belong to the band, so a band of 10 rows from row 20 is 20 to 29.
    int64_t first;
    int64_t last;
};

// All four bounds are inclusive, and a rectangle whose end lies before its start paints and counts
// nothing.
void paintRect(render_standin::reference::PixelSet& page, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
               const BandRows& band, int64_t* stray)
{
    // Stray pixels are the rectangle's area less the part within both page and band. On a page 100
    // wide and 40 high with band rows 10 to 19, columns 95 to 104 and rows 18 to 21 make 40
    // pixels, of which 5 x 2 are inside, so 30 are added.
    if (stray != nullptr && x0 <= x1 && y0 <= y1) {
        const int64_t top = std::max<int64_t>({y0, band.first, 0});
        const int64_t bottom = std::min<int64_t>({y1, band.last, page.height - 1});
        const int64_t left = std::max<int64_t>(x0, 0);
        const int64_t right = std::min<int64_t>(x1, page.width - 1);
        const int64_t inside = top <= bottom && left <= right ? (bottom - top + 1) * (right - left + 1) : 0;
        *stray += (x1 - x0 + 1) * (y1 - y0 + 1) - inside;
    }
    // Painting is cut to the page but not to the band: rows that run into a neighbouring band
    // still show in the result, and only the stray count tells of them.
    for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, page.height - 1); ++y) {
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, page.width - 1); ++x) {
            page.bits[static_cast<size_t>(y * page.width + x)] = 1;
        }
    }
}

}  // namespace

// The expectation does not end the test, so callers carry on with the 0.
int64_t PcodeRecord::number(const std::string& key) const
{
    const auto at = fields.find(key);
    EXPECT_NE(at, fields.end()) << key << " in " << name;
    return at == fields.end() ? 0 : std::stoll(at->second);
}

// Reads the digits in base 16, so "50" gives 80.
int64_t PcodeRecord::hexNumber(const std::string& key) const
{
    const auto at = fields.find(key);
    EXPECT_NE(at, fields.end()) << key << " in " << name;
    return at == fields.end() ? 0 : std::stoll(at->second, nullptr, 16);
}

std::pair<int64_t, int64_t> PcodeRecord::numberPair(const std::string& key) const
{
    const auto at = fields.find(key);
    long long a = 0;
    long long b = 0;
    // Tries the "x" form first, then the comma form. "3,5" yields only one number to the first
    // pattern and is read by the second.
    const bool read = at != fields.end() && (std::sscanf(at->second.c_str(), "%lldx%lld", &a, &b) == 2 ||
                                             std::sscanf(at->second.c_str(), "%lld,%lld", &a, &b) == 2);
    EXPECT_TRUE(read) << key << " in " << name;
    return read ? std::pair<int64_t, int64_t>{a, b} : std::pair<int64_t, int64_t>{0, 0};
}

namespace {

// Opcodes that do not count as drawing when replayRecords decides whether an unnamed block takes
// the next band number.
bool downloadRecord(uint8_t opcode)
{
    return opcode == 0xC0 || opcode == 0xA2 || opcode == 0xB2 || opcode == 0xAA;
}

}  // namespace

std::vector<PcodeRecord> replayRecords(const PcodeCapture& capture, int32_t mode, bool gray, bool bandsInOrder)
{
    // --data makes the listing carry the records' data bytes, which the image replay needs.
    const CommandResult r =
        capture.dump({"--mode", std::to_string(mode), "--space", gray ? "gray" : "colour", "--data"});
    // A refused stream fails the test here, but whatever the checker printed is still read.
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<PcodeRecord> records;
    std::istringstream lines(r.out);
    std::string line;
    int32_t band = -1;
    bool unnamed = false;
    size_t blockStart = 0;
    int32_t nextBand = 0;
    while (std::getline(lines, line)) {
        int announced = 0;
        // An announcement names the band for the records that follow, until the next announcement
        // or unnamed block.
        if (std::sscanf(line.c_str(), "announce band %d", &announced) == 1) {
            band = announced;
            unnamed = false;
            blockStart = records.size();
        } else if (line == "block") {
            // Records of an unnamed block start out as band -1; only the block's end line can show
            // whether they are to get a number.
            band = -1;
            unnamed = true;
            blockStart = records.size();
        } else if (line.rfind("  ", 0) == 0) {
            // Two leading spaces mark a record line; they are removed before it is parsed.
            records.push_back(parseRecord(line.substr(2), band));
        } else if (line.rfind("end ", 0) == 0 && unnamed && bandsInOrder) {
            // An unnamed block takes a number only if it holds a record that is not a download; an
            // empty block takes none. A download block followed by two drawn ones gives bands -1,
            // 0 and 1.
            const bool drawn = std::any_of(records.begin() + static_cast<ptrdiff_t>(blockStart), records.end(),
                                           [](const PcodeRecord& rec) { return !downloadRecord(rec.opcode); });
            if (drawn) {
                // The whole block is renumbered, any download records in it included.
                for (size_t i = blockStart; i < records.size(); ++i) {
                    records[i].band = nextBand;
                }
                ++nextBand;
            }
        }
    }
    return records;
}

render_standin::reference::PixelSet replayFills(const std::vector<PcodeRecord>& records, int32_t width, int32_t height,
                                                int32_t bandHeight, int64_t* stray)
{
    render_standin::reference::PixelSet page(width, height);
    for (const PcodeRecord& r : records) {
        const int64_t top = int64_t{r.band} * bandHeight;
        const BandRows rows = r.band < 0 ? BandRows{0, height - 1} : BandRows{top, top + bandHeight - 1};
        const auto paint = [&](int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
            paintRect(page, x0, x1, y0, y1, rows, stray);
        };
        // A line form's opcode is its fill form's plus 0x40.
        const bool lineForm = r.name.find("(line)") != std::string::npos;
        // Folding the line forms onto their fill forms lets one case serve both, as 0xC5 becomes
        // 0x85.
        const auto base = static_cast<uint8_t>(lineForm ? r.opcode - 0x40 : r.opcode);
        int a = 0, b = 0, c = 0, d = 0;
        switch (base) {
        case 0x85:
            // The last column and row are inclusive, hence the minus one: x=16 width=32 covers
            // columns 16 to 47, and row=0 height=5 covers the band's rows 0 to 4.
            paint(r.number("x"), r.number("x") + r.number("width") - 1, top + r.number("row"),
                  top + r.number("row") + r.number("height") - 1);
            break;
        case 0x95:
            // This record has no rows of its own and fills the full height of its band.
            paint(r.number("x"), r.number("x") + r.number("width") - 1, top, top + bandHeight - 1);
            break;
        case 0x8E:
            for (const std::string& e : r.entries) {
                // An entry is first and last column, then first and last row within the band.
                EXPECT_EQ(std::sscanf(e.c_str(), "%d-%d/%d-%d", &a, &b, &c, &d), 4) << e;
                paint(a, b, top + c, top + d);
            }
            break;
        case 0x8B:
            for (const std::string& e : r.entries) {
                // An entry is column, first row and row count: "8/2+3" paints column 8 in the
                // band's rows 2 to 4.
                EXPECT_EQ(std::sscanf(e.c_str(), "%d/%d+%d", &a, &b, &c), 3) << e;
                paint(a, a, top + b, top + b + c - 1);
            }
            break;
        case 0x84:
        case 0x8D:
            for (const std::string& e : r.entries) {
                // The entry looks like the vertical one, but the count runs along the row: "8/2+3"
                // paints columns 8 to 10 of row 2.
                EXPECT_EQ(std::sscanf(e.c_str(), "%d/%d+%d", &a, &b, &c), 3) << e;
                paint(a, a + c - 1, top + b, top + b);
            }
            break;
        case 0x94:
        case 0x9D:
            for (const std::string& e : r.entries) {
                // Entries hold only start column and count; the row is a field of the record,
                // shared by all its entries.
                EXPECT_EQ(std::sscanf(e.c_str(), "%d+%d", &a, &b), 2) << e;
                paint(a, a + b - 1, top + r.number("row"), top + r.number("row"));
            }
            break;
        default:
            break;
        }
    }
    return page;
}

}  // namespace test_support

namespace test_support {

namespace {

// The highest bit of a byte is the leftmost pixel: x 10 is bit 5 of the row's second byte. A
// position behind the data reads as clear.
bool bitAt(const std::vector<uint8_t>& rows, int64_t rowBytes, int64_t x, int64_t y)
{
    const auto at = static_cast<size_t>(y * rowBytes + x / 8);
    return at < rows.size() && ((rows[at] >> (7 - x % 8)) & 1) != 0;
}

// Joins the bytes with the first as the highest, so 12 34 gives 0x1234. Bytes behind the end of
// the data count as 0.
int64_t pixelValue(const std::vector<uint8_t>& data, size_t at, int bytes)
{
    int64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = v << 8 | (at + i < data.size() ? data[at + static_cast<size_t>(i)] : 0);
    }
    return v;
}

// Bytes a pixel of an Image record's type takes; 0 for bits.
int imageBytes(int64_t type)
{
    // Only the high nibble decides the size; the low nibble is masked off.
    switch (type & 0xF0) {
    case 0x00:
        return 0;
    case 0x40:
    case 0x50:
    case 0xA0:
    case 0xB0:
        return 4;
    case 0xD0:
        return 2;
    default:
        return 1;
    }
}

// A downloaded cell as plain 1-bit rows, each padded to whole bytes.
struct Cell {
    int64_t width;
    int64_t height;
    std::vector<uint8_t> rows;
};

}  // namespace

ReplayedImage replayImages(const std::vector<PcodeRecord>& records, int32_t width, int32_t height, int32_t bandHeight,
                           const RunLengthDecoder& decode)
{
    ReplayedImage page(width, height);
    // Cells are kept for the whole page, so a later band can place one downloaded earlier; a
    // second download under the same number replaces the first.
    std::map<int64_t, Cell> cells;
    // Each band's scaled-image phases (vertical, horizontal), 0 at its start.
    std::map<int32_t, std::pair<int64_t, int64_t>> phases;
    // Cuts to the page. A later record overwrites an earlier one's pixel.
    const auto put = [&page](int64_t x, int64_t y, int64_t value) {
        if (x >= 0 && x < page.width && y >= 0 && y < page.height) {
            page.values[static_cast<size_t>(y * page.width + x)] = value;
        }
    };
    for (const PcodeRecord& r : records) {
        if (r.opcode == 0xC0) {
            Cell cell{r.number("width"), r.number("height"), r.data};
            // Any type but 0 is taken as coded. Without a decoder, or when it refuses the code,
            // the test fails and the cell stays empty, so placing it paints nothing.
            if (r.number("type") != 0) {
                std::optional<std::vector<uint8_t>> rows;
                if (decode) {
                    rows = decode(r.data, static_cast<int32_t>(cell.width), static_cast<int32_t>(cell.height));
                }
                EXPECT_TRUE(rows.has_value()) << "cell " << r.number("cell") << " does not decode";
                cell.rows = rows.value_or(std::vector<uint8_t>{});
            }
            cells[r.number("cell")] = std::move(cell);
            continue;
        }
        if (r.name == "Mask2") {
            // Applies to the scaled images that come after it in the same band.
            phases[r.band] = {r.number("top"), r.number("left")};
            continue;
        }
        if (r.opcode != 0x82 && r.opcode != 0x83 && r.opcode != 0x92 && r.opcode != 0xC1) {
            continue;
        }
        EXPECT_GE(r.band, 0) << r.name << " outside a band";
        EXPECT_EQ(r.fields.count("compressed"), 0u) << r.name << " with compressed data";
        const int64_t top = int64_t{r.band} * bandHeight + r.number("row");
        const int64_t x0 = r.number("x");
        if (r.opcode == 0xC1) {
            // The offset is row first, then column, and picks the part of the cell to show.
            const auto [rowOffset, columnOffset] = r.numberPair("offset");
            const auto found = cells.find(r.number("cell"));
            EXPECT_NE(found, cells.end()) << "cell " << r.number("cell") << " placed before its download";
            if (found == cells.end()) {
                continue;
            }
            const Cell& cell = found->second;
            for (int64_t j = 0; j < r.number("rows"); ++j) {
                for (int64_t i = 0; i < r.number("width"); ++i) {
                    // Clear bits are skipped, so what lies below the cell stays visible.
                    if (bitAt(cell.rows, (cell.width + 7) / 8, columnOffset + i, rowOffset + j)) {
                        put(x0 + i, top + j, 1);
                    }
                }
            }
            continue;
        }
        int64_t w = 0;
        int64_t h = 0;
        int64_t inW = 0;
        int64_t inH = 0;
        int bytes = 0;
        // Output pixel i of a scaled record shows block column
        // (horizontal phase + i x scale) / 65536, rows likewise; a record
        // of scales 0 (the stand-ins') fills its area in proportion.
        int64_t xScale = 0;
        int64_t yScale = 0;
        std::pair<int64_t, int64_t> phase{0, 0};
        if (r.opcode == 0x92) {
            std::tie(w, h) = r.numberPair("out");
            std::tie(inW, inH) = r.numberPair("in");
            std::tie(xScale, yScale) = r.numberPair("scale");
            phase = phases[r.band];
            // The pixel size follows from the amount of data: a 4x2 block with 32 bytes has 4
            // bytes a pixel. Fewer bytes than pixels give 0, which means 1-bit rows: 16x4 in 8
            // bytes.
            bytes = inW * inH > 0 ? static_cast<int>(r.data.size() / static_cast<size_t>(inW * inH)) : 0;
        } else {
            w = r.number("width");
            h = r.number("height");
            inW = w;
            inH = h;
            bytes = r.opcode == 0x83 ? 0 : imageBytes(r.hexNumber("type"));
        }
        // Both scales must be set; otherwise the block is stretched in proportion.
        const bool scaled = xScale != 0 && yScale != 0;
        // An empty source paints nothing, and the divisions by h and w are reached only when those
        // are above 0.
        for (int64_t j = 0; j < h && inW > 0 && inH > 0; ++j) {
            // Scales are 16.16 fixed point: with 32768 and phase 0, output rows 0 to 3 show source
            // rows 0, 0, 1, 1. In proportion, row 5 of 6 over 3 source rows shows row 2.
            const int64_t sy = scaled ? (phase.first + j * yScale) >> 16 : j * inH / h;
            for (int64_t i = 0; i < w; ++i) {
                const int64_t sx = scaled ? (phase.second + i * xScale) >> 16 : i * inW / w;
                EXPECT_TRUE(sx >= 0 && sx < inW && sy >= 0 && sy < inH)
                    << r.name << " at " << x0 << "," << top << " shows " << sx << "," << sy << " of " << inW << "x"
                    << inH;
                if (bytes == 0) {
                    if (bitAt(r.data, (inW + 7) / 8, sx, sy)) {
                        put(x0 + i, top + j, 1);
                    }
                } else {
                    // Unlike bits, byte pixels are put whatever their value, so a 0 replaces what
                    // was there.
                    put(x0 + i, top + j, pixelValue(r.data, static_cast<size_t>((sy * inW + sx) * bytes), bytes));
                }
            }
        }
    }
    return page;
}

}  // namespace test_support
