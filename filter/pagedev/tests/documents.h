#pragma once
// Generated A4 documents sharing one set of resources (a standard and an
// embedded font, every image kind, a photograph, two tiling patterns): the
// whole-job tests print them and the whole-job benchmark times them.

#include <string>
#include <utility>
#include <vector>

#include "pdf_files.h"

namespace pagedev_documents {

// One A4 page per content stream, each on the resources given (a
// dictionary or a reference); objects 1, 2 and 100 on are taken.
pdf_files::PdfBuilder pages(const std::vector<std::pair<std::string, std::string>>& contentAndResources);
// One page per content stream, all pages on the shared resources.
pdf_files::PdfBuilder document(const std::vector<std::string>& contents);
// A text-heavy manual: a heading and 56 lines of body text a page.
pdf_files::PdfBuilder manual(int pages);
// A colour document: photographs, plain images, vector art and captions.
pdf_files::PdfBuilder colourDocument(int pages);

}  // namespace pagedev_documents
