// The first-generation picture stamp view: knobs and gestures, the kept
// pictures, drawing, and the card's stamp picture.

#include "dialog/security/mark_image_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "common/pdf_picture.h"
#include "common/system_queries.h"
#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/preview/stamp_mark_info.h"
#include "platform/cf/url.h"

using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::Path;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace dialog::security {
namespace {

using model::choiceInteger;
using model::PDEUtil;
using preview::PDEStampMarkUtil;

constexpr double kDegreesPerRadian = 57.29577951308232;
// The gestures' own value of pi.
constexpr double kGesturePi = 3.141592;
constexpr float kHalfPi = 1.5707964F;
constexpr uint32_t kOS106 = 0x100600;

constexpr Color kViewGray{0.5, 0.5, 0.5, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kKnobColour{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
constexpr Color kDarkControlShadow{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};

bool isEmpty(const Rect& r)
{
    return !(r.size.width > 0 && r.size.height > 0);
}

// Whether two rectangles that are not empty overlap.
bool intersects(const Rect& a, const Rect& b)
{
    return !isEmpty(a) && !isEmpty(b) && a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
           b.minY() < a.maxY();
}

bool pointInRect(Point p, const Rect& r)
{
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// Whether the point lies inside the closed polygon (even-odd rule).
bool polygonContains(const Point (&corners)[4], Point p)
{
    bool inside = false;
    for (size_t i = 0, j = 3; i < 4; j = i++) {
        const Point& a = corners[i];
        const Point& b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// A full circle whose stroke starts at the angle (radians,
// counter-clockwise from +x), as four cubic quarters.
Path circleFrom(Point c, double r, double start)
{
    constexpr double kQuarter = std::numbers::pi / 2;
    const double k = r * 4.0 / 3.0 * std::tan(kQuarter / 4);
    const auto at = [&](double a) { return Point{c.x + r * std::cos(a), c.y + r * std::sin(a)}; };
    const auto tangent = [&](double a, double s) { return Point{-std::sin(a) * s, std::cos(a) * s}; };
    Path path;
    path.moveTo(at(start));
    for (int i = 0; i < 4; ++i) {
        const double a0 = start + i * kQuarter;
        const double a1 = a0 + kQuarter;
        const Point p0 = at(a0);
        const Point p1 = at(a1);
        const Point t0 = tangent(a0, k);
        const Point t1 = tangent(a1, k);
        path.curveTo({p0.x + t0.x, p0.y + t0.y}, {p1.x - t1.x, p1.y - t1.y}, p1);
    }
    path.closeSubpath();
    return path;
}

// A stamp picture file: PNG, JPEG or TIFF pixels, or page 1 of a PDF at
// one pixel per point.
std::shared_ptr<const Image> readStampPicture(const std::string& path)
{
    for (auto load : {&Image::fromPNGFile, &Image::fromJPEGFile, &Image::fromTIFFFile}) {
        if (auto image = load(path, true)) {
            return image;
        }
    }
    if (const auto page = kernova::marks::openPdfPicture(path, kernova::marks::PageBoxKind::Media)) {
        return kernova::marks::pdfPictureImage(*page, static_cast<int>(std::ceil(page->box.size.width)),
                                               static_cast<int>(std::ceil(page->box.size.height)));
    }
    return nullptr;
}

std::optional<std::string> picturePath(const std::optional<std::string>& url)
{
    return url && !url->empty() ? platform::cf::pathFromFileURL(*url) : std::nullopt;
}

}  // namespace

PDEMarkImageView& PDEMarkImageView::setUIManager(MarkViewSettings* settings, preview::PDEStampMarkInfo* markInfo)
{
    iDataManager = settings;
    iStampMarkInfo = markInfo;
    return *this;
}

bool PDEMarkImageView::takeNeedsDisplay()
{
    return std::exchange(needsDisplay_, false);
}

int PDEMarkImageView::currentType()
{
    return static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforStampType()));
}

bool PDEMarkImageView::mine()
{
    const int type = currentType();
    return type != preview::kStampNone && type != preview::kStampName && type != preview::kStampUserText;
}

float PDEMarkImageView::markRadians()
{
    const auto theta = static_cast<float>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforAngle()));
    return static_cast<float>(theta / kDegreesPerRadian);
}

Color PDEMarkImageView::markColour()
{
    return PDEStampMarkUtil::getStampMarkColor_color(
        static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforDensity())),
        static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforColor())));
}

