#pragma once
// EmbeddedFont: the document's embedded font programs as text-layer faces,
// one unit per (resource tag, page), found through each page's resources
// and the forms they use. Units of the same font object share one face.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/embfonts/cff_tables.h"
#include "filter/pdffonts/gfx_font.h"

class Dict;
class PDFStream;

namespace platform::text {
class Font;
}

// A face of the text layer; none when no font could be made.
using CGFontRef = std::shared_ptr<const platform::text::Font>;

class EmbeddedFontUnit {
public:
    EmbeddedFontUnit(GfxFont* font, unsigned long pageA);
    virtual ~EmbeddedFontUnit();
    EmbeddedFontUnit& operator=(const EmbeddedFontUnit&) = delete;

    virtual int GetIndex(int code, unsigned int* unicode) = 0;
    virtual bool isBitMap() { return false; }
    virtual bool isSeacOp(int /*glyph*/) { return false; }
    virtual const void* GetSeacTable(int /*glyph*/) { return nullptr; }
    virtual int GetSeacIndex(int /*code*/) { return 0; }
    virtual int GetLeftSideBearing(unsigned short /*glyph*/) { return 0; }
    // The same unit under another tag and page, sharing face and tables.
    virtual std::unique_ptr<EmbeddedFontUnit> cloneFor(GString* tagA, unsigned long pageA) const = 0;

    const CGFontRef& getCGFontRef() const { return cgFont; }
    bool isInternalFont() const { return internalFont != 0; }
    bool isOK() const { return ok != 0; }
    const std::string& GetCFStringRef() const { return nameRef; }
    GString* GetTag() const { return tag.get(); }
    unsigned long GetPageNum() const { return page; }
    GfxFontType getFontType() const { return fontType; }
    // Whether the face was made from the document's program.
    bool madeFace() const { return madeFace_; }

    // Keeps a face made from the program when it has glyphs and a box;
    // otherwise an installed font by name takes its place.
    void checkGlyphsAndSetInternalFont(GfxFont* font);

protected:
    EmbeddedFontUnit(const EmbeddedFontUnit& other, GString* tagA, unsigned long pageA);
    // The face of the program's bytes (empty: none), logging FreeType's refusal once.
    CGFontRef makeFace(std::shared_ptr<const std::vector<uint8_t>> bytes);

    CGFontRef cgFont;
    GfxFontType fontType;
    std::string trueName;
    std::string nameRef;
    unsigned char internalFont = 0;
    unsigned char ok = 1;
    std::unique_ptr<GString> tag;
    unsigned long page;
    bool madeFace_ = false;
};

class EmbeddedFontUnitType1 : public EmbeddedFontUnit {
public:
    EmbeddedFontUnitType1(GfxFont* font, unsigned long pageA);
    int GetIndex(int code, unsigned int* unicode) override;
    std::unique_ptr<EmbeddedFontUnit> cloneFor(GString* tagA, unsigned long pageA) const override;

private:
    EmbeddedFontUnitType1(const EmbeddedFontUnitType1&, GString* tagA, unsigned long pageA);
    std::shared_ptr<const std::vector<std::string>> encoding;    // 256 names, empty for none
    std::shared_ptr<const std::vector<std::string>> glyphNames;  // of glyphs 0..255
};

class EmbeddedFontUnitCIDType0C : public EmbeddedFontUnit {
public:
    EmbeddedFontUnitCIDType0C(GfxFont* font, unsigned long pageA);
    int GetIndex(int code, unsigned int* unicode) override;
    std::unique_ptr<EmbeddedFontUnit> cloneFor(GString* tagA, unsigned long pageA) const override;
    const embfonts::CFFTables& tables() const { return *tables_; }

protected:
    EmbeddedFontUnitCIDType0C(const EmbeddedFontUnitCIDType0C&, GString* tagA, unsigned long pageA);
    std::shared_ptr<const embfonts::CFFTables> tables_;
    size_t programLength = 0;
};

