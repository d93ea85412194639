// Reading a captured p-code stream back through the stream checker's
// listing, and painting its fill records.

#include "test_support/pcode_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace test_support {

namespace {

std::vector<uint8_t> hexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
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
    words >> word;
    record.opcode = static_cast<uint8_t>(std::stoi(word, nullptr, 16));
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) {
            const std::string key = word.substr(0, eq);
            const std::string value = word.substr(eq + 1);
            if (key == "data") {
                record.data = hexBytes(value);
            } else {
                record.fields[key] = value;
            }
        } else if (std::isdigit(static_cast<unsigned char>(word[0])) != 0) {
            record.entries.push_back(word);
        } else {
            record.name += (record.name.empty() ? "" : " ") + word;
        }
    }
    return record;
}

void paint(render_standin::reference::PixelSet& page, int64_t x0, int64_t x1, int64_t y0, int64_t y1)
{
    for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, page.height - 1); ++y) {
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, page.width - 1); ++x) {
            page.bits[static_cast<size_t>(y * page.width + x)] = 1;
        }
    }
}

}  // namespace

int64_t PcodeRecord::number(const std::string& key) const
{
    const auto at = fields.find(key);
    EXPECT_NE(at, fields.end()) << key << " in " << name;
    return at == fields.end() ? 0 : std::stoll(at->second);
}

std::vector<PcodeRecord> replayRecords(const PcodeCapture& capture, int32_t mode, bool gray)
{
    const CommandResult r =
        capture.dump({"--mode", std::to_string(mode), "--space", gray ? "gray" : "colour", "--data"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<PcodeRecord> records;
    std::istringstream lines(r.out);
    std::string line;
    int32_t band = -1;
    while (std::getline(lines, line)) {
        int announced = 0;
        if (std::sscanf(line.c_str(), "announce band %d", &announced) == 1) {
            band = announced;
        } else if (line == "block") {
            band = -1;
        } else if (line.rfind("  ", 0) == 0) {
            records.push_back(parseRecord(line.substr(2), band));
        }
    }
    return records;
}

render_standin::reference::PixelSet replayFills(const std::vector<PcodeRecord>& records, int32_t width, int32_t height,
                                                int32_t bandHeight)
{
    render_standin::reference::PixelSet page(width, height);
    for (const PcodeRecord& r : records) {
        const int64_t top = int64_t{r.band} * bandHeight;
        // A line form's opcode is its fill form's plus 0x40.
        const bool lineForm = r.name.find("(line)") != std::string::npos;
        const auto base = static_cast<uint8_t>(lineForm ? r.opcode - 0x40 : r.opcode);
        int a = 0, b = 0, c = 0, d = 0;
        switch (base) {
        case 0x85:
            paint(page, r.number("x"), r.number("x") + r.number("width") - 1, top + r.number("row"),
                  top + r.number("row") + r.number("height") - 1);
            break;
        case 0x95:
            paint(page, r.number("x"), r.number("x") + r.number("width") - 1, top, top + bandHeight - 1);
            break;
        case 0x8E:
            for (const std::string& e : r.entries) {
                EXPECT_EQ(std::sscanf(e.c_str(), "%d-%d/%d-%d", &a, &b, &c, &d), 4) << e;
                paint(page, a, b, top + c, top + d);
            }
            break;
        case 0x8B:
            for (const std::string& e : r.entries) {
                EXPECT_EQ(std::sscanf(e.c_str(), "%d/%d+%d", &a, &b, &c), 3) << e;
                paint(page, a, a, top + b, top + b + c - 1);
            }
            break;
        case 0x84:
        case 0x8D:
            for (const std::string& e : r.entries) {
                EXPECT_EQ(std::sscanf(e.c_str(), "%d/%d+%d", &a, &b, &c), 3) << e;
                paint(page, a, a + c - 1, top + b, top + b);
            }
            break;
        case 0x94:
        case 0x9D:
            for (const std::string& e : r.entries) {
                EXPECT_EQ(std::sscanf(e.c_str(), "%d+%d", &a, &b), 2) << e;
                paint(page, a, a + b - 1, top + r.number("row"), top + r.number("row"));
            }
            break;
        default:
            break;
        }
    }
    return page;
}

}  // namespace test_support