// Frames and knobs.

Rect PDEMarkImageView::getDrawRect()
{
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    if (choiceInteger(iStampMarkInfo->getCurrentStampmarkforStyleCircle()) != 0) {
        return PDEStampMarkUtil::getAngleFrameRect(r);
    }
    return r;
}

void PDEMarkImageView::turnedCorners(Point* p1, Point* p2, Point* p3, Point* p4)
{
    PDEStampMarkUtil::getRotationPoint(markRadians(), getDrawRect(), p1, p2, p3, p4);
}

void PDEMarkImageView::drawKnobAtPoint(Context& context, Point point)
{
    context.setFillColor(kDarkControlShadow);
    context.fillRect(Rect::make(point.x - 3, point.y - 3, 7, 7));
    context.setFillColor(kKnobColour);
    context.fillRect(Rect::make(point.x - 4, point.y - 4, 7, 7));
}

void PDEMarkImageView::drawResizeFrameAndKnob(Context& context)
{
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    turnedCorners(&p1, &p2, &p3, &p4);
    PDEStampMarkUtil::drawRectAtPoint(&context, &kKnobColour, preview::kStampStroke, p1, p2, p3, p4);
    for (const Point& p : {p1, p2, p3, p4}) {
        drawKnobAtPoint(context, p);
    }
}

void PDEMarkImageView::drawAngleFrameAndKnob(Context& context)
{
    const auto rho = static_cast<float>(iStampMarkInfo->getAngle() / kDegreesPerRadian);
    double r = 0;
    Point c;
    PDEStampMarkUtil::getAngleCenterPoint(getDrawRect(), &r, &c);
    const bool os106 = getOSVersion(nullptr) == kOS106;
    context.saveGState();
    context.setStrokeColor(kKnobColour);
    context.setLineWidth(os106 ? 1.1 : 1.0);
    context.strokePath(circleFrom(c, r, os106 ? std::numbers::pi / 4 : 0));
    const float knob = rho + kHalfPi;
    const Point k{c.x + r * std::cos(knob), c.y + r * std::sin(knob)};
    cicleKnobRect = Rect::make(k.x - 4, k.y - 4, 8, 8);
    context.setFillColor(kBlue);
    Path disc;
    disc.addEllipseInRect(Rect::make(k.x - 5, k.y - 5, 10, 10));
    context.fillPath(disc);
    context.restoreGState();
}

int PDEMarkImageView::knobUnderPoint(Point point)
{
    if (iStampMarkInfo == nullptr) {
        return kNoKnob;
    }
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    turnedCorners(&p1, &p2, &p3, &p4);
    const struct {
        Point corner;
        KnobHit hit;
    } knobs[] = {{p1, kBottomLeftKnob}, {p2, kBottomRightKnob}, {p4, kTopLeftKnob}, {p3, kTopRightKnob}};
    for (const auto& knob : knobs) {
        if (pointInRect(point, Rect::make(knob.corner.x - 4, knob.corner.y - 4, 8, 8))) {
            return knob.hit;
        }
    }
    if (pointInRect(point, Rect::make(cicleKnobRect.origin.x, cicleKnobRect.origin.y, 8, 8))) {
        return kRotationKnob;
    }
    if (polygonContains({p1, p2, p3, p4}, point)) {
        return kInsideMark;
    }
    return kNoKnob;
}

// Gestures.

