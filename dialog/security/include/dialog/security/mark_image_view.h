#pragma once
// PDEMarkImageView: the first-generation picture stamp (a preset watermark
// recoloured in the mark's colour, or the user's own picture in its own
// colours) on the dialog's page preview. Its space is not flipped (origin
// bottom-left, y upward). The picture is read and recoloured only for the
// card's drawing; screen drawings turn the kept picture.

#include <memory>
#include <optional>
#include <string>

#include "dialog/security/mark_stamp_view.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace dialog::security {

class PDEMarkImageView final : public StampMarkView {
public:
    // initWithFrame: hidden, without models.
    explicit PDEMarkImageView(const platform::gfx::Rect& frame) : StampMarkView(frame, false) {}

    // The kept pictures: as read and recoloured, and turned.
    const std::shared_ptr<const platform::gfx::Image>& stampImage3() const { return iStampImage3; }
    const std::shared_ptr<const platform::gfx::Image>& stampImage() const { return iStampImage; }

    // The picture at 75 % of the paper's width or height, centred in the
    // view; none when the picture's size cannot be read.
    platform::gfx::Rect getMarkDefRect() override;
    void setCurrentStampMarkRect(const platform::gfx::Rect& rect) override;
    void checkPaperSizeCode();

    // Pictures and drawing.
    platform::gfx::Size getStampImageSize();
    void setStampImage(DrawMode mode);
    static void setStampmarkColor(uint8_t* bytes, int width, int height, size_t byteCount,
                                  const platform::gfx::Color& colour);
    int drawStampMarkSub(platform::gfx::Context& context);
    int drawStampMark(platform::gfx::Context& context, DrawMode mode);
    void drawRect(platform::gfx::Context& context) override;
    void update();

    // The print action's file of a user picture stamp: below 10.7 a copy
    // at the base (a path without extension the shell made), from 10.7 the
    // stamp's own file. False when the copy could not be made; then no
    // keyword names it.
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& base);
    void makeUserImageStampMarkPDFFile2();

private:
    // Preset watermarks and user pictures: every type but none, the name
    // stamps and user texts.
    bool isOwnType(int type) const override { return type != 0 && type != 2 && type != 3; }
    bool isReLaidType(int type) const override { return isOwnType(type); }
    platform::gfx::Color markColour();

    std::shared_ptr<const platform::gfx::Image> iStampImage3;
    std::shared_ptr<const platform::gfx::Image> iStampImage;
};

}  // namespace dialog::security
