// The tiling mark view's mark files and keywords for the job filter: the
// stamp as a PDF (or a copy of its picture), the trust mark as a PDF, and
// the placement keywords. A keyword names a file only once it is whole.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "common/stamp_marks.h"
#include "common/system_queries.h"
#include "common/trust_mark_draw.h"
#include "dialog/model/pde_log.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/picture_folders.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/mark_files.h"
#include "dialog/security/mark_image_view.h"
#include "dialog/security/mark_stamp_text_view.h"
#include "dialog/security/mark_text_view.h"
#include "dialog/security/tiling_security_info.h"
#include "platform/cf/url.h"
#include "platform/core/root.h"
#include "platform/core/wall_time.h"

using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::Rect;

namespace dialog::security {
namespace {

// Pixels for each page point at 150 per inch: a page 612 points wide becomes 1275.
constexpr double kStampResolution = 150.0 / 72.0;
// The same at 600 per inch, where 612 points become 5100.
constexpr double kTrustResolution = 600.0 / 72.0;
// A bitmap page larger than this is not tried (a whole A3 trust page at
// 600 per inch is about 280 MB).
constexpr uint64_t kMostBitmapBytes = uint64_t{512} << 20;
constexpr uint32_t kDirectPDFVersion = 0x1005FF;

using PageDrawing = std::function<void(Context&)>;

// Draws one page of the box into the file: straight into a PDF from 10.6
// on; on 10.5 into an RGBA bitmap of the box's size, placed as one image.
bool writePage(const MarkFile& file, const Rect& box, const PageDrawing& draw)
{
    // The PDF context takes over the descriptor it is given, so it gets a duplicate. The mark file
    // keeps its own, which the caller still holds when it names or discards the file.
    platform::core::UniqueFd out(::dup(file.fd.get()));
    if (getOSVersion(nullptr) > kDirectPDFVersion) {
        auto pdf = Context::createPDF(std::move(out), box);
        if (!pdf) {
            return false;
        }
        pdf->beginPage(&box);
        draw(*pdf);
        pdf->endPage();
        // The page counts as written only when closing answers 0; callers discard the file
        // otherwise.
        return pdf->close() == 0;
    }
    const double w = box.size.width;
    const double h = box.size.height;
    // Written as a negated test so that NaN is refused too. The upper bound keeps the byte count
    // below 2 to the power of 34, which cannot overflow 64 bits, and lets both sides fit an int.
    if (!(w >= 1 && h >= 1 && w < 65536 && h < 65536)) {
        return false;
    }
    const auto width = static_cast<uint64_t>(w);
    const auto height = static_cast<uint64_t>(h);
    // A page of 5100 by 6600 pixels needs 134,640,000 bytes and passes; 12000 by 12000 would need
    // 576,000,000 and is refused before anything is allocated.
    if (width * height * 4 > kMostBitmapBytes) {
        return false;
    }
    std::vector<uint8_t> pixels;
    try {
        // Zero bytes are fully transparent pixels in this layout, so whatever the drawing leaves
        // untouched stays clear.
        pixels.assign(width * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto bitmap = Context::createBitmap(pixels.data(), static_cast<int>(width), static_cast<int>(height), width * 4,
                                        platform::gfx::PixelLayout::RGBAPremultipliedLast);
    if (!bitmap) {
        return false;
    }
    // Moves the box's origin to the bitmap's corner; a box that starts elsewhere than at 0, 0
    // would otherwise be drawn shifted and partly cut off.
    bitmap->translateCTM(-box.origin.x, -box.origin.y);
    draw(*bitmap);
    // The drawing context is let go before the image is made from the same pixels.
    bitmap.reset();
    auto image = platform::gfx::Image::fromPixels(pixels.data(), static_cast<int>(width), static_cast<int>(height),
                                                  width * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast, false);
    auto pdf = image ? Context::createPDF(std::move(out), box) : nullptr;
    if (!pdf) {
        return false;
    }
    pdf->beginPage(&box);
    pdf->drawImage(box, image);
    pdf->endPage();
    return pdf->close() == 0;
}

// A new mark file: at the shell's base below 10.7, under a name of our own
// in the caches' folder from 10.7 on (an empty base).
std::optional<MarkFile> newMarkFile(const std::string& base, std::string_view extension)
{
    return base.empty() ? createUniqueMarkFile(kCachedMarkFileFolder, extension) : createMarkFile(base, extension);
}

// The base of a print's mark file: the shell's below 10.7, empty from 10.7
// on (a name of our own); none when the shell gave none. The filter never
// removes the files, so the dialog first removes its own old ones.
std::optional<std::string> printFileBase(const std::optional<std::string>& base)
{
    const bool era = model::ticketInfoEra();
    // A missing base and an empty one are refused alike below 10.7. An empty text in the answer
    // therefore has one meaning for the callers: from 10.7 on.
    if (!era && base.value_or("").empty()) {
        return std::nullopt;
    }
    removeOldMarkFiles(era ? kCachedMarkFileFolder : kMarkFileFolder, platform::core::wallTime().seconds);
    return era ? std::string() : *base;
}

// The file's URL as the filter takes it: it opens the path it names as it
// stands, like every file URL the dialog hands on. None when it does not fit.
std::optional<std::string> markFileURL(const MarkFile& file)
{
    std::string url = platform::cf::fileURLFromPath(platform::core::path(file.path));
    // A URL of exactly the limit's length still passes.
    if (url.size() > kMarkFileURLLimit) {
        return std::nullopt;
    }
    return url;
}

// For example "/a/b.pdf" gives "b.pdf". A path without a slash is its own last name, and one that
// ends in a slash gives an empty text.
std::string lastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Rect scaled(const Rect& r, double s)
{
    return Rect::make(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

// Grows on all four sides: 100 by 20 at the origin, grown by 2, becomes 104 by 24 at (-2, -2). A
// negative amount shrinks the rectangle, which fileLayout() uses for the page margins.
Rect grown(const Rect& r, double by)
{
    return Rect::make(r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

// The extension of the path's last name; empty when it has none.
std::string extensionOf(const std::string& path)
{
    const std::string name = lastComponent(path);
    const size_t dot = name.rfind('.');
    // "a.tar.gz" gives "gz", while ".png" and "photo." both give none. Looking at the last name
    // alone keeps a dot in a folder's name from being taken for an extension.
    return dot == std::string::npos || dot == 0 || dot + 1 == name.size() ? std::string() : name.substr(dot + 1);
}

}  // namespace

bool PDEMarkTextView2::makeUserTextStampMarkPDFFile(const std::optional<std::string>& base)
{
    // Without a model, settings or a current mark there is nothing to print, which is a success.
    // False is kept for a mark that should have had a file and got none.
    if (_markInfo == nullptr || iDataManager == nullptr || _markInfo->getCurrentTilingSecurityInfo() == nullptr) {
        return true;
    }
    const std::optional<std::string> fileBase = printFileBase(base);
    if (!fileBase) {
        return false;
    }
    if (_markInfo->getCurrentTarget() == kStampMarkTarget) {
        // From 10.7 on the keywords are first written from the preview's frame. The file writer
        // then replaces file, origin and size with those of the finished file. For a text placed
        // once, the user text rectangle comes from the first call alone, so the order matters.
        if (fileBase->empty()) {
            _makeStampMarkPDFFile2();
        }
        return _makeStampMarkPDFFile(*fileBase);
    }
    return _makeTrustMarkPDFFile(*fileBase);
}

// Takes one of three ways: a repeated or page-wide mark goes through the common drawer, a single
// picture is copied, and a single text is drawn on a page of its own. All three end in the finish
// step, so they succeed or fail alike.
bool PDEMarkTextView2::_makeStampMarkPDFFile(const std::string& base)
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return true;
    }
    const auto setFloat = [&](std::string_view keyword, double value) {
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(static_cast<float>(value)), keyword);
    };
    const Rect page = iDataManager->get72dpiPageRect();
    const Rect paper = _markInfo->getPaperRect();
    // Turns lengths of the preview into page points.
    const double s = ::getPaperRectScale(0, paper, page);
    // The one place where a stamp's file becomes known to the job. A file that was not fully
    // drawn, or whose URL does not fit, is removed before a keyword is touched. The placement is
    // written by a callback, so it too waits for a good file.
    const auto finish = [&](const MarkFile& file, bool drawn, const std::function<void()>& placement, bool namesTrust) {
        const std::optional<std::string> url = drawn ? markFileURL(file) : std::nullopt;
        if (!url) {
            discardMarkFile(file);
            return false;
        }
        placement();
        iDataManager->setObjectForDataDict(*url, "KlxpageStampMarkFile");
        // Set for the PDF files. They get a rotate angle of 0 and their bare name under the second
        // keyword; a copied picture leaves both keywords as they are.
        if (namesTrust) {
            iDataManager->setObjectForDataDict(model::PDEUtil::strShortToNS(0), "KlxpageStampRotateAngle");
            iDataManager->setObjectForDataDict(lastComponent(file.path), "KlxpageTrustMarkFile");
        }
        return true;
    };

    if (current->tilingType != 0) {
        // Over the whole page or tiled: the common drawer on the page at 150 per inch.
        Rect p = Rect::make(0, 0, page.size.width, page.size.height);
        // The page size is the upright one, so landscape swaps the sides: 612 by 792 becomes 792
        // by 612, and the box 1650 by 1275.
        if (!iDataManager->isPortrait()) {
            std::swap(p.size.width, p.size.height);
        }
        const Rect box = Rect::make(0, 0, p.size.width * kStampResolution, p.size.height * kStampResolution);
        auto file = newMarkFile(base, "pdf");
        if (!file) {
            return false;
        }
        // Works on a copy, because the record belongs to the mark and the scaled sizes must not
        // reach the preview.
        _TilingSecurityInfo record = *current;
        record.previewPaperRect = box;
        // A picture's size is in preview points and needs both factors: with s = 4, a width of 30
        // becomes 30 * 4 * 150 / 72 = 250. Font size and blank are already in page points and take
        // the resolution alone, so a 24 point font becomes 50.
        if (_isImageSecurityType()) {
            record.markImageRect.size.width *= s * kStampResolution;
            record.markImageRect.size.height *= s * kStampResolution;
        } else {
            record.fontInfo.fontSize = static_cast<float>(record.fontInfo.fontSize * kStampResolution);
            record.strBlank = static_cast<float>(record.strBlank * kStampResolution);
        }
        // The file is drawn fully opaque, whatever alpha the mark has in the preview.
        record.alpha = 1.0F;
        const bool drawn = writePage(*file, box, [&](Context& c) { drawTilingStampMark(&c, &record); });
        return finish(
            *file, drawn,
            [&] {
                setFloat("KlxpageStampOriginX", 0);
                setFloat("KlxpageStampOriginY", 0);
                // The placement is in page points although the file's box is in 150ths of an inch,
                // so a box of 1650 by 1275 is placed at 792 by 612.
                setFloat("KlxpageStampSizeWidth", p.size.width);
                setFloat("KlxpageStampSizeHeight", p.size.height);
            },
            true);
    }

    const Rect frame = _markInfo->getCurrentStampmarkforFrameRect();
    if (_isImageSecurityType()) {
        // Placed once: the user's own picture, copied.
        const auto source = platform::cf::pathFromFileURL(_markInfo->getCurrentStampmarkforFileName().value_or(""));
        const std::string extension = source ? extensionOf(*source) : std::string();
        // A mark without a usable source or extension is refused before a file is made, so there
        // is nothing to remove. The extension is carried over because the copy has the same bytes
        // as the source.
        if (extension.empty()) {
            return false;
        }
        auto file = newMarkFile(base, extension);
        if (!file) {
            return false;
        }
        return finish(
            *file, preview::copyPictureInto(*source, file->fd.get()),
            [&] {
                // Taken from the paper's corner and then scaled: a frame at x = 40 on paper that
                // starts at x = 10, with s = 4, is placed at 120.
                setFloat("KlxpageStampOriginX", (frame.origin.x - paper.origin.x) * s);
                setFloat("KlxpageStampOriginY", (frame.origin.y - paper.origin.y) * s);
                setFloat("KlxpageStampSizeWidth", frame.size.width * s);
                setFloat("KlxpageStampSizeHeight", frame.size.height * s);
            },
            false);
    }

    // A text placed once: a page just large enough for the turned text,
    // drawn as the view draws it, the view's points scaled to page points.
    const double vs = _getScale();
    const Rect f0 = Rect::make(0, 0, frame.size.width, frame.size.height);
    // The frame is widened by the underline and 1.1 on each side before the enclosing square is
    // taken, so strokes that reach past the text's frame still fall on the page.
    const Rect square = preview::PDEStampMarkUtil::getFrameRoundRect(grown(f0, _getTextUnderLineWidth() + 1.1));
    const Rect box = scaled(square, vs);
    // A zero scale, a NaN or a page under one point on a side is refused here, before a file
    // exists.
    if (vs == 0 || !(box.size.width >= 1 && box.size.height >= 1)) {
        return false;
    }
    auto file = newMarkFile(base, "pdf");
    if (!file) {
        return false;
    }
    const bool drawn = writePage(*file, box, [&](Context& c) {
        // Moves the frame's lower left corner to the origin and turns y upward. With vs = 2 and a
        // frame at (10, 20) of 80 by 30, the view's point (10, 50) becomes (0, 0) and (90, 20)
        // becomes (160, 60).
        c.concatCTM(AffineTransform{vs, 0, 0, -vs, -frame.origin.x * vs, (frame.origin.y + frame.size.height) * vs});
        drawTextInFrame(c, frame, true);
    });
    const Rect r = scaled(f0, vs);
    return finish(
        *file, drawn,
        [&] {
            Rect f2 = frame;
            // Turns the frame's y from counting down to counting up. In portrait, paper 200 high
            // with a frame 30 high at 20 gives 150.
            if (iDataManager->isPortrait()) {
                f2.origin.y = paper.size.height - f2.size.height - f2.origin.y;
            } else {
                const Rect v = _markInfo->getPreviewRect();
                // In landscape the paper's place inside the preview counts too. With a preview 200
                // high, paper 120 high at y = 40 and a frame 30 high at y = 60, this gives -20 +
                // 90 + 40 = 110.
                f2.origin.y = (paper.origin.y - f2.origin.y) + (paper.size.height - f2.size.height) +
                              (v.size.height - paper.size.height) / 2;
            }
            const Rect o = _markInfo->getMarkRectToMarkOrgRect(f2);
            // The file's box is larger than the text's frame, so the origin moves back by half the
            // difference: a box 200 wide around a frame 160 wide starts 20 further left. Without
            // this the text would print off its place in the preview.
            setFloat("KlxpageStampOriginX", o.origin.x - (box.size.width - r.size.width) / 2);
            setFloat("KlxpageStampOriginY", o.origin.y - (box.size.height - r.size.height) / 2);
            setFloat("KlxpageStampSizeWidth", box.size.width);
            setFloat("KlxpageStampSizeHeight", box.size.height);
        },
        true);
}

// Tiling type 2 writes a single tile, type 1 a whole page, and other types need no file and
// succeed. Unlike the stamps, the trust mark is handed on by its bare name and measured in 600ths
// of an inch.
bool PDEMarkTextView2::_makeTrustMarkPDFFile(const std::string& base)
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return true;
    }
    const Rect page = iDataManager->get72dpiPageRect();
    auto w = static_cast<float>(page.size.width * kTrustResolution);
    auto h = static_cast<float>(page.size.height * kTrustResolution);
    // The sides are swapped by the trust mark's own orientation answer, not by isPortrait() as for
    // the stamps.
    if (iDataManager->getTrustMarkPaperSizeForOrientation() == 2) {
        std::swap(w, h);
    }
    _TilingSecurityInfo record = *current;
    Rect box;
    Rect tile;
    // For a tile, the tile's square is the whole page of the file, and font size and blank stay as
    // the record has them. Only the whole-page mark scales them to 600 per inch here, so a 12
    // point font becomes 100.
    if (record.tilingType == 2) {
        tile = PDETilingSecurityInfo::getTrustMarkTileRect(
            static_cast<int16_t>(model::choiceInteger(_markInfo->getCurrentStampmarkforTileSize())));
        box = tile;
    } else if (record.tilingType == 1) {
        box = Rect::make(page.origin.x, page.origin.y, w, h);
        record.fontInfo.fontSize = static_cast<float>(record.fontInfo.fontSize * kTrustResolution);
        record.strBlank = static_cast<float>(record.strBlank * kTrustResolution);
    } else {
        return true;
    }
    record.previewPaperRect = box;
    record.trustMarkTileRect = tile;
    auto file = newMarkFile(base, "pdf");
    if (!file) {
        return false;
    }
    const bool drawn = writePage(*file, box, [&](Context& c) {
        if (const int r = drawTilingTrustMark(&c, &record); r != 0) {
            ::_PDELog("PDEMarkTextView2", "ERROR:drawTilingTrustMark:%d", r);
        }
    });
    // The URL is made only to test its length, since the keyword below takes the name alone. A
    // file whose URL does not fit is refused here just as a stamp's is.
    if (!drawn || !markFileURL(*file)) {
        discardMarkFile(*file);
        return false;
    }
    const auto setText = [&](std::optional<std::string> value, std::string_view keyword) {
        // A missing value is written as an empty text, so the keyword is set on each print and
        // does not keep the value of an earlier one.
        iDataManager->setObjectForDataDict(value.value_or(""), keyword);
    };
    const auto setFloat = [&](std::string_view keyword, double value) {
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(static_cast<float>(value)), keyword);
    };
    iDataManager->setObjectForDataDict(lastComponent(file->path), "KlxpageTrustMarkFile");
    setText(_markInfo->getCurrentStampmarkforDensity(), "KlxpageTrustMarkDensity");
    setText(_markInfo->getCurrentStampmarkforBackPattern(), "KlxpageTrustMarkBackPatternName");
    setText(_markInfo->getCurrentStampmarkforTileSize(), "KlxpageTrustMarkTileSize");
    setFloat("KlxpageTrustMarkOriginX", 0);
    setFloat("KlxpageTrustMarkOriginY", 0);
    // These sizes are those of the file's box, not page points: an upright page of 612 by 792
    // points is given as 5100 by 6600.
    setFloat("KlxpageTrustMarkSizeWidth", box.size.width);
    setFloat("KlxpageTrustMarkSizeHeight", box.size.height);
    return true;
}

// Writes keywords and makes no file. It runs before the file writer, which later replaces the
// values they share.
void PDEMarkTextView2::_makeStampMarkPDFFile2()
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    const auto setFloat = [&](std::string_view keyword, double value) {
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(static_cast<float>(value)), keyword);
    };
    const Rect page = iDataManager->get72dpiPageRect();
    const Rect paper = _markInfo->getPaperRect();
    const double s = ::getPaperRectScale(0, paper, page);
    const Rect frame = _markInfo->getCurrentStampmarkforFrameRect();
    if (_isImageSecurityType()) {
        // A repeated picture has no single place to describe; the file writer sets all its
        // keywords.
        if (current->tilingType != 0) {
            return;
        }
        const auto source = platform::cf::pathFromFileURL(_markInfo->getCurrentStampmarkforFileName().value_or(""));
        if (!source) {
            return;
        }
        // The URL is built anew from the decoded path, so what is handed on is a file URL in the
        // platform's own form.
        iDataManager->setObjectForDataDict(platform::cf::fileURLFromPath(*source), "KlxpageStampMarkFile");
        setFloat("KlxpageStampOriginX", (frame.origin.x - paper.origin.x) * s);
        setFloat("KlxpageStampOriginY", (frame.origin.y - paper.origin.y) * s);
        setFloat("KlxpageStampSizeWidth", frame.size.width * s);
        setFloat("KlxpageStampSizeHeight", frame.size.height * s);
        return;
    }
    if (current->tilingType == 0) {
        Rect f = frame;
        // The paper's offset in the preview is taken off along one axis: x in portrait, y in
        // landscape.
        if (iDataManager->isPortrait()) {
            f.origin.x -= paper.origin.x;
        } else {
            f.origin.y -= paper.origin.y;
        }
        const Rect g = preview::PDEStampMarkUtil::getFrameRoundRect(grown(f, _getTextUnderLineWidth() + 1.1));
        // The text is measured in a frame already scaled to page points, while the square above is
        // still in preview points and is scaled as it is written. Scaling either one twice would
        // misplace the text inside its page.
        const Rect r = _getMarkRect(scaled(f, s));
        setFloat("KlxpageStampOriginX", g.origin.x * s);
        setFloat("KlxpageStampOriginY", g.origin.y * s);
        setFloat("KlxpageStampSizeWidth", g.size.width * s);
        setFloat("KlxpageStampSizeHeight", g.size.height * s);
        setFloat("KlxpageStampUserTextRectX", r.origin.x);
        setFloat("KlxpageStampUserTextRectY", r.origin.y);
        setFloat("KlxpageStampUserTextRectW", r.size.width);
        // A page-wide text takes the whole page, with the sides swapped in landscape: 612 by 792
        // is written as 792 by 612. For other repeated texts nothing is written here.
        setFloat("KlxpageStampUserTextRectH", r.size.height);
    } else if (current->tilingType == 1) {
        const bool portrait = iDataManager->isPortrait();
        setFloat("KlxpageStampOriginX", 0);
        setFloat("KlxpageStampOriginY", 0);
        setFloat("KlxpageStampSizeWidth", portrait ? page.size.width : page.size.height);
        setFloat("KlxpageStampSizeHeight", portrait ? page.size.height : page.size.width);
    }
}

}  // namespace dialog::security