void PDEMarkImageView::mouseDownSub(const MarkPointerEvent& event)
{
    iMarkSelect = true;
    tracking_ = {};
    if (iStampMarkInfo == nullptr) {
        return;
    }
    const Point m0 = event.location;
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const int knob = knobUnderPoint(m0);
    if (knob == kInsideMark) {
        tracking_ = {Track::Move, m0, r, {}, 0, 0};
        cursor_ = MarkCursor::ClosedHand;
    } else if (knob == kRotationKnob) {
        // The press is taken to lie on the rotation knob exactly.
        const double radius = std::sqrt(r.size.width / 2 * r.size.width / 2 + r.size.height / 2 * r.size.height / 2);
        const auto phi = static_cast<float>(static_cast<float>(iStampMarkInfo->getAngle() + 90.0F) * kGesturePi / 180);
        tracking_ = {Track::Rotate, m0, r, {m0.x - radius * std::cos(phi), m0.y - radius * std::sin(phi)}, 0, 0};
        cursor_ = MarkCursor::PointingHand;
        needsDisplay_ = true;
    } else if (knob >= kTopLeftKnob && knob <= kBottomRightKnob) {
        double cx = 0;
        double cy = 0;
        getStampmarkResizeOffset(knob, m0, &cx, &cy);
        if (cx == 0 || cy == 0) {
            return;
        }
        const Rect paper = iStampMarkInfo->getPaperRect();
        const double limit =
            std::min({frame_.size.width, frame_.size.height, 2 * paper.size.width, 2 * paper.size.height});
        tracking_ = {Track::Resize, m0, r, {cx, cy}, limit, PDEStampMarkUtil::atan2MarkSize(r)};
        cursor_ = MarkCursor::Crosshair;
        needsDisplay_ = true;
    }
    iKeepGoing = tracking_.kind != Track::None;
}

void PDEMarkImageView::mouseDragged(const MarkPointerEvent& event)
{
    switch (tracking_.kind) {
    case Track::Move:
        moveStep(event.location);
        break;
    case Track::Rotate:
        rotateStep(event);
        break;
    case Track::Resize:
        resizeStep(event.location);
        break;
    case Track::None:
        break;
    }
}

void PDEMarkImageView::mouseUp(const MarkPointerEvent& event)
{
    (void)event;
    if (tracking_.kind == Track::None) {
        return;
    }
    if (tracking_.kind == Track::Move) {
        needsDisplay_ = true;
    }
    tracking_ = {};
    iKeepGoing = false;
    cursor_ = MarkCursor::Arrow;
}

void PDEMarkImageView::moveStep(Point p)
{
    const Rect& r0 = tracking_.rect;
    const Rect paper = iStampMarkInfo->getPaperRect();
    const double w = r0.size.width;
    const double h = r0.size.height;
    // The offset is always taken from the press: a mark held at an edge
    // follows again as soon as the pointer comes back.
    const auto limited = [](double v, double extent, double lo, double hi) {
        if (v > hi) {
            return hi;
        }
        if (v + extent < lo) {
            return lo - extent;
        }
        return v;
    };
    const double x = limited(r0.origin.x + (p.x - tracking_.press.x), w, paper.origin.x + w / 2,
                             paper.origin.x + paper.size.width - w / 2);
    const double y = limited(r0.origin.y + (p.y - tracking_.press.y), h, paper.origin.y + h / 2,
                             paper.origin.y + paper.size.height - h / 2);
    setCurrentStampMarkRect(Rect::make(x, y, w, h));
    needsDisplay_ = true;
}

void PDEMarkImageView::rotateStep(const MarkPointerEvent& event)
{
    const Point c = tracking_.centre;
    int k = PDEStampMarkUtil::getKakudo(static_cast<float>(event.location.x - c.x),
                                        static_cast<float>(event.location.y - c.y));
    if (event.shiftOrOption) {
        k = ((k + 8) / 15) * 15;
    }
    auto theta = static_cast<int16_t>(90 - k);
    if (theta < -179) {
        theta = static_cast<int16_t>(theta + 360);
    }
    iStampMarkInfo->setCurrentStampmarkforAngle(PDEUtil::strNumToNS(theta));
    if (iDataManager != nullptr) {
        iDataManager->setObjectForDataDict(PDEUtil::strShortToNS(theta), "KlxpageStampRotateAngle");
        const std::optional<std::string> choice = iDataManager->choiceFromKeyword("KlxpageStampRotateAngle");
        PDEMarkTextView2::setUIValueToEditText(iDataManager->control(MarkControl::WaterMarkRotateAngleText), choice);
        if (MarkValueControl* stepper = iDataManager->control(MarkControl::WaterMarkRotateAngleStep);
            stepper != nullptr && choice) {
            stepper->setStringValue(*choice);
        }
    }
    needsDisplay_ = true;
}