class EmbeddedFontUnitType1C : public EmbeddedFontUnitCIDType0C {
public:
    EmbeddedFontUnitType1C(GfxFont* font, unsigned long pageA);
    int GetIndex(int code, unsigned int* unicode) override;
    std::unique_ptr<EmbeddedFontUnit> cloneFor(GString* tagA, unsigned long pageA) const override;
    const double* getFontBBox() const { return tables_->fontBBox; }
    // The font's encoding names (a copy).
    void setEncoding(GfxFont* font);

private:
    EmbeddedFontUnitType1C(const EmbeddedFontUnitType1C&, GString* tagA, unsigned long pageA);
    struct Encoding {
        std::array<std::string, 256> names;  // "" for none
        std::array<int, 256> index{};        // the charset's glyph of each code, 0 for none
    };
    std::shared_ptr<const Encoding> encoding;  // null: no encoding
};

class EmbeddedFontUnitCIDType2 : public EmbeddedFontUnit {
public:
    EmbeddedFontUnitCIDType2(GfxFont* font, unsigned long pageA);
    int GetIndex(int code, unsigned int* unicode) override;
    bool isBitMap() override { return bitMap != 0; }
    std::unique_ptr<EmbeddedFontUnit> cloneFor(GString* tagA, unsigned long pageA) const override;

private:
    EmbeddedFontUnitCIDType2(const EmbeddedFontUnitCIDType2&, GString* tagA, unsigned long pageA);
    std::shared_ptr<const std::vector<unsigned short>> codeToGID;  // empty: no map
    unsigned char bitMap = 0;
};

class EmbeddedFont {
public:
    // Every page's resources, 1 to numPages (null: none).
    using PageResources = std::function<Dict*(int page)>;

    EmbeddedFont(int numPages, const PageResources& resources, filter::params::PrintParameter* params);
    // Over the job's document (its pages' resources).
    template <class Document>
    EmbeddedFont(Document* doc, filter::params::PrintParameter* params)
        : EmbeddedFont(
              doc->GetNumPages(),
              [doc](int p) {
                  return doc->GetCatalog()
                             ? doc->GetCatalog()->GetPage(p) ? doc->GetCatalog()->GetPage(p)->GetResources() : nullptr
                             : nullptr;
              },
              params)
    {}
    virtual ~EmbeddedFont();
    EmbeddedFont(const EmbeddedFont&) = delete;
    EmbeddedFont& operator=(const EmbeddedFont&) = delete;

    EmbeddedFontUnit* lookupEmbeddedFont(GString* tag, unsigned long page) const;
    void AppendEmbeddedFont(GfxFont* font, unsigned long page);
    void SetupXObjectFont(Dict* resources, unsigned long page);

    int getNumUnits() const { return static_cast<int>(units.size()); }
    EmbeddedFontUnit* getUnit(int i) const { return units[static_cast<size_t>(i)].get(); }
    // Faces made from programs, each font object's once.
    int faceCount() const { return faces; }

    // Forms nested deeper than this are not walked.
    static constexpr int kMaxFormDepth = 64;

private:
    void walkForms(Dict* resources, unsigned long page, int depth, std::unordered_set<const PDFStream*>& walked);
    // The fonts of a Font dictionary for the page.
    void appendFontsOf(Dict* fonts, unsigned long page);
    // The same when every font of the dictionary is an object met before;
    // false (nothing done) otherwise.
    bool takeKnownFonts(Dict* fonts, unsigned long page);

    struct Key {
        std::string tag;
        unsigned long page;
        bool operator==(const Key&) const = default;
    };
    struct KeyView {
        std::string_view tag;
        unsigned long page;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const Key& k) const { return (*this)(KeyView{k.tag, k.page}); }
        size_t operator()(const KeyView& k) const
        {
            return std::hash<std::string_view>{}(k.tag) ^ (std::hash<unsigned long>{}(k.page) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct KeyEq {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const { return a == b; }
        bool operator()(const KeyView& a, const Key& b) const { return a.tag == b.tag && a.page == b.page; }
        bool operator()(const Key& a, const KeyView& b) const { return a.tag == b.tag && a.page == b.page; }
    };

    std::vector<std::unique_ptr<EmbeddedFontUnit>> units;
    std::unordered_map<Key, EmbeddedFontUnit*, KeyHash, KeyEq> byTagPage;
    std::unordered_map<uint64_t, EmbeddedFontUnit*> byObject;  // first unit of each font object
    std::unordered_set<uint64_t> withoutUnit;                  // font objects that make none
    filter::params::PrintParameter* params;
    int faces = 0;
};
