// Gfx XObjects: Do by subtype, form dictionaries, soft-mask groups, and
// doForm1, through which every nested content stream runs.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "filter/interp/function.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"

void Gfx::opXObject(Object args[], int /*numArgs*/)
{
    if (resStack == nullptr) {
        return;
    }
    Object obj;
    if (resStack->lookupXObject(args[0].getName(), &obj) == 0 || !obj.isStream()) {
        // A name may resolve to something other than a stream, so obj is freed on this path too.
        obj.free();
        return;
    }
    Object subtype;
    obj.streamGetDict()->lookup("Subtype", &subtype);
    if (subtype.isName("Image")) {
        doImage(&obj, obj.getStream(), 0);
    } else if (subtype.isName("Form")) {
        doForm(&obj);
    } else if (subtype.isName("PS")) {
        Object level1;
        obj.streamGetDict()->lookup("Level1", &level1);
        // The Level1 stream pointer is borrowed from level1, which therefore stays unfreed until
        // the device call returns.
        out->psXObject(obj.getStream(), level1.isStream() ? level1.getStream() : nullptr);
        level1.free();
    }
    subtype.free();
    obj.free();
}

namespace {

// The first n entries of an array as numbers; entries that are missing or
// no number read as 0. False when any entry is not a number.
bool readNumbers(Object* array, double* values, int n)
{
    // A longer array passes, with just its first n entries read. A short one fails from the start,
    // yet the loop still fills all n values: [1 2] with n = 4 gives 1, 2, 0, 0 and false.
    bool all = array->arrayGetLength() >= n;
    for (int i = 0; i < n; ++i) {
        Object elem;
        array->arrayGet(i, &elem);
        values[i] = elem.isNum() ? elem.getNum() : 0;
        all = all && elem.isNum();
        elem.free();
    }
    return all;
}

}  // namespace

void Gfx::doForm(Object* str)
{
    if (formNesting > formNestingLimit) {
        return;
    }
    holdForPage(str);
    Dict* dict = str->streamGetDict();
    if (dict == nullptr) {
        return;
    }
    Object obj;
    dict->lookup("BBox", &obj);
    if (!obj.isArray()) {
        obj.free();
        return;
    }
    // Missing corners of a short box read as 0; the box clips only on a
    // device that asks for it.
    double bbox[4];
    readNumbers(&obj, bbox, 4);
    obj.free();

    double m[6] = {1, 0, 0, 1, 0, 0};
    dict->lookup("Matrix", &obj);
    if (obj.isArray()) {
        // Read into a scratch array first: if one entry is not a number, m stays the identity
        // instead of becoming a mix of both.
        double read[6];
        if (readNumbers(&obj, read, 6)) {
            std::copy(read, read + 6, m);
        }
    }
    obj.free();

    Object resObj;
    dict->lookup("Resources", &resObj);
    // resDict is borrowed from resObj, so resObj is freed only after doForm1 has returned.
    Dict* resDict = resObj.isDict() ? resObj.getDict() : nullptr;

    int transpGroup = 0;
    dict->lookup("Group", &obj);
    if (obj.isDict()) {
        Object s;
        obj.dictLookup("S", &s);
        Object knockout;
        obj.dictLookup("K", &knockout);
        if (s.isName("Transparency")) {
            // A Group dictionary with another S leaves transpGroup at 0, and the form is drawn as
            // plain content.
            transpGroup = knockout.isBool() && knockout.getBool() != 0 ? kKnockoutGroup : kTransparencyGroup;
        }
        knockout.free();
        s.free();
    }
    obj.free();

    doForm1(str, resDict, m, bbox, transpGroup, out->useFormBBoxClip() != 0);
    resObj.free();
}