void PDEMarkImageView::getStampmarkResizeOffset(int knob, Point mouse, double* x, double* y)
{
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const auto hw = static_cast<float>(r.size.width * 0.5);
    const auto hh = static_cast<float>(r.size.height * 0.5);
    const float radius = std::sqrt(hw * hw + hh * hh);
    const float a = iStampMarkInfo->getAngle();
    const auto t = static_cast<float>(PDEStampMarkUtil::atan2MarkSize(r) * 180 / kGesturePi);
    float direction = a + t;
    if (knob == kBottomRightKnob) {
        direction = a - t;
    } else if (knob == kBottomLeftKnob) {
        direction = a + 180 + t;
    } else if (knob == kTopLeftKnob) {
        direction = a + 180 - t;
    }
    const auto psi = static_cast<float>(direction * kGesturePi / 180);
    *x = mouse.x - radius * std::cos(psi);
    *y = mouse.y - radius * std::sin(psi);
}

void PDEMarkImageView::resizeStep(Point p)
{
    const double d = std::hypot(p.x - tracking_.centre.x, p.y - tracking_.centre.y);
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const double limit = tracking_.limit;
    double nw = 2 * d * std::cos(tracking_.angle);
    double nh = 2 * d * std::sin(tracking_.angle);
    if (nw > limit || nh > limit) {
        if (nw > nh) {
            nw = limit;
            nh = limit * r.size.height / r.size.width;
        } else {
            nh = limit;
            nw = limit * r.size.width / r.size.height;
        }
    } else if (nw < 4 || nh < 4) {
        if (nh > nw) {
            nw = 4;
            nh = 4 * r.size.height / r.size.width;
        } else {
            nh = 4;
            nw = 4 * r.size.width / r.size.height;
        }
    }
    setCurrentStampMarkRect(
        Rect::make(r.origin.x + (r.size.width - nw) / 2, r.origin.y + (r.size.height - nh) / 2, nw, nh));
    needsDisplay_ = true;
}

// Rectangles.

void PDEMarkImageView::setCurrentStampMarkRect(const Rect& rect)
{
    iStampMarkInfo->setCurrentStampmarkforStampRect(rect);
    setMarkRect(rect, true);
}

void PDEMarkImageView::setMarkRect(const Rect& rect, bool isDataSet)
{
    const Rect o = iStampMarkInfo->getStampRectToStampOrgRect(rect);
    iStampMarkInfo->setCurrentStampmarkforStampOrgRect(o);
    if (isDataSet && iDataManager != nullptr) {
        const auto set = [&](double v, std::string_view keyword) {
            iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(v)), keyword);
        };
        set(o.origin.x, "KlxpageStampOriginX");
        set(o.origin.y, "KlxpageStampOriginY");
        set(o.size.width, "KlxpageStampSizeWidth");
        set(o.size.height, "KlxpageStampSizeHeight");
    }
}

Rect PDEMarkImageView::getMarkDefRect()
{
    const Rect paper = iStampMarkInfo->getPaperRect();
    const Size image = getStampImageSize();
    // A picture of unknown size has no place: nothing is drawn or written.
    if (!(image.width > 0 && image.height > 0)) {
        return {};
    }
    const double wMax = 0.75 * paper.size.width;
    const double hMax = 0.75 * paper.size.height;
    const auto s = static_cast<float>(wMax / image.width);
    double h = s * image.height;
    double w = wMax;
    if (h > hMax) {
        w = wMax * static_cast<float>(hMax / h);
        h = hMax;
    }
    return Rect::make((frame_.size.width - w) / 2, (frame_.size.height - h) / 2, w, h);
}

void PDEMarkImageView::resetCurrentStampMarkRect(bool isDataSet)
{
    const Rect r = getMarkDefRect();
    if (isEmpty(r)) {
        return;
    }
    iStampMarkInfo->setCurrentStampmarkforStampRect(r);
    setMarkRect(r, isDataSet);
}

