#pragma once
// The tint block's files: the hidden-text PDF's page box.

#include <optional>
#include <string>

#include "platform/pdf/page_boxes.h"

namespace filter::security {

// The media box of page 1 of the PDF at path; nullopt when the file is no
// PDF with a page or the page has no usable media box.
std::optional<platform::pdf::PageBox> firstPageBox(const std::string& path);

}  // namespace filter::security
