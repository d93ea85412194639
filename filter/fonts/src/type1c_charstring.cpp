// Type 2 to Type 1 charstring translation for the compact font converters,
// with a bounded operand stack and a bounded subroutine depth.

#include <cmath>
#include <cstdio>

#include "filter/fonts/type1c_font_file.h"

namespace {

// Type 2 operators.
enum : int {
    kHstem = 1,
    kVstem = 3,
    kVmoveto = 4,
    kRlineto = 5,
    kHlineto = 6,
    kVlineto = 7,
    kRrcurveto = 8,
    kCallsubr = 10,
    kReturn = 11,
    kEscape = 12,
    kEndchar = 14,
    kHstemhm = 18,
    kHintmask = 19,
    kCntrmask = 20,
    kRmoveto = 21,
    kHmoveto = 22,
    kVstemhm = 23,
    kRcurveline = 24,
    kRlinecurve = 25,
    kVvcurveto = 26,
    kHhcurveto = 27,
    kShortint = 28,
    kCallgsubr = 29,
    kVhcurveto = 30,
    kHvcurveto = 31,
};
// Type 2 two-byte operators (after 12).
enum : int { kHflex = 34, kFlex = 35, kHflex1 = 36, kFlex1 = 37 };
// Type 1 operators.
enum : int {
    kT1Hstem = 1,
    kT1Vstem = 3,
    kT1Vmoveto = 4,
    kT1Rlineto = 5,
    kT1Hlineto = 6,
    kT1Vlineto = 7,
    kT1Rrcurveto = 8,
    kT1Hsbw = 13,
    kT1Endchar = 14,
    kT1Rmoveto = 21,
    kT1Hmoveto = 22,
    kT1Vhcurveto = 30,
    kT1Hvcurveto = 31,
};
enum : int { kT1Seac = 6, kT1Div = 12 };

// Starting value of the running key in cvtGlyph, taken afresh for each glyph.
constexpr unsigned short kCharstringKey = 4330;
// Placed ahead of the charstring and encrypted with it; Type 1 readers by default discard the
// first four decrypted bytes.
constexpr unsigned char kLeadBytes[4] = {73, 58, 147, 134};

}  // namespace

// The glyph is converted first because the "RD" header must state the length of the finished
// charstring, lead bytes included. The name is cut at 255 characters so that the header fits its
// buffer.
void Type1CFontFile::eexecCvtGlyph(const char* glyphName, int offset, int length)
{
    cvtGlyph(offset, length, true);
    char head[300];
    std::snprintf(head, sizeof(head), "/%.255s %d RD ", glyphName, charBuf_->getLength());
    eexecWrite(head);
    eexecWriteCharstring(reinterpret_cast<const unsigned char*>(charBuf_->getCString()), charBuf_->getLength());
    eexecWrite(" ND\n");
}

