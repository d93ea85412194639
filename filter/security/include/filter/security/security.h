#pragma once
// Security: the job's mark drawer. It fills the mark records from the job's
// settings (read afresh on every call), picks colours and densities, fits
// stamp texts, places rotated marks, loads the trust pattern from the
// model's pattern table, keeps the stamp file's backup below OS 10.7, and
// runs the pre-flight that settles every chosen mark before the job starts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/mark_draw_context.h"
#include "common/mark_records.h"
#include "common/mark_text.h"
#include "common/system_queries.h"
#include "common/tint_block_data.h"
#include "filter/security/mark_drawer.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics_state.h"
#include "platform/text/line.h"

namespace filter::job {
class GlobalVPParams;
}

namespace filter::security {

struct OffscreenBitmap;

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// The watermark drawing record.
struct _Info {
    platform::gfx::Rect pageRect;
    uint16_t color;
    uint16_t density;
    float angle;  // degrees
    platform::gfx::Rect markRect;
    uint16_t isPDFPattern;
    uint16_t printMode;
    char waterMarkURL[256];  // file URL of the preset watermark PDF, terminated
};

// The text-drawing record of the mark drawer is the dialog's.
using DrawFontInfo = PDEDrawFontInfo;

// A trust pattern of the common library, given back through delTintBlockData.
struct TrustPatternRelease {
    void operator()(TintBlockDataImage* record) const;
};
using TrustPattern = std::unique_ptr<TintBlockDataImage, TrustPatternRelease>;

// Why a pattern table's path cannot be made.
enum class PatternPathError {
    BadLanguage,  // the job's language name holds '/', ".." or a control byte
    TooLong,      // the path would pass 255 bytes
};

// The fewest and most points a stamp text is fitted at.
inline constexpr float kSmallestFittedSize = 1;
inline constexpr float kLargestFittedSize = 2000;

class Security final : public MarkDrawer {
public:
    // Below OS 10.7, on a model with trust-mark support and for a file stamp
    // (types 4 to 7), moves the stamp file into the job's backup: only a
    // file directly in the mark folder, copied 0600 without following links;
    // any other name is used where it is and never removed.
    explicit Security(filter::job::GlobalVPParams& params);
    // Releases the trust pattern and removes this job's backup copies.
    ~Security() override;
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;

    // The pre-flight: the support mode's road for stamps and headers, each
    // chosen mark resolved (stamp file or preset PDF, a fitting text, the
    // trust pattern), then the device's road. The trust pattern stays with
    // this object.
    bool preflight(const MarkRoads& roads) override;
    const TintBlockDataImage* trustPattern() const override { return trustPattern_.get(); }
    TrustRoad trustRoad() const override { return trustPattern_ ? trustRoad_ : TrustRoad::None; }
    int32_t trustPatternForm() const override { return trustForm_; }

    // State.
    void setSecurityMode(int16_t mode) override { securityMode = mode; }
    void setAdjustStampTextRect(const platform::gfx::Rect& rect) override { adjustStampTextRect = rect; }
    platform::gfx::Rect getAdjustStampTextRect() const { return adjustStampTextRect; }
    void getHeaderInfoInit();
    // The moment every header and footer of the job shows, in place of the
    // one taken at construction (a fixed clock for tests).
    void setHeaderDateTime(const LocalDateTime& moment) { headerDateTime = moment; }
    // Removes the backup copies this object made; other jobs' files stay.
    void releaseStampmarkImage();
    // Frees a pattern from getTrustPattern: the common library's result, or
    // 0 for null, which does nothing.
    int releaseTrustPattern(unsigned char* pattern);
    // Has nothing to do: no road of the filter takes patterns from resources.
    void getPatternFromResource() {}

