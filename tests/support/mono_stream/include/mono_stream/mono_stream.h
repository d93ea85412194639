#pragma once
// Reads the mono p-code stream from the callback calls a capture kept
// (test_support::PcodeCapture), as the printer would receive it, and checks
// its framing: every call of kind 0; a block opens with an announcement (no
// data, the block's length L) and its data calls add up to exactly L; a data
// call that is not the block's last carries at most 2048 bytes and a last one
// at most 2052, unless the block comes in one call (a band raster record);
// the last 4 bytes of a block are the big-endian sum of its other bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/pcode_capture.h"

namespace mono_stream {

struct Block {
    uint16_t band;
    uint32_t length;             // as announced, checksum included
    std::vector<uint8_t> bytes;  // as received, checksum included
    size_t calls = 0;            // data calls that carried it
    bool complete = false;       // all L bytes arrived
    bool checksumOk = false;
};

struct Reading {
    std::vector<Block> blocks;        // every announced block, in order
    std::vector<std::string> errors;  // "call N: ...", in call order
    bool ok() const { return errors.empty(); }
};

// Calls the callback answered with failure never reached the printer: each
// is an error, and its bytes are left out of its block.
Reading readStream(const std::vector<test_support::PcodeCall>& calls);

// The calls that made the blocks of a printer stream as the filter's mono
// callback writes them ("\x1d" "0;band;1;1lbaI" "\x1d" "length;0;0cdb{I",
// then the block's bytes): an announcement and one data call a block. Bytes
// outside the blocks (the job's printer language) are skipped and counted
// in *skipped; a block cut short ends the reading.
std::vector<test_support::PcodeCall> callsOfPrinterStream(std::string_view out, size_t* skipped);

// One record of a band's p-code, its fields as the stream carries them.
struct Record {
    uint8_t opcode = 0;   // long pattern forms keep their 0xB_ opcode
    size_t offset = 0;    // in the band's p-code
    uint8_t b1 = 0;       // byte 1 of the first word (raster operation, phase, kind, row)
    uint16_t number = 0;  // bytes 2-3 of the first word (pattern or image number, count, value, x0)
    uint32_t word = 0;    // a long pattern's phase, the mask record's second value
    uint8_t y0 = 0;
    uint8_t y1 = 0;
    uint16_t x0 = 0;
    uint16_t x1 = 0;
    uint8_t compression = 0;
    uint16_t rowBytes = 0;
    uint8_t srcRow = 0;
    uint16_t srcColumn = 0;
    uint16_t count = 0;
    // Rows of each plane, decoded (row bytes apart).
    std::vector<uint8_t> rows;
    std::vector<uint8_t> rows2;
    // Set elements, four values each: line sets (x0, x1, row, 0), vertical
    // sets (row, height, x, 0), compressed line sets (x0, x1, row, 0),
    // rectangle sets (x0, x1, y0, y1).
    std::vector<std::array<uint16_t, 4>> elements;
};

struct BandCode {
    std::vector<Record> records;
    std::vector<std::string> errors;  // "offset N: ..."
    bool ok() const { return errors.empty(); }
};

// The p-code of a band: the payloads of its blocks in order, checksums off.
std::vector<uint8_t> bandCode(const Reading& reading, uint16_t band);
// The same leaving out the blocks that are not p-code: the page width,
// registrations, the clear-all block, band rasters and the clearing blocks
// after a page's last band.
std::vector<uint8_t> bandCodeOnly(const Reading& reading, uint16_t band);

// A band raster record (0xD0 raw, 0xD1 REP2, 0xE0 two PGI halves), its
// checksum included, decoded into the band's plane(s): for 0xE0 the high
// bit of every two-bit pixel goes to plane, the low bit to plane2.
struct BandRaster {
    uint8_t kind = 0;
    std::vector<uint8_t> plane;
    std::vector<uint8_t> plane2;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};
BandRaster decodeBandRaster(std::span<const uint8_t> record, int rowBytes, int bandHeight);

// Decodes records until the code ends or a band-end record. Every read is
// bounded; a record cut short or unknown is an error and ends the decoding.
BandCode decodeRecords(std::span<const uint8_t> code);

// What the printer holds when it paints a band.
struct PrinterState {
    int bandHeight = 0;
    int rowBytes = 0;
    struct Pattern {
        int width = 0;  // pixels
        int height = 0;
        std::vector<uint8_t> rows;
        std::vector<uint8_t> rows2;  // PGI register
    };
    std::map<uint16_t, Pattern> patterns;
    std::map<uint16_t, Pattern> pgiPatterns;
    struct Cell {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rows;  // (width + 7) / 8 bytes a row
    };
    std::map<uint16_t, Cell> cells;
};

// Takes the stream's downloads, in order, into the printer: images (0xAB,
// raw or run-length), patterns (0xAC) and PGI patterns (0xAD); a later
// download of a number replaces the earlier one. Clears are not applied
// (they follow the bands of a page). Errors, "block N: ...".
std::vector<std::string> takeDownloads(const Reading& reading, PrinterState& printer);

struct Painted {
    std::vector<uint8_t> plane;
    std::vector<uint8_t> plane2;  // empty when no PGI record came
    std::vector<std::string> errors;
};

// Paints the records into a white band with the reference painter, from
// the stream's rules alone.
Painted replay(const BandCode& code, const PrinterState& printer);

// The page as the printer prints it: each band's p-code replayed over the
// printer's downloads, or its raster record decoded; white where no band
// came. bands x printer.bandHeight rows of printer.rowBytes; the PGI form's
// second plane beside it (empty when no band had one).
struct Page {
    std::vector<uint8_t> plane;
    std::vector<uint8_t> plane2;
    std::vector<std::string> errors;  // "band N: ..."
};
Page printPage(const Reading& reading, const PrinterState& printer, int bands);

// A printer stream as the filter writes it for a mono p-code printer, read
// and printed: every block whole with its sum, the page width from the
// page-width block, every download taken, every band replayed or decoded.
// ink holds a byte a dot, 1 for a printed dot, width x height dots;
// errors says what went wrong (the page is empty when it cannot be built).
struct PrintedStream {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
    PrinterState printer;
    int rasterBands = 0;  // bands sent as rasters, painted on the host
    std::vector<std::string> errors;
};
PrintedStream printStream(std::string_view out, int bandHeight);

}  // namespace mono_stream