// Runs through a Type 2 charstring and appends the Type 1 equivalent to charBuf_. Numbers go onto
// op_ and fp_, and an operator writes them out and clears the stack. Subroutine calls recurse with
// top false and are expanded in place, so the output contains no calls. The nested runs share the
// stack, hint count, width flag and budget, which is why only the top run resets them and encrypts
// the result.
void Type1CFontFile::cvtGlyph(int offset, int length, bool top, int depth)
{
    if (top) {
        charBuf_ = std::make_unique<GString>(reinterpret_cast<const char*>(kLeadBytes), 4);
        nOps_ = 0;
        nHints_ = 0;
        firstOp_ = true;
        endSeen_ = false;
        // The budget covers all nested runs together. A depth limit alone would not bound the
        // work, since subroutines can call others many times over.
        budget_ = kGlyphBudget;
    }
    int pos = offset;
    int end = offset + length;
    // A range outside the data is treated as empty, which leaves just the lead bytes to encrypt.
    if (offset < 0 || length < 0 || end > len_)
        end = offset;
    auto push = [&](double x, bool isFP) {
        // Operands beyond the stack limit are dropped.
        if (nOps_ < kMaxOps) {
            op_[nOps_] = x;
            fp_[nOps_] = isFP;
            ++nOps_;
        }
    };
    while (pos < end && !endSeen_ && budget_ > 0) {
        --budget_;
        int b0 = file_[pos];
        if (b0 == kShortint) {
            if (pos + 3 > end)
                break;
            // The cast to short restores the sign: FF 00 is -256.
            push(static_cast<short>((file_[pos + 1] << 8) | file_[pos + 2]), false);
            pos += 3;
            continue;
        }
        // One byte covers -107 to 107, with 139 standing for 0.
        if (b0 >= 32 && b0 <= 246) {
            push(b0 - 139, false);
            ++pos;
            continue;
        }
        if (b0 >= 247 && b0 <= 254) {
            if (pos + 2 > end)
                break;
            int b1 = file_[pos + 1];
            // Two bytes continue from there in both directions: 247 00 is 108, 250 FF is 768 + 255
            // + 108 = 1131, and 251 00 is -108.
            push(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108, false);
            pos += 2;
            continue;
        }
        if (b0 == 255) {
            if (pos + 5 > end)
                break;
            int v = static_cast<int>(getWord(pos + 1, 4));
            // This is a 16.16 value: 00 01 80 00 is 1.5. The flag makes eexecDumpNum write it as a
            // division, as Type 1 has no fractional numbers.
            push(v / 65536.0, true);
            pos += 5;
            continue;
        }
        ++pos;
        if (b0 == kEscape) {
            if (pos >= end)
                break;
            int op = file_[pos++];
            // A flex can't carry a width operand, so the default width is written.
            if (firstOp_ && op >= kHflex && op <= kFlex1)
                cvtGlyphWidth(false);
            // Missing operands read as 0, and the copy keeps the curve building below within
            // bounds.
            double v[12];
            bool f[12];
            for (int i = 0; i < 12; ++i) {
                v[i] = i < nOps_ ? op_[i] : 0;
                f[i] = i < nOps_ && fp_[i];
            }
            // Type 1 has no such operators, so each flex becomes two ordinary curves. Here the
            // second curve's -v[2] undoes the first curve's rise, ending at the starting height.
            if (op == kHflex && nOps_ >= 7) {
                const double a[6] = {v[0], 0, v[1], v[2], v[3], 0};
                const bool af[6] = {f[0], false, f[1], f[2], f[3], false};
                const double b[6] = {v[4], 0, v[5], -v[2], v[6], 0};
                const bool bf[6] = {f[4], false, f[5], f[2], f[6], false};
                cvtCurve(a, af);
                cvtCurve(b, bf);
            } else if (op == kFlex && nOps_ >= 12) {
                // A thirteenth operand, the flex depth, is left unused.
                cvtCurve(v, f);
                cvtCurve(v + 6, f + 6);
            } else if (op == kHflex1 && nOps_ >= 9) {
                const double a[6] = {v[0], v[1], v[2], v[3], v[4], 0};
                const bool af[6] = {f[0], f[1], f[2], f[3], f[4], false};
                // The last dy is the negated sum of the earlier ones, which brings the end point
                // back to the starting height.
                const double b[6] = {v[5], 0, v[6], v[7], v[8], -(v[1] + v[3] + v[7])};
                const bool bf[6] = {f[5], false, f[6], f[7], f[8], f[1] || f[3] || f[7]};
                cvtCurve(a, af);
                cvtCurve(b, bf);
            } else if (op == kFlex1 && nOps_ >= 11) {
                double dx = v[0] + v[2] + v[4] + v[6] + v[8];
                double dy = v[1] + v[3] + v[5] + v[7] + v[9];
                bool dfp = f[0] || f[2] || f[4] || f[6] || f[8] || f[1] || f[3] || f[5] || f[7] || f[9];
                double b[6] = {v[6], v[7], v[8], v[9], 0, 0};
                bool bf[6] = {f[6], f[7], f[8], f[9], false, false};
                // The eleventh operand belongs to the axis with the larger movement, and the other
                // axis returns to its start. With dx = 50 and dy = 10 it is the final dx, and the
                // final dy is -10.
                if (std::fabs(dx) > std::fabs(dy)) {
                    b[4] = v[10];
                    b[5] = -dy;
                    bf[4] = f[10];
                    bf[5] = dfp;
                } else {
                    b[4] = -dx;
                    b[5] = v[10];
                    bf[4] = dfp;
                    bf[5] = f[10];
                }
                cvtCurve(v, f);
                cvtCurve(b, bf);
            }
            // Arithmetic and the other escapes have no Type 1 form here.
            nOps_ = 0;
            continue;
        }
        switch (b0) {
        case kHstem:
        case kHstemhm:
        case kVstem:
        case kVstemhm:
            // Stem operands come in pairs, so an odd count on the first operator means a width
            // comes first: three operands are a width and one stem.
            if (firstOp_)
                cvtGlyphWidth(nOps_ & 1);
            cvtHints(b0 == kVstem || b0 == kVstemhm);
            break;
        case kHintmask:
        case kCntrmask:
            if (firstOp_)
                cvtGlyphWidth(nOps_ & 1);
            // Operands still on the stack before a mask are vertical stems with their operator
            // left out. They must be counted before the mask length is worked out.
            if (nOps_ >= 2)
                cvtHints(true);
            // The mask has one bit for each stem, so 9 stems take 2 bytes. It is dropped from the
            // output, but must be stepped over or its bytes would be read as operators.
            pos += (nHints_ + 7) / 8;
            break;
        case kRmoveto:
            // The operator needs two operands, so a third one is the width.
            if (firstOp_)
                cvtGlyphWidth(nOps_ == 3);
            if (nOps_ >= 2) {
                eexecDumpNum(op_[0], fp_[0]);
                eexecDumpNum(op_[1], fp_[1]);
                eexecDumpOp1(kT1Rmoveto);
            }
            break;
        case kHmoveto:
        case kVmoveto:
            if (firstOp_)
                cvtGlyphWidth(nOps_ == 2);
            if (nOps_ >= 1) {
                eexecDumpNum(op_[0], fp_[0]);
                eexecDumpOp1(b0 == kHmoveto ? kT1Hmoveto : kT1Vmoveto);
            }
            break;
        case kRlineto:
            if (firstOp_)
                cvtGlyphWidth(false);
            for (int i = 0; i + 1 < nOps_; i += 2) {
                eexecDumpNum(op_[i], fp_[i]);
                eexecDumpNum(op_[i + 1], fp_[i + 1]);
                eexecDumpOp1(kT1Rlineto);
            }
            break;
        case kHlineto:
        case kVlineto:
            if (firstOp_)
                cvtGlyphWidth(false);
            for (int i = 0; i < nOps_; ++i) {
                eexecDumpNum(op_[i], fp_[i]);
                // Directions alternate, starting with the operator's own. Type 1 takes one length
                // per operator, so each operand becomes a separate line.
                bool horizontal = (b0 == kHlineto) == ((i & 1) == 0);
                eexecDumpOp1(horizontal ? kT1Hlineto : kT1Vlineto);
            }
            break;
        case kRrcurveto:
        case kRcurveline:
        case kRlinecurve: {
            if (firstOp_)
                cvtGlyphWidth(false);
            int i = 0;
            if (b0 == kRlinecurve) {
                // Lines are taken while six operands remain for the closing curve: 10 operands
                // make two lines and one curve.
                for (; i + 2 <= nOps_ - 6; i += 2) {
                    eexecDumpNum(op_[i], fp_[i]);
                    eexecDumpNum(op_[i + 1], fp_[i + 1]);
                    eexecDumpOp1(kT1Rlineto);
                }
            }
            // Keeps the last two operands back for the closing line.
            int curveEnd = b0 == kRcurveline ? nOps_ - 2 : nOps_;
            for (; i + 6 <= curveEnd; i += 6)
                cvtCurve(op_ + i, fp_ + i);
            if (b0 == kRcurveline && i + 1 < nOps_) {
                eexecDumpNum(op_[i], fp_[i]);
                eexecDumpNum(op_[i + 1], fp_[i + 1]);
                eexecDumpOp1(kT1Rlineto);
            }
            break;
        }
        case kVvcurveto:
        case kHhcurveto: {
            if (firstOp_)
                cvtGlyphWidth(false);
            int i = 0;
            double first = 0;
            bool firstFP = false;
            // An odd count means the first operand is the starting offset on the other axis. It
            // applies to the first curve only and is zeroed after it.
            if (nOps_ & 1) {
                first = op_[0];
                firstFP = fp_[0];
                i = 1;
            }
            for (; i + 4 <= nOps_; i += 4) {
                double c[6];
                bool cf[6];
                if (b0 == kVvcurveto) {
                    c[0] = first, c[1] = op_[i], c[2] = op_[i + 1], c[3] = op_[i + 2], c[4] = 0, c[5] = op_[i + 3];
                    cf[0] = firstFP, cf[1] = fp_[i], cf[2] = fp_[i + 1], cf[3] = fp_[i + 2], cf[4] = false,
                    cf[5] = fp_[i + 3];
                } else {
                    c[0] = op_[i], c[1] = first, c[2] = op_[i + 1], c[3] = op_[i + 2], c[4] = op_[i + 3], c[5] = 0;
                    cf[0] = fp_[i], cf[1] = firstFP, cf[2] = fp_[i + 1], cf[3] = fp_[i + 2], cf[4] = fp_[i + 3],
                    cf[5] = false;
                }
                cvtCurve(c, cf);
                first = 0;
                firstFP = false;
            }
            break;
        }
        case kVhcurveto:
        case kHvcurveto: {
            if (firstOp_)
                cvtGlyphWidth(false);
            bool vertical = b0 == kVhcurveto;
            for (int i = 0; i + 4 <= nOps_; i += 4, vertical = !vertical) {
                bool last = i + 8 > nOps_;
                // A fifth operand left at the end gives the last curve a free end direction, which
                // needs the general curve form. With 9 operands, the first four make a plain curve
                // and the last five take this path.
                bool extra = last && i + 5 == nOps_;
                if (!extra) {
                    for (int k = 0; k < 4; ++k)
                        eexecDumpNum(op_[i + k], fp_[i + k]);
                    eexecDumpOp1(vertical ? kT1Vhcurveto : kT1Hvcurveto);
                    continue;
                }
                double c[6];
                bool cf[6];
                if (vertical) {
                    c[0] = 0, c[1] = op_[i], c[2] = op_[i + 1], c[3] = op_[i + 2], c[4] = op_[i + 3], c[5] = op_[i + 4];
                    cf[0] = false, cf[1] = fp_[i], cf[2] = fp_[i + 1], cf[3] = fp_[i + 2], cf[4] = fp_[i + 3],
                    cf[5] = fp_[i + 4];
                } else {
                    // The two final operands arrive as dy then dx on a horizontal start, so they
                    // are swapped here.
                    c[0] = op_[i], c[1] = 0, c[2] = op_[i + 1], c[3] = op_[i + 2], c[4] = op_[i + 4], c[5] = op_[i + 3];
                    cf[0] = fp_[i], cf[1] = false, cf[2] = fp_[i + 1], cf[3] = fp_[i + 2], cf[4] = fp_[i + 4],
                    cf[5] = fp_[i + 3];
                }
                cvtCurve(c, cf);
            }
            break;
        }
        case kCallsubr:
        case kCallgsubr: {
            if (nOps_ < 1)
                break;
            int idx = b0 == kCallsubr ? subrIdxPos_ : gsubrIdxPos_;
            // The subroutine number is stored reduced by a bias that must be added back. It is
            // popped first, so the subroutine sees only the operands below it.
            int n = static_cast<int>(op_[--nOps_]) + (b0 == kCallsubr ? subrBias_ : gsubrBias_);
            int subrLen;
            int subrPos = getIndexValPos(idx, n, &subrLen);
            // A call with no valid target or nested too deep is skipped, and translation goes on
            // after it.
            if (subrPos >= 0 && depth < kMaxSubrDepth)
                cvtGlyph(subrPos, subrLen, false, depth + 1);
            continue;  // the stack carries over into and out of subroutines
        }
        case kReturn:
            return;
        case kEndchar:
            // Endchar takes none or four operands, so one or five means a width leads.
            if (firstOp_)
                cvtGlyphWidth(nOps_ == 1 || nOps_ == 5);
            if (nOps_ == 4) {
                // Type 1 seac wants the accent's side bearing first; 0 matches the side bearing
                // that cvtGlyphWidth writes.
                eexecDumpNum(0, false);
                for (int i = 0; i < 4; ++i)
                    eexecDumpNum(op_[i], fp_[i]);
                eexecDumpOp2(kT1Seac);
            } else {
                eexecDumpOp1(kT1Endchar);
            }
            // Stops the enclosing runs as well, so nothing after a subroutine's endchar is
            // translated.
            endSeen_ = true;
            break;
        default:
            break;
        }
        nOps_ = 0;
    }
    // Encryption must wait until the whole glyph is assembled, since nested runs append to the
    // same buffer.
    if (!top)
        return;
    unsigned short r = kCharstringKey;
    char* p = charBuf_->getCString();
    for (int i = 0; i < charBuf_->getLength(); ++i) {
        // Each byte is combined with the high byte of the key, and the encrypted byte then feeds
        // the next key. The first lead byte becomes 73 ^ (4330 >> 8) = 73 ^ 16 = 89.
        unsigned char c = static_cast<unsigned char>(p[i]) ^ (r >> 8);
        r = static_cast<unsigned short>((c + r) * 52845 + 22719);
        p[i] = static_cast<char>(c);
    }
}