void PDEMarkImageView::resetAllStampMarkRect()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const Rect paper = iStampMarkInfo->getPaperRect();
    const std::string current = iStampMarkInfo->getCurrentStampmarkNo().value_or("");
    const bool onlyCurrent = iStampMarkInfo->getCurrentStampmarkforPaperRect(iDataManager->isPortrait()) == Rect{};
    for (const std::string& key : iStampMarkInfo->getDataAllKeyList()) {
        if (!iStampMarkInfo->checkStampmaekNo(key)) {
            continue;
        }
        iStampMarkInfo->setCurrentStampmarkNo(key);
        if (!mine() || (onlyCurrent && key != current)) {
            continue;
        }
        resetCurrentStampMarkRect(key == current);
        iStampMarkInfo->setCurrentStampmarkforPaperRect(paper);
    }
    iStampMarkInfo->setCurrentStampmarkNo(iDataManager->choiceFromKeyword("KlxpageStampMarkNo").value_or(""));
}

void PDEMarkImageView::checkPaperSizeCode()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const bool across = !iDataManager->isPortrait();
    const std::string stored = PDEUtil::strNumToNS(iStampMarkInfo->getCurrentPaperSize(across));
    const std::optional<std::string> ticket = iDataManager->getDataToTicketKeyword("KlxpagePaperSizeCode");
    const auto code = static_cast<int32_t>(choiceInteger(ticket));
    if (stored == "0") {
        iStampMarkInfo->setCurrentPaperSize(across, code);
    } else if (stored != ticket.value_or("")) {
        resetCurrentStampMarkRect(true);
        iStampMarkInfo->setCurrentPaperSize(across, code);
    }
}

void PDEMarkImageView::clipToPaperRect(Context& context)
{
    const Rect p = iStampMarkInfo->getPaperRect();
    context.clipToRect(Rect::make(p.origin.x + 1, p.origin.y + 1, p.size.width - 2, p.size.height - 2));
}

// Pictures and drawing.

Size PDEMarkImageView::getStampImageSize()
{
    const std::optional<std::string> path = picturePath(iStampMarkInfo->getCurrentStampmarkforFileName());
    if (!path) {
        return {};
    }
    const Rect bitmap = PDEUtil::getImageRect(*path);
    if (!isEmpty(bitmap)) {
        return bitmap.size;
    }
    const auto page = kernova::marks::openPdfPicture(*path, kernova::marks::PageBoxKind::Media);
    return page ? page->box.size : Size{};
}

void PDEMarkImageView::setStampmarkColor(uint8_t* bytes, int width, int height, size_t byteCount, const Color& colour)
{
    const size_t pixels =
        std::min(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), byteCount / 4);
    const double rgb[3] = {colour.red, colour.green, colour.blue};
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = bytes + i * 4;
        const uint8_t alpha = p[3];
        if (alpha == 0 || p[0] != p[1] || p[1] != p[2]) {
            continue;
        }
        // Kept premultiplied: the colour at the pixel's own coverage.
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<uint8_t>(static_cast<int>(rgb[c] * 255) * alpha / 255);
        }
    }
}

void PDEMarkImageView::setStampImage(DrawMode mode)
{
    if (mode == kCard) {
        if (const auto path = picturePath(iStampMarkInfo->getCurrentStampmarkforFileName())) {
            if (const auto read = readStampPicture(*path)) {
                std::vector<uint8_t> bytes = read->rgba();
                if (currentType() < preview::kStampUserPDF) {
                    setStampmarkColor(bytes.data(), read->width(), read->height(), bytes.size(), markColour());
                }
                if (auto recoloured = Image::fromPixels(bytes.data(), read->width(), read->height(),
                                                        static_cast<size_t>(read->width()) * 4,
                                                        platform::gfx::PixelLayout::RGBAPremultipliedLast)) {
                    iStampImage3 = std::move(recoloured);
                }
            }
        }
    }
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const Rect f = PDEStampMarkUtil::getFrameRoundRect(r);
    const auto angle = static_cast<float>(iStampMarkInfo->getAngle() * kGesturePi / 180);
    auto turned = preview::makeScenePicture(
        static_cast<int64_t>(f.size.width), static_cast<int64_t>(f.size.height), [&](Context& c) {
            if (!iStampImage3) {
                return;
            }
            c.translateCTM(f.size.width / 2, f.size.height / 2);
            c.rotateCTM(angle);
            c.drawImage(Rect::make(-r.size.width / 2, -r.size.height / 2, r.size.width, r.size.height), iStampImage3);
        });
    // Without memory for the turned picture the previous one stays.
    if (turned) {
        iStampImage = std::move(turned);
    }
}

