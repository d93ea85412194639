#pragma once
// TrueTypeFontFile: the reader of embedded TrueType programs (directory,
// character maps, 'post' glyph names), their rewriter for the platform's
// font loader and their converters to PostScript Type 42 based fonts.

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "filter/fonts/font_file.h"

class GHash;
class GString;

struct TrueTypeTableHdr {
    char tag[4];
    unsigned checksum;
    unsigned offset;  // 0xFFFFFFFF for an entry whose bytes are not within the data
    unsigned length;
};

struct TrueTypeCmap {
    int platform;
    int encoding;
    int offset;  // absolute position of the subtable
    int len;     // the subtable's length field
    int fmt;
};

struct TrueTypeLocaRec {
    int idx;
    int pos;
    int length;
};

// Sort orders of glyph-location records: by offset then index, and by index.
bool cmpTrueTypeLocaPos(const TrueTypeLocaRec& a, const TrueTypeLocaRec& b);
bool cmpTrueTypeLocaIdx(const TrueTypeLocaRec& a, const TrueTypeLocaRec& b);

// The sum modulo 2^32 of the big-endian words of data, the last one padded with zeros.
unsigned computeTableChecksum(const unsigned char* data, int length);

class TrueTypeFontFile : public FontFile {
public:
    // Reads the directory, the required tables, the header values and the
    // character-map list. The bytes must outlive the reader.
    TrueTypeFontFile(const char* file, int len);
    ~TrueTypeFontFile() override;

    bool isOK() const { return ok_; }
    bool isBitMap() override { return bitmap_; }
    const char* getName() override { return nullptr; }
    // 256 null entries, made on the first call.
    char** getEncoding() override;

    int getNumCmaps() const { return static_cast<int>(cmaps_.size()); }
    // i must lie in 0 .. getNumCmaps() - 1.
    int getCmapPlatform(int i) const { return cmaps_[i].platform; }
    int getCmapEncoding(int i) const { return cmaps_[i].encoding; }
    // The first map with that pair, -1 when none.
    int findCmap(int platform, int encoding) const;
    // Glyph index of code c in map i; 0 when i is out of range or c is not mapped.
    int mapCodeToGID(int i, int c) const;
    // A new hash from glyph name to glyph index (values are ints cast to
    // pointers) from 'post', or null. The hash owns its keys; the caller deletes it.
    GHash* getNameToGID() const;

    // Appends the repaired font to out.
    void writeTTF(GString* out) const;
    // The same to a stdio stream.
    void writeTTF(FILE* out) const;

    void convertToType42(const char* name, char** encoding, bool pdfFontHasEncoding, const unsigned short* codeToGID,
                         FontWriteFunc out, void* stream) const;
    void convertToType0(const char* name, const unsigned short* cidMap, int nCIDs, FontWriteFunc out,
                        void* stream) const;
    void convertToCIDType2(const char* name, const unsigned short* cidMap, int nCIDs, FontWriteFunc out,
                           void* stream) const;

    void cvtEncoding(char** encoding, bool pdfFontHasEncoding, FontWriteFunc out, void* stream) const;
    void cvtCharStrings(char** encoding, bool pdfFontHasEncoding, const unsigned short* codeToGID, FontWriteFunc out,
                        void* stream) const;
    // The sfnts array, named name when it is not null.
    void cvtSfnts(FontWriteFunc out, void* stream, const GString* name) const;
    static void dumpString(const unsigned char* s, int length, FontWriteFunc out, void* stream);

    // Byte access; 0 outside the data.
    int getByte(int pos) const;
    int getChar(int pos) const;
    int getUShort(int pos) const;
    int getShort(int pos) const;
    unsigned getULong(int pos) const;
    double getFixed(int pos) const;
    // Offset of the first entry with tag, -1 when none or invalid.
    int seekTable(const char* tag) const;
    int seekTableIdx(const char* tag) const;

    int getNumGlyphs() const { return nGlyphs_; }
    const int* getBBox() const { return bbox_; }
    bool cmapLengthEnlarged() const { return cmapLenFixed_; }

private:
    using Sink = std::function<void(const char* data, int len)>;
    void writeTTFTo(const Sink& sink) const;
    // Records of the glyphs in 'glyf' (nGlyphs + 1), lengths bounded by the table.
    std::vector<TrueTypeLocaRec> locaRecords() const;
    int tableLength(int idx) const;

    const unsigned char* file_ = nullptr;
    int len_ = 0;
    std::unique_ptr<GlyphNameTable> encoding_;
    std::vector<TrueTypeTableHdr> tables_;
    int bbox_[4] = {0, 0, 0, 0};
    int locaFmt_ = 0;
    int nGlyphs_ = 0;
    bool cmapLenFixed_ = false;
    std::vector<TrueTypeCmap> cmaps_;
    bool ok_ = false;
    bool bitmap_ = false;
};