void Type1CFontFile::cvtCurve(const double* v, const bool* fp)
{
    for (int k = 0; k < 6; ++k)
        eexecDumpNum(v[k], fp[k]);
    eexecDumpOp1(kT1Rrcurveto);
}

// Type 2 gives each stem relative to the end of the previous one, while Type 1 wants positions
// from the origin, so d keeps a running sum. Operands 10 20 30 5 give the stems (10, 20) and (60,
// 5).
void Type1CFontFile::cvtHints(bool vertical)
{
    double d = 0;
    bool dFP = false;
    for (int i = 0; i + 1 < nOps_; i += 2) {
        d += op_[i];
        // The flag stays set once a fraction enters the sum, since each later position includes
        // it.
        dFP |= fp_[i];
        eexecDumpNum(d, dFP);
        eexecDumpNum(op_[i + 1], fp_[i + 1]);
        d += op_[i + 1];
        dFP |= fp_[i + 1];
        eexecDumpOp1(vertical ? kT1Vstem : kT1Hstem);
    }
    nHints_ += nOps_ / 2;
}

// Writes hsbw, which must open a Type 1 charstring, with side bearing 0. The width is the leading
// operand plus the nominal width, or the default width when the glyph states none. Clearing
// firstOp_ keeps this to once a glyph.
void Type1CFontFile::cvtGlyphWidth(bool useOperand)
{
    double w;
    bool wFP;
    if (useOperand && nOps_ > 0) {
        w = op_[0] + nominalWidthX_;
        wFP = fp_[0] || nominalWidthXFP_;
        // Removes the width, so that the calling operator finds its own operands from op_[0].
        for (int i = 1; i < nOps_; ++i) {
            op_[i - 1] = op_[i];
            fp_[i - 1] = fp_[i];
        }
        --nOps_;
    } else {
        w = defaultWidthX_;
        wFP = defaultWidthXFP_;
    }
    eexecDumpNum(0, false);
    eexecDumpNum(w, wFP);
    eexecDumpOp1(kT1Hsbw);
    firstOp_ = false;
}

