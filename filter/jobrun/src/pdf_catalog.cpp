// PDFCatalog: the walk of the page tree into the page list.

#include "filter/jobrun/pdf_catalog.h"

#include <string_view>

using platform::pdf::ObjectId;
using platform::pdf::Value;
using platform::pdf::ValueType;

PDFCatalog::PDFCatalog(const platform::pdf::Document* docIn, filter::params::PrintParameter* paramIn,
                       ObjectCache* cacheIn)
    : doc(docIn), param(paramIn), cache(cacheIn)
{
    if (doc == nullptr || !doc->ok()) {
        return;
    }
    catalog = doc->catalog();
    const Value root = catalog.get("Pages");
    if (root.type() != ValueType::Dictionary) {
        return;
    }
    // An unreadable Count marks an unreadable tree. A readable one is not
    // trusted as the number of pages: the list holds what the tree has.
    const auto declared = root.get("Count").integer();
    if (!declared) {
        return;
    }
    count = *declared;
    ReadPageTree(root, InheritedPageAttributes{}, 0);
}

PDFCatalog::~PDFCatalog() = default;

PDFPage* PDFCatalog::GetPage(int32_t n)
{
    if (n < 1 || static_cast<size_t>(n) > pages.size()) {
        return nullptr;
    }
    return pages[static_cast<size_t>(n) - 1].get();
}

void PDFCatalog::ReadPageTree(const Value& node, InheritedPageAttributes inherited, int depth)
{
    if (depth > kMaxTreeDepth) {
        return;
    }
    const ObjectId id = node.id();
    if (!id.isDirect()) {
        // A node seen before is a loop, or a subtree shared by two parents
        // that would multiply the pages at every level.
        if (!visited.insert(id).second) {
            return;
        }
    }
    for (const char* key : {"Resources", "MediaBox", "CropBox", "Rotate"}) {
        Value v = node.get(key);
        if (v.isNull()) {
            continue;
        }
        std::string_view k(key);
        Value& slot = k == "Resources"  ? inherited.resources
                      : k == "MediaBox" ? inherited.mediaBox
                      : k == "CropBox"  ? inherited.cropBox
                                        : inherited.rotate;
        slot = v;
    }

    const Value kids = node.get("Kids");
    if (kids.type() != ValueType::Array) {
        return;
    }
    for (size_t i = 0; i < kids.count(); ++i) {
        const Value kid = kids.at(i);
        if (kid.type() != ValueType::Dictionary) {
            return;
        }
        const auto type = kid.get("Type").name();
        if (!type) {
            return;
        }
        if (*type == "Page") {
            pages.push_back(std::make_unique<PDFPage>(kid, inherited, param, cache, &fonts));
        } else {
            ReadPageTree(kid, inherited, depth + 1);
        }
    }
}
