#pragma once
// PDEMarkTextView: the first-generation text stamps on the dialog's page
// preview: the user-name and computer-name stamps (shown, not edited) and
// the user's own texts (numbers from 31), drawn in the mark's font,
// colour and angle with an optional square or circle frame. Every
// rectangle an edit makes is replaced by the text's frame at the font size
// that fills it. Its space is flipped (origin top-left, y downward).
//
// Font sizes in the model and the keywords are page points; the view
// measures and draws at size / iScale, iScale being page points per
// preview point.

#include <optional>
#include <string>

#include "dialog/preview/ct_font_manager.h"
#include "dialog/security/mark_stamp_view.h"

namespace dialog::security {

class PDEMarkTextView final : public StampMarkView {
public:
    // initWithFrame: hidden, without models.
    explicit PDEMarkTextView(const platform::gfx::Rect& frame) : StampMarkView(frame, true) {}

    float scale() const { return iScale; }
    // iScale from the sheet and the preview paper's width ("PaperViewWRect");
    // unchanged while that width is unknown.
    void setPaperRectScale();
    // The same quotient with the imageable page; 0 without it.
    float _getScale() const;
    unsigned getTextUnderLineWidth();

    // The stamp text's frame at a size (page points): 0, or -1 when it
    // cannot be measured.
    int getCTFontStringFrameRect(platform::gfx::Rect* rect, float fontSize);
    int getFrameRect(platform::gfx::Rect* rect, float fontSize) { return getCTFontStringFrameRect(rect, fontSize); }
    // The text's frame centred in the target at the size that fills it; the
    // size is stored in the model and the keyword. The zero rectangle when
    // the text cannot be measured (nothing stored). _getMarkRect keys the
    // search on the stamp's name and starts from the stored size.
    platform::gfx::Rect getMarkRect(const platform::gfx::Rect& target);
    platform::gfx::Rect _getMarkRect(const platform::gfx::Rect& target);
    // The baseline's left end of text centred on the rectangle and turned
    // with the mark; y negated for the text's drawing space.
    void textDrawPoint(int* x, int* y, const platform::gfx::Rect& rect);

    platform::gfx::Rect getMarkDefRect() override;
    void setCurrentStampMarkRect(const platform::gfx::Rect& rect) override;

    // Drawing, into a context flipped like the view. The text's drawing
    // leaves the context in a y-up space for the frames drawn after it.
    int drawStampMarkSub(platform::gfx::Context& context, int x, int y, bool opaque);
    void drawTextSquareAndcircleFrame(platform::gfx::Context& context, const platform::gfx::Rect& rect);
    int drawStampMark(platform::gfx::Context& context, DrawMode mode);
    void drawRect(platform::gfx::Context& context) override;
    void update();

    // The print action's file of a user text stamp (see mark_files.h): a
    // one-page PDF of the laid-out text, after which the mark is a file
    // stamp (type 7, angle 0). Below 10.7 at the shell's base; from 10.7 the
    // placement keywords are written first, then the file under a name of
    // our own. False when the file could not be written whole; then no
    // keyword names it.
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& base);
    void makeUserTextStampMarkPDFFile2();

private:
    bool isOwnType(int type) const override { return type == 2 || type == 3; }
    bool isReLaidType(int type) const override { return type == 3; }
    // Only the user's own stamps are edited.
    bool isEditable() override;

    std::optional<std::u16string> stampText();
    float storedFontSize();
    platform::gfx::Color markColour(bool opaque);
    // The font search of both fits: n chooses the step, start the first size.
    platform::gfx::Rect fitText(const platform::gfx::Rect& target, size_t n, float start, bool stopOnFailure);
    // The media box and the fitted frame of the stamp's file, in page points.
    struct FileLayout {
        platform::gfx::Rect stampRect;  // in the view
        platform::gfx::Rect mediaBox;
        double scale = 0;
    };
    std::optional<FileLayout> fileLayout();
    void writePlacement(const FileLayout& layout, const platform::gfx::Rect& fitted);
    bool writeTextFile(const std::string& base);

    float iScale = 0;
    preview::CTFontManager fontController_CTFontManager;
};

}  // namespace dialog::security
