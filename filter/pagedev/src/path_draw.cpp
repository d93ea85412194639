// KLXPageOutputDev: fill and stroke. A filled axis-parallel rectangle goes
// as its four corners, a fill only a dot or two thick as a thin outline,
// everything else as the general path.

#include <limits>

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagedev/path_convert.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"

namespace filter::pagedev {

namespace {

constexpr int32_t kRopCopy = 0xF0;
constexpr int32_t kRopBlend = 0xA8;
constexpr short kModeStroke = 0;
constexpr short kModeFill = 1;
constexpr short kModeEvenOdd = 2;
constexpr long kKindStroke = 2;
constexpr long kKindFill = 3;

// The general path as page-language path commands.
class CommandSink {
public:
    explicit CommandSink(KLXPageCommand& writer) : writer_(writer) {}
    void begin() { write("bgpG", {0}); }
    void moveTo(int x, int y) { write("mvpG", {0, x, y}); }
    void lineTo(int x, int y) { write("lnpG", {0, 1, x, y}); }
    void curveTo(int x1, int y1, int x2, int y2, int x3, int y3) { write("bzpG", {0, 3, x1, y1, x2, y2, x3, y3}); }
    void close() { write("clpG", {}); }
    void end() { write("enpG", {}); }

    void write(const char* mnemonic, std::initializer_list<int32_t> values)
    {
        // Ten entries are the limit and nothing checks it, so a longer list must not be passed.
        // The rectangle's lnpG in doPath fills it exactly: two leading values and eight
        // coordinates. An empty list is sent as a null pointer with count 0.
        _KLXPAGEParams list[10]{};
        int n = 0;
        for (int32_t v : values) {
            list[n].kind = 0;
            list[n].value.i = v;
            ++n;
        }
        writer_.writeKLXPAGE(mnemonic, n > 0 ? list : nullptr, n);
    }

private:
    KLXPageCommand& writer_;
};

// Makes equal bounds one dot apart: 7 and 7 become 7 and 8. At the largest int32_t the low bound
// moves down instead, since adding one would overflow.
void widenToOneDot(int32_t* low, int32_t* high)
{
    if (*high != *low) {
        return;
    }
    if (*low < std::numeric_limits<int32_t>::max()) {
        *high = *low + 1;
    } else {
        *low = *high - 1;
    }
}

int32_t dot(double v)
{
    return filter::clip::saturateToInt(v);
}

}  // namespace

// Sends only the path; the caller sets colour and opacity before and writes drpG after. It tries
// the rectangle, then the thin outline, then walkPath, and returns 1 in each case.
int KLXPageOutputDev::doPath(GfxState* state, GfxPath* path, int /*unused*/, short mode)
{
    gstate_->sendCurrentGState(state);
    CommandSink sink(*command);
    const PointHook hook = pointHook();
    // Strokes skip the short forms because the merged conversion closes open sub-paths, and a
    // stroked open line would gain a side.
    if (path->getNumSubpaths() == 1 && mode != kModeStroke) {
        PathBuffer buffer(*clipEngine);
        // The conversion reads the state's path while the count above comes from the argument;
        // paintFill and stroke pass the same one for both.
        if (convertPath(state, state->getPath(), pageHeight, hook, buffer, true) != 0) {
            const _CoordinatePoint* p = buffer.points;
            RectCorners r{};
            // A path of this size that is no rectangle, such as a triangle, goes on to walkPath
            // without the thin-shape test.
            if (buffer.count == 5 || (buffer.count == 6 && p[4].x == p[5].x && p[4].y == p[5].y)) {
                if (rectangleOf(p, buffer.count, &r)) {
                    // A zero-width or zero-height rectangle still paints a dot
                    // (inward at the end of the coordinate range).
                    widenToOneDot(&r.minX, &r.maxX);
                    widenToOneDot(&r.minY, &r.maxY);
                    sink.begin();
                    sink.moveTo(r.minX, r.minY);
                    sink.write("lnpG", {0, 4, r.minX, r.minY, r.minX, r.maxY, r.maxX, r.maxY, r.maxX, r.minY});
                    sink.close();
                    sink.write("enpG", {0});
                    return 1;
                }
            } else if (checkFillPathStroke(buffer.points, buffer.count) == 1) {
                // checkFillPathStroke has rewritten the buffer in place, so p now shows the
                // five-point outline. Its last point repeats the first, which closes it without a
                // clpG.
                sink.begin();
                sink.moveTo(dot(p[0].x), dot(p[0].y));
                for (int i = 1; i < 5; ++i) {
                    sink.lineTo(dot(p[i].x), dot(p[i].y));
                }
                sink.end();
                return 1;
            }
        }
    }
    walkPath(state, path, mode, pageHeight, hook, sink);
    return 1;
}

int32_t KLXPageOutputDev::checkLineFill(GfxState* state)
{
    return filter::pagedev::checkLineFill(state, pageHeight, pointHook(), *clipEngine);
}

void KLXPageOutputDev::fill(GfxState* state)
{
    paintFill(state, kModeFill);
}

void KLXPageOutputDev::eoFill(GfxState* state)
{
    paintFill(state, kModeEvenOdd);
}

void KLXPageOutputDev::paintFill(GfxState* state, short mode)
{
    // Glyph work is interrupted before the remaining checks, so this happens even if nothing gets
    // painted.
    if (ok) {
        type3Glyphs_->interrupt(state);
    }
    // admitPageBytes stands last so that it is asked only when there is a path to draw.
    if (!ok || clipSkipsDrawing() || state->getPath() == nullptr || !state->getPath()->isPath() ||
        !command->admitPageBytes(0, "path")) {
        return;
    }
    filter::job::GlobalVPParams& g = params_;
    const double opacity = state->getFillOpacity();
    const int32_t rop =
        !g.isPDEcolor() && opacity != 1.0 && g.getDependExtendCommandLevel() == 0 ? kRopBlend : kRopCopy;
    stateCache->WriteFunction(state, 2, 3, rop);
    // alphaBlend decides whether colour or opacity is sent first. An opacity of 1.0 is not sent,
    // and the reset at the end is then left out as well.
    if (alphaBlend == 0) {
        stateCache->Color(state, kKindFill, 0);
        if (opacity != 1.0) {
            stateCache->Opacity(opacity, kKindFill);
        }
    } else {
        if (opacity != 1.0) {
            stateCache->Opacity(opacity, kKindFill);
        }
        stateCache->Color(state, kKindFill, 0);
    }
    doPath(state, state->getPath(), 0, mode);
    // An even-odd fill keeps 2; a plain fill gets 1, or 0 when it is a line. checkLineFill must
    // come after doPath has returned, because both build a PathBuffer on the same Clip.
    int32_t rule = kModeEvenOdd;
    if (mode == kModeFill) {
        // A fill that is really a line is painted as one.
        rule = checkLineFill(state) == 1 ? 0 : 1;
    }
    CommandSink(*command).write("drpG", {0, rule});
    if (opacity != 1.0) {
        stateCache->ResetOpacity();
    }
}

void KLXPageOutputDev::stroke(GfxState* state)
{
    if (ok) {
        type3Glyphs_->interrupt(state);
    }
    if (!ok || clipSkipsDrawing() || state->getPath() == nullptr || !state->getPath()->isPath() ||
        !command->admitPageBytes(0, "path")) {
        return;
    }
    filter::job::GlobalVPParams& g = params_;
    stateCache->LineStatus(state);
    stateCache->MiterLimit(state);
    // A result of 0 from LineDash ends the stroke here: no path is sent and grayPatternRegistered
    // keeps its value.
    if (stateCache->LineDash(state) == 0) {
        return;
    }
    const double opacity = state->getStrokeOpacity();
    if (g.isPDEcolor()) {
        stateCache->WriteFunction(state, 2, 2, kRopCopy);
    } else {
        // Unlike a fill, a stroke also copies when the pattern state is 1, even with an opacity
        // below 1.0.
        const bool copy = opacity == 1.0 || state->getGSPatternState() == 1 || g.getDependExtendCommandLevel() != 0;
        stateCache->WriteFunction(state, 20, 2, copy ? kRopCopy : kRopBlend);
    }
    // registrationPattern sets this mark when it sends a gray cell. It is passed on with the
    // stroke colour, whereas fills pass 0.
    const auto patternFlag = static_cast<unsigned char>(grayPatternRegistered);
    if (alphaBlend == 0) {
        stateCache->Color(state, kKindStroke, patternFlag);
        if (opacity != 1.0) {
            stateCache->Opacity(opacity, kKindStroke);
        }
    } else {
        if (opacity != 1.0) {
            stateCache->Opacity(opacity, kKindStroke);
        }
        stateCache->Color(state, kKindStroke, patternFlag);
    }
    doPath(state, state->getPath(), 0, kModeStroke);
    CommandSink(*command).write("drpG", {0, 0});
    if (opacity != 1.0) {
        stateCache->ResetOpacity();
    }
    // The mark serves one drawn stroke; the next one starts without it unless another gray cell is
    // registered.
    grayPatternRegistered = 0;
}

}  // namespace filter::pagedev
