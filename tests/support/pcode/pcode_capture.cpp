// Capturing a p-code writer's callback calls and checking them.

#include "test_support/pcode_capture.h"

namespace test_support {

namespace {

void bigEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

}  // namespace

uint32_t PcodeCapture::callback(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user,
                                vora::Rect*, vora::Rect*)
{
    auto* capture = reinterpret_cast<PcodeCapture*>(user);
    const bool failed = capture->failAt.count(capture->calls.size()) != 0;
    PcodeCall call{kind, band, length, data != nullptr, failed, {}};
    if (data != nullptr) {
        call.data.assign(data, data + length);
    }
    capture->calls.push_back(std::move(call));
    return failed ? vora::kVoraCallbackFailure : 0;
}

std::string PcodeCapture::captured() const
{
    std::string out;
    for (const PcodeCall& call : calls) {
        bigEndian(out, call.kind, 2);
        bigEndian(out, call.band, 2);
        bigEndian(out, call.length, 4);
        bigEndian(out, (call.hasData ? 1u : 0u) | (call.failed ? 2u : 0u), 1);
        bigEndian(out, 0, 3);
        out.append(call.data.begin(), call.data.end());
    }
    return out;
}

std::vector<uint8_t> PcodeCapture::received() const
{
    std::vector<uint8_t> bytes;
    for (const PcodeCall& call : calls) {
        if (!call.failed) {
            bytes.insert(bytes.end(), call.data.begin(), call.data.end());
        }
    }
    return bytes;
}

CommandResult dumpCapture(const std::string& capture, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"python3", VORNA_PCODE_DUMP};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, capture);
}

CommandResult PcodeCapture::dump(const std::vector<std::string>& arguments) const
{
    return dumpCapture(captured(), arguments);
}

}  // namespace test_support
