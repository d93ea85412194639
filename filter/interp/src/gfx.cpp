// Gfx: construction and page end, the interpreter loop, operator dispatch
// with operand checks, the state and resource stacks, and q, Q, BX, EX and
// the marked-content operators.

#include "filter/interp/gfx.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/lexer.h"
#include "filter/interp/output_dev.h"
#include "filter/interp/parser.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/two_pass.h"
#include "filter/pdf/pdf_stream.h"

// Puts the resource dictionary on the stack as a level this object owns, then starts the page. A
// null dictionary adds no level.
Gfx::Gfx(OutputDev* device, int pageNum, Dict* resDict, double resolution, const GfxBox& box, int crop,
         const GfxBox& cropBox, int rotation, filter::params::PrintParameter* params, filter::job::GlobalVPParams* job)
    : twoPass(device->getTwoPass()), out(device), printParams(params), jobParams(job)
{
    if (resDict != nullptr) {
        pushResources(resDict);
    }
    startPage(pageNum, resolution, box, crop, cropBox, rotation);
}

// Here the caller's resources become the bottom of resStack without entering resLevels, so
// popResources can return to them but never frees them.
Gfx::Gfx(OutputDev* device, int pageNum, GfxResources* pageRes, double resolution, const GfxBox& box, int crop,
         const GfxBox& cropBox, int rotation, filter::params::PrintParameter* params, filter::job::GlobalVPParams* job)
    : twoPass(device->getTwoPass()), resStack(pageRes), out(device), printParams(params), jobParams(job)
{
    startPage(pageNum, resolution, box, crop, cropBox, rotation);
}

void Gfx::startPage(int pageNum, double resolution, const GfxBox& box, int crop, const GfxBox& cropBox, int rotation)
{
    pageNumber = pageNum;
    if (jobParams != nullptr) {
        jobParams->setPageInWork(pageNum);
    }
    state = new GfxState(resolution, resolution, box.x1, box.y1, box.x2, box.y2, rotation, out->upsideDown());
    out->startPage(pageNum, state);
    out->setDefaultCTM(state->getCTM());
    out->updateAll(state);
    // Keeps the matrix the page started with; later changes to the state's matrix do not reach
    // this copy.
    std::memcpy(pageMatrix, state->getCTM(), sizeof pageMatrix);
    pageBox = state->pageDeviceBox();
    pathHold = platform::pdf::MemoryHold(jobMemory());

    // The crop box is clipped by way of the current path. The state is clipped before the device,
    // which is handed that state, and the path is then cleared so the page's content starts with
    // none.
    if (crop != 0) {
        state->moveTo(cropBox.x1, cropBox.y1);
        state->lineTo(cropBox.x2, cropBox.y1);
        state->lineTo(cropBox.x2, cropBox.y2);
        state->lineTo(cropBox.x1, cropBox.y2);
        state->closePath();
        state->clip();
        out->clip(state);
        state->clearPath();
    }
}

// Ends the page. Saves the content never restored are undone first, so the device gets a restore
// for each of them before endPage; the state is deleted last because endPage still needs it.
Gfx::~Gfx()
{
    while (state->hasSaves()) {
        restoreState();
    }
    out->endPage(state);
    while (!resLevels.empty()) {
        popResources();
    }
    for (auto& [stream, held] : pageStreams) {
        stream->unhold();
        held.free();
    }
    delete state;
}

void Gfx::holdForPage(const Object* stream)
{
    // A stream is held once however often it is used, because the destructor gives back one hold
    // for each entry.
    if (!stream->isStream() || pageStreams.count(stream->getStream()) != 0) {
        return;
    }
    Object held;
    stream->copy(&held);
    held.getStream()->hold();
    // The map's copy of the object is the one the destructor frees, so held is not freed here.
    pageStreams.emplace(held.getStream(), held);
}

// Runs one content stream, and may be entered again from an operator of that stream. The parser
// and the two save counters of the outer stream wait in locals and are put back at the end.
void Gfx::display(PDFStream* str, int topLevel)
{
    if (str == nullptr) {
        return;
    }
    Parser* const outerParser = contentParser;
    const int outerBase = streamBaseDepth;
    const int outerIgnored = ignoredSaves;
    // The depth at entry is the floor for this stream: opRestore does not go below it while a
    // nested stream runs.
    streamBaseDepth = saveDepth;
    ignoredSaves = 0;
    ++displayDepth;

    contentParser = new Parser(new Lexer(str));
    if (jobParams != nullptr) {
        contentParser->setCancelFlag(jobParams->cancelFlag());
    }
    go(topLevel);
    // This also deletes the Lexer, which the Parser owns.
    delete contentParser;
    // A stream cut before its first operator ends the page too.
    pageStopped();

    // A nested stream that left states saved gives them back, so the
    // content after it sees the state it had before.
    if (displayDepth > 1) {
        // A form entered at depth 3 that runs q q Q ends at depth 4, so one restore follows. At
        // page level the leftover saves stay until the destructor.
        while (saveDepth > streamBaseDepth) {
            restoreState();
        }
    }
    --displayDepth;
    contentParser = outerParser;
    streamBaseDepth = outerBase;
    ignoredSaves = outerIgnored;
}