int PDEMarkImageView::drawStampMarkSub(Context& context)
{
    if (iStampImage) {
        context.setAlpha(markColour().alpha);
        context.drawImage(PDEStampMarkUtil::getFrameRoundRect(iStampMarkInfo->getCurrentStampmarkforStampRect()),
                          iStampImage);
    }
    return 0;
}

int PDEMarkImageView::drawStampMark(Context& context, DrawMode mode)
{
    if (mode == kCard) {
        const bool portrait = iDataManager == nullptr || iDataManager->isPortrait();
        const Rect old = iStampMarkInfo->getCurrentStampmarkforPaperRect(portrait);
        const Rect p = iStampMarkInfo->getPaperRect();
        if (mine()) {
            // The remembered rectangle's origin holds the paper size codes,
            // so the paper is known by the whole parts of its size.
            const auto whole = [](const Rect& r) {
                return std::array<int64_t, 2>{static_cast<int64_t>(r.size.width), static_cast<int64_t>(r.size.height)};
            };
            if (whole(p) != whole(old)) {
                resetAllStampMarkRect();
            }
            checkPaperSizeCode();
        }
        if (isEmpty(iStampMarkInfo->getCurrentStampmarkforStampRect())) {
            resetCurrentStampMarkRect(true);
        }
    }
    setStampImage(mode);
    context.saveGState();
    clipToPaperRect(context);
    const int result = drawStampMarkSub(context);
    context.restoreGState();
    return result;
}

void PDEMarkImageView::drawRect(Context& context)
{
    context.setFillColor(kViewGray);
    context.fillRect(Rect::make(0, 0, frame_.size.width, frame_.size.height));
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const Rect paper = iStampMarkInfo->getPaperRect();
    context.setFillColor(kWhite);
    context.fillRect(paper);
    if (choiceInteger(iDataManager->choiceFromKeyword("KlxpageStampMarkSwitch")) == 0) {
        return;
    }
    drawStampMark(context, kScreen);
    if (iMarkSelect && intersects(iStampMarkInfo->getCurrentStampmarkforStampRect(), paper)) {
        context.saveGState();
        drawResizeFrameAndKnob(context);
        drawAngleFrameAndKnob(context);
        context.restoreGState();
    }
}

void PDEMarkImageView::update()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const std::optional<std::string> number = iDataManager->choiceFromKeyword("KlxpageStampMarkNo");
    if (choiceInteger(number) != choiceInteger(iStampMarkInfo->getCurrentStampmarkNo())) {
        iStampMarkInfo->setCurrentStampmarkNo(number.value_or(""));
    }
    // Shown for marks of this view's kind, and always on models without
    // security marks (the stamp page's own show or hide is overridden).
    const bool ours = mine();
    hidden_ = !ours && iDataManager->getSecurityMode() != 0;
    if (pictureHolder_ == nullptr) {
        return;
    }
    if (ours && choiceInteger(iDataManager->choiceFromKeyword("KlxpageStampMarkSwitch")) != 0) {
        iMarkSelect = false;
        int result = -1;
        auto picture =
            preview::makeScenePicture(static_cast<int64_t>(frame_.size.width), static_cast<int64_t>(frame_.size.height),
                                      [&](Context& c) { result = drawStampMark(c, kCard); });
        if (picture && result == 0) {
            pictureHolder_->releaseStampImage();
            pictureHolder_->setStampImage(std::move(picture));
        }
        return;
    }
    pictureHolder_->releaseStampImage();
    pictureHolder_->setStampImage(nullptr);
}

}  // namespace dialog::security
