// The recording context: a spy for tests that keeps every draw call with the
// state it was made in.

#include "backend.h"

namespace platform::gfx {
namespace {

class RecordingBackend final : public Backend {
public:
    void draw(const DrawOp& op, const GState& state, const AffineTransform& textMatrix) override
    {
        calls_.push_back({op, state, textMatrix});
    }
    bool beginPage(const Rect*) override { return true; }
    const std::vector<DrawCall>* recordedCalls() const override { return &calls_; }

private:
    std::vector<DrawCall> calls_;
};

}  // namespace

std::unique_ptr<Backend> makeRecordingBackend()
{
    return std::make_unique<RecordingBackend>();
}

}  // namespace platform::gfx