// Collects operands until an operator arrives, runs it with them, and starts again with an empty
// list.
void Gfx::go(int /*topLevel*/)
{
    Object args[maxArgs];
    int numArgs = 0;
    Object obj;
    contentParser->getObj(&obj);
    while (!obj.isEOF()) {
        if (preScanBreak()) {
            break;
        }
        if (obj.isCmd()) {
            execOp(&obj, args, numArgs);
            obj.free();
            // The operands are freed as soon as the operator returns, so a handler that keeps one
            // must take its own copy.
            for (int i = 0; i < numArgs; ++i) {
                args[i].free();
            }
            numArgs = 0;
            // display does not reset the count, so nested streams add to the same page total.
            // failPage does not leave the loop; the pageStopped test below does.
            if (++pageOps > maxOpsPerPage) {
                failPage("its content passes the operators a page may have");
            }
            if (pageStopped()) {
                // The operator and its operands are already freed here, so returning past the
                // cleanup at the end loses nothing.
                return;
            }
        } else if (numArgs < maxArgs) {
            // The operand's contents now belong to args, and obj is simply refilled by the next
            // getObj.
            args[numArgs++] = obj;
        } else {
            obj.free();
        }
        contentParser->getObj(&obj);
    }
    // Leaving by the break above can leave an unprocessed object and waiting operands; at the end
    // of the stream only operands without an operator are left.
    obj.free();
    for (int i = 0; i < numArgs; ++i) {
        args[i].free();
    }
}

bool Gfx::preScanBreak()
{
    if (twoPass == nullptr) {
        return false;
    }
    for (const int mode : {filter::job::kTwoPassColorDiscrimination, filter::job::kTwoPassBlankDetection}) {
        if (twoPass->checkTwoPassMode(mode) && twoPass->getTwoPassBreak() == 1) {
            return true;
        }
    }
    return false;
}

bool Gfx::isCancelled() const
{
    return jobParams != nullptr && jobParams->isCancelJob() != 0;
}

// More than a query: a stream cut noted by the job's memory is turned into a page failure first,
// and only then is the cancel state read.
bool Gfx::pageStopped()
{
    if (jobParams == nullptr) {
        return false;
    }
    if (const char* why = jobParams->memory().takeStreamCut()) {
        failPage(why);
    }
    return jobParams->isCancelJob() != 0;
}

void Gfx::failPage(const char* why)
{
    if (jobParams != nullptr) {
        jobParams->failJob(pageNumber, why);
    }
}

void Gfx::execOp(Object* cmd, Object args[], int numArgs)
{
    const GfxOperator* op = findOp(cmd->getCmd());
    // Unknown operators are skipped with their operands, whether or not they stand between BX and
    // EX.
    if (op == nullptr) {
        return;
    }
    Object* argPtr = args;
    // A count of 0 or more in the table is exact, a negative one is a maximum: -4 takes 0 to 4
    // operands. When 5 operands precede an operator that takes 2, argPtr moves to args + 3.
    if (op->numArgs >= 0) {
        if (numArgs < op->numArgs) {
            return;
        }
        // Surplus operands in front are dropped.
        argPtr += numArgs - op->numArgs;
        numArgs = op->numArgs;
    } else if (numArgs > -op->numArgs) {
        return;
    }
    // All operands are checked before the handler runs, so an operator with one wrong type has no
    // effect at all.
    for (int i = 0; i < numArgs; ++i) {
        if (!checkArg(&argPtr[i], op->tchk[i])) {
            return;
        }
    }
    (this->*op->func)(argPtr, numArgs);
}

namespace {

// strcmp's sign for names of at most 3 bytes against any name, inline:
// the lookup runs for every operator of a page.
int compareOpName(const char* a, const char* b)
{
    // The ending 0 sorts below every other byte, so a name comes before the longer names that
    // begin with it: B before BT.
    for (int i = 0;; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) {
            return 0;
        }
    }
}

}  // namespace

const GfxOperator* Gfx::findOp(const char* name)
{
    // The two starting positions lie outside the table and are never read, as m is strictly
    // between them. The table must stay sorted by unsigned bytes, for example B* before BT and
    // capitals before small letters.
    int a = -1;
    int b = numOps;
    // opTab[a] < name < opTab[b]
    while (b - a > 1) {
        const int m = (a + b) / 2;
        const int cmp = compareOpName(opTab[m].name, name);
        if (cmp < 0) {
            a = m;
        } else if (cmp > 0) {
            b = m;
        } else {
            return &opTab[m];
        }
    }
    return nullptr;
}