void Type1CFontFile::eexecDumpNum(double x, bool isFP)
{
    unsigned char buf[5];
    int n = 0;
    if (isFP) {
        if (x < -32768 || x >= 32768)
            return;
        eexecDumpNum(static_cast<int>(x * 256.0), false);
        eexecDumpNum(256, false);
        eexecDumpOp2(kT1Div);
        return;
    }
    int y = static_cast<int>(x);
    if (y >= -107 && y <= 107) {
        buf[n++] = static_cast<unsigned char>(y + 139);
    } else if (y >= 108 && y <= 1131) {
        // Undoes the two-byte form read in cvtGlyph: 500 - 108 = 392 gives the bytes 248 and 136.
        y -= 108;
        buf[n++] = static_cast<unsigned char>((y >> 8) + 247);
        buf[n++] = static_cast<unsigned char>(y & 0xFF);
    } else if (y >= -1131 && y <= -108) {
        y = -y - 108;
        buf[n++] = static_cast<unsigned char>((y >> 8) + 251);
        buf[n++] = static_cast<unsigned char>(y & 0xFF);
    } else {
        unsigned u = static_cast<unsigned>(y);
        // In Type 1 the prefix 255 introduces a plain 32-bit integer, not the 16.16 value it marks
        // in Type 2.
        buf[n++] = 255;
        buf[n++] = static_cast<unsigned char>(u >> 24);
        buf[n++] = static_cast<unsigned char>(u >> 16);
        buf[n++] = static_cast<unsigned char>(u >> 8);
        buf[n++] = static_cast<unsigned char>(u);
    }
    charBuf_->append(reinterpret_cast<const char*>(buf), n);
}

void Type1CFontFile::eexecDumpOp1(int op)
{
    charBuf_->append(static_cast<char>(op));
}

// The byte 12 announces a two-byte operator, so op is read from the second set of codes.
void Type1CFontFile::eexecDumpOp2(int op)
{
    charBuf_->append(static_cast<char>(12));
    charBuf_->append(static_cast<char>(op));
}
