// RecordingOutputDev: one line per device call, or counts only.

#include "test_support/recording_output_dev.h"

#include <cstdio>

#include "filter/core/gstring.h"

namespace test_support {

namespace {

std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// The device is driven without a graphics state until the interpreter
// exists; a state's contents join the line once it does.
std::string stateText(GfxState* state)
{
    return state == nullptr ? "nostate" : "state";
}

std::string hexBytes(GString* s)
{
    std::string out = "<";
    static const char* digits = "0123456789abcdef";
    for (int i = 0; s != nullptr && i < s->getLength(); ++i) {
        const auto c = static_cast<unsigned char>(s->getChar(i));
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

}  // namespace

RecordingOutputDev::RecordingOutputDev(filter::job::TwoPass* twoPass, Mode mode)
    : OwnTwoPass{twoPass == nullptr ? std::make_unique<filter::job::TwoPass>(1, 0) : nullptr},
      OutputDev(twoPass != nullptr ? twoPass : ownTwoPass.get()), mode_(mode)
{}

RecordingOutputDev::~RecordingOutputDev() = default;

std::string RecordingOutputDev::text() const
{
    std::string out;
    for (const std::string& l : lines_) {
        out += l + "\n";
    }
    return out;
}

uint64_t RecordingOutputDev::count(std::string_view op) const
{
    const auto it = counts_.find(op);
    return it == counts_.end() ? 0 : it->second;
}

void RecordingOutputDev::record(std::string_view op, const std::string& args)
{
    ++calls_;
    auto it = counts_.find(op);
    if (it == counts_.end()) {
        it = counts_.emplace(std::string(op), 0).first;
    }
    ++it->second;
    if (!logging()) {
        return;
    }
    std::string line(op);
    if (!args.empty()) {
        line += " " + args;
    }
    if (sink_ != nullptr) {
        std::fprintf(sink_, "%s\n", line.c_str());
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
    record("updateCTM", logging() ? "[" + num(m11) + " " + num(m12) + " " + num(m21) + " " + num(m22) + " " + num(m31) +
                                        " " + num(m32) + "]"
                                  : std::string());
}
void RecordingOutputDev::updateFillColor(GfxState*)
{
    record("updateFillColor");
}
void RecordingOutputDev::updateStrokeColor(GfxState*)
{
    record("updateStrokeColor");
}
void RecordingOutputDev::updateLineWidth(GfxState*)
{
    record("updateLineWidth");
}
void RecordingOutputDev::stroke(GfxState*)
{
    record("stroke");
}
void RecordingOutputDev::fill(GfxState*)
{
    record("fill");
}
void RecordingOutputDev::eoFill(GfxState*)
{
    record("eoFill");
}
void RecordingOutputDev::clip(GfxState*)
{
    record("clip");
}
void RecordingOutputDev::eoClip(GfxState*)
{
    record("eoClip");
}
void RecordingOutputDev::drawString(GfxState*, GString* s)
{
    record("drawString", logging() ? hexBytes(s) : std::string());
}

void RecordingOutputDev::drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                                       int inlineImg)
{
    record("drawImageMask", logging() ? std::to_string(width) + "x" + std::to_string(height) + " invert " +
                                            std::to_string(invert) + (inlineImg ? " inline" : "")
                                      : std::string());
    OutputDev::drawImageMask(state, ref, str, width, height, invert, inlineImg);
}

void RecordingOutputDev::drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                                   GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    record("drawImage", logging() ? std::to_string(width) + "x" + std::to_string(height) + " kind " +
                                        std::to_string(kind) + (inlineImg ? " inline" : "")
                                  : std::string());
    OutputDev::drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
}

int RecordingOutputDev::writePreCommands()
{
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
