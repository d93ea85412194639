#pragma once
// Type1CFontFile: the reader of compact (CFF) font programs and their
// converters to Type 1, Type 0 and CIDFontType 0 PostScript fonts.

#include <memory>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/fonts/font_file.h"

// Glyph index to string ID (or CID): a predefined table or read from the font.
struct Type1CCharset {
    const unsigned short* ids = nullptr;
    int count = 0;  // glyphs that have an entry
    std::vector<unsigned short> owned;
};

struct Type1CTopDict {
    int version = 0, notice = 0, copyright = 0, fullName = 0, familyName = 0, weight = 0;
    int isFixedPitch = 0;
    double italicAngle = 0;
    double underlinePosition = -100, underlineThickness = 50;
    int paintType = 0, charstringType = 2;
    double fontMatrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    int uniqueID = 0;
    double fontBBox[4] = {0, 0, 0, 0};
    double strokeWidth = 0;
    int charset = 0, encoding = 0, charStrings = 0;
    int privateSize = 0, privateOffset = 0;
    int registry = 0, ordering = 0, supplement = 0;
    int fdArrayOffset = 0, fdSelectOffset = 0;
};

struct Type1CPrivateDict {
    GString dictData;  // the Type 1 private entries as text
    int subrsOffset = 0;
    double defaultWidthX = 0;
    bool defaultWidthXFP = false;
    double nominalWidthX = 0;
    bool nominalWidthXFP = false;
};

class Type1CFontFile : public FontFile {
public:
    // Reads the header and the Name INDEX; the bytes must outlive the reader.
    Type1CFontFile(const char* file, int len);
    ~Type1CFontFile() override;

    bool isOk() const { return ok_; }
    // Only for a reader that is ok.
    const char* getName() override { return name_ ? name_->getCString() : nullptr; }
    // Built on the first call, then the same array.
    char** getEncoding() override;

    // Writes a Type 1 font with an eexec-encrypted private part.
    void convertToType1(FontWriteFunc out, void* stream);
    // Writes a Type 0 font over Type 1 fonts of 256 glyphs each.
    void convertToType0(const char* name, FontWriteFunc out, void* stream);
    // Writes a CIDFontType 0 font.
    void convertToCIDType0(const char* name, FontWriteFunc out, void* stream);

    // Byte-level reads; every position is checked against the data.
    unsigned getWord(int pos, int size) const;
    int getIndexLen(int pos) const;
    int getIndexValPos(int pos, int i, int* length) const;
    int getIndexEnd(int pos) const;
    double getNum(int* pos, bool* isFP) const;
    // The string of sid in buf (256 bytes); empty when it cannot be read.
    char* getString(int sid, char* buf) const;
    Type1CCharset readCharset(int charset, int nGlyphs) const;

    void readTopDict(Type1CTopDict* dict) const;
    void readPrivateDict(Type1CPrivateDict* dict, int offset, int size) const;
    // The running sums of a delta array as "%s%d" / "%s%g" entries into buf
    // (size bytes, NUL-terminated); stops at the last entry that fits.
    static int getDeltaInt(char* buf, int size, const char* key, const double* ops, int n);
    static int getDeltaReal(char* buf, int size, const char* key, const double* ops, int n);

private:
    static constexpr int kMaxOps = 48;
    static constexpr int kMaxSubrDepth = 10;
    // Charstring bytes one glyph may take, subroutines included: nested
    // calls may not multiply the work without end.
    static constexpr int kGlyphBudget = 1 << 18;

    void readEncoding();
    // The name of sid as a GlyphNameTable entry.
    void setEncodingName(int code, int sid);

    void eexecWrite(const char* s);
    void eexecWriteCharstring(const unsigned char* s, int n);
    void writeText(const char* s);
    void writef(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    void eexecCvtGlyph(const char* glyphName, int offset, int length);
    void cvtGlyph(int offset, int length, bool top, int depth = 0);
    void cvtGlyphWidth(bool useOperand);
    void eexecDumpNum(double x, bool isFP);
    void eexecDumpOp1(int op);
    void eexecDumpOp2(int op);
    void cvtHints(bool vertical);
    void cvtMask(int* pos, int end);
    void cvtCurve(const double* v, const bool* fp);

    void writePrivatePart(const Type1CPrivateDict& privateDict);
    void closePrivatePart();
    void startSubrs(int localSubrsPos);
    int fdForGlyph(int fdSelectOffset, int gid, int nFDs) const;

    const unsigned char* file_ = nullptr;
    int len_ = 0;
    std::unique_ptr<GString> name_;
    std::unique_ptr<GlyphNameTable> encoding_;
    int topDictIdxPos_ = -1;
    int stringIdxPos_ = -1;
    int gsubrIdxPos_ = -1;
    bool ok_ = false;

    // Conversion state.
    FontWriteFunc out_ = nullptr;
    void* outStream_ = nullptr;
    double op_[kMaxOps] = {};
    bool fp_[kMaxOps] = {};
    int nOps_ = 0;
    int nHints_ = 0;
    bool firstOp_ = true;
    double defaultWidthX_ = 0, nominalWidthX_ = 0;
    bool defaultWidthXFP_ = false, nominalWidthXFP_ = false;
    unsigned short r1_ = 0;
    std::unique_ptr<GString> charBuf_;
    int line_ = 0;
    bool endSeen_ = false;
    int budget_ = 0;
    int subrIdxPos_ = -1;
    int subrBias_ = 0, gsubrBias_ = 0;
};

// Bias of subroutine numbers for a Subrs INDEX of n entries.
int type1CSubrBias(int n);