    // Records. setInfo returns 0, or the error of loading the watermark
    // library (the URL then stays as it was).
    int setInfo(_Info* info, const platform::gfx::Rect& pageRect, const platform::gfx::Rect& markRect);
    void setUserStampInfo(_UserStampInfo* info) override;
    int createStampInfo(_UserStampInfo* info, int32_t markNo, const platform::gfx::Rect& pageRect) override;
    // Source 0: the stamp settings. The caller links the record's string
    // nodes beforehand.
    void setTilingSecurityInfo(_TilingSecurityInfo* rec, uint8_t source);
    void colorSelect(StampColour* colour) override;
    void convertRGBColor(int16_t colour, RGBColor* rgb) const;
    // The stamp density as a gray level in print mode 2, else 0.
    int getstampDensity() const;

    // Fitting. getFrameRectToStrigSize stores the fitted size in the record:
    // 0, the measuring error, or -1 when no size from 1 to 2000 points fits.
    int getFrameRectToStrigSize(_UserStampInfo* info, const platform::gfx::Rect* target);
    int setDefaultStampRect(platform::gfx::Rect pageRect, _UserStampInfo* info);
    // The text's frame (a square for a circled text); out unchanged when it
    // cannot be measured.
    void getTextMarkRect(_UserStampInfo* info, platform::gfx::Rect* out);
    // The common library's measurement, an unknown font taken as the
    // default face.
    int getCTFontStringFrameRect(const _UserStampInfo* info, platform::gfx::Rect* frame, float scale) override;

    // Geometry. getTergetRect: the pixel-exact box of the rectangle's size
    // turned by angle degrees and its corners (relative to the box except in
    // print mode 4); a rectangle with a side of 0 gives a 1 x 1 box.
    void getTergetRect(int angle, const platform::gfx::Rect* rect, platform::gfx::Rect* outBox,
                       platform::gfx::Point outCorners[4]) const;
    // The box alone, which the print mode does not change.
    static platform::gfx::Rect getTergetBox(int angle, const platform::gfx::Rect& rect);
    // Turns the context so that a mark drawn into rect shows turned by angle.
    void setContextCTM(platform::gfx::Context* ctx, platform::gfx::Rect rect, int16_t angle) const;
    // Turns pts[0..3] by +angle degrees about the origin; pts[4] receives the
    // offset that makes it a turn about rect's centre.
    static void getPoint(const platform::gfx::Rect* rect, float angle, platform::gfx::Point pts[5]);
    static platform::gfx::Point getRotatePoint(float radians, platform::gfx::Point p);
    // A distance through the matrix (a, b, c, d), right-angle turns dropped.
    static void transformDelta(const double m[4], double dx, double dy, double* outX, double* outY);
    // The rectangle's turned origin plus its centre offset and *x, *y,
    // truncated (saturated) into *x and *y.
    void getTextPoint(const platform::gfx::Rect* rect, int16_t angle, int* x, int* y) const;
    static double getMinimumValue(double a, double b, double c, double d);
    static double getMaximumValue(double a, double b, double c, double d);

    // Trust patterns. 0 with a new record in *record (given back with
    // releaseTrustPattern), or the common library's lookup result (-1 when
    // the table cannot be opened or its path made); *record untouched then.
    int getTrustPattern(unsigned char** record, int form);
    // The path of the model's pattern table for this job.
    struct PatternPath {
        std::string path;
        std::optional<PatternPathError> error;
    };
    PatternPath patternTablePath() const;

    // Drawing. Each call draws in the print mode of the job at that moment,
    // keeps the context's graphics state and text matrix as they were, and
    // releases everything it made; a mark that cannot be made (a missing
    // file, a failed measurement) is left out. Lengths are the context's.

