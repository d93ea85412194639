// PDF contexts: one cairo PDF surface, written through our own descriptor so
// that an existing symbolic link at the path is not followed.

#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "cairo_backend.h"

namespace platform::gfx {
namespace {

// Both factories insist on this; beginPage uses it to choose between a page's own box and the
// document's.
bool validBox(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0 && r.size.height > 0;
}

// Owns the descriptor from construction until close(). Cairo hands its output to write(), and
// drawing is allowed only between beginPage and endPage.
class PdfBackend final : public CairoBackend {
public:
    PdfBackend(int fd, const Rect& mediaBox) : CairoBackend(false), fd_(fd), mediaBox_(mediaBox) {}

    // A second close() returns the stored result, so an explicit close() beforehand does not close
    // the descriptor twice.
    ~PdfBackend() override { PdfBackend::close(); }

    // The surface keeps this object's address as its closure, so the object must stay in place
    // until close() finishes the surface.
    bool open()
    {
        return attach(
            cairo_pdf_surface_create_for_stream(&PdfBackend::write, this, mediaBox_.size.width, mediaBox_.size.height));
    }

    bool beginPage(const Rect* mediaBox) override
    {
        if (closed_) {
            return false;
        }
        if (inPage_) {
            endPage();
        }
        const Rect box = mediaBox != nullptr && validBox(*mediaBox) ? *mediaBox : mediaBox_;
        // Must precede drawing on the page. For a box at (10, 20) of 100 x 200, the base set below
        // maps (10, 20) to (0, 200), the bottom left in cairo's y-down space.
        cairo_pdf_surface_set_size(surface(), box.size.width, box.size.height);
        // The page shows the media box: its origin is the page's lower left.
        setBase({1, 0, 0, -1, -box.origin.x, box.size.height + box.origin.y});
        inPage_ = true;
        return true;
    }

    void endPage() override
    {
        if (inPage_) {
            cairo_show_page(cr());
            inPage_ = false;
        }
    }

    int close() override
    {
        if (closed_) {
            return result_;
        }
        endPage();
        // Finishing can still send output through write(), so the descriptor is closed and the
        // status read only afterwards.
        cairo_surface_finish(surface());
        closed_ = true;
        if (cairo_surface_status(surface()) != CAIRO_STATUS_SUCCESS || writeFailed_) {
            result_ = -1;
        }
        if (::close(fd_) != 0) {
            result_ = -1;
        }
        return result_;
    }

protected:
    bool canDraw() const override { return inPage_ && !closed_; }

private:
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* self = static_cast<PdfBackend*>(closure);
        while (length > 0) {
            const ssize_t n = ::write(self->fd_, data, length);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero counts as failure too, since retrying it could loop forever. A short write just
            // advances and continues.
            if (n <= 0) {
                self->writeFailed_ = true;
                return CAIRO_STATUS_WRITE_ERROR;
            }
            data += n;
            length -= static_cast<unsigned int>(n);
        }
        return CAIRO_STATUS_SUCCESS;
    }

    int fd_;
    Rect mediaBox_;
    bool inPage_ = false;
    bool closed_ = false;
    bool writeFailed_ = false;
    int result_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makePdfBackend(const std::string& path, const Rect& mediaBox)
{
    // Checked before opening, because O_TRUNC would empty an existing file even for a box that is
    // then refused.
    if (!validBox(mediaBox)) {
        return nullptr;
    }
    return makePdfBackend(
        platform::base::UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)),
        mediaBox);
}

std::unique_ptr<Backend> makePdfBackend(platform::base::UniqueFd file, const Rect& mediaBox)
{
    if (!file.valid() || !validBox(mediaBox)) {
        return nullptr;
    }
    // From here the backend closes the descriptor, also when open() fails.
    auto backend = std::make_unique<PdfBackend>(file.release(), mediaBox);
    if (!backend->open()) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform::gfx