namespace dialog::security {

bool PDEMarkImageView::makeUserImageStampMarkPDFFile(const std::optional<std::string>& base)
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return true;
    }
    const std::optional<std::string> fileBase = printFileBase(base);
    if (!fileBase) {
        return false;
    }
    // From 10.7 on the keyword first names the picture itself; once the copy is whole, the end of
    // this method replaces it with the copy's URL.
    if (fileBase->empty()) {
        makeUserImageStampMarkPDFFile2();
    }
    const auto source = platform::cf::pathFromFileURL(iStampMarkInfo->getCurrentStampmarkforFileName().value_or(""));
    const std::string extension = source ? extensionOf(*source) : std::string();
    // Checked before a file is made, as the new file needs the picture's extension.
    if (extension.empty()) {
        return false;
    }
    auto file = newMarkFile(*fileBase, extension);
    if (!file) {
        return false;
    }
    const std::optional<std::string> url =
        preview::copyPictureInto(*source, file->fd.get()) ? markFileURL(*file) : std::nullopt;
    if (!url) {
        discardMarkFile(*file);
        return false;
    }
    iDataManager->setObjectForDataDict(*url, "KlxpageStampMarkFile");
    // The mark takes the copy's URL as well, so the model and the keyword name the same file.
    iStampMarkInfo->setCurrentStampmarkforFileName(*url);
    return true;
}