    // One stamp of the job into info's markRect, by the job's stamp type.
    void drawStampMark(_Info* info, platform::gfx::Context& ctx);
    // The preset watermark as a stencil of the stamp colour tiled over
    // area (cells the size of the area, turned or mirrored as the model
    // prints the bitmap).
    void coloredPatternPainting(_Info* info, platform::gfx::Context& ctx, const platform::gfx::Rect& area);
    // One pattern cell: the painted parts of the watermark page, in the
    // context's fill colour, in (0, 0) to the cell's size.
    void drawPDFPattern(_Info* info, platform::gfx::Context& ctx);
    // The cell of a pattern without a page: a five-pointed star of radius
    // 25.6 about (32, 32) in the fill colour.
    static void drawStencilStar(const _Info* info, platform::gfx::Context& ctx);
    // The watermark's marks in the stamp colour on white over the whole
    // context, meant for a bitmap of the mark; rect is not used.
    void coloredPresetStampMark(_Info* info, platform::gfx::Context& ctx, const platform::gfx::Rect& rect);
    // One line of stamp text (kind 1: the stamp colour and alpha) or header
    // text (kind 0: opaque black) at (x, y), whole dots.
    void drawTextCTFont(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y, int kind) override;
    // The frame and the circle around a text stamp drawn at (x, y).
    void drawStyleFrame(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) override;
    void drawStyleCircle(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y) override;
    // The job's stamp or preset watermark: preset watermarks (a mark number
    // of 30 or less, any stamp type but 7) as the tiled pattern over
    // pageRect, every other stamp into markRect.
    void drawWaterMark(platform::gfx::Context& ctx, const platform::gfx::Rect& pageRect,
                       const platform::gfx::Rect& markRect) override;
    // The six header and footer positions against the edges of rect.
    void drawHeader(platform::gfx::Context& ctx, const platform::gfx::Rect& rect) override;

    // Headers and footers. getHeaderInfo writes the text of item 2 to 6
    // into stampText (other items write nothing). The positions 0 to 5 are
    // header left, centre, right and footer left, centre, right; others
    // leave *x and *y as they are. getHeaderPointCG places the frame in a
    // y-up area; getHeaderPoint in a box of left, top, right and bottom
    // edges (its four fields in that order) with y growing downwards.
    void getHeaderInfo(_UserStampInfo* info, int16_t item) override;
    static void getHeaderPointCG(platform::gfx::Context* ctx, const platform::gfx::Rect* area,
                                 const platform::gfx::Rect* frame, int16_t pos, float* x, float* y);
    static void getHeaderPoint(const platform::gfx::Rect* box, const platform::gfx::Rect* frame, int16_t pos, float* x,
                               float* y);

