// Mutated PDF files through open, page walk, object conversion and stream
// decoding never crash or read outside memory.

#include <gtest/gtest.h>

#include <string>

#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"

namespace {

using platform::pdf::Document;

// Pages with shared resources, a contents array, a JPEG and a raw image, a
// form that names itself.
std::string seed()
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The MediaBox stands on the page tree node, so both pages have to inherit it.
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /Contents [5 0 R 6 0 R] /Resources 7 0 R >>");
    // This page shares its contents and resources with the first, so its conversion meets objects
    // that the cache already holds.
    b.object(4, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources 7 0 R /Rotate 90 >>");
    b.stream(5, "/Filter /FlateDecode", pdf_files::deflate("q 10 0 0 10 0 0 cm /Im1 Do Q "));
    b.stream(6, "", "/Fm1 Do");
    b.object(7, "<< /XObject << /Im1 8 0 R /Im2 9 0 R /Fm1 10 0 R >> /Font << /F1 << /Type /Font >> >> >>");
    std::vector<uint8_t> px(4 * 4 * 3, 90);
    b.stream(8,
             "/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
             "/Filter /DCTDecode",
             image_files::encodeJpeg(4, 4, 3, px, 80));
    // Three values of 4 bits are padded to 2 bytes a line, so two lines need 4 of the 6 bytes that
    // the hex digits give.
    b.stream(9,
             "/Type /XObject /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 4 "
             "/Filter /ASCIIHexDecode",
             "0123456789AB>");
    b.stream(10, "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Me 10 0 R >> >>",
             "0 0 1 1 re f");
    return b.bytes();
}

void exercise(const std::string& path)
{
    // The result is not checked with ok(): a mutant that fails to open must still give a list of
    // pages that can be walked.
    const Document doc = Document::open(path);
    ObjectCache cache;
    for (const auto& page : doc.pages()) {
        Object res;
        res.initDict(page.get("Resources"), &cache);
        PDFStream contents(page, "Contents", &cache);
        contents.reset();
        // The limit of 1048576 bytes bounds the work when a mutated stream unpacks to far more
        // than its size.
        for (int i = 0; i < (1 << 20) && contents.getChar() != -1; ++i) {
        }
        if (res.isDict()) {
            Object xobjects;
            res.dictLookup("XObject", &xobjects);
            // A missing or damaged XObject entry is no dictionary, so the loop then ends before
            // its length is asked for.
            for (int i = 0; xobjects.isDict() && i < xobjects.dictGetLength(); ++i) {
                Object x;
                xobjects.dictGetVal(i, &x);
                if (x.isStream()) {
                    Object w;
                    Object h;
                    x.streamGetDict()->lookup("Width", &w);
                    x.streamGetDict()->lookup("Height", &h);
                    // The width goes in as the file gives it, even if negative or huge; an entry
                    // that is no integer counts as 1. Three components of 8 bits are assumed
                    // whatever the image says, so lines may ask for more bytes than there are.
                    ImagePDFStream img(x.getStream(), w.isInt() ? w.getInt() : 1, 3, 8);
                    w.free();
                    h.free();
                    img.ResetWithComps();
                    // Eight lines are more than the 4 and 2 of the seed's images, so reads past
                    // the end are covered too.
                    for (int y = 0; y < 8; ++y) {
                        img.GetLine();
                    }
                    x.getStream()->GetKind();
                }
                x.free();
            }
            xobjects.free();
        }
        res.free();
    }
}

TEST(PdfFuzz, MutatedFilesNeverCrashOpenConversionOrDecoding)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "mutant.pdf";
    test_support::FuzzRun fuzz("pdf", 2024,
                               {.maxEdits = 6,
                                .tokens = {"obj", "endobj", "stream", "endstream", " R ", "<<", ">>", "[", "]",
                                           "/Length 99999999", "/Filter /FlateDecode", "/Kids [2 0 R]",
                                           "/Filter /CCITTFaxDecode", "/Filter /JBIG2Decode", "xref", "trailer"}});
    // Damaged files may cause many messages. They are captured and dropped so that they do not
    // bury the test's own output.
    testing::internal::CaptureStderr();
    fuzz.run(1500, {seed()}, [&](const std::string& bytes) {
        // Each mutant overwrites the same file. Nothing is expected of the result, so the test
        // fails only through a crash or a sanitizer report.
        image_files::writeAll(path, bytes);
        exercise(path.string());
    });
    testing::internal::GetCapturedStderr();
}

}  // namespace
