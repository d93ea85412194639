// The pattern and shading resources shared by the fill tests.

#include "fill_resources.h"

#include <cstdio>

namespace fill_resources {

namespace {

// Builds one named entry for the /Pattern dictionary. extra lands inside the cell's dictionary,
// which is how a /Matrix gets in. The cell has no /Resources of its own, so names in its content,
// such as /CellImg, have to come from the resources around it.
std::string tiling(const std::string& name, int paintType, const std::string& box, const std::string& steps,
                   const std::string& content, const std::string& extra = {})
{
    return "/" + name + " << /PatternType 1 /PaintType " + std::to_string(paintType) + " /TilingType 1 /BBox " + box +
           " " + steps + " " + extra + " >> stream " + content + " endstream\n";
}

// The full ramps cross the whole range, black to white and red to blue.
const char* const grayRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
const char* const rgbRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
// Ramps of a few steps keep the reviewed logs short.
const char* const grayMild = "<< /FunctionType 2 /Domain [0 1] /C0 [0.4] /C1 [0.45] /N 1 >>";
const char* const rgbMild = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0.95 0 0.05] /N 1 >>";

// The axis runs along x from 10 to 90. With extend the end colours continue past both ends;
// without it the strips outside are left unpainted. extra goes into the shading dictionary itself,
// as the /Background and /BBox of PShBg do.
std::string axial(const std::string& space, const std::string& func, const std::string& extra = {}, bool extend = true)
{
    return "<< /ShadingType 2 /ColorSpace " + space + " /Coords [10 0 90 0] /Function " + func +
           (extend ? " /Extend [true true] " : " ") + extra + " >>";
}

std::string patches()
{
    // Coons patch boundary: twelve points around the square 10..90 and the
    // four corner grays.
    const std::vector<int> pts = {10, 10, 10, 37, 10, 63, 10, 90, 37, 90, 63, 90,
                                  90, 90, 90, 63, 90, 37, 90, 10, 63, 10, 37, 10};
    // The leading 0 is the edge flag of a patch that stands alone and so brings all twelve
    // boundary points. A nonzero flag would borrow an edge from the patch before it.
    std::vector<int> type6 = {0};
    type6.insert(type6.end(), pts.begin(), pts.end());
    // One gray for each corner, so the type 6 data is 1 + 24 + 4 = 29 bytes. The tensor copy grows
    // to 37, with its inner points placed ahead of these grays.
    type6.insert(type6.end(), {100, 102, 104, 106});
    std::vector<int> type7 = type6;
    // Tensor patches add four inner points.
    type7.insert(type7.end() - 4, {37, 37, 37, 63, 63, 63, 63, 37});
    // Coordinate bytes stand for themselves in user units and colour bytes are divided by 255, so
    // 102 is gray 0.4. The string is shared because both patch types use the same layout.
    const std::string dict = "/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                             "/Decode [0 255 0 255 0 1]";
    return "/ShPatch " + stream("<< /ShadingType 6 " + dict + " >>", type6) + "\n/ShTensor " +
           stream("<< /ShadingType 7 " + dict + " >>", type7) + "\n";
}

std::string triangles()
{
    // The /Decode pairs are x, y and then one for each colour component: five for RGB, three for
    // the gray lattice below.
    const std::string rgb = "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                            "/Decode [0 255 0 255 0 1 0 1 0 1]";
    // Six bytes a vertex: flag, x, y, red, green, blue. The reds 128, 130 and 132 differ just
    // enough to keep the corners from being equal.
    const std::vector<int> free = {0, 10, 10, 128, 0, 0, 0, 90, 10, 130, 0, 0, 0, 50, 90, 132, 0, 0};
    // Without flags a vertex is x, y, gray, and two vertices per row give two rows that bound one
    // cell.
    const std::vector<int> lattice = {10, 10, 100, 90, 10, 102, 10, 90, 104, 90, 90, 106};
    return "/ShTri " + stream("<< /ShadingType 4 " + rgb + " >>", free) + "\n/ShLattice " +
           stream("<< /ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/VerticesPerRow 2 /Decode [0 255 0 255 0 1] >>",
                  lattice) +
           "\n";
}

}  // namespace