// The one nesting count of nested content: forms, pattern cells and glyph
// procedures all pass here. A stream that is already running is not run
// again inside itself, so a form that uses itself draws once instead of
// multiplying at every level.
void Gfx::doForm1(Object* str, Dict* resDict, double* matrix, double* bbox, int transpGroup, bool clipToBox)
{
    if (formNesting > formNestingLimit || !str->isStream()) {
        return;
    }
    PDFStream* stream = str->getStream();
    // Streams are compared by pointer. This test comes before the count below, so a refused
    // self-reference uses up none of the page's runs.
    if (std::find(runningForms.begin(), runningForms.end(), stream) != runningForms.end() || pageStopped()) {
        return;
    }
    // This counts runs, not depth, and is not lowered on the way out. A form that draws ten forms,
    // each drawing ten more, costs 1 + 10 + 100 = 111 runs at a depth of three.
    if (++nestedRuns > maxNestedRunsPerPage) {
        failPage("its nested content (forms, pattern cells, glyph procedures) runs too many times");
        return;
    }
    // From here to the matching pop_back there is no early return; one added in between would
    // leave the stream marked as running and the nesting count too high.
    runningForms.push_back(stream);
    ++formNesting;

    pushResources(resDict);
    saveState();
    // The path is cleared only after saveState. Its point count, memory hold and refusal flag are
    // set aside along with it, so the nested content starts from zero and cannot use up or spoil
    // the outer path's account.
    const int outerPathPoints = pathPoints;
    state->clearPath();
    pathPoints = 0;
    platform::pdf::MemoryHold outerPathHold = std::exchange(pathHold, platform::pdf::MemoryHold(jobMemory()));
    const bool outerPathRefused = std::exchange(pathRefused, false);

    if (matrix != nullptr) {
        state->concatCTM(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
        // The device is told after the state has changed, so it sees the new CTM in state as well
        // as the six numbers that led to it.
        out->updateCTM(state, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
    }

    if (clipToBox && bbox != nullptr) {
        // The box is given in form space, so it is built after the matrix has been applied. If the
        // resulting path is not finite, the clip is left out and the content still runs.
        state->moveTo(bbox[0], bbox[1]);
        state->lineTo(bbox[2], bbox[1]);
        state->lineTo(bbox[2], bbox[3]);
        state->lineTo(bbox[0], bbox[3]);
        state->closePath();
        if (pathFinite()) {
            state->clip();
            out->clip(state);
        }
        // Without this the box would remain as the beginning of the content's first path.
        state->clearPath();
    }

    double outerPageMatrix[6];
    std::memcpy(outerPageMatrix, pageMatrix, sizeof pageMatrix);
    // While the content runs, pageMatrix is the CTM at its start, so this must follow concatCTM.
    // The outer value sits in a local because these calls nest, and each level puts back what it
    // found.
    std::memcpy(pageMatrix, state->getCTM(), sizeof pageMatrix);

    if (transpGroup != 0) {
        if (transpGroup == kKnockoutGroup) {
            out->beginKnockoutGroup(state);
        } else {
            out->beginTransparencyGroup(state);
        }
        display(stream, 0);
        // Both kinds of group are closed by the same call, so each begin above has exactly one
        // end.
        out->endTransparencyGroup(state);
    } else {
        display(stream, 0);
    }

    std::memcpy(pageMatrix, outerPageMatrix, sizeof pageMatrix);
    restoreState();
    // The path's account returns after restoreState, in step with the outer state, and the
    // resources pushed first are popped last.
    pathPoints = outerPathPoints;
    pathHold = std::move(outerPathHold);
    pathRefused = outerPathRefused;
    popResources();

    --formNesting;
    runningForms.pop_back();
}

void Gfx::doSoftMask(Object* smask)
{
    Object obj;
    smask->dictLookup("S", &obj);
    const bool alpha = obj.isName("Alpha");
    const bool luminosity = obj.isName("Luminosity");
    obj.free();
    Object group;
    smask->dictLookup("G", &group);
    Dict* dict = group.isStream() ? group.streamGetDict() : nullptr;
    // The nesting limit is tested here as well as in doForm1, so that past it no mask is begun on
    // the device around content that would be turned away.
    if ((!alpha && !luminosity) || dict == nullptr || formNesting > formNestingLimit) {
        group.free();
        return;
    }

    // The backdrop by its number of components: gray, RGB or CMYK; black
    // when absent or of another size.
    GfxRGB backdrop{};
    smask->dictLookup("BC", &obj);
    if (obj.isArray()) {
        double c[4] = {};
        const int n = obj.arrayGetLength();
        // Limiting n to these sizes also keeps readNumbers inside the four places of c.
        if ((n == 1 || n == 3 || n == 4) && readNumbers(&obj, c, n)) {
            for (double& v : c) {
                v = clip01(v);
            }
            double rgb[3] = {c[0], c[0], c[0]};
            for (int i = 0; i < 3 && n > 1; ++i) {
                // For CMYK {0.2, 0, 0, 0.5} red is (1 - 0.2) · (1 - 0.5) = 0.4, and green and blue
                // are 0.5. With one component the loop does not run and the gray fills all three.
                rgb[i] = n == 3 ? c[i] : (1 - c[i]) * (1 - c[3]);
            }
            backdrop = {dblToCol(rgb[0]), dblToCol(rgb[1]), dblToCol(rgb[2])};
        }
    }
    obj.free();

    double m[6] = {1, 0, 0, 1, 0, 0};
    dict->lookup("Matrix", &obj);
    if (obj.isArray()) {
        double read[6];
        if (readNumbers(&obj, read, 6)) {
            std::copy(read, read + 6, m);
        }
    }
    obj.free();
    double bbox[4] = {};
    dict->lookup("BBox", &obj);
    if (obj.isArray()) {
        readNumbers(&obj, bbox, 4);
    }
    obj.free();
    Object resObj;
    dict->lookup("Resources", &resObj);

    // The transfer function maps the mask's values; /Identity or none
    // keeps them.
    std::array<unsigned char, 256> transfer{};
    bool transferred = false;
    smask->dictLookup("TR", &obj);
    if (!obj.isNull() && !obj.isName("Identity")) {
        std::unique_ptr<Function> function(Function::parse(&obj));
        // A function of any other shape leaves transferred false, and the device then gets a null
        // table. Of several outputs only the first is used.
        if (function != nullptr && function->getInputSize() == 1 && function->getOutputSize() >= 1) {
            for (size_t v = 0; v < transfer.size(); ++v) {
                double in[funcMaxOutputs] = {static_cast<double>(v) / 255.0};
                double result[funcMaxOutputs] = {};
                function->transform(in, result);
                // For a function 1 - x, v = 51 goes in as 0.2, comes out as 0.8 and is stored as
                // 204. Clipping first keeps the rounded value within a byte.
                transfer[v] = static_cast<unsigned char>(std::lround(clip01(result[0]) * 255));
            }
            transferred = true;
        }
    }
    obj.free();

    // The mask group starts opaque, Normal and unmasked, whatever the state
    // that sets it.
    if (out->beginSoftMask(state) == 0) {
        resObj.free();
        group.free();
        return;
    }
    saveState();
    state->setFillOpacity(1);
    state->setStrokeOpacity(1);
    state->setBlendMode(gfxBlendNormal);
    // The setters change only the state, so each new value is also passed to the device before the
    // group draws.
    out->updateFillOpacity(state);
    out->updateStrokeOpacity(state);
    out->updateBlendMode(state);
    // The group type is passed as 0: beginSoftMask and endSoftMask already enclose this content,
    // so doForm1 opens no group of its own.
    doForm1(&group, resObj.isDict() ? resObj.getDict() : nullptr, m, bbox, 0, out->useFormBBoxClip() != 0);
    restoreState();
    // Called after restoreState, so the device gets the state that set the mask. The table is a
    // local array and is valid only during this call.
    out->endSoftMask(state, alpha ? 1 : 0, backdrop, transferred ? transfer.data() : nullptr);
    resObj.free();
    group.free();
}
