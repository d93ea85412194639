// Tests of XML documents walked by position: what counts as a child, texts
// as stored, and documents that are refused.

#include <gtest/gtest.h>

#include <string>

#include "platform/cf/xml_tree.h"
#include "test_support/temp_root.h"

namespace {

using namespace platform::cf;

// For documents that must parse; those that should be refused call parseXmlTree() themselves.
XmlTree parsed(std::string bytes)
{
    std::optional<XmlTree> tree = parseXmlTree(std::move(bytes));
    EXPECT_TRUE(tree.has_value());
    return std::move(*tree);
}

TEST(XmlTree, CountsElementsAndTextButNotTheLayoutBetweenThem)
{
    const XmlTree tree =
        parsed("<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<w a=\"1\">\n  <p/>\n  <q/><?pi x?>\n  <r/> <s/>\n"
               "  <!-- skipped --><t/>\n  <data>\n    <row/>\n  </data>\n</w>\n");
    const XmlNode root = tree.root();
    // The six are p, q, r, s, t and data. Comments, the processing instruction and the blanks
    // between elements do not count.
    ASSERT_EQ(root.children().size(), 6u);
    // Positions start at 0, so child(5) is data. Its only child is row, and the line break after
    // row is not a sibling.
    EXPECT_FALSE(root.child(5).firstChild().nextSibling());
    EXPECT_FALSE(root.child(6));
    EXPECT_TRUE(root.child(5).firstChild());
    EXPECT_FALSE(root.child(5).firstChild().firstChild());
}

TEST(XmlTree, TextIsReadAsStored)
{
    // Line breaks stay as stored, unlike in the property-list reader, which normalises them. Text
    // is gathered from all levels in document order, so the two runs of si join to "Rich text"
    // without the indentation around them. An unknown reference stays in the text as written.
    struct Case {
        const char* xml;
        const char* text;
    } const cases[] = {
        {"<t>one\r\ntwo\r\n</t>", "one\r\ntwo\r\n"},
        {"<t>lone\rcarriage</t>", "lone\rcarriage"},
        {"<t>Toner&lt;K&gt; &amp; &quot;drum&quot; &apos;s</t>", "Toner<K> & \"drum\" 's"},
        {"<t>&#13;&#10;&#x41;&#x3042;</t>", "\r\nA\xE3\x81\x82"},
        {"<t> </t>", " "},
        {"<t>\r\n</t>", "\r\n"},
        {"<t><![CDATA[a<b]]></t>", "a<b"},
        {"<si>\n  <r><t>Rich </t></r>\n  <r><x/><t>text</t></r>\n</si>", "Rich text"},
        {"<t>before<b>bold</b>after</t>", "beforeboldafter"},
        {"<t>&unknown;</t>", "&unknown;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const XmlTree tree = parsed(c.xml);
        EXPECT_EQ(tree.root().text(), c.text);
        std::string storage;
        // The result must be the same whether the view points into the tree or into storage.
        EXPECT_EQ(tree.root().textView(storage), c.text);
    }
}

TEST(XmlTree, OnePieceOfTextIsViewedInPlace)
{
    const XmlTree tree = parsed("<si><r><t>one piece</t></r><r><t/></r></si>");
    std::string storage;
    // The second t is empty, so a single piece holds all the text and nothing needs joining.
    // Storage stays unused, and a repeated call gives the same address.
    const std::string_view view = tree.root().textView(storage);
    EXPECT_EQ(view, "one piece");
    EXPECT_TRUE(storage.empty());
    EXPECT_EQ(tree.root().textView(storage).data(), view.data());
}

TEST(XmlTree, TextBesideElementsIsAChildUnlessItIsWhiteSpace)
{
    const XmlTree tree = parsed("<c>lead<v>3</v> <w/>tail</c>");
    const std::vector<XmlNode> children = tree.root().children();
    // The children are lead, v, w and tail; the blank between v and w is dropped as layout.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_TRUE(children[0].isText());
    EXPECT_EQ(children[0].text(), "lead");
    EXPECT_EQ(children[1].firstChild().text(), "3");
    EXPECT_FALSE(children[2].isText());
    EXPECT_EQ(children[3].text(), "tail");
}

TEST(XmlTree, AnAbsentNodeHasNothing)
{
    // Asking for a position past the end gives an absent node, and steps from there give absent
    // nodes or empty results, so a chain of steps needs no check in between.
    const XmlNode absent = parsed("<a/>").root().child(0);
    EXPECT_FALSE(absent);
    EXPECT_FALSE(absent.firstChild());
    EXPECT_FALSE(absent.child(3));
    EXPECT_TRUE(absent.children().empty());
    EXPECT_EQ(absent.text(), "");
}

TEST(XmlTree, RefusesWhatIsNotAWellFormedDocument)
{
    for (const char* xml : {"", "   ", "just text", "<a>", "<a></b>", "<a><b></a>", "<a x=\"1></a>", "<!-- -->"}) {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(parseXmlTree(xml).has_value());
    }
}

TEST(XmlTree, ReadsUtf16WithItsByteOrderMark)
{
    // The length is given because the literal contains NULs: 2 bytes of mark plus 8 units of 2
    // bytes make 18. E2 30 is U+30E2 with its low byte first.
    const std::string utf16le("\xFF\xFE<\0a\0>\0\xE2\x30<\0/\0a\0>\0", 18);
    const std::optional<XmlTree> tree = parseXmlTree(utf16le);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->root().text(), "\xE3\x83\xA2");
}

TEST(XmlTree, DeepNestingIsWalkedWithoutRecursion)
{
    // One call per level would mean 200000 nested calls, more than a usual stack holds.
    constexpr int kDepth = 200000;
    std::string xml;
    for (int i = 0; i < kDepth; ++i) {
        xml += "<a>";
    }
    xml += "deep";
    for (int i = 0; i < kDepth; ++i) {
        xml += "</a>";
    }
    EXPECT_EQ(parsed(xml).root().text(), "deep");
}

TEST(XmlTree, FilesAreReadUpToTheirBound)
{
    const test_support::TempRoot root;
    root.writeFile("/part.xml", "<a>12345</a>");
    const std::string path = root.path("/part.xml").string();
    // The file is exactly 12 bytes long, so the bound is inclusive. With 11 the file is refused,
    // not cut short.
    const std::optional<XmlTree> tree = readXmlTreeFile(path, 12);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->root().text(), "12345");
    EXPECT_FALSE(readXmlTreeFile(path, 11).has_value());
    EXPECT_FALSE(readXmlTreeFile(root.path("/missing.xml").string(), 100).has_value());
    EXPECT_FALSE(readXmlTreeFile(root.dir().string(), 100).has_value());
}

}  // namespace
