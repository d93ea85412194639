#pragma once
// PDFCatalog: the document's catalog and the list of its pages read from
// the page tree, with inherited attributes and a guard against loops.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "filter/jobrun/pdf_page.h"
#include "filter/pdffonts/gfx_font_store.h"
#include "platform/pdf/document.h"

class PDFCatalog {
public:
    // Nodes nested deeper than this are not walked: the tree is outside
    // input and the walk recurses.
    static constexpr int kMaxTreeDepth = platform::pdf::Document::kMaxPageTreeDepth;

    // doc is borrowed and must outlive the catalog; so must cache and param.
    PDFCatalog(const platform::pdf::Document* doc, filter::params::PrintParameter* param, ObjectCache* cache);
    virtual ~PDFCatalog();
    PDFCatalog(const PDFCatalog&) = delete;
    PDFCatalog& operator=(const PDFCatalog&) = delete;

    // Page n, counted from 1 in tree order; null outside 1 to GetNumPages().
    // Owned by the catalog.
    virtual PDFPage* GetPage(int32_t n);
    // The pages the tree holds; 0 without a readable Pages node and Count.
    virtual int32_t GetNumPages() { return static_cast<int32_t>(pages.size()); }
    // The catalog dictionary of the document; null when it has none.
    virtual platform::pdf::Value GetCatalogRef() { return catalog; }

    // The root's Count entry as written (0 without one): it may disagree
    // with the tree.
    int32_t declaredCount() const { return count; }

private:
    void ReadPageTree(const platform::pdf::Value& node, InheritedPageAttributes inherited, int depth);

    const platform::pdf::Document* doc = nullptr;
    // Before the pages: their resources hold fonts of the store.
    GfxFontStore fonts;
    platform::pdf::Value catalog;
    int32_t count = 0;
    std::vector<std::unique_ptr<PDFPage>> pages;
    filter::params::PrintParameter* param = nullptr;
    ObjectCache* cache = nullptr;
    std::set<platform::pdf::ObjectId> visited;  // Pages nodes walked so far
};
