// Shading objects of every type, their colour functions, the mesh readers
// with their limits, the shading pattern, and the bit reader.

#include "filter/interp/gfx_shading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf_text.h"

namespace {

// Null means that the shading was refused. The text is checked separately so that a misspelt test
// object is not taken for a refusal. As the object is gone on return, the shading must keep alive
// what it uses.
std::unique_ptr<GfxShading> parse(const std::string& text)
{
    pdf_text::Obj obj(text);
    EXPECT_TRUE(obj.ok()) << text;
    return std::unique_ptr<GfxShading>(GfxShading::parse(obj.get()));
}

// A mesh stream: the dictionary text and the raw record bytes.
std::unique_ptr<GfxShading> parseMesh(const std::string& dict, const std::vector<int>& bytes)
{
    std::string data;
    // Appends byte by byte, so zero bytes stay in the data, where building from a C string would
    // stop at the first one.
    for (int b : bytes) {
        data.push_back(static_cast<char>(b));
    }
    // No space or newline goes between the data and the closing keyword, so the records end
    // exactly where the caller's bytes do.
    return parse(dict + " stream " + data + "endstream");
}

// Linear because of /N 1: t gives (t, t / 2, t / 4), three different outputs that show up a
// swapped component.
const char* const rampFunc = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0.25] /N 1 >>";
const char* const grayFunc = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";

TEST(GfxShadingBitBuf, ReadsMostSignificantBitFirstAndFlushes)
{
    // The literal is split because a hex escape takes as many hex digits as follow: joined up, the
    // e of the keyword would become part of the last byte.
    pdf_text::Obj obj("<< >> stream \xAB\xCD\x12\x34\x56\x78"
                      "endstream");
    ASSERT_TRUE(obj->isStream());
    GfxShadingBitBuf buf(obj->getStream());
    unsigned int v = 0;
    // The reads cut across bytes: AB CD gives A, then BC from both bytes, then D.
    ASSERT_EQ(buf.getBits(4, &v), 1);
    EXPECT_EQ(v, 0xAu);
    ASSERT_EQ(buf.getBits(8, &v), 1);
    EXPECT_EQ(v, 0xBCu);
    ASSERT_EQ(buf.getBits(4, &v), 1);
    EXPECT_EQ(v, 0xDu);
    ASSERT_EQ(buf.getBits(4, &v), 1);
    EXPECT_EQ(v, 0x1u);
    // Only the upper half of 0x12 has been read; flushing drops its lower half, so the next read
    // starts at 0x34.
    buf.flushBits();
    ASSERT_EQ(buf.getBits(8, &v), 1);
    EXPECT_EQ(v, 0x34u);
    ASSERT_EQ(buf.getBits(1, &v), 1);
    EXPECT_EQ(v, 0u);
    // 31 bits across a partly read byte; 1 more than the data ends it.
    ASSERT_EQ(buf.getBits(15, &v), 1);
    // The bit read before this was the top bit of 0x56, a 0, so the 15 bits left have the same
    // value as the full 16, 0x5678.
    EXPECT_EQ(v, 0x5678u);
    // A marker: a read past the end returns 0 and must leave the output as it was.
    v = 7;
    EXPECT_EQ(buf.getBits(1, &v), 0);
    EXPECT_EQ(v, 7u);
}

TEST(GfxShadingBitBuf, ThirtyTwoBitsAndWidthsOutsideOneToThirtyTwo)
{
    pdf_text::Obj obj("<< >> stream \xFE\xDC\xBA\x98\x01"
                      "endstream");
    GfxShadingBitBuf buf(obj->getStream());
    unsigned int v = 5;
    // Widths that would loop forever or overflow the shifts are refused.
    EXPECT_EQ(buf.getBits(0, &v), 0);
    EXPECT_EQ(buf.getBits(33, &v), 0);
    EXPECT_EQ(buf.getBits(-8, &v), 0);
    EXPECT_EQ(v, 5u);
    // The refused widths above must not have used up data: this read still starts at the first
    // byte. A full 32 bits is the widest read allowed and leaves just the 0x01.
    ASSERT_EQ(buf.getBits(32, &v), 1);
    EXPECT_EQ(v, 0xFEDCBA98u);
    ASSERT_EQ(buf.getBits(8, &v), 1);
    EXPECT_EQ(v, 1u);
}

