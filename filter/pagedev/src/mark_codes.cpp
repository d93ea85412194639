// The coded images of a job's marks, kept from page to page.

#include "filter/pagedev/mark_codes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "filter/pagedev/image_render.h"

namespace filter::pagedev {
namespace {

// Sizes the buffer that a converter fills, so it must agree with what the converter writes. Toner
// falls under the default of one byte.
int bytesPerPixel(MarkForm::Pixels p)
{
    switch (p) {
    case MarkForm::RGBA:
        return 4;
    case MarkForm::RGB:
        return 3;
    default:
        return 1;
    }
}

// The bitmap's bytes: four a pixel, rows unpadded.
size_t bitmapBytes(const filter::security::MarkPixels& mark)
{
    // A missing or empty bitmap counts as 0 bytes, which code() uses to turn it away before any
    // conversion.
    if (mark.data == nullptr || mark.width <= 0 || mark.height <= 0) {
        return 0;
    }
    return static_cast<size_t>(mark.width) * static_cast<size_t>(mark.height) * 4;
}

// rows sized for mark in form and filled by convert; false, rows empty,
// when a buffer cannot be had.
bool convertInto(std::vector<uint8_t>& rows, const MarkForm& form, const filter::security::MarkPixels& mark,
                 const std::function<void(uint8_t* rows)>& convert)
{
    const std::optional<size_t> n = imageBufferBytes(mark.width, mark.height, bytesPerPixel(form.pixels));
    // No size or a size of 0 is refused here, so convert is not called with an empty buffer.
    if (!n || *n == 0) {
        rows.clear();
        return false;
    }
    try {
        // Zeroed as a fresh buffer is: convert may leave a tail unwritten.
        rows.assign(*n, 0);
    } catch (const std::bad_alloc&) {
        rows.clear();
        return false;
    }
    convert(rows.data());
    return true;
}

}  // namespace

// Converts the bitmap into a buffer of its own and passes that on to the overload that codes
// ready-made rows. Returns null when the buffer cannot be had.
std::unique_ptr<CodedMark> CodedMark::make(KLXPageCommand& writer, const MarkForm& form,
                                           const filter::security::MarkPixels& mark,
                                           const std::function<void(uint8_t* rows)>& convert)
{
    std::vector<uint8_t> rows;
    if (!convertInto(rows, form, mark, convert)) {
        return nullptr;
    }
    return make(writer, form, mark.width, mark.height, std::move(rows));
}

std::unique_ptr<CodedMark> CodedMark::make(KLXPageCommand& writer, const MarkForm& form, int32_t w, int32_t h,
                                           std::vector<uint8_t> rows)
{
    std::unique_ptr<CodedMark> made(new (std::nothrow) CodedMark);
    // Empty rows or a failed allocation give null, so callers must test the result.
    if (!made || rows.empty()) {
        return nullptr;
    }
    // The rows move into the object before the pointer is taken, so the coded image is built over
    // memory that the object itself owns.
    made->rows_ = std::move(rows);
    const uint8_t* data = made->rows_.data();
    // Toner rows become a mono image and the others a colour image, whose last argument is 1 for
    // four-byte pixels and 0 for three.
    if (form.pixels == MarkForm::Toner) {
        made->coded_.emplace<klxpage::CodedMonoImage>(writer, form.formats, data, w, h);
    } else {
        made->coded_.emplace<klxpage::CodedColourImage>(writer, form.formats, data, w, h,
                                                        form.pixels == MarkForm::RGBA ? 1 : 0);
    }
    return made;
}

// Sends whichever kind of image make() stored; if neither is held, nothing is sent.
void CodedMark::send(KLXPageCommand& writer, int dw, int dh, int x, int y) const
{
    if (const auto* mono = std::get_if<klxpage::CodedMonoImage>(&coded_)) {
        mono->send(writer, dw, dh, x, y);
    } else if (const auto* colour = std::get_if<klxpage::CodedColourImage>(&coded_)) {
        colour->send(writer, dw, dh, x, y);
    }
}

const CodedMark* MarkCodes::code(KLXPageCommand& writer, const MarkForm& form, const filter::security::MarkPixels& mark,
                                 const std::function<void(uint8_t* rows)>& convert)
{
    // Conversion comes before the search because the kept marks are compared by their converted
    // rows. The returned pointer belongs to kept_ and may end when a later call drops that mark.
    if (bitmapBytes(mark) == 0 || !convertInto(rows_, form, mark, convert)) {
        return nullptr;
    }
    if (!keepNone_) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            const std::vector<uint8_t>& rows = it->coded->rows();
            // The cheap comparisons come first; the equal-size test also keeps memcmp within both
            // buffers.
            if (it->form == form && it->width == mark.width && it->height == mark.height &&
                rows.size() == rows_.size() && std::memcmp(rows.data(), rows_.data(), rows_.size()) == 0) {
                ++reused_;
                // The newest last: a mark found again stays longest.
                std::rotate(it, it + 1, kept_.end());
                // If A, B and C are kept and A is found again, the order becomes B, C, A, so the
                // match is now at the back.
                return kept_.back().coded.get();
            }
        }
    }
    Kept fresh;
    fresh.form = form;
    fresh.width = mark.width;
    fresh.height = mark.height;
    fresh.coded = CodedMark::make(writer, form, mark.width, mark.height, std::move(rows_));
    // The rows were moved away, so the member is cleared to a known empty state for the next call.
    rows_.clear();
    if (!fresh.coded) {
        return nullptr;
    }
    // When nothing is to be kept, the earlier marks go, but the fresh one is still stored so that
    // the returned pointer has an owner until the next mark is coded.
    if (keepNone_) {
        kept_.clear();
    }
    // The oldest go while the marks are too many or too large; the newest
    // stays, whatever its size.
    size_t total = fresh.coded->rows().size();
    for (const Kept& k : kept_) {
        total += k.coded->rows().size();
    }
    auto oldest = kept_.begin();
    // The added 1 stands for the fresh mark, which is not in the list yet. With four marks kept
    // and a limit of four, one goes to make room; the loop also drops marks until the byte total
    // fits or none is left.
    while (oldest != kept_.end() &&
           (static_cast<size_t>(kept_.end() - oldest) + 1 > kMostMarks || total > kMostBytes)) {
        total -= oldest->coded->rows().size();
        ++oldest;
    }
    kept_.erase(kept_.begin(), oldest);
    kept_.push_back(std::move(fresh));
    return kept_.back().coded.get();
}

}  // namespace filter::pagedev
