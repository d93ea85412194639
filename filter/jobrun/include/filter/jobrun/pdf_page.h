#pragma once
// PDFRectangle and PDFPage: one page of the document with its boxes,
// rotation, contents stream and resources dictionary.

#include <cstdint>
#include <memory>

#include "filter/pdf/object.h"
#include "platform/pdf/value.h"

class Dict;
class GfxFontStore;
class GfxResources;
class PDFStream;
class ObjectCache;

namespace filter::params {
class PrintParameter;
}

struct PDFRectangle {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    constexpr PDFRectangle() = default;
    constexpr PDFRectangle(double ax1, double ay1, double ax2, double ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}
    // Stores the values in this order, unsorted.
    void SetRect(double ax1, double ay1, double ax2, double ay2)
    {
        x1 = ax1;
        y1 = ay1;
        x2 = ax2;
        y2 = ay2;
    }
    bool operator==(const PDFRectangle&) const = default;
};

// The four attributes a page takes from the nearest node of the page tree
// that has them when it lacks its own.
struct InheritedPageAttributes {
    platform::pdf::Value resources;  // null: none above
    platform::pdf::Value mediaBox;
    platform::pdf::Value cropBox;
    platform::pdf::Value rotate;
};

// A box array read as four numbers; false (rect untouched) when the value
// is no array of at least four numbers.
bool readPDFRectangle(const platform::pdf::Value& array, PDFRectangle* rect);

class PDFPage {
public:
    // The US Letter box of a page without any MediaBox.
    static constexpr PDFRectangle kDefaultMediaBox{0, 0, 612, 792};

    // page is the Page dictionary; inherited what the tree above it holds.
    // cache is the document's conversion cache and fonts its font store
    // (either may be null); param, cache and fonts are borrowed.
    PDFPage(const platform::pdf::Value& page, const InheritedPageAttributes& inherited,
            filter::params::PrintParameter* param, ObjectCache* cache, GfxFontStore* fonts = nullptr);
    virtual ~PDFPage();
    PDFPage(const PDFPage&) = delete;
    PDFPage& operator=(const PDFPage&) = delete;

    virtual PDFRectangle* GetMediaBox() { return &mediaBox; }
    virtual PDFRectangle* GetCropBox() { return &cropBox; }
    // Whether a CropBox was read (the page's own or inherited).
    virtual int IsCropBox() { return haveCropBox ? 1 : 0; }
    // The rotation as stored, not normalised.
    virtual int GetRotate() { return rotate; }
    // The crop box when the crop-box margin rule chose it, else the media box.
    virtual PDFRectangle* GetBox() { return useCropBox ? &cropBox : &mediaBox; }
    virtual double GetWidth() { return GetBox()->x2 - GetBox()->x1; }
    virtual double GetHeight() { return GetBox()->y2 - GetBox()->y1; }
    // Owned by the page; always present, possibly empty.
    virtual PDFStream* GetContents() { return contents; }
    // The resource level built on the Resources dictionary, owned by the
    // page; null without one.
    virtual GfxResources* GetResources() { return gfxResources.get(); }

    // The converted Resources dictionary (shared with other pages through
    // the conversion cache); null without one.
    Dict* resourceDict() { return resources.isDict() ? resources.getDict() : nullptr; }

    // The page dictionary of the document.
    const platform::pdf::Value& pageDict() const { return page; }

private:
    void setupAttributes(const InheritedPageAttributes& inherited);

    Object resources;  // a dictionary or none
    std::unique_ptr<GfxResources> gfxResources;
    platform::pdf::Value page;
    PDFStream* contents = nullptr;
    PDFRectangle mediaBox = kDefaultMediaBox;
    PDFRectangle cropBox;
    int32_t rotate = 0;
    bool haveCropBox = false;
    bool useCropBox = false;
    filter::params::PrintParameter* param = nullptr;
};
