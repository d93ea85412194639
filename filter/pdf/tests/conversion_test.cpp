// Document values converted into Objects: every kind, single-precision
// reals, structures that reach themselves, runaway nesting, and shared
// resources converted once through the document's cache.

#include <gtest/gtest.h>

#include <string>

#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "pdf_fixture.h"

namespace {

using platform::pdf::Document;

// Small PDF files are built, opened through pdf_fixture and converted from document values into
// Objects, which the tests then walk by key, index and byte. Most values are reached through the
// first page's Probe entry, which names object 5. A value met again while it is still being
// converted becomes null, and so does one nested past the cap. With an ObjectCache passed to the
// init call, later conversions share what earlier ones made. Every Object filled by a lookup holds
// its own share, so it is freed before it is filled again.
TEST(Conversion, EveryKindConvertsWithRealsAtSinglePrecision)
{
    test_support::TempRoot root;
    auto b = pdf_fixture::withProbe(5);
    b.object(5, "<< /B true /I 12 /R 0.1 /S (a\\000b) /N /Name /Nu null /A [1 [2] << /X 3 >>] /Ref 6 0 R "
                "/St 7 0 R >>");
    b.object(6, "(shared)");
    b.stream(7, "/Kind /Test", "data");
    const Document doc = pdf_fixture::open(root, b, "kinds.pdf");
    Object probe;
    probe.initDict(doc.pages().at(0).get("Probe"));
    ASSERT_TRUE(probe.isDict());
    Object o;
    EXPECT_EQ(probe.dictLookup("B", &o)->getBool(), 1);
    EXPECT_EQ(probe.dictLookup("I", &o)->getInt(), 12);
    probe.dictLookup("R", &o);
    ASSERT_TRUE(o.isReal());
    // The float nearest to 0.1, widened to double, is about 0.1000000015. This check and the next
    // together therefore tell a single-precision value from a double one.
    EXPECT_EQ(o.getReal(), static_cast<double>(0.1f));
    EXPECT_NE(o.getReal(), 0.1);
    probe.dictLookup("S", &o);
    ASSERT_TRUE(o.isString());
    // The file holds the octal escape \000, which becomes a zero byte inside the string. Both
    // sides are built with an explicit length of 3, as a plain C string would end after the "a".
    EXPECT_EQ(std::string(o.getString()->getCString(), 3), std::string("a\0b", 3));
    // The string holds storage, so it is released before o is reused. The boolean and the numbers
    // read earlier need no free.
    o.free();
    EXPECT_TRUE(probe.dictLookup("N", &o)->isName("Name"));
    o.free();
    EXPECT_TRUE(probe.dictLookup("Nu", &o)->isNull());
    EXPECT_TRUE(probe.dictLookup("Ref", &o)->isString());
    o.free();
    probe.dictLookup("A", &o);
    ASSERT_TRUE(o.isArray());
    ASSERT_EQ(o.arrayGetLength(), 3);
    Object inner;
    EXPECT_TRUE(o.arrayGet(1, &inner)->isArray());
    inner.free();
    EXPECT_TRUE(o.arrayGet(2, &inner)->isDict());
    inner.free();
    o.free();
    probe.dictLookup("St", &o);
    ASSERT_TRUE(o.isStream());
    Object kind;
    EXPECT_TRUE(o.streamGetDict()->lookup("Kind", &kind)->isName("Test"));
    kind.free();
    o.streamReset();
    std::string data;
    // The int keeps the end mark -1 apart from a byte value.
    for (int c; (c = o.streamGetChar()) != -1;) {
        data += static_cast<char>(c);
    }
    EXPECT_EQ(data, "data");
    o.free();
    // Read afresh from the document, converted like an entry.
    EXPECT_EQ(probe.getDict()->LookupCGPDF("I", &o)->getInt(), 12);
    EXPECT_TRUE(probe.getDict()->LookupCGPDF("Nope", &o)->isNull());
    probe.free();

    // A value of another kind converts to null.
    Object wrong;
    // MediaBox is an array and the catalog a dictionary, so each is offered to the wrong init call
    // on purpose.
    EXPECT_TRUE(wrong.initDict(doc.pages().at(0).get("MediaBox"))->isNull());
    EXPECT_TRUE(wrong.initArray(doc.catalog())->isNull());
}

TEST(Conversion, StructuresThatReachThemselvesEndWithNullInPlace)
{
    test_support::TempRoot root;
    auto b = pdf_fixture::withProbe(5);
    // Three ways back to object 5: directly through Self, through the nested Kid, and through the
    // stream's Resources. Objects 6 and 7 also contain themselves.
    b.object(5, "<< /Self 5 0 R /Kid << /Up 5 0 R /Side 6 0 R >> /Form 7 0 R >>");
    b.object(6, "[5 0 R 6 0 R]");
    b.stream(7, "/Resources << /Back 5 0 R /Me 7 0 R >>", "q Q");
    const Document doc = pdf_fixture::open(root, b, "cycles.pdf");
    Object probe;
    probe.initDict(doc.pages().at(0).get("Probe"));
    ASSERT_TRUE(probe.isDict());
    Object o;
    EXPECT_TRUE(probe.dictLookup("Self", &o)->isNull());
    Object kid;
    probe.dictLookup("Kid", &kid);
    EXPECT_TRUE(kid.dictLookup("Up", &o)->isNull());
    Object side;
    kid.dictLookup("Side", &side);
    // The array itself converts, since object 6 is met here for the first time. Its elements name
    // 5 and 6, which are both still being converted, so both are null while the length stays.
    ASSERT_TRUE(side.isArray());
    EXPECT_TRUE(side.arrayGet(0, &o)->isNull());
    EXPECT_TRUE(side.arrayGet(1, &o)->isNull());
    side.free();
    kid.free();
    Object form;
    probe.dictLookup("Form", &form);
    ASSERT_TRUE(form.isStream());
    Object res;
    form.streamGetDict()->lookup("Resources", &res);
    EXPECT_TRUE(res.dictLookup("Back", &o)->isNull());
    EXPECT_TRUE(res.dictLookup("Me", &o)->isNull());
    res.free();
    form.free();
    probe.free();

    // The same guard holds when the stream itself is the starting point.
    PDFStream stream(doc.pages().at(0).get("Probe").get("Form"));
    Object me;
    Object r;
    stream.getDict()->lookup("Resources", &r);
    EXPECT_TRUE(r.dictLookup("Me", &me)->isNull());
    // Starting from stream 7, only 7 is under conversion when Back is reached, so object 5 becomes
    // a dictionary here, although it was null in the walk that began at 5.
    EXPECT_TRUE(r.dictLookup("Back", &me)->isDict());
    me.free();
    r.free();
}

TEST(Conversion, NestingPastTheCapConvertsToNull)
{
    test_support::TempRoot root;
    auto b = pdf_fixture::withProbe(5);
    // A chain of 400 indirect dictionaries, each naming the next.
    const int chain = 400;
    for (int i = 0; i < chain; ++i) {
        // Object 5 names 6, and so on up to object 404, which names 405, the closing dictionary.
        // That makes 401 dictionaries, so the check on the depth needs kMaxObjectDepth to be lower
        // than that.
        b.object(5 + i, "<< /Next " + std::to_string(6 + i) + " 0 R >>");
    }
    b.object(5 + chain, "<< /End true >>");
    const Document doc = pdf_fixture::open(root, b, "deep.pdf");
    Object probe;
    probe.initDict(doc.pages().at(0).get("Probe"));
    int depth = 0;
    Object cur;
    probe.copy(&cur);
    while (cur.isDict()) {
        Object next;
        cur.dictLookup("Next", &next);
        cur.free();
        // The assignment hands next's share over to cur, so next is not freed. The loop ends at
        // the first value that is no dictionary, the null put in at the cap.
        cur = next;
        ++depth;
    }
    EXPECT_EQ(depth, kMaxObjectDepth);
    cur.free();
    probe.free();
}

TEST(Conversion, SharedResourcesAreConvertedOnceThroughTheCache)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    for (int page = 3; page <= 5; ++page) {
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R /Resources 7 0 R >>");
    }
    b.stream(6, "", "q Q");
    b.object(7, "<< /Font << /F1 8 0 R >> /XObject << /Im1 9 0 R >> >>");
    b.object(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Widths 10 0 R >>");
    b.stream(9, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string(1, '\x80'));
    b.object(10, "[500 600 700]");
    // No page names this object. It serves the second part, where one dictionary reaches the same
    // font under two keys.
    b.object(11, "<< /A 8 0 R /B 8 0 R >>");
    const Document doc = pdf_fixture::open(root, b, "shared.pdf");

    ObjectCache cache;
    const auto pages = doc.pages();
    Object res[3];
    res[0].initDict(pages[0].get("Resources"), &cache);
    // The resources, their Font and XObject dictionaries, the font, its
    // widths and the image.
    EXPECT_EQ(cache.conversions(), 6);
    res[1].initDict(pages[1].get("Resources"), &cache);
    res[2].initDict(pages[2].get("Resources"), &cache);
    EXPECT_EQ(cache.conversions(), 6);
    // The second and third page each find object 7 in the cache at once, which gives one hit
    // apiece. Nothing below it is looked up again.
    EXPECT_EQ(cache.hits(), 2);
    EXPECT_EQ(res[0].getDict(), res[2].getDict());
    for (Object& r : res) {
        r.free();
    }

    // Within one conversion the cache serves too: the font reached twice.
    ObjectCache fresh;
    Object both;
    both.initDict(doc.object({11, 0}), &fresh);
    EXPECT_EQ(fresh.conversions(), 3);  // the dictionary, the font, its widths
    // A converts the font and its widths; B then finds the finished font, so the widths count
    // neither as a conversion nor as a hit.
    EXPECT_EQ(fresh.hits(), 1);
    Object a;
    Object bb;
    // Equal pointers show one shared dictionary, yet a and bb each hold a share of it and are
    // freed separately.
    EXPECT_EQ(both.dictLookup("A", &a)->getDict(), both.dictLookup("B", &bb)->getDict());
    a.free();
    bb.free();
    both.free();

    // Without a cache, each conversion shares within itself only.
    Object alone;
    alone.initDict(pages[0].get("Resources"));
    EXPECT_TRUE(alone.isDict());
    alone.free();
}

}  // namespace