TEST(GfxShading, CommonKeysAndTheirWrongLengths)
{
    // Two background numbers for three components and three numbers for a box are each dropped,
    // but the shading itself still parses. Optional keys of the wrong length are no reason to
    // refuse it.
    auto s = parse(std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
                               "/Background [1 0] /BBox [0 0 5] /Function ") +
                   rampFunc + " >>");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getHasBackground(), 0);
    EXPECT_EQ(s->getHasBBox(), 0);
    s = parse(std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
                          "/Background [1 0 0.5] /BBox [1 2 3 4] /Function ") +
              rampFunc + " >>");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getHasBackground(), 1);
    EXPECT_EQ(s->getBackground()->c[0], 0x10000);
    // 0.5 in fixed point; the right number of entries for the space is what makes the background
    // count.
    EXPECT_EQ(s->getBackground()->c[2], 0x8000);
    double b[4];
    s->getBBox(&b[0], &b[1], &b[2], &b[3]);
    EXPECT_EQ(s->getHasBBox(), 1);
    EXPECT_DOUBLE_EQ(b[3], 4);
}

TEST(GfxShading, ParseRefusals)
{
    std::string many = "[";
    // 33 functions are one more than the 32 components a colour can hold.
    for (int i = 0; i < 33; ++i) {
        many += grayFunc;
    }
    many += "]";
    // The first rows each lack or spoil one thing: no type, a type past 7, no colour space, three
    // axial coordinates instead of four, no function, too many functions. The rest of each text is
    // kept valid so that the refusal has a single cause.
    const std::string cases[] = {
        "<< /ColorSpace /DeviceRGB >>",
        "<< /ShadingType 8 /ColorSpace /DeviceRGB >>",
        "<< /ShadingType 2 /Coords [0 0 1 0] /Function " + std::string(rampFunc) + " >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1] /Function " + std::string(rampFunc) + " >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] >>",
        "<< /ShadingType 1 /ColorSpace /DeviceGray /Function " + many + " >>",
        // Mesh types need a stream.
        "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
        "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>",
        // Outputs that do not match the space: too few, too many, or functions
        // of several outputs in an array.
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " + std::string(grayFunc) + " >>",
        "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function " + std::string(rampFunc) + " >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function [" + std::string(grayFunc) + grayFunc +
            "] >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function [/Identity "
        "/Identity /Identity] >>",
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 1 0 1] /Function [" + std::string(rampFunc) +
            rampFunc + rampFunc + "] >>",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(text), nullptr);
    }
}

TEST(GfxShading, FunctionShadingDomainAndColour)
{
    const std::string func = "<< /FunctionType 4 /Domain [0 2 0 1] /Range [0 2 0 1] >> stream { } endstream";
    auto s = parse("<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 2 0 1] /Function [" + func + "] >>");
    EXPECT_EQ(s, nullptr);  // two outputs for three components
    // release() gives up ownership for the cast, so the raw pointer has to go back into a
    // unique_ptr, as owned does once it is known not to be null.
    auto* shading = dynamic_cast<GfxFunctionShading*>(
        parse("<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 2 0 1] /Function "
              "<< /FunctionType 4 /Domain [0 2 0 1] /Range [0 4] >> stream { add } endstream >>")
            .release());
    ASSERT_NE(shading, nullptr);
    std::unique_ptr<GfxShading> owned(shading);
    double d[4];
    // The order is x0, y0, x1, y1, unlike the dictionary, which lists both x limits first: 0 2 0 1
    // comes out as 0, 0, 2, 1.
    shading->getDomain(&d[0], &d[1], &d[2], &d[3]);
    EXPECT_DOUBLE_EQ(d[0], 0);
    EXPECT_DOUBLE_EQ(d[1], 0);
    EXPECT_DOUBLE_EQ(d[2], 2);
    EXPECT_DOUBLE_EQ(d[3], 1);
    GfxColor c;
    shading->getColor(1.5, 0.5, &c);
    // The function adds 1.5 and 0.5, and its range up to 4 lets the 2 through. getColor does not
    // clip to 1.0, so the colour is twice full scale.
    EXPECT_EQ(c.c[0], 2 * 0x10000);
    EXPECT_EQ(c.c[1], 0);
    // An empty function array is accepted for this type. The domain falls back to the unit square
    // and the colour is 0 everywhere.
    auto* plain =
        dynamic_cast<GfxFunctionShading*>(parse("<< /ShadingType 1 /ColorSpace /DeviceGray /Function [] >>").release());
    ASSERT_NE(plain, nullptr);
    std::unique_ptr<GfxShading> owned2(plain);
    plain->getDomain(&d[0], &d[1], &d[2], &d[3]);
    EXPECT_DOUBLE_EQ(d[2], 1);
    EXPECT_DOUBLE_EQ(d[3], 1);
    plain->getColor(0.5, 0.5, &c);
    EXPECT_EQ(c.c[0], 0);
}