void PDEMarkImageView::makeUserImageStampMarkPDFFile2()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    iDataManager->setObjectForDataDict(iStampMarkInfo->getCurrentStampmarkforFileName().value_or(""),
                                       "KlxpageStampMarkFile");
}

// Works out the size of the text's page for both the keywords and the file, so the two agree. The
// stamp rectangle stays in preview points and the media box is in page points. No layout means the
// text cannot be placed, and callers stop before making a file.
std::optional<PDEMarkTextView::FileLayout> PDEMarkTextView::fileLayout()
{
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const Rect sheet = iDataManager->get72dpiPaperRect();
    // The scale is taken against the sheet less 14.4 points on each side: 612 by 792 leaves 583.2
    // by 763.2.
    const double s = ::getPaperRectScale(0, iStampMarkInfo->getPaperRect(), grown(sheet, -14.4));
    // A square that holds the text at every angle with its underline.
    const Rect square = preview::PDEStampMarkUtil::getFrameRoundRect(
        grown(Rect::make(0, 0, r.size.width, r.size.height), getTextUnderLineWidth() + 1.1));
    const Rect box = scaled(square, s);
    // A zero, negative, infinite or NaN scale would give a useless page, so it is refused together
    // with boxes under one point.
    if (!(s > 0 && std::isfinite(s) && box.size.width >= 1 && box.size.height >= 1)) {
        return std::nullopt;
    }
    return FileLayout{r, box, s};
}

