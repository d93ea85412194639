#pragma once
// The tables an embedded CFF program is read for: Top DICT positions,
// the String INDEX and the charset, and the FDArray repair for CID-keyed
// programs whose Font DICTs lack a FontName. Every position is checked
// against the program.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace embfonts {

struct CFFTables {
    uint32_t charsetOffset = 0;
    uint32_t charStringsOffset = 0;
    uint32_t fdArrayOffset = 0;  // 0 when absent
    bool hasCharset = false;
    bool hasCharStrings = false;
    bool hasFDSelect = false;
    uint16_t lastSIDOperand = 0;        // the two bytes of the last 248-form operand
    std::vector<uint16_t> charset;      // SID or CID of glyph 1, 2, ...
    double fontBBox[4] = {0, 0, 0, 0};  // FontBBox times 0.001
    std::vector<std::string> strings;   // the String INDEX
};

// The integer or real operand at p (of at most end - p bytes) and its
// length; false when it runs past end or p holds no operand.
bool MakeValue(const uint8_t* p, const uint8_t* end, double* value, size_t* length);

// The shortest CFF form of value (integers), or a real number from its
// "%.6g" text.
std::vector<uint8_t> OperandEncoding(double value);

// Reads the tables; false when any position or length lies outside the
// program or the structures do not parse (the program is then unusable).
bool GetCharsets(std::span<const uint8_t> program, CFFTables& tables);

// A CID-keyed program with an FDArray and no FDSelect: a new program in
// which each Font DICT without a FontName has one (lastSIDOperand + 1, or
// SID 391), and an FDSelect gives every glyph the first Font DICT, since
// the text layer cannot load the program without one. The new FDArray and
// FDSelect go at the end, the Top DICT's offsets are rewritten in their
// 5-byte form, nothing else moves relative to its neighbours. Empty when no
// repair is needed or it cannot be made.
std::vector<uint8_t> SetFDSelect(std::span<const uint8_t> program, const CFFTables& tables);

}  // namespace embfonts