TEST(GfxShading, AxialDefaultsColourAndCopy)
{
    // A domain of three numbers and an extend array of one entry are ignored as a whole: the
    // domain is 0 to 1 and neither end extends, although the single entry says true.
    auto s = parse(std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [1 2 3 4] "
                               "/Domain [0 1 2] /Extend [true] /Function ") +
                   rampFunc + " >>");
    auto* axial = dynamic_cast<GfxAxialShading*>(s.get());
    ASSERT_NE(axial, nullptr);
    EXPECT_DOUBLE_EQ(axial->getDomain0(), 0);
    EXPECT_DOUBLE_EQ(axial->getDomain1(), 1);
    EXPECT_EQ(axial->getExtend0(), 0);
    EXPECT_EQ(axial->getExtend1(), 0);
    GfxColor c;
    axial->getColor(1, &c);
    EXPECT_EQ(c.c[0], 0x10000);
    EXPECT_EQ(c.c[1], 0x8000);
    EXPECT_EQ(c.c[2], 0x4000);
    // Components past the three of the space are 0, not leftovers.
    EXPECT_EQ(c.c[3], 0);

    // The assignment frees the axial shading, so the axial pointer must not be used from here on.
    s = parse(std::string("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [1 2 3 4 5 6] "
                          "/Domain [0.25 0.75] /Extend [true false] /BBox [0 0 9 9] /Function ") +
              rampFunc + " >>");
    auto* radial = dynamic_cast<GfxRadialShading*>(s.get());
    ASSERT_NE(radial, nullptr);
    // Base-class fields such as the box and the colour space are checked on the copy along with
    // the radial ones, since copying has to carry both.
    std::unique_ptr<GfxShading> copy(radial->copy());
    auto* r2 = dynamic_cast<GfxRadialShading*>(copy.get());
    ASSERT_NE(r2, nullptr);
    double a[6];
    double b[6];
    radial->getCoords(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
    r2->getCoords(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(a[i], b[i]);
    }
    EXPECT_DOUBLE_EQ(r2->getDomain1(), 0.75);
    EXPECT_EQ(r2->getExtend0(), 1);
    EXPECT_EQ(r2->getExtend1(), 0);
    EXPECT_EQ(r2->getHasBBox(), 1);
    EXPECT_EQ(r2->getColorSpace()->getNComps(), 3);
    GfxColor c1;
    GfxColor c2;
    radial->getColor(0.5, &c1);
    // Each shading evaluates its own function here; at 0.5 the green of both should be a quarter
    // of full scale.
    r2->getColor(0.5, &c2);
    EXPECT_EQ(c1.c[1], c2.c[1]);
}

// The identity writes 32 outputs; they stay inside the colour.
TEST(GfxShading, IdentityFunctionColourStaysInBounds)
{
    auto s = parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function "
                   "/Identity >>");
    auto* axial = dynamic_cast<GfxAxialShading*>(s.get());
    ASSERT_NE(axial, nullptr);
    GfxColor c;
    axial->getColor(0.5, &c);
    EXPECT_EQ(c.c[0], 0x8000);
    // The last component a colour can hold: it must be plain 0, not something the wide identity
    // output left there.
    EXPECT_EQ(c.c[31], 0);
}

// With all widths at 8 a vertex is four bytes: flag, x, y, gray. Coordinates decode to the byte's
// own value and a gray of 255 to 1.0.
const char* const type4Dict = "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                              "/BitsPerFlag 8 /Decode [0 255 0 255 0 1] >>";