// The fitted rectangle is the text as measured in page points. Half of what the media box has
// beyond it is taken off the origin on each axis, so the text keeps its place when the page around
// it is larger.
void PDEMarkTextView::writePlacement(const FileLayout& layout, const Rect& fitted)
{
    const Rect& m = layout.mediaBox;
    const Rect o = iStampMarkInfo->getStampRectToStampOrgRect(iStampMarkInfo->getCurrentStampmarkforStampRect());
    // The file's centre on the mark's centre.
    const auto x = static_cast<float>(o.origin.x - (m.size.width - fitted.size.width) / 2);
    const auto y = static_cast<float>(o.origin.y - (m.size.height - fitted.size.height) / 2);
    const auto set = [&](double v, std::string_view keyword) {
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(static_cast<float>(v)), keyword);
    };
    set(x, "KlxpageStampOriginX");
    set(y, "KlxpageStampOriginY");
    set(m.size.width, "KlxpageStampSizeWidth");
    set(m.size.height, "KlxpageStampSizeHeight");
    // The mark keeps the same float values that went into the keywords.
    iStampMarkInfo->setCurrentStampmarkforStampOrgRect(Rect::make(x, y, m.size.width, m.size.height));
}

void PDEMarkTextView::makeUserTextStampMarkPDFFile2()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const std::optional<FileLayout> layout = fileLayout();
    if (!layout) {
        return;
    }
    const Rect& r = layout->stampRect;
    // The frame is scaled to page points before the text is measured, so the result needs no
    // further scaling when it is written below.
    const Rect fitted = _getMarkRect(Rect::make(0, 0, r.size.width * layout->scale, r.size.height * layout->scale));
    writePlacement(*layout, fitted);
    const auto set = [&](double v, std::string_view keyword) {
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(static_cast<float>(v)), keyword);
    };
    set(fitted.origin.x, "KlxpageStampUserTextRectX");
    set(fitted.origin.y, "KlxpageStampUserTextRectY");
    set(fitted.size.width, "KlxpageStampUserTextRectW");
    set(fitted.size.height, "KlxpageStampUserTextRectH");
}

