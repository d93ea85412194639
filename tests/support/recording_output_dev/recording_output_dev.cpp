// RecordingOutputDev: one line per device call, or counts only.

#include "test_support/recording_output_dev.h"

#include <cstdio>

#include "filter/core/gstring.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/pdffonts/gfx_font.h"

namespace test_support {

namespace {

// CRC-32 (the zlib polynomial) continued over bytes.
uint32_t crc32Add(uint32_t crc, const unsigned char* p, size_t n)
{
    // Inverting on entry and on exit lets calls be chained: with the last result passed in as crc,
    // checksumming pixel by pixel gives the same value as one call over all the bytes. A new
    // checksum starts from 0.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch: crc 1 becomes 0xEDB88320, and crc 2 becomes
            // 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Padded to eight digits, so 0x1f prints as 0000001f and checksums have one width in the log.
std::string hex32(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// Every pixel of an image as R, G, B bytes through its colour map, read
// the way a device reads it.
std::string imageCrc(PDFStream* str, int width, int height, GfxImageColorMap* map)
{
    // Leaves before the stream is touched or closed. The word cannot be mistaken for a checksum,
    // which is eight hex digits.
    if (str == nullptr || map == nullptr || width <= 0 || height <= 0) {
        return "none";
    }
    const int comps = map->getNumPixelComps();
    ImagePDFStream reader(str, width, comps, map->getBits());
    if (comps == 1) {
        reader.ResetWithComps();
    } else {
        reader.Reset();
    }
    // Sized for the largest number of components a colour can have, so one buffer serves whatever
    // the colour map needs.
    unsigned char pixel[gfxColorMaxComps] = {};
    uint32_t crc = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            reader.GetPixel(pixel);
            GfxRGB rgb{};
            map->getRGB(pixel, &rgb);
            // The checksum covers the converted 8-bit values in the order R, G, B, row by row.
            // Images in different colour spaces that convert to the same RGB bytes get the same
            // CRC, and a difference too small to change a byte does not show.
            const unsigned char bytes[3] = {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b)};
            crc = crc32Add(crc, bytes, 3);
        }
    }
    str->close();
    return hex32(crc);
}

// A stencil mask's bits, one byte per pixel.
std::string maskCrc(PDFStream* str, int width, int height)
{
    if (str == nullptr || width <= 0 || height <= 0) {
        return "none";
    }
    // One component of one bit per pixel, so no colour map is involved.
    ImagePDFStream reader(str, width, 1, 1);
    reader.Reset();
    uint32_t crc = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char bit = 0;
            reader.GetPixel(&bit);
            // Each bit is fed in as a whole byte, so padding bits at the end of a packed row are
            // not part of the checksum. Inversion is not applied here.
            crc = crc32Add(crc, &bit, 1);
        }
    }
    str->close();
    return hex32(crc);
}

// Four significant digits hide small rounding differences between runs: 0.123456 gives 0.1235.
// Larger values lose detail in the same way: 1234.1 and 1234.4 both give 1234, and 12345.6 gives
// 1.235e+04.
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// Pages and sides without an interpreter come with no state.
std::string stateText(GfxState* state)
{
    return state == nullptr ? "nostate" : "state";
}

// The current path in device space: "M x y L x y C x1 y1 x2 y2 x3 y3 h".
std::string pathText(GfxState* state)
{
    if (state == nullptr || state->getPath() == nullptr) {
        return "nopath";
    }
    std::string out;
    const GfxPath* path = state->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        for (int j = 0; j < sub->getNumPoints(); ++j) {
            // The flag is looked at on the first control point of a curve. With four points and
            // the flag set on points 1 and 2, point 0 gives M, point 1 gives C and takes points 2
            // and 3 with it, so the flag on point 2 is never examined.
            bool curve = sub->getCurve(j) != 0;
            if (j == 0) {
                out += out.empty() ? "M" : " M";
            } else if (curve && j + 2 < sub->getNumPoints()) {
                out += " C";
            } else {
                out += " L";
                // Cleared so that the block below does not read further points for a line.
                curve = false;
            }
            double x;
            double y;
            state->transform(sub->getX(j), sub->getY(j), &x, &y);
            out += " " + num(x) + " " + num(y);
            if (curve) {
                // The two control points and the end point share one C.
                state->transform(sub->getX(j + 1), sub->getY(j + 1), &x, &y);
                out += " " + num(x) + " " + num(y);
                state->transform(sub->getX(j + 2), sub->getY(j + 2), &x, &y);
                out += " " + num(x) + " " + num(y);
                // Skips the two points just written; with the loop's own step, j goes from 1 to 4,
                // the start of the next segment.
                j += 2;
            }
        }
        // Closing is a property of the subpath and not a point, so it is added after the last one.
        if (sub->isClosed()) {
            out += " h";
        }
    }
    return out;
}