TEST(GfxShading, FreeFormTrianglesFollowTheFlags)
{
    std::vector<int> bytes;
    // Flag 0 starts a new triangle and takes the next two vertices whatever their flags. Flag 1
    // continues from the last triangle's second and third vertices, flag 2 from its first and
    // third.
    const int flags[] = {0, 0, 0, 1, 2, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        bytes.insert(bytes.end(), {flags[i], i, 2 * i, 255});
    }
    auto s = parseMesh(type4Dict, bytes);
    auto* mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    // Vertices 0 to 2 make the first triangle. Vertex 3 with flag 1 joins 1 and 2; vertex 4 with
    // flag 2 joins 1 and 3, the first and third of the triangle before it. Vertex 5 starts afresh.
    const std::array<int, 3> want[] = {{0, 1, 2}, {1, 2, 3}, {1, 3, 4}, {5, 6, 7}};
    ASSERT_EQ(mesh->getNTriangles(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh->getTriangleIndices(i), want[i]) << i;
    }
    double x[3];
    double y[3];
    GfxColor c[3];
    mesh->getTriangle(3, &x[0], &y[0], &c[0], &x[1], &y[1], &c[1], &x[2], &y[2], &c[2]);
    EXPECT_DOUBLE_EQ(x[2], 7);
    EXPECT_DOUBLE_EQ(y[2], 14);
    EXPECT_EQ(c[2].c[0], 0x10000);

    // Data ending inside vertex 3 keeps vertices 0 to 2.
    bytes.resize(14);
    s = parseMesh(type4Dict, bytes);
    // The old pointer went with the previous shading, so it is fetched again after each parse.
    mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNVertices(), 3);
    EXPECT_EQ(mesh->getNTriangles(), 1);
}

TEST(GfxShading, MeshWithFunctionColoursThroughIt)
{
    // With a function, each vertex carries a single parameter instead of three colour components.
    // So /Decode has one pair after the coordinates and a record is still four bytes.
    auto s = parseMesh(std::string("<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                                   "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1] "
                                   "/Function ") +
                           rampFunc + " >>",
                       {0, 0, 0, 0, 0, 1, 0, 255, 0, 0, 1, 255});
    auto* mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNTriangles(), 1);
    double x[3];
    double y[3];
    GfxColor c[3];
    mesh->getTriangle(0, &x[0], &y[0], &c[0], &x[1], &y[1], &c[1], &x[2], &y[2], &c[2]);
    EXPECT_EQ(c[0].c[1], 0);
    // The third vertex has parameter 1, where the ramp's green is 0.5.
    EXPECT_EQ(c[2].c[1], 0x8000);
}

TEST(GfxShading, LatticeRowsAndInvalidWidths)
{
    std::vector<int> bytes;
    for (int i = 0; i < 7; ++i) {
        // Lattice vertices have no flag, so a record is x, y and gray, three bytes.
        bytes.insert(bytes.end(), {i, i, 0});
    }
    const auto dict = [](const std::string& vpr) {
        return "<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
               "/BitsPerComponent 8 /VerticesPerRow " +
               vpr + " /Decode [0 255 0 255 0 1] >>";
    };
    auto s = parseMesh(dict("3"), bytes);
    auto* mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNVertices(), 7);
    // Seven vertices at three a row make two full rows and one spare. Two rows enclose two cells
    // of two triangles each.
    ASSERT_EQ(mesh->getNTriangles(), 4);
    // The rows are 0 1 2 and 3 4 5. This is the second half of the last cell; vertex 6 belongs to
    // no triangle.
    EXPECT_EQ(mesh->getTriangleIndices(3), (std::array<int, 3>{2, 4, 5}));
    // One vertex a row encloses no cell: the mesh is valid but has no triangles. Widths that are
    // zero, negative or not an integer refuse the shading instead.
    s = parseMesh(dict("1"), bytes);
    mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNTriangles(), 0);
    for (const char* bad : {"0", "-3", "2.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseMesh(dict(bad), bytes), nullptr);
    }
}

TEST(GfxShading, BitWidthsOutsideOneToThirtyTwoAreRefused)
{
    for (const char* key : {"BitsPerCoordinate", "BitsPerComponent", "BitsPerFlag"}) {
        for (const char* width : {"0", "33", "-1"}) {
            std::string dict = type4Dict;
            // Only one key is changed at a time, by replacing its text in a copy of the valid
            // dictionary, so each refusal is due to that key alone.
            const std::string k = std::string("/") + key + " 8";
            dict.replace(dict.find(k), k.size(), std::string("/") + key + " " + width);
            SCOPED_TRACE(dict);
            EXPECT_EQ(parseMesh(dict, {0, 0, 0, 0}), nullptr);
        }
    }
}