std::string stream(const std::string& dict, const std::vector<int>& bytes)
{
    std::string data;
    for (int b : bytes) {
        // Appending one char at a time keeps zero bytes, at which a C string would end. A value
        // above 255 would lose its upper bits.
        data.push_back(static_cast<char>(b));
    }
    // Nothing is put between the last data byte and endstream, so the text holds no data byte that
    // the caller did not pass.
    return dict + " stream " + data + "endstream";
}

std::string radial(double x0, double y0, double r0, double x1, double y1, double r1, bool extend, bool mild)
{
    char coords[160];
    // %#g keeps a decimal point in whole numbers, so 50 is written 50.0000. Even six values like
    // -1.00000e+308 take 85 characters with blanks and brackets, well within the buffer.
    std::snprintf(coords, sizeof coords, "[%#g %#g %#g %#g %#g %#g]", x0, y0, r0, x1, y1, r1);
    return std::string("<< /ShadingType 3 /ColorSpace /DeviceGray /Coords ") + coords + " /Function " +
           (mild ? grayMild : grayRamp) + (extend ? " /Extend [true true]" : "") + " >>";
}

// Several cells are extreme on purpose. PRev names its box corners in reverse and steps by -10,
// yet covers the same 10 x 10 cell as PCol. PTiny steps by 0.01, so a 100 x 100 area would need
// 10000 * 10000 tiles. PHole draws a square and a smaller one inside it as a single path, and
// PSelf fills with itself.
std::string resources()
{
    // Two rows of two RGB pixels: red and green, then blue and yellow.
    const std::string cellImage = stream("<< /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace "
                                         "/DeviceRGB >>",
                                         {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
    // At one bit a pixel, each row of eight is one byte. In an image mask a 0 bit paints by
    // default, so 0xF0 paints the right half of the first row and 0x0F the left half of the
    // second.
    const std::string cellMask =
        stream("<< /Subtype /Image /Width 8 /Height 2 /ImageMask true /BitsPerComponent 1 >>", {0xF0, 0x0F});
    // In ShAxialSaw and ShFuncNoise, "dup floor sub" keeps just the fraction of a product, so the
    // colour jumps between close points. For ShAxialSaw at t = 0.5, 19.37 * t is 9.685 and red is
    // 0.685; green and blue come out as 0.855 and 0.565. The flat shadings are the opposite case,
    // one colour everywhere.
    return "<< /ColorSpace << /CSUnc [/Pattern /DeviceRGB] /CSUncGray [/Pattern /DeviceGray] >>\n"
           "/XObject << /CellImg " +
           cellImage + " /CellMask " + cellMask +
           " >>\n"
           "/Pattern <<\n" +
           tiling("PCol", 1, "[0 0 10 10]", "/XStep 10 /YStep 10", "1 0 0 rg 0 0 5 5 re f") +
           tiling("PUnc", 2, "[0 0 10 10]", "/XStep 10 /YStep 10", "0 0 5 5 re f") +
           tiling("PCol4", 1, "[0 0 4 4]", "/XStep 4 /YStep 4", "1 0 0 rg 0 0 2 2 re f 0 0 1 RG 0 3 m 4 3 l S") +
           tiling("PUnc4", 2, "[0 0 4 4]", "/XStep 4 /YStep 4", "0 0 2 2 re f") +
           tiling("PBig", 1, "[0 0 20 20]", "/XStep 20 /YStep 20", "0 1 0 rg 0 0 10 10 re f") +
           tiling("PNonSq", 1, "[0 0 10 12]", "/XStep 10 /YStep 12", "0 0 5 5 re f") +
           tiling("PDash", 1, "[0 0 8 8]", "/XStep 8 /YStep 8", "[2 2] 0 d 0 0 1 RG 0 4 m 8 4 l S") +
           tiling("PImg", 1, "[0 0 4 4]", "/XStep 4 /YStep 4", "q 4 0 0 4 0 0 cm /CellImg Do Q") +
           tiling("PMask", 2, "[0 0 4 4]", "/XStep 4 /YStep 4", "q 4 0 0 4 0 0 cm /CellMask Do Q") +
           tiling("PMaskCol", 1, "[0 0 4 4]", "/XStep 4 /YStep 4",
                  "/DeviceRGB cs 0 0 1 sc q 4 0 0 4 0 0 cm /CellMask Do Q") +
           tiling("PRound", 1, "[0 0 10 10]", "/XStep 10 /YStep 10", "0 0 5 5 re f", "/Matrix [2 0 0 2 0.3 0.7]") +
           tiling("PNoRound", 1, "[0 0 10 10]", "/XStep 10 /YStep 10", "0 0 5 5 re f",
                  "/Matrix [1.5 0 0 1.5 0.3 0.7]") +
           tiling("PHole", 1, "[0 0 4 4]", "/XStep 4 /YStep 4", "1 0 0 rg 0 0 4 4 re 1 1 2 2 re f") +
           tiling("PStep0", 1, "[0 0 10 10]", "/XStep 0 /YStep 10", "0 0 5 5 re f") +
           tiling("PRev", 1, "[10 10 0 0]", "/XStep -10 /YStep 10", "0 0 1 rg 0 0 5 5 re f") +
           tiling("PTiny", 1, "[0 0 0.01 0.01]", "/XStep 0.01 /YStep 0.01", "0 0 0.005 0.005 re f") +
           tiling("PHuge", 1, "[0 0 10 10]", "/XStep 10 /YStep 10", "0 0 5 5 re f",
                  "/Matrix [1.0e300 0 0 1.0e300 0 0]") +
           tiling("PSelf", 1, "[0 0 10 10]", "/XStep 10 /YStep 10", "/Pattern cs /PSelf scn 0 0 5 5 re f") +
           "/PShAx << /PatternType 2 /Shading " + axial("/DeviceRGB", rgbMild) +
           " >>\n"
           "/PShBg << /PatternType 2 /Matrix [1 0 0 1 0 0] /Shading " +
           axial("/DeviceRGB", rgbMild, "/Background [1 1 0] /BBox [0 0 50 50]") +
           " >>\n"
           ">>\n"
           "/Shading <<\n"
           "/ShFunc << /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] /Matrix [100 0 0 100 0 0] "
           "/Function << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >> stream { add 0.01 mul } endstream >>\n"
           "/ShFuncFlat << /ShadingType 1 /ColorSpace /DeviceGray /Matrix [100 0 0 100 0 0] "
           "/Function << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >> stream { pop pop 0.5 } endstream >>\n"
           "/ShFuncNoise << /ShadingType 1 /ColorSpace /DeviceGray /Matrix [100 0 0 100 0 0] "
           "/Function << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >> stream { 1234.7 mul exch 997.3 mul add "
           "dup floor sub } endstream >>\n"
           "/ShAxial " +
           axial("/DeviceRGB", rgbRamp) + "\n/ShAxialFlat " +
           axial("/DeviceRGB", "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 1 0] /N 1 >>") + "\n/ShAxialSaw " +
           axial("/DeviceRGB",
                 "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] >> stream { dup 19.37 mul "
                 "dup floor sub exch dup 23.71 mul dup floor sub exch 29.13 mul dup floor sub } "
                 "endstream",
                 {}, false) +
           "\n/ShRadial " + radial(50, 50, 0, 50, 50, 40, true, true) + "\n/ShRadialOut " +
           radial(30, 50, 5, 70, 50, 10, false, true) + "\n" + triangles() + patches() + ">>\n>>";
}

}  // namespace fill_resources
