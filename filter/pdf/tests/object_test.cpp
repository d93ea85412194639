// Objects built by hand, as the content-stream parser builds them: kinds,
// copies and releases, containers, names of kinds and printed forms.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "filter/core/gmem.h"
#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object.h"

namespace {

// Objects are filled by their init calls, put into arrays and dictionaries and read back without
// any document. The add calls take the element over, so one local Object can be refilled for each
// add, and freeing the container releases what it holds. A copy shares a container by reference
// count but duplicates a name. printed() collects an Object's printed form in memory so that it
// can be compared as text.
std::string printed(const Object& obj)
{
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    obj.print(f);
    // The buffer and its size may be read only after the stream is flushed or closed. The buffer
    // then belongs to the caller, hence the free once the text is copied.
    std::fclose(f);
    std::string out(buf, size);
    std::free(buf);
    return out;
}

TEST(Object, ANewObjectHasNoKindAndNumbersReadAsDouble)
{
    Object none;
    EXPECT_EQ(none.getType(), objNone);
    EXPECT_STREQ(none.getTypeName(), "none");
    Object three;
    three.initInt(3);
    EXPECT_TRUE(three.isNum());
    EXPECT_EQ(three.getNum(), 3.0);
    Object half;
    half.initReal(0.5);
    EXPECT_TRUE(half.isNum());
    EXPECT_EQ(half.getNum(), 0.5);
}

TEST(Object, ArraysGiveNullOutsideTheirElements)
{
    Object arr;
    arr.initArray();
    Object elem;
    // The init calls return the Object itself, so filling and adding fit into one expression.
    arr.arrayAdd(elem.initInt(7));
    Object out;
    // With one element, -1 and 1 lie just outside on either side. Both give null and not an error.
    EXPECT_TRUE(arr.arrayGet(-1, &out)->isNull());
    EXPECT_TRUE(arr.arrayGet(1, &out)->isNull());
    EXPECT_EQ(arr.arrayGet(0, &out)->getInt(), 7);
    arr.free();
}

// A content stream's dash array can hold a million numbers: growing the
// storage by a fixed step would copy it half a million times.
TEST(Object, AnArrayOfAMillionElementsIsBuiltElementByElement)
{
    constexpr int kCount = 1'000'000;
    Object arr;
    arr.initArray();
    Object elem;
    for (int i = 0; i < kCount; ++i) {
        arr.arrayAdd(elem.initInt(i));
    }
    ASSERT_EQ(arr.arrayGetLength(), kCount);
    Object out;
    EXPECT_EQ(arr.arrayGet(kCount - 1, &out)->getInt(), kCount - 1);
    arr.free();
}

TEST(Object, AddingAnExistingKeyAppendsAndLookupFindsTheFirst)
{
    Object dict;
    dict.initDict();
    Object v;
    // The dictionary takes the key over and releases it later, so the key must be a heap copy and
    // not a literal.
    dict.dictAdd(copyString("K"), v.initInt(1));
    dict.dictAdd(copyString("K"), v.initInt(2));
    dict.dictAdd(copyString("Type"), v.initName("Font"));
    EXPECT_EQ(dict.dictGetLength(), 3);
    Object out;
    // Both K entries are stored, which is why the length is 3. Lookup by key stops at the first,
    // and the second value is reached only by its index.
    EXPECT_EQ(dict.dictLookup("K", &out)->getInt(), 1);
    EXPECT_TRUE(dict.dictLookup("Missing", &out)->isNull());
    EXPECT_TRUE(dict.getDict()->is("Font"));
    EXPECT_FALSE(dict.getDict()->is("Page"));
    EXPECT_STREQ(dict.dictGetKey(1), "K");
    EXPECT_EQ(dict.dictGetVal(1, &out)->getInt(), 2);
    // Index 3 is one past the last entry: the key is then a null pointer, the value a null Object.
    EXPECT_EQ(dict.dictGetKey(3), nullptr);
    EXPECT_TRUE(dict.dictGetVal(3, &out)->isNull());
    // Both keys are owned by the dictionary: the sanitizer sees no leak.
    dict.free();
    EXPECT_EQ(dict.getType(), objNone);
}

TEST(Object, ACopySharesTheContainerUntilBothAreFreed)
{
    Object dict;
    dict.initDict();
    Object v;
    dict.dictAdd(copyString("A"), v.initString(new GString("text")));
    Object copy;
    dict.copy(&copy);
    EXPECT_EQ(copy.getDict(), dict.getDict());
    copy.free();
    Object out;
    // Freeing the copy gave up only its own share, so the entries are still there.
    EXPECT_EQ(dict.dictLookup("A", &out)->getString()->cmp("text"), 0);
    out.free();
    // One reference left: the next free deletes the dictionary.
    EXPECT_EQ(dict.getDict()->incRef(), 2);
    // The two calls return the count after the change, 2 and then 1. Together they show that dict
    // held the only share and leave it as it was.
    EXPECT_EQ(dict.getDict()->decRef(), 1);
    dict.free();
}

TEST(Object, StringsNamesAndCommandsAreDuplicatedByCopy)
{
    Object name;
    name.initName("Helvetica");
    Object copy;
    name.copy(&copy);
    // Different pointers mean that the copy has its own characters, so it outlives the free of the
    // original below.
    EXPECT_NE(copy.getName(), name.getName());
    EXPECT_TRUE(copy.isName("Helvetica"));
    name.free();
    EXPECT_TRUE(copy.isName("Helvetica"));
    copy.free();
    Object cmd;
    cmd.initCmd("Tj");
    EXPECT_TRUE(cmd.isCmd("Tj"));
    // Commands compare by exact case: Tj and TJ are different operators in PDF.
    EXPECT_FALSE(cmd.isCmd("TJ"));
    cmd.free();
}

TEST(Object, AReferenceFetchesAsNull)
{
    Object ref;
    ref.initRef(12, 0);
    Object out;
    // A reference is not followed here: fetch gives null, while copy keeps it as a reference with
    // its number.
    EXPECT_TRUE(ref.fetch(nullptr, &out)->isNull());
    EXPECT_TRUE(ref.copy(&out)->isRef());
    EXPECT_EQ(out.getRefNum(), 12);
}

TEST(Object, EachKindHasItsNameAndPrintedForm)
{
    Object arr;
    arr.initArray();
    Object e;
    arr.arrayAdd(e.initInt(1));
    arr.arrayAdd(e.initName("N"));
    Object dict;
    dict.initDict();
    dict.dictAdd(copyString("K"), e.initBool(1));
    // The init calls return a pointer to a temporary, which is copied into the table before that
    // temporary ends. The entries for arr and dict are not freed through the table; the two frees
    // at the end release those containers once.
    const struct {
        Object obj;
        const char* name;
        const char* text;
    } cases[] = {
        {*Object().initBool(0), "boolean", "false"},
        {*Object().initInt(-4), "integer", "-4"},
        {*Object().initReal(0.25), "real", "0.25"},
        {*Object().initNull(), "null", "null"},
        {arr, "array", "[1 /N]"},
        {dict, "dictionary", "<< /K true >>"},
        {*Object().initRef(3, 1), "ref", "3 1 R"},
        {*Object().initError(), "error", "<error>"},
        {*Object().initEOF(), "eof", "<EOF>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.obj.getTypeName(), c.name);
        EXPECT_EQ(printed(c.obj), c.text);
    }
    Object s;
    s.initString(new GString("a(b"));
    // The inner parenthesis is printed without a backslash, so this form is for reading by eye and
    // is not valid PDF syntax.
    EXPECT_EQ(printed(s), "(a(b)");
    EXPECT_STREQ(s.getTypeName(), "string");
    s.free();
    Object cmd;
    cmd.initCmd("BT");
    EXPECT_EQ(printed(cmd), "BT");
    cmd.free();
    arr.free();
    dict.free();
}

}  // namespace