// 31- and 32-bit components scale by 2^bits - 1 without an int overflow.
TEST(GfxShading, WideComponentsScaleToTheirDecodeRange)
{
    for (int bits : {31, 32}) {
        SCOPED_TRACE(bits);
        const std::string dict = "<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate "
                                 "32 /BitsPerComponent " +
                                 std::to_string(bits) + " /VerticesPerRow 1 /Decode [0 1 0 1 0 1] >>";
        // One record: x of 32 set bits, y of 32 clear bits, then the component, all ones. At 31
        // bits the last bit is padding. All ones must decode to exactly the upper end, 1.
        auto s = parseMesh(dict, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
        auto* mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getNVertices(), 1);
        EXPECT_DOUBLE_EQ(mesh->getVertex(0).x, 1);
        EXPECT_EQ(mesh->getVertex(0).color.c[0], 0x10000);
    }
}

TEST(GfxShading, VertexCountIsCapped)
{
    // One byte a vertex: 1-bit fields, each record flushed to a byte.
    std::string data(shadingMaxVertices + 100, '\x80');
    auto s = parse("<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 1 "
                   "/BitsPerComponent 1 /VerticesPerRow 2 /Decode [0 1 0 1 0 1] >> stream " +
                   data + "endstream");
    auto* mesh = dynamic_cast<GfxGouraudTriangleShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    // Reaching the limit ends the reading but keeps the mesh with the vertices read so far.
    EXPECT_EQ(mesh->getNVertices(), shadingMaxVertices);
}

// The %d is a marker for patchDictFor, not a printf format. The colour range of 0 to 255 makes a
// colour byte n come out as n * 0x10000, so each corner can be told by its number.
const char* const patchDict = "<< /ShadingType %d /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                              "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 255] >>";

std::string patchDictFor(int type)
{
    std::string d = patchDict;
    d.replace(d.find("%d"), 2, std::to_string(type));
    return d;
}

TEST(GfxShading, PatchesShareTheirFirstEdge)
{
    for (int type : {6, 7}) {
        SCOPED_TRACE(type);
        // A patch of type 6 has 12 points and one of type 7 has 16. With a nonzero flag four
        // points and two colours come from the patch before it, leaving 8 or 12 points and two
        // colours in the data.
        const int nFull = type == 6 ? 12 : 16;
        const int nShort = type == 6 ? 8 : 12;
        std::vector<int> bytes = {0};
        for (int i = 0; i < nFull; ++i) {
            // Point i lies at (i, 100 + i), so a coordinate read back tells which point of the
            // record it was.
            bytes.insert(bytes.end(), {i, 100 + i});
        }
        bytes.insert(bytes.end(), {10, 20, 30, 40});  // colours [0][0] [0][1] [1][1] [1][0]
        bytes.push_back(3);
        for (int i = 0; i < nShort; ++i) {
            bytes.insert(bytes.end(), {50 + i, 150 + i});
        }
        bytes.insert(bytes.end(), {60, 70});
        auto s = parseMesh(patchDictFor(type), bytes);
        auto* mesh = dynamic_cast<GfxPatchMeshShading*>(s.get());
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->getNPatches(), 2);
        GfxPatch* p = mesh->getPatch(0);
        GfxPatch* q = mesh->getPatch(1);
        // Along with the edge points come its two end colours: the new [0][0] is the old [1][0],
        // and the new [0][1] is the old [0][0], which was 10.
        EXPECT_EQ(q->color[0][0].c[0], p->color[1][0].c[0]);
        EXPECT_EQ(q->color[0][1].c[0], p->color[0][0].c[0]);
        EXPECT_EQ(q->color[0][1].c[0], 10 * 0x10000);
        EXPECT_EQ(q->color[1][1].c[0], 60 * 0x10000);
        // Flag 3 takes P's [3][0], [2][0], [1][0], [0][0].
        EXPECT_DOUBLE_EQ(q->x[0][0], p->x[3][0]);
        EXPECT_DOUBLE_EQ(q->x[0][3], p->x[0][0]);
        // Point 9 of the record is the corner [3][0], as points run around the boundary and not
        // row by row.
        EXPECT_DOUBLE_EQ(p->x[3][0], 9);
        // Row 0 is filled from the shared edge, so the first point in the data goes to [1][3], the
        // next one around the boundary.
        EXPECT_DOUBLE_EQ(q->y[1][3], 150);
    }
}

