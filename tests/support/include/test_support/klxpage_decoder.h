#pragma once
// A decoder of page-printer streams for tests and the printer simulator:
// job-language lines, form feeds and KLX/Page commands, each turned into
// one normalised line that golden files can hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A raster or glyph block unpacked with the reference decoders, against the
// image header before it ("scrI", "srI") or its own parameters (glyphs).
struct KLXPageBlock {
    std::string mnemonic;       // "cr{I", "cu{I", "r{I", "u{I", a one-bit
                                // pattern "sp{E", a palette "plr{E", or a
                                // glyph block "db{I", "db{F", "bi{I", "bi{F"
    bool decoded = false;       // false: no header fits, or the codes are bad
    std::vector<uint8_t> data;  // the rows (RGB, RGBA, gray, index or 1-bit);
                                // empty for the lossy 4x4 transform, whose
                                // structure alone is checked
};

struct KLXPageDecoded {
    // One per item, in stream order:
    //   "<ESC>"                      the reset byte pair ESC 0x01
    //   "@ZRK JOB ..."               a job-language line without its CR LF
    //   "FF"                         a form feed
    //   "dpsE 2;0.5;-3"              a command: mnemonic, blank, parameters
    //   "rhE"                        a command without parameters
    //   "cr{I 5;1 [5 bytes 1a2b3c4d]" a command with its block's length and
    //                                FNV-1a hash
    // Bytes outside 0x20..0x7E inside a job-language line show as \xHH.
    std::vector<std::string> lines;
    // Every block of the commands above, in stream order.
    std::vector<KLXPageBlock> blocks;
    bool ok = true;
    // When not ok: what was wrong and the offset where decoding stopped;
    // lines then holds what came before.
    std::string error;
    size_t errorOffset = 0;
};

KLXPageDecoded decodeKLXPage(std::string_view stream);

}  // namespace test_support
