// Transparency layers, soft masks and the blending of cairo backends.

#include <algorithm>
#include <cmath>

#include "cairo_backend.h"

namespace platform::gfx {

// Maps blend modes to cairo operators and runs the stack of transparency layers. beginLayer() adds
// an entry to groups_ and groupReach_ and, where drawing is possible, pushes a cairo group;
// popLayer() undoes both. endLayer() then paints the popped group onto whatever lies outside it,
// while endMaskLayer() turns it into a table of 8-bit coverage instead. composite() does the
// painting, with a detour through compositeInRGBOrder() for modes that cannot work on swapped
// memory. Each begin needs exactly one end, since the stacks are matched by position alone.
cairo_operator_t operatorOf(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Normal:
        break;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::SoftLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    }
    return CAIRO_OPERATOR_OVER;
}

DeviceBox CairoBackend::targetBox()
{
    cairo_save(cr_);
    // With no clip, the clip extents are those of the surface itself. The save and restore around
    // it keep the caller's clip.
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_restore(cr_);
    static constexpr double kLimit = 32767;
    // Sides are rounded up and held within 0 to 32767, so a target without a usable size still
    // gives values that fit an int.
    auto side = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), 0.0, kLimit)); };
    return {0, 0, side(x1), side(y1)};
}

void CairoBackend::composite(BlendMode mode, double alpha, const SoftMask* mask, bool knockout)
{
    // The mask is placed at device (0, 0), which holds only without a user transform.
    cairo_identity_matrix(cr_);
    // Tested before the channel order, so a knocked-out group skips the swapping whatever its
    // mode.
    if (knockout) {
        // Against the group's empty backdrop every mode is Normal.
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    } else if (swap_ && mode >= BlendMode::Hue) {
        compositeInRGBOrder(mode, alpha, mask);
        return;
    } else {
        cairo_set_operator(cr_, operatorOf(mode));
    }
    if (mask == nullptr) {
        cairo_paint_with_alpha(cr_, alpha);
        return;
    }
    // cairo reads the mask's bytes only.
    SurfaceRef coverage{cairo_image_surface_create_for_data(const_cast<uint8_t*>(mask->coverage.data()),
                                                            CAIRO_FORMAT_A8, mask->width, mask->height, mask->stride)};
    if (cairo_surface_status(coverage.s) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    if (alpha < 1) {
        // A mask and a constant alpha at once: the alpha goes into a group first.
        cairo_push_group(cr_);
        // The group inherits the blend operator set above, which must act only once, on the
        // target. Popping the group brings that operator back for the mask call.
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_pop_group_to_source(cr_);
    }
    cairo_mask_surface(cr_, coverage.s, 0, 0);
}

namespace {

// R and B of every pixel of an ARGB32 surface exchanged.
void swapRedBlue(cairo_surface_t* s)
{
    // Pending drawing has to reach memory before the pixels are changed by hand.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(s));
    const int w = cairo_image_surface_get_width(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = row[x];
            // Alpha and green stay in place: 0xFF112233 becomes 0xFF332211. A second pass restores
            // the first value, which is how the backdrop gets back to the target's order.
            row[x] = (v & 0xFF00FF00) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace

void CairoBackend::compositeInRGBOrder(BlendMode mode, double alpha, const SoftMask* mask)
{
    // The hue, saturation, colour and luminosity modes weigh red, green and
    // blue differently, so they cannot work on swapped memory: the clipped
    // box of the target and of the source are swapped into true order,
    // composited there, and swapped back.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Relies on composite() having set the identity matrix, so these are device pixels.
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    const DeviceBox target = targetBox();
    // The box is cut to the target, as it sets the size of both temporary surfaces.
    const int bx0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int by0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int bx1 = std::min(target.x1, static_cast<int>(std::ceil(x1)));
    const int by1 = std::min(target.y1, static_cast<int>(std::ceil(y1)));
    if (bx1 <= bx0 || by1 <= by0) {
        return;
    }
    SurfaceRef backdrop{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bx1 - bx0, by1 - by0)};
    SurfaceRef source{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bx1 - bx0, by1 - by0)};
    if (cairo_surface_status(backdrop.s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(source.s) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    cairo_t* cr = cairo_create(source.s);
    // Moves device pixel (bx0, by0) to the temporary surface's corner. It has to come before
    // cairo_set_source, which fixes the pattern to the matrix in force.
    cairo_translate(cr, -bx0, -by0);
    cairo_set_source(cr, cairo_get_source(cr_));
    // Copies the pixels with their alpha instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(backdrop.s);
    cairo_set_source_surface(cr, cairo_get_target(cr_), -bx0, -by0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // Both sides are swapped before blending: the operator compares their channels with each
    // other.
    swapRedBlue(source.s);
    swapRedBlue(backdrop.s);
    cairo_set_source_surface(cr, source.s, 0, 0);
    cairo_set_operator(cr, operatorOf(mode));
    if (mask == nullptr) {
        cairo_paint_with_alpha(cr, alpha);
    } else {
        SurfaceRef coverage{cairo_image_surface_create_for_data(
            const_cast<uint8_t*>(mask->coverage.data()), CAIRO_FORMAT_A8, mask->width, mask->height, mask->stride)};
        if (alpha < 1) {
            cairo_push_group(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_pop_group_to_source(cr);
        }
        // The mask covers the device from (0, 0), so it shifts by the same offset as the pixels.
        cairo_mask_surface(cr, coverage.s, -bx0, -by0);
    }
    cairo_destroy(cr);
    swapRedBlue(backdrop.s);
    // Back under the clip.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, backdrop.s, bx0, by0);
    cairo_paint(cr_);
}

void CairoBackend::beginLayer()
{
    const bool group = canDraw();
    // An entry is added even without a cairo group, so the matching end pops its own entry and not
    // an outer layer's.
    groups_.push_back(group);
    groupReach_.emplace_back();
    if (group) {
        // Full size: the layer is composited under clips set outside it.
        cairo_push_group_with_content(cr_, CAIRO_CONTENT_COLOR_ALPHA);
        // draw() and endLayer() restore their clips before returning, so none of theirs cuts this
        // group short.
        ++openGroups_;
    }
}

cairo_pattern_t* CairoBackend::popLayer(DeviceBox* reach)
{
    // An end without a begin is ignored.
    if (groups_.empty()) {
        return nullptr;
    }
    const bool group = groups_.back();
    groups_.pop_back();
    if (reach != nullptr) {
        *reach = groupReach_.back();
    }
    groupReach_.pop_back();
    if (!group) {
        return nullptr;
    }
    // Counted down before the caller runs its hooks, so the end of the outermost layer already
    // counts as drawing on the target.
    --openGroups_;
    cairo_pattern_t* layer = cairo_pop_group(cr_);
    if (cairo_pattern_status(layer) != CAIRO_STATUS_SUCCESS) {
        // cairo returns a pattern in error, not null, so it still has to be released. On success
        // the caller takes over that duty.
        cairo_pattern_destroy(layer);
        recoverFromError();
        return nullptr;
    }
    return layer;
}

void CairoBackend::endLayer(const GState& state)
{
    DeviceBox reach;
    // Popping first makes the enclosing group or the target current again, for everything below to
    // work on.
    cairo_pattern_t* layer = popLayer(&reach);
    if (layer == nullptr) {
        return;
    }
    const DeviceBox box = wantsExtents() ? targetBox() : DeviceBox{};
    before(box);
    cairo_save(cr_);
    DeviceBox changed;
    // When a clip holds nothing, the layer is dropped and changed stays empty, which touched()
    // ignores.
    if (applyClip(state)) {
        // The group holds device pixels: the clip's user space would move
        // and turn it.
        cairo_identity_matrix(cr_);
        if (tracksDrawing()) {
            // Where the group holds nothing the target stays, unless it is
            // knocked out or composited in true channel order over the clip.
            const DeviceBox clip = clipBox();
            changed = changesWholeClip(state) ? clip : intersectBoxes(reach, clip);
        }
        cairo_set_source(cr_, layer);
        composite(state.blendMode, state.alpha, state.softMask.get(), state.knockout);
    }
    cairo_restore(cr_);
    cairo_pattern_destroy(layer);
    after(box);
    // Inside another layer this adds to that layer's reach, so the change travels outwards one
    // level at each end.
    touched(changed);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        recoverFromError();
    }
}

std::shared_ptr<const SoftMask> CairoBackend::endMaskLayer(SoftMaskKind kind, const Color& backdrop,
                                                           const MaskTransfer* transfer)
{
    // The reach is not asked for: building a mask changes nothing on the target.
    cairo_pattern_t* layer = popLayer();
    if (layer == nullptr) {
        return nullptr;
    }
    const DeviceBox box = targetBox();
    SurfaceRef pixels{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.x1, box.y1)};
    std::shared_ptr<SoftMask> mask;
    if (cairo_surface_status(pixels.s) == CAIRO_STATUS_SUCCESS && !box.empty()) {
        cairo_t* cr = cairo_create(pixels.s);
        // Luminosity starts from an opaque backdrop, so empty parts of the layer take its
        // brightness. For an alpha mask the surface stays transparent and the layer's own alpha
        // survives.
        if (kind == SoftMaskKind::Luminosity) {
            const double r = swap_ ? backdrop.blue : backdrop.red;
            const double b = swap_ ? backdrop.red : backdrop.blue;
            cairo_set_source_rgb(cr, r, backdrop.green, b);
            cairo_paint(cr);
        }
        cairo_set_source(cr, layer);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(pixels.s);

        mask = std::make_shared<SoftMask>();
        mask->width = box.x1;
        mask->height = box.y1;
        // cairo pads A8 rows, so 5 pixels take 8 bytes. composite() passes this stride back to
        // cairo, which accepts only a suitably aligned one.
        mask->stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, box.x1);
        mask->coverage.assign(static_cast<size_t>(mask->stride) * static_cast<size_t>(box.y1), 0);
        const uint8_t* data = cairo_image_surface_get_data(pixels.s);
        const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(pixels.s));
        for (int y = 0; y < box.y1; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            uint8_t* out = mask->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(mask->stride);
            for (int x = 0; x < box.x1; ++x) {
                const uint32_t v = row[x];
                uint8_t value = 0;
                if (kind == SoftMaskKind::Alpha) {
                    value = static_cast<uint8_t>(v >> 24);
                } else {
                    // Opaque over the backdrop, so the colour needs no unpremultiplying.
                    uint32_t r = (v >> 16) & 0xFF;
                    const uint32_t g = (v >> 8) & 0xFF;
                    uint32_t b = v & 0xFF;
                    // On swapped memory the bits read as red hold blue, and the weights differ, so
                    // they are exchanged first. The weights 77, 151 and 28 add up to 256: white
                    // gives (256 * 255 + 128) >> 8 = 255 and pure red gives 77.
                    if (swap_) {
                        std::swap(r, b);
                    }
                    // 0.30, 0.59 and 0.11 in 256ths.
                    value = static_cast<uint8_t>((77 * r + 151 * g + 28 * b + 128) >> 8);
                }
                // The table is indexed by the 8-bit value, so it needs entries for 0 to 255.
                out[x] = transfer != nullptr ? (*transfer)[value] : value;
            }
        }
    }
    cairo_pattern_destroy(layer);
    // Null when the pixel surface failed or the target has no area.
    return mask;
}

}  // namespace platform::gfx