// "[Mode c0 c1 ...]" with the components as numbers; a pattern space adds
// whether a pattern is set.
std::string colorText(GfxColorSpace* space, GfxColor* color)
{
    if (space == nullptr) {
        return "[none]";
    }
    // A mode without a name still gives a readable line, with a question mark in its place.
    const char* name = GfxColorSpace::getColorSpaceModeName(space->getMode());
    std::string out = "[" + std::string(name != nullptr ? name : "?");
    const int n = space->getNComps();
    // The second bound keeps the index inside the colour's component array, whatever count the
    // space reports.
    for (int i = 0; i < n && i < gfxColorMaxComps; ++i) {
        out += " " + num(colToDbl(color->c[i]));
    }
    GfxRGB rgb;
    // The converted colour is logged next to the raw components, so a change in the colour space's
    // conversion shows even when the components stay the same.
    space->getRGB(color, &rgb);
    out += " rgb " + num(colToDbl(rgb.r)) + " " + num(colToDbl(rgb.g)) + " " + num(colToDbl(rgb.b));
    return out + "]";
}

std::string fillText(GfxState* state)
{
    return state == nullptr ? "nostate" : colorText(state->getFillColorSpace(), state->getFillColor());
}

std::string strokeText(GfxState* state)
{
    return state == nullptr ? "nostate" : colorText(state->getStrokeColorSpace(), state->getStrokeColor());
}

