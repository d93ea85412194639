// The coded images of a job's marks, kept from page to page.

#include "filter/pagedev/mark_codes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "filter/pagedev/image_render.h"

namespace filter::pagedev {
namespace {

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
    if (mark.data == nullptr || mark.width <= 0 || mark.height <= 0) {
        return 0;
    }
    return static_cast<size_t>(mark.width) * static_cast<size_t>(mark.height) * 4;
}

}  // namespace

std::unique_ptr<CodedMark> CodedMark::make(KLXPageCommand& writer, const MarkForm& form,
                                           const filter::security::MarkPixels& mark,
                                           const std::function<void(uint8_t* rows)>& convert)
{
    const std::optional<size_t> n = imageBufferBytes(mark.width, mark.height, bytesPerPixel(form.pixels));
    if (!n || *n == 0) {
        return nullptr;
    }
    std::unique_ptr<CodedMark> made(new (std::nothrow) CodedMark);
    if (!made) {
        return nullptr;
    }
    try {
        made->rows_.resize(*n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    convert(made->rows_.data());
    const uint8_t* rows = made->rows_.data();
    if (form.pixels == MarkForm::Toner) {
        made->coded_.emplace<klxpage::CodedMonoImage>(writer, form.formats, rows, mark.width, mark.height);
    } else {
        made->coded_.emplace<klxpage::CodedColourImage>(writer, form.formats, rows, mark.width, mark.height,
                                                        form.pixels == MarkForm::RGBA ? 1 : 0);
    }
    return made;
}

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
    const size_t bytes = bitmapBytes(mark);
    if (bytes == 0) {
        return nullptr;
    }
    bool keep = !keepNone_;
    if (keep) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->form == form && it->width == mark.width && it->height == mark.height &&
                it->bitmap.size() == bytes && std::memcmp(it->bitmap.data(), mark.data, bytes) == 0) {
                ++reused_;
                // The newest last: a mark found again stays longest.
                std::rotate(it, it + 1, kept_.end());
                return kept_.back().coded.get();
            }
        }
    }
    Kept fresh;
    fresh.form = form;
    fresh.width = mark.width;
    fresh.height = mark.height;
    fresh.coded = CodedMark::make(writer, form, mark, convert);
    if (!fresh.coded) {
        return nullptr;
    }
    try {
        fresh.bitmap.assign(mark.data, mark.data + bytes);
    } catch (const std::bad_alloc&) {
        // Sent once, kept by none.
        keep = false;
    }
    if (!keep) {
        kept_.clear();
    }
    // The oldest go while the marks are too many or too large; the newest
    // stays, whatever its size.
    size_t total = fresh.bitmap.size();
    for (const Kept& k : kept_) {
        total += k.bitmap.size();
    }
    auto oldest = kept_.begin();
    while (oldest != kept_.end() &&
           (static_cast<size_t>(kept_.end() - oldest) + 1 > kMostMarks || total > kMostBytes)) {
        total -= oldest->bitmap.size();
        ++oldest;
    }
    kept_.erase(kept_.begin(), oldest);
    kept_.push_back(std::move(fresh));
    return kept_.back().coded.get();
}

}  // namespace filter::pagedev