// Numbers must be finite: a real too long for a double never reaches a
// handler.
int Gfx::checkArg(Object* arg, TchkType type)
{
    switch (type) {
    case tchkBool:
        return arg->isBool();
    case tchkInt:
        return arg->isInt();
    case tchkNum:
        return arg->isInt() || (arg->isReal() && std::isfinite(arg->getReal()));
    case tchkString:
        return arg->isString();
    case tchkName:
        return arg->isName();
    case tchkArray:
        return arg->isArray();
    case tchkProps:
        return arg->isDict() || arg->isName();
    case tchkSCN:
        return arg->isInt() || arg->isName() || (arg->isReal() && std::isfinite(arg->getReal()));
    case tchkNone:
        // An operand in a place the table marks this way is refused, which drops the operator.
        return 0;
    }
    return 0;
}

const GfxOperator* Gfx::getOpTable()
{
    return opTab;
}

void Gfx::saveState()
{
    // The device saves before the state is pushed; restoreState goes the other way, popping the
    // state first so the device is given the restored one.
    out->saveState(state);
    // The saved state keeps a copy of the path; past the job's memory it
    // keeps none.
    uint64_t points = 0;
    const GfxPath* path = state->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        points += static_cast<uint64_t>(path->getSubpath(i)->getNumPoints());
    }
    platform::pdf::MemoryHold hold(jobMemory());
    // An empty path needs no memory, so grow is not asked. The hold is stored even then, because
    // restoreState removes one for each save.
    state = state->save(points == 0 || hold.grow(points * GfxSubpath::kPointBytes, "a saved path"));
    savedPathHolds.push_back(std::move(hold));
    ++saveDepth;
}

void Gfx::restoreState()
{
    // An unmatched Q must not take the depth below 0 or pop an empty list; the two calls below run
    // all the same.
    if (state->hasSaves()) {
        --saveDepth;
        savedPathHolds.pop_back();
    }
    state = state->restore();
    out->restoreState(state);
}

void Gfx::pushResources(Dict* resDict)
{
    // Forms and glyph procedures take their fonts from the page's store too.
    resLevels.push_back(std::make_unique<GfxResources>(resDict, printParams, resStack,
                                                       resStack != nullptr ? resStack->getFontStore() : nullptr));
    resStack = resLevels.back().get();
}

void Gfx::popResources()
{
    if (resLevels.empty()) {
        return;
    }
    // The next level has to be read before pop_back destroys the one that points to it.
    resStack = resLevels.back()->getNext();
    resLevels.pop_back();
}

// Counts one painting operation for the two-pass scan, and counts it a second time as opaque when
// checkOpacity accepts the stroke and fill opacities. Without a scan it does nothing.
void Gfx::reportMarking()
{
    if (twoPass == nullptr) {
        return;
    }
    twoPass->countObjectData(filter::job::kTwoPassPaintObject);
    if (twoPass->checkOpacity(state->getStrokeOpacity(), state->getFillOpacity()) != 0) {
        twoPass->countObjectData(filter::job::kTwoPassOpaquePaint);
    }
    twoPass->setOPCount();
}

void Gfx::opSave(Object* /*args*/, int /*numArgs*/)
{
    // Past the limit a q is only counted, so that its Q can be matched without touching a real
    // save.
    if (saveDepth >= maxSaveDepth) {
        ++ignoredSaves;
        return;
    }
    saveState();
}

// A Q beyond what its own content stream saved would undo the state of the
// form or pattern that runs it; it is ignored there. At page level an
// unmatched Q still reaches the device.
void Gfx::opRestore(Object* /*args*/, int /*numArgs*/)
{
    // Ignored saves are the innermost ones, so they take the first Qs. After two ignored q, the
    // first two Q only count down and the third restores.
    if (ignoredSaves > 0) {
        --ignoredSaves;
        return;
    }
    if (displayDepth > 1 && saveDepth <= streamBaseDepth) {
        return;
    }
    restoreState();
}

void Gfx::opBeginIgnoreUndef(Object* /*args*/, int /*numArgs*/)
{
    ++undefDepth;
}

void Gfx::opEndIgnoreUndef(Object* /*args*/, int /*numArgs*/)
{
    // An EX without a BX must not make the depth negative, or the next BX would not register.
    if (undefDepth > 0) {
        --undefDepth;
    }
}

void Gfx::opBeginMarkedContent(Object* /*args*/, int /*numArgs*/)
{}

void Gfx::opEndMarkedContent(Object* /*args*/, int /*numArgs*/)
{}

void Gfx::opMarkPoint(Object* /*args*/, int /*numArgs*/)
{}

void Gfx::opSetRenderingIntent(Object* /*args*/, int /*numArgs*/)
{}
