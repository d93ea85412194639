// PDFPage: boxes, rotation, contents and resources of one page, with the
// attributes it inherits from the page tree and the crop-box margin rule.

#include "filter/jobrun/pdf_page.h"

#include "filter/interp/gfx_resources.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"

using platform::pdf::Value;
using platform::pdf::ValueType;

bool readPDFRectangle(const Value& array, PDFRectangle* rect)
{
    if (array.type() != ValueType::Array || array.count() < 4) {
        return false;
    }
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
        const auto n = array.at(i).number();
        if (!n) {
            return false;
        }
        v[i] = *n;
    }
    rect->SetRect(v[0], v[1], v[2], v[3]);
    return true;
}

namespace {

// The page's own entry, else the one the tree above holds.
Value ownOrInherited(const Value& page, const char* key, const Value& inherited)
{
    Value own = page.get(key);
    return own.isNull() ? inherited : own;
}

}  // namespace

PDFPage::PDFPage(const Value& pageIn, const InheritedPageAttributes& inherited, filter::params::PrintParameter* paramIn,
                 ObjectCache* cache, GfxFontStore* fonts)
    : page(pageIn), param(paramIn)
{
    contents = new PDFStream(page, "Contents", cache);
    const Value res = ownOrInherited(page, "Resources", inherited.resources);
    if (res.type() == ValueType::Dictionary) {
        // Shared resources come from the cache, converted once per document.
        resources.initDict(res, cache);
    }
    if (resources.isDict()) {
        gfxResources = std::make_unique<GfxResources>(resources.getDict(), param, nullptr, fonts);
    }
    setupAttributes(inherited);
}

PDFPage::~PDFPage()
{
    gfxResources.reset();
    resources.free();
    if (contents != nullptr && contents->decRef() == 0) {
        delete contents;
    }
}

void PDFPage::setupAttributes(const InheritedPageAttributes& inherited)
{
    cropBox = PDFRectangle{};
    haveCropBox = false;
    readPDFRectangle(ownOrInherited(page, "MediaBox", inherited.mediaBox), &mediaBox);
    cropBox = mediaBox;
    haveCropBox = readPDFRectangle(ownOrInherited(page, "CropBox", inherited.cropBox), &cropBox);

    // A crop box that trims a quarter or less in each direction is only a
    // margin: the page keeps its media box.
    useCropBox = false;
    if (haveCropBox) {
        const double cropW = cropBox.x2 - cropBox.x1;
        const double cropH = cropBox.y2 - cropBox.y1;
        const double marginX = (cropBox.x1 - mediaBox.x1) + (mediaBox.x2 - cropBox.x2);
        const double marginY = (cropBox.y1 - mediaBox.y1) + (mediaBox.y2 - cropBox.y2);
        useCropBox = marginX > cropW / 4 || marginY > cropH / 4;
    }

    if (const auto r = ownOrInherited(page, "Rotate", inherited.rotate).integer()) {
        rotate = *r;
    }
}
