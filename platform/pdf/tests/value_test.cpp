// Typed values read from a document: types, identity, numbers at single
// precision, raw strings, names, arrays and dictionaries.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "test_support/temp_root.h"

namespace platform::pdf {
namespace {

// Each test gets a fresh file and document, with probe standing for object 5, a dictionary holding
// one entry of each kind.
class ValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdf_files::PdfBuilder b = pdf_files::onePage("");
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Probe 5 0 R >>");
        // The string holds an octal escape for a zero byte and an escaped parenthesis, the name a
        // #20 for a space. Object 6 is reached both from /Ref and from the array; object 99 does
        // not exist.
        b.object(5, "<< /Yes true /Int -42 /Big 9999999999 /Small -9999999999 /Real 0.1 /Str (a\\000b\\)) "
                    "/Hex <48656C6C6F> /Name /A#20B /Arr [1 2.5 /N 6 0 R] /Dict << /Inner 7 >> /Ref 6 0 R "
                    "/Dangling 99 0 R /Null null >>");
        b.object(6, "[(shared)]");
        const auto path = root.dir() / "values.pdf";
        b.write(path);
        std::string report;
        // A failed assertion here ends SetUp, and the test body is then not run on a half-built
        // fixture.
        ASSERT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        doc = Document::open(path.string());
        ASSERT_TRUE(doc.ok());
        probe = doc.pages().at(0).get("Probe");
        ASSERT_EQ(probe.type(), ValueType::Dictionary);
    }

    test_support::TempRoot root;
    Document doc;
    Value probe;
};

TEST_F(ValueTest, ScalarsReadAsTheirTypeAndNothingElse)
{
    EXPECT_EQ(probe.get("Yes").boolean(), true);
    EXPECT_EQ(probe.get("Int").integer(), -42);
    // number() takes either numeric type, while real() refuses an integer.
    EXPECT_EQ(probe.get("Int").number(), -42.0f);
    EXPECT_EQ(probe.get("Int").real(), std::nullopt);
    EXPECT_EQ(probe.get("Yes").integer(), std::nullopt);
    // The length is given because the value has a zero byte in it, where a plain literal would
    // end.
    EXPECT_EQ(probe.get("Str").string(), std::string("a\0b)", 4));
    EXPECT_EQ(probe.get("Hex").string(), "Hello");
    EXPECT_EQ(probe.get("Name").name(), "A B");
    EXPECT_EQ(probe.get("Name").string(), std::nullopt);
    EXPECT_TRUE(probe.get("Null").isNull());
    // A reference to an absent object, a stored null and a missing key all read alike.
    EXPECT_TRUE(probe.get("Dangling").isNull());
    EXPECT_TRUE(probe.get("Absent").isNull());
    EXPECT_FALSE(probe.has("Absent"));
    EXPECT_TRUE(probe.has("Int"));
}

TEST_F(ValueTest, RealsCarrySinglePrecisionAndHugeIntegersClamp)
{
    const auto real = probe.get("Real").real();
    ASSERT_TRUE(real);
    // Widening a float to double is exact, so this shows the value is the float nearest to 0.1.
    // The next line shows that no double precision got through.
    EXPECT_EQ(static_cast<double>(*real), static_cast<double>(0.1f));
    EXPECT_NE(static_cast<double>(*real), 0.1);
    EXPECT_EQ(probe.get("Big").integer(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(probe.get("Small").integer(), std::numeric_limits<int32_t>::min());
}

TEST_F(ValueTest, ArraysAndDictionariesGiveTheirElementsAndNullOutsideThem)
{
    const Value arr = probe.get("Arr");
    // "6 0 R" is one element, so the array has four.
    ASSERT_EQ(arr.count(), 4u);
    EXPECT_EQ(arr.at(0).integer(), 1);
    EXPECT_EQ(arr.at(1).real(), 2.5f);
    EXPECT_EQ(arr.at(2).name(), "N");
    EXPECT_TRUE(arr.at(4).isNull());
    // The largest size_t would turn into -1 as an int, so it has to be caught before any
    // conversion.
    EXPECT_TRUE(arr.at(static_cast<size_t>(-1)).isNull());
    EXPECT_EQ(probe.count(), 0u);
    EXPECT_EQ(probe.get("Dict").get("Inner").integer(), 7);
    EXPECT_TRUE(arr.get("Inner").isNull());

    const auto entries = probe.entries();
    ASSERT_FALSE(entries.empty());
    bool sawInt = false;
    for (const auto& [key, value] : entries) {
        if (key == "Int") {
            sawInt = true;
            EXPECT_EQ(value.integer(), -42);
        }
    }
    EXPECT_TRUE(sawInt);
}

TEST_F(ValueTest, IndirectObjectsKeepTheirIdentityWhereverTheyAreReached)
{
    const Value viaRef = probe.get("Ref");
    const Value viaArray = probe.get("Arr").at(3);
    // The value carries the number of the object a reference points to, whichever way it was
    // reached.
    EXPECT_EQ(viaRef.id(), (ObjectId{6, 0}));
    EXPECT_EQ(viaArray.id(), (ObjectId{6, 0}));
    EXPECT_TRUE(viaRef.sameObject(viaArray));
    EXPECT_TRUE(viaRef.sameObject(doc.object({6, 0})));
    EXPECT_TRUE(probe.get("Dict").id().isDirect());
    // Both are direct and share the same empty id, so equal ids alone must not make them the same
    // object.
    EXPECT_FALSE(probe.get("Dict").sameObject(probe.get("Arr")));
    EXPECT_EQ(probe.id(), (ObjectId{5, 0}));
}

}  // namespace
}  // namespace platform::pdf