// Null and empty strings both give <>. Bytes are written as two digits each, so "AB" becomes
// <4142>.
std::string hexBytes(GString* s)
{
    std::string out = "<";
    static const char* digits = "0123456789abcdef";
    for (int i = 0; s != nullptr && i < s->getLength(); ++i) {
        // Without the cast, a byte from 0x80 up could be negative where char is signed, and the
        // shifted value would index outside the digits.
        const auto c = static_cast<unsigned char>(s->getChar(i));
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

// "F1 12" (tag and size), or "nofont".
std::string fontText(GfxState* state)
{
    if (state == nullptr || state->getFont() == nullptr) {
        return "nofont";
    }
    const GString* tag = state->getFont()->getTag();
    // The size is the one set in the state, before any text or page matrix is applied.
    return std::string(tag != nullptr ? tag->getCString() : "?") + " " + num(state->getFontSize());
}

// "at x y": the text position in device space.
std::string textPos(GfxState* state)
{
    if (state == nullptr) {
        return "at ?";
    }
    double x = 0;
    double y = 0;
    // The current point is taken through the state's transform, so the same text position logs
    // differently under another matrix.
    state->transform(state->getCurX(), state->getCurY(), &x, &y);
    return "at " + num(x) + " " + num(y);
}

// " u+0041 u+0042" for the Unicode values of a character.
std::string unicodeText(const unsigned int* u, int uLen)
{
    std::string out;
    for (int i = 0; u != nullptr && i < uLen; ++i) {
        char buf[16];
        // Four digits are a minimum, not a limit: 0x41 gives u+0041 and 0x1f600 gives u+1f600. A
        // null array adds nothing, whatever uLen says.
        std::snprintf(buf, sizeof buf, " u+%04x", u[i]);
        out += buf;
    }
    return out;
}

}  // namespace

// Bases are built in the order the class lists them, OwnTwoPass first, so the pointer given to
// OutputDev already refers to a finished object. With the bases swapped, ownTwoPass would be read
// before it was built. Destruction runs the other way round, so the device's own pre-scan object
// outlives the OutputDev part. A pre-scan object passed in must outlive the device.
RecordingOutputDev::RecordingOutputDev(filter::job::TwoPass* twoPass, Mode mode)
    : OwnTwoPass{twoPass == nullptr ? std::make_unique<filter::job::TwoPass>(1, 0) : nullptr},
      OutputDev(twoPass != nullptr ? twoPass : ownTwoPass.get()), mode_(mode)
{}

RecordingOutputDev::~RecordingOutputDev() = default;

// One newline ends each line, the last included, which is also the form written to the sink. In
// Count mode the result is empty.
std::string RecordingOutputDev::text() const
{
    std::string out;
    for (const std::string& l : lines_) {
        out += l + "\n";
    }
    return out;
}

// An operation that was not recorded gives 0 and adds no entry. The map's transparent comparator
// lets the view be used as the key directly.
uint64_t RecordingOutputDev::count(std::string_view op) const
{
    const auto it = counts_.find(op);
    return it == counts_.end() ? 0 : it->second;
}

// The device calls that are logged or counted come through here. Totals rise in both modes; only
// Log mode goes on to build and keep a line. Arguments are evaluated before this method is
// entered, so callers test logging() themselves and pass an empty string in Count mode to avoid
// the cost of formatting.
void RecordingOutputDev::record(std::string_view op, const std::string& args)
{
    ++calls_;
    auto it = counts_.find(op);
    if (it == counts_.end()) {
        // The key string is built only the first time an operation is seen; later calls find it
        // through the view.
        it = counts_.emplace(std::string(op), 0).first;
    }
    ++it->second;
    if (!logging()) {
        return;
    }
    std::string line(op);
    // Calls without arguments are logged as the bare name, with no trailing space.
    if (!args.empty()) {
        line += " " + args;
    }
    if (sink_ != nullptr) {
        std::fprintf(sink_, "%s\n", line.c_str());
        // Flushed line by line, so the sink shows the last call recorded even if the process ends
        // abruptly in the next one.
        std::fflush(sink_);
    }
    lines_.push_back(std::move(line));
}

void RecordingOutputDev::startPage(int pageNum, GfxState* state)
{
    record("startPage", logging() ? std::to_string(pageNum) + " " + stateText(state) : std::string());
}
void RecordingOutputDev::endPage(GfxState* state)
{
    record("endPage", logging() ? stateText(state) : std::string());
}
void RecordingOutputDev::dummyEndPage()
{
    record("dummyEndPage");
}
void RecordingOutputDev::saveState(GfxState*)
{
    record("saveState");
}
void RecordingOutputDev::restoreState(GfxState*)
{
    record("restoreState");
}
void RecordingOutputDev::updateCTM(GfxState*, double m11, double m12, double m21, double m22, double m31, double m32)
{
    // The matrix comes from the arguments, not from the state, which is ignored.
    record("updateCTM", logging() ? "[" + num(m11) + " " + num(m12) + " " + num(m21) + " " + num(m22) + " " + num(m31) +
                                        " " + num(m32) + "]"
                                  : std::string());
}
void RecordingOutputDev::updateFillColor(GfxState* state)
{
    record("updateFillColor", logging() ? fillText(state) : std::string());
}
void RecordingOutputDev::updateStrokeColor(GfxState* state)
{
    record("updateStrokeColor", logging() ? strokeText(state) : std::string());
}
void RecordingOutputDev::updateLineWidth(GfxState* state)
{
    // The && binds tighter than the ?:, so the state is read only in Log mode and only when there
    // is one. A null state leaves the bare operation name; the other simple updates follow the
    // same pattern.
    record("updateLineWidth", logging() && state != nullptr ? num(state->getLineWidth()) : std::string());
}
void RecordingOutputDev::updateLineDash(GfxState* state)
{
    std::string args;
    if (logging() && state != nullptr) {
        double* dash = nullptr;
        int length = 0;
        double phase = 0;
        state->getLineDash(&dash, &length, &phase);
        // A dash of 3 on and 2 off with phase 0 gives "[3 2] 0", and an empty pattern gives "[]
        // 0", which differs from the bare name logged without a state.
        args = "[";
        for (int i = 0; i < length; ++i) {
            args += (i ? " " : "") + num(dash[i]);
        }
        args += "] " + num(phase);
    }
    record("updateLineDash", args);
}
void RecordingOutputDev::updateFlatness(GfxState* state)
{
    record("updateFlatness", logging() && state != nullptr ? std::to_string(state->getFlatness()) : std::string());
}
void RecordingOutputDev::updateLineJoin(GfxState* state)
{
    record("updateLineJoin", logging() && state != nullptr ? std::to_string(state->getLineJoin()) : std::string());
}
void RecordingOutputDev::updateLineCap(GfxState* state)
{
    record("updateLineCap", logging() && state != nullptr ? std::to_string(state->getLineCap()) : std::string());
}
void RecordingOutputDev::updateMiterLimit(GfxState* state)
{
    record("updateMiterLimit", logging() && state != nullptr ? num(state->getMiterLimit()) : std::string());
}
void RecordingOutputDev::updateFillOpacity(GfxState* state)
{
    record("updateFillOpacity", logging() && state != nullptr ? num(state->getFillOpacity()) : std::string());
}
void RecordingOutputDev::updateStrokeOpacity(GfxState* state)
{
    record("updateStrokeOpacity", logging() && state != nullptr ? num(state->getStrokeOpacity()) : std::string());
}
void RecordingOutputDev::updateBlendMode(GfxState* state)
{
    record("updateBlendMode",
           logging() && state != nullptr ? std::to_string(static_cast<int>(state->getBlendMode())) : std::string());
}
void RecordingOutputDev::beginTransparencyGroup(GfxState*)
{
    record("beginTransparencyGroup");
}
void RecordingOutputDev::endTransparencyGroup(GfxState*)
{
    record("endTransparencyGroup");
}
void RecordingOutputDev::psXObject(PDFStream*, PDFStream* level1Stream)
{
    // Only the presence of the level 1 stream is logged; neither stream is read.
    record("psXObject", logging() ? (level1Stream != nullptr ? "level1" : "nolevel1") : std::string());
}
void RecordingOutputDev::preRegistrationPattern(_DrvInfo* info)
{
    *info = drvInfo_;
    // The caller's structure has been filled by now in both modes, so these are the values it
    // receives: with the defaults, "mode 3 dpi 600".
    record("preRegistrationPattern",
           logging() ? "mode " + std::to_string(info->printMode) + " dpi " + std::to_string(info->resolution)
                     : std::string());
}
// A cell's size, kind and a CRC of the bytes a device reads: 4 a pixel, or
// 1 a pixel for a mask cell.
void RecordingOutputDev::registrationPattern(GfxState*, char* pixels, unsigned long width, unsigned long height,
                                             short id)
{
    // Replaces the whole cell, so no bytes of the previous one remain when this call has no
    // pixels. It happens in Count mode too.
    lastCell_ = Cell{{}, width, height, id};
    if (pixels != nullptr) {
        // An 8 by 8 cell is 64 bytes when id is 1 and 256 otherwise; the caller's buffer must hold
        // that many. The cast comes first, so the product is computed at least at size_t width.
        const size_t n = static_cast<size_t>(width) * height * (id == 1 ? 1 : 4);
        const auto* p = reinterpret_cast<const unsigned char*>(pixels);
        // Copied, so lastCell() can be read after the caller has reused or freed its buffer.
        lastCell_.bytes.assign(p, p + n);
    }
    if (!logging()) {
        record("registrationPattern");
        return;
    }
    // A cell with a pixel pointer but no area gives 00000000, the checksum of no bytes, while a
    // null pointer gives none.
    const std::string crc =
        pixels != nullptr ? hex32(crc32Add(0, lastCell_.bytes.data(), lastCell_.bytes.size())) : std::string("none");
    record("registrationPattern",
           std::to_string(width) + "x" + std::to_string(height) + " kind " + std::to_string(id) + " crc " + crc);
}
void RecordingOutputDev::postRegistrationPattern(GfxState*, short id)
{
    record("postRegistrationPattern", logging() ? std::to_string(id) : std::string());
}
void RecordingOutputDev::stroke(GfxState* state)
{
    // Colour, width and path are all read at the moment of the stroke, so the line can be
    // understood without the updates before it. Without a state the width is logged as 0.
    record("stroke",
           logging() ? strokeText(state) + " w " + (state ? num(state->getLineWidth()) : "0") + " " + pathText(state)
                     : std::string());
}
void RecordingOutputDev::fill(GfxState* state)
{
    // The line has the same form as for eoFill; only the operation name tells which winding rule
    // applies.
    record("fill", logging() ? fillText(state) + " " + pathText(state) : std::string());
}
void RecordingOutputDev::eoFill(GfxState* state)
{
    record("eoFill", logging() ? fillText(state) + " " + pathText(state) : std::string());
}
void RecordingOutputDev::clip(GfxState* state)
{
    record("clip", logging() ? pathText(state) : std::string());
}
void RecordingOutputDev::eoClip(GfxState* state)
{
    record("eoClip", logging() ? pathText(state) : std::string());
}
void RecordingOutputDev::updateFont(GfxState* state)
{
    // Returns before record(), so such a call is missing from the counts as well as from the
    // lines, in both modes.
    if (state == nullptr || state->getFont() == nullptr) {
        return;
    }
    record("updateFont", logging() ? fontText(state) : std::string());
}
void RecordingOutputDev::updateTextMat(GfxState* state)
{
    std::string args;
    if (logging() && state != nullptr) {
        const double* m = state->getTextMat();
        // The six entries are in the order of a PDF matrix, the translation last.
        args = "[" + num(m[0]) + " " + num(m[1]) + " " + num(m[2]) + " " + num(m[3]) + " " + num(m[4]) + " " +
               num(m[5]) + "]";
    }
    record("updateTextMat", args);
}
void RecordingOutputDev::updateCharSpace(GfxState* state)
{
    record("updateCharSpace", logging() && state != nullptr ? num(state->getCharSpace()) : std::string());
}
void RecordingOutputDev::updateRender(GfxState* state)
{
    record("updateRender", logging() && state != nullptr ? std::to_string(state->getRender()) : std::string());
}
void RecordingOutputDev::updateRise(GfxState* state)
{
    record("updateRise", logging() && state != nullptr ? num(state->getRise()) : std::string());
}
void RecordingOutputDev::updateWordSpace(GfxState* state)
{
    record("updateWordSpace", logging() && state != nullptr ? num(state->getWordSpace()) : std::string());
}
void RecordingOutputDev::updateHorizScaling(GfxState* state)
{
    record("updateHorizScaling", logging() && state != nullptr ? num(state->getHorizScaling()) : std::string());
}
void RecordingOutputDev::updateTextPos(GfxState* state)
{
    record("updateTextPos", logging() ? textPos(state) : std::string());
}
void RecordingOutputDev::updateTextShift(GfxState* state, double shift)
{
    // The shift is logged as passed in, while the position after it is in device space.
    record("updateTextShift", logging() ? num(shift) + " " + textPos(state) : std::string());
}
void RecordingOutputDev::beginString(GfxState*, GString* s)
{
    record("beginString", logging() ? hexBytes(s) : std::string());
}
void RecordingOutputDev::endString(GfxState*)
{
    record("endString");
}
void RecordingOutputDev::drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                                  double originY, unsigned int code, unsigned int* u, int uLen)
{
    std::string args;
    if (logging()) {
        // Stays 0 0 when there is no state to transform with.
        double devX = 0;
        double devY = 0;
        if (state != nullptr) {
            state->transform(x, y, &devX, &devY);
        }
        // Only the position is transformed; the advance after d and the origin after o are printed
        // as passed. Code 65 at 72 720 under an identity matrix gives "65 u+0041 at 72 720 d 7.2 0
        // o 0 0" for an advance of 7.2.
        args = std::to_string(code) + unicodeText(u, uLen) + " at " + num(devX) + " " + num(devY) + " d " + num(dx) +
               " " + num(dy) + " o " + num(originX) + " " + num(originY);
    }
    record("drawChar", args);
}
void RecordingOutputDev::drawString(GfxState* state, GString* s)
{
    // Font, render mode and position are taken from the state at the time of the call, so the line
    // does not depend on earlier updates being logged.
    record("drawString", logging()
                             ? hexBytes(s) + " " + fontText(state) + " mode " +
                                   (state != nullptr ? std::to_string(state->getRender()) : "?") + " " + textPos(state)
                             : std::string());
}
int RecordingOutputDev::beginType3Char(GfxState* state, unsigned int code, unsigned int* u, int uLen)
{
    std::string args;
    if (logging()) {
        args = std::to_string(code) + unicodeText(u, uLen);
        if (state != nullptr) {
            const double* m = state->getCTM();
            // The full matrix is added because a Type 3 glyph is drawn by its own procedure, whose
            // output depends on it.
            args += " ctm [" + num(m[0]) + " " + num(m[1]) + " " + num(m[2]) + " " + num(m[3]) + " " + num(m[4]) + " " +
                    num(m[5]) + "]";
        }
    }
    record("beginType3Char", args);
    // The answer is the same in both modes, so switching to Count does not change what the caller
    // does next.
    return 0;
}
void RecordingOutputDev::endType3Char(GfxState*)
{
    record("endType3Char");
}
void RecordingOutputDev::type3D0(GfxState*, double wx, double wy)
{
    record("type3D0", logging() ? num(wx) + " " + num(wy) : std::string());
}
void RecordingOutputDev::type3D1(GfxState*, double wx, double wy, double llx, double lly, double urx, double ury)
{
    record("type3D1", logging()
                          ? num(wx) + " " + num(wy) + " " + num(llx) + " " + num(lly) + " " + num(urx) + " " + num(ury)
                          : std::string());
}