TEST(GfxShading, CoonsInteriorOfAFlatGrid)
{
    // Boundary points of the grid x = column, y = row, in reading order.
    const int order[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                              {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
    std::vector<int> bytes = {0};
    for (const auto& ij : order) {
        // Column goes first because the data wants x before y, and x is the column.
        bytes.insert(bytes.end(), {ij[1], ij[0]});
    }
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    auto s = parseMesh(patchDictFor(6), bytes);
    auto* mesh = dynamic_cast<GfxPatchMeshShading*>(s.get());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNPatches(), 1);
    const GfxPatch* p = mesh->getPatch(0);
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
            // The data holds no inner points for type 6; they are worked out from the twelve on
            // the boundary. On an evenly spaced flat grid they must fall on the grid, so [1][2] is
            // at x = 2, y = 1.
            EXPECT_NEAR(p->x[i][j], j, 1e-12);
            EXPECT_NEAR(p->y[i][j], i, 1e-12);
        }
    }
    std::unique_ptr<GfxShading> copy(mesh->copy());
    EXPECT_EQ(static_cast<GfxPatchMeshShading*>(copy.get())->getNPatches(), 1);
}

// A shared edge needs an earlier patch, and flags above 3 name no edge.
TEST(GfxShading, PatchDataThatCannotBeFollowedEndsTheMesh)
{
    struct Case {
        std::vector<int> flags;
        int patches;
    };
    // A leading flag 1 has no patch to share with, so nothing is read. Flag 4 ends the mesh but
    // keeps the patch before it. In the last row a flag 0 after a shared patch starts
    // independently.
    const Case cases[] = {{{1}, 0}, {{0, 4}, 1}, {{0, 2, 0}, 3}};
    for (const auto& c : cases) {
        std::vector<int> bytes;
        for (int flag : c.flags) {
            bytes.push_back(flag);
            const int n = flag == 0 ? 12 : 8;
            // A full patch takes 12 * 2 + 4 = 28 bytes and a shared one 8 * 2 + 2 = 18. The record
            // with flag 4 gets its 18 too, so it is the flag that stops the reading and not a lack
            // of data.
            bytes.insert(bytes.end(), 2 * n + (flag == 0 ? 4 : 2), 1);
        }
        auto s = parseMesh(patchDictFor(6), bytes);
        auto* mesh = dynamic_cast<GfxPatchMeshShading*>(s.get());
        // A mesh that yields no patch is still a shading, with a count of 0, not null.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getNPatches(), c.patches);
    }
}

TEST(GfxShadingPattern, ParsesItsShadingAndMatrix)
{
    // The name /x stands where the third matrix number belongs. That entry reads as 0 while the
    // five others keep their values.
    pdf_text::Obj obj(std::string("<< /PatternType 2 /Matrix [2 0 /x 2 5 6] /Shading << "
                                  "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
                                  "/Function ") +
                      rampFunc + " >> >>");
    std::unique_ptr<GfxPattern> pattern(GfxPattern::parse(obj.get()));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->getType(), 2);
    // All further checks go through the copy, so they cover parsing and copying of both the
    // shading and the matrix.
    std::unique_ptr<GfxPattern> copy(pattern->copy());
    auto* sp = static_cast<GfxShadingPattern*>(copy.get());
    EXPECT_EQ(sp->getShading()->getType(), 2);
    EXPECT_DOUBLE_EQ(sp->getMatrix()[0], 2);
    EXPECT_DOUBLE_EQ(sp->getMatrix()[2], 0);
    EXPECT_DOUBLE_EQ(sp->getMatrix()[5], 6);
    // A shading that is refused takes the whole pattern with it, as type 9 does here.
    pdf_text::Obj bad("<< /PatternType 2 /Shading << /ShadingType 9 >> >>");
    EXPECT_EQ(GfxPattern::parse(bad.get()), nullptr);
    pdf_text::Obj other("<< /PatternType 3 >>");
    EXPECT_EQ(GfxPattern::parse(other.get()), nullptr);
}

}  // namespace