bool PDEMarkTextView::writeTextFile(const std::string& base)
{
    const std::optional<std::string> current = iDataManager->choiceFromKeyword("KlxpageStampMarkNo");
    const std::optional<FileLayout> layout = fileLayout();
    if (!layout) {
        return false;
    }
    auto file = newMarkFile(base, "pdf");
    if (!file) {
        return false;
    }
    // Measured and drawn in page points; the preview keeps its own scale
    // afterwards, since a refused print leaves the dialog open.
    const float previewScale = iScale;
    iScale = 1.0F;
    // The mark chosen in the settings is made the model's current one before measuring, so the
    // text that is drawn belongs to the mark the keywords speak of.
    iStampMarkInfo->setCurrentStampmarkNo(current.value_or(""));
    const Rect& r = layout->stampRect;
    const double s = layout->scale;
    const Rect fitted = getMarkRect(Rect::make(0, 0, r.size.width * s, r.size.height * s));
    const bool drawn = writePage(*file, layout->mediaBox, [&](Context& c) {
        // The text and its frame are put together as one group, so where they overlap they do not
        // darken each other if the mark is translucent.
        c.beginTransparencyLayer();
        // Turns y upward within the stamp's height, less a small offset: with a height of 20 and s
        // = 4, y = 0 lands at (20 - 0.275) * 4 = 78.9.
        c.concatCTM(AffineTransform{1, 0, 0, -1, 0, (r.size.height - 0.275) * s});
        int x = 0;
        int y = 0;
        textDrawPoint(&x, &y, fitted);
        // The square or circle is added only when the text drawing answers 0, so no empty frame is
        // printed around a text that failed.
        if (drawStampMarkSub(c, x, y, true) == 0) {
            drawTextSquareAndcircleFrame(c, fitted);
        }
        c.endTransparencyLayer();
    });
    // Put back before the outcome is looked at, so the failing return leaves the preview's scale
    // right as well.
    iScale = previewScale;
    const std::optional<std::string> url = drawn ? markFileURL(*file) : std::nullopt;
    if (!url) {
        discardMarkFile(*file);
        return false;
    }
    writePlacement(*layout, fitted);
    // From now on a file stamp, upright; its text stays for the next print.
    iDataManager->setObjectForDataDict(*url, "KlxpageStampMarkFile");
    iStampMarkInfo->setCurrentStampmarkforFileName(*url);
    // Angle and type go both to the keywords and to the model. If one side were left out, the
    // preview and the job would disagree on what kind of stamp this is.
    iDataManager->setObjectForDataDict(model::PDEUtil::strShortToNS(0), "KlxpageStampRotateAngle");
    iStampMarkInfo->setCurrentStampmarkforAngle("0");
    iDataManager->setObjectForDataDict(model::PDEUtil::strShortToNS(preview::kStampUserTextFile), "KlxpageStampType");
    iStampMarkInfo->setCurrentStampmarkforStampType(model::PDEUtil::strShortToNS(preview::kStampUserTextFile));
    return true;
}

bool PDEMarkTextView::makeUserTextStampMarkPDFFile(const std::optional<std::string>& base)
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return true;
    }
    const std::optional<std::string> fileBase = printFileBase(base);
    if (!fileBase) {
        return false;
    }
    // From 10.7 on the placement and the text's rectangle are written first. The file writer then
    // sets the placement again from its own measurement and leaves the text's rectangle as it is.
    if (fileBase->empty()) {
        makeUserTextStampMarkPDFFile2();
    }
    return writeTextFile(*fileBase);
}

}  // namespace dialog::security