// Images are logged with their sizes, kind, colour space, depth, colour
// key and a CRC of their pixels as a device would read them.
void RecordingOutputDev::drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                                       int inlineImg)
{
    // Just one side gets the stream: in Count mode the base class handles the image, and in Log
    // mode maskCrc reads the pixels and closes the stream. Doing both would read the same data
    // twice.
    if (!logging()) {
        record("drawImageMask");
        OutputDev::drawImageMask(state, ref, str, width, height, invert, inlineImg);
        return;
    }
    // The invert flag is logged beside the checksum because the checksum covers the bits as
    // stored. Two masks that differ only in the flag have the same CRC.
    record("drawImageMask", std::to_string(width) + "x" + std::to_string(height) + " invert " + std::to_string(invert) +
                                (inlineImg ? " inline" : "") + " crc " + maskCrc(str, width, height));
}

void RecordingOutputDev::drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                                   GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    // Without a colour map there is no space, depth or pixel conversion to log, so even in Log
    // mode the line is the bare name and the base class takes the image. The code below can then
    // use colorMap without further tests.
    if (!logging() || colorMap == nullptr) {
        record("drawImage");
        OutputDev::drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
        return;
    }
    const char* space = GfxColorSpace::getColorSpaceModeName(colorMap->getColorSpace()->getMode());
    // A 100 by 50 image with three components of 8 bits starts "100x50 kind", and after the colour
    // space's name comes "/3 bpc 8".
    std::string args = std::to_string(width) + "x" + std::to_string(height) + " kind " + std::to_string(kind) +
                       (inlineImg ? " inline " : " ") + (space != nullptr ? space : "?") + "/" +
                       std::to_string(colorMap->getNumPixelComps()) + " bpc " + std::to_string(colorMap->getBits());
    if (maskColors != nullptr) {
        args += " key";
        // A colour key has a lowest and a highest value for each component, so three components
        // give six numbers. The array must hold that many.
        for (int i = 0; i < 2 * colorMap->getNumPixelComps(); ++i) {
            args += " " + std::to_string(maskColors[i]);
        }
    }
    // Reads the stream to its end and closes it, so the image data is used up here. The colour key
    // does not affect the checksum.
    args += " crc " + imageCrc(str, width, height, colorMap);
    record("drawImage", args);
}

int RecordingOutputDev::writePreCommands()
{
    // Like the two methods after it, this records that it was called, writes no printer data and
    // returns 0.
    record("writePreCommands");
    return 0;
}
int RecordingOutputDev::writeDummyPageCommand()
{
    record("writeDummyPageCommand");
    return 0;
}
int RecordingOutputDev::writeMDuplexPassCommand()
{
    record("writeMDuplexPassCommand");
    return 0;
}

}  // namespace test_support