    // Second-generation text stamps: the first string of rec, in a font
    // that has all its characters, fitted to the adjust rectangle's width,
    // centred in info's markRect size (the context is at its origin) and
    // turned by rec's angle about its centre.
    void drawTextStampmark(platform::gfx::Context& ctx, _TilingSecurityInfo* rec, _Info* info);
    // The text layer. Texts are UTF-16; a null text is a missing one. An
    // unknown font name draws in the default face.
    // Whether the font has every character of the text (true without a
    // font of that name or for an empty text).
    static bool isStringMemberWithFont(const std::u16string& text, std::string_view fontName, float size);
    // The text with the record's font (its name in encoding), colour and
    // underline (isUnder_BOOL of 1); null for a missing text, a name that
    // does not convert, or no font at all.
    static std::unique_ptr<platform::text::AttributedString>
    getAttributedStringRefAtCTFont(const std::u16string* text, const DrawFontInfo* info, uint32_t encoding);
    // The line's ink frame at the record's position, with room for an
    // underline; offset (may be null) receives (frame x, the half of the
    // frame's height beyond ascent and descent, negated). 0, or -1 without
    // a line.
    static int getStringFrameRectAtCTFont(platform::gfx::Context& ctx, const std::u16string* text,
                                          const DrawFontInfo* info, uint32_t encoding, platform::gfx::Rect* frame,
                                          platform::gfx::Point* offset);
    // Draws the line at the record's position, centred in LineWidth_float
    // when isDrawCenter_BOOL is 1. 0, or -1 without a line.
    static int drawStringAtCTFont(platform::gfx::Context& ctx, const std::u16string* text, const DrawFontInfo* info,
                                  uint32_t encoding);
    // The PostScript name of an installed font that has every character of
    // the text and supports Japanese; nullopt when none does.
    static std::optional<std::string> createCTFontName(const std::u16string& text, float size);
    // The size, from info's fontSize_float held to 1 to 2000 and stepped
    // by whole points (1 and 2000 included), of the largest line whose
    // frame is at most width wide; the frame and offset at that size go to
    // frame and offset. nullopt when even 1 is wider or the line cannot be
    // measured.
    static std::optional<float> fitStampTextSize(platform::gfx::Context& ctx, const std::u16string& text,
                                                 DrawFontInfo info, double width, platform::gfx::Rect* frame,
                                                 platform::gfx::Point* offset);
    // The font a second-generation stamp text is drawn in: the record's
    // font, "HiraKakuPro-W3" or "AppleGothic", the first that has all its
    // characters, else "LiGothicMed".
    static std::string textStampFont(const std::u16string& text, std::string_view recordFont, float size);

private:
    float toDots(double points) const;
    void backUpStampFile();
    bool stampBackupApplies() const;
    // Pre-flight steps: true, or false after the "ERROR:" line.
    bool resolveStamp(const MarkRoads& roads);
    bool resolveTextStamp();
    bool resolveHeaders(const MarkRoads& roads);
    bool resolveTrustMark(const MarkRoads& roads);
    // The loaded pattern against the device's road: its record, the
    // alignments the road draws and the coded form the road sends.
    bool settleTrustRoad(const MarkRoads& roads);
    // Why the record's text (what names it) cannot be set in a face: empty,
    // not text of its encoding, or of characters no installed font holds;
    // nullopt when it can.
    std::optional<std::string> unsetText(const _UserStampInfo& record, const std::string& what);
    // Whether an installed font holds some character of the record's text,
    // which is drawn in its font or a fallback; a text of nothing else
    // shows only missing-glyph shapes.
    bool textHasGlyphs(const _UserStampInfo& record) const;
    // The record drawHeader sets each header and footer text in, its text
    // not yet written.
    _UserStampInfo headerRecord() const;
    // The logical page in points, in the orientation its pages are laid in.
    platform::gfx::Rect pagePoints() const;
    // The stamp's rectangle (points) against the paper: with mostDots, each
    // side at least a dot and at most mostDots at the job's resolution; and
    // some of it on the logical page. True, or false after the "ERROR:"
    // line.
    bool checkStampRect(const platform::gfx::Rect& stamp, std::optional<double> mostDots);
    // The record with a font name that draws (an unknown one becomes the
    // default face's), measured as the common library measures it.
    _UserStampInfo withDrawableFont(const _UserStampInfo& record) const;
    // The largest side of an off-screen bitmap: the paper's longer side at
    // the job's resolution.
    int markBitmapLimit() const;
    // The preset watermark's page drawn into a bitmap of the layout filled
    // with fill, its drawing finished: the whole cell (print mode 4: the
    // page rectangle's size, else the turned box of the mark), or with reach
    // only the part of it the page can reach, which reach receives. No
    // pixels when the watermark cannot be read or the bitmap has no size.
    OffscreenBitmap watermarkBitmap(const _Info& info, platform::gfx::PixelLayout layout, uint8_t fill,
                                    platform::gfx::Rect* reach);
    // The cell of the watermark pattern as a stencil of the colour, and
    // where in the cell it lies; the rest of the cell is clear.
    struct PatternCell {
        std::shared_ptr<const platform::gfx::Image> image;
        platform::gfx::Rect at;
    };
    std::optional<PatternCell> patternCell(const _Info& info, const platform::gfx::Color& colour);

    filter::job::GlobalVPParams& params_;
    int16_t securityMode = 0;
    platform::gfx::Rect adjustStampTextRect{};
    LocalDateTime headerDateTime{};
    // The layout cache of the common drawers this object calls.
    kernova::marks::MarkDrawContext markContext_;
    // Names this job made in the stamp backup folder.
    std::vector<std::string> backupCopies_;
    TrustPattern trustPattern_;
    TrustRoad trustRoad_ = TrustRoad::None;
    int32_t trustForm_ = 0;
};

// Whether the job asks for a stamp mark, a header or footer, or a trust
// mark: the devices make their drawer only then.
bool marksAsked(const filter::job::GlobalVPParams& params);

// Whether a trust-pattern record holds a one-bit pattern with a two-entry
// palette and all its rows, as the rendering library's band layer takes it.
bool holdsBandLayer(const TintBlockDataImage& record);

}  // namespace filter::security
