#pragma once
// Documents for the object and stream tests: a built file written into the
// test's root, checked by qpdf, and opened.

#include <gtest/gtest.h>

#include <string>

#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "test_support/temp_root.h"

namespace pdf_fixture {

// Checks with qpdf unless the file is broken on purpose.
inline platform::pdf::Document open(const test_support::TempRoot& root, const pdf_files::PdfBuilder& b,
                                    const std::string& name, bool check = true)
{
    const auto path = root.dir() / name;
    b.write(path);
    if (check) {
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
    }
    auto doc = platform::pdf::Document::open(path.string());
    EXPECT_TRUE(doc.ok());
    return doc;
}

// A one-page document whose page also carries /Probe n 0 R.
inline pdf_files::PdfBuilder withProbe(int num)
{
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Probe " + std::to_string(num) +
                    " 0 R >>");
    return b;
}

}  // namespace pdf_fixture
