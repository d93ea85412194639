// The tiling mark view: state, frames, text measuring and fitting, and the
// frame's layout on a paper.

#include "dialog/security/mark_text_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "common/results.h"
#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/security/tiling_security_info.h"
#include "mark_values.h"
#include "platform/base/utf8_text.h"

using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace dialog::security {

namespace {

constexpr int kTextMarkSecurityType4 = 4;
constexpr int kTextMarkSecurityType6 = 6;
constexpr int kLocalizedMarkNo = 13;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr float kStartSize = 64;

bool isEmpty(const Rect& r)
{
    return r.size.width == 0 || r.size.height == 0;
}

Rect centredIn(const Rect& outer, Size size)
{
    return Rect::make(outer.origin.x + (outer.size.width - size.width) / 2,
                      outer.origin.y + (outer.size.height - size.height) / 2, size.width, size.height);
}

Rect scaledAboutCentre(const Rect& r, float m)
{
    const double w = m * r.size.width;
    const double h = m * r.size.height;
    return Rect::make(r.origin.x - (w - r.size.width) / 2, r.origin.y - (h - r.size.height) / 2, w, h);
}

// A size as the 16-bit whole number the paper comparison takes.
int16_t paperUnits(double value)
{
    const double t = std::trunc(value);
    if (!(t > std::numeric_limits<int16_t>::min())) {
        return std::numeric_limits<int16_t>::min();
    }
    return static_cast<int16_t>(std::min<double>(t, std::numeric_limits<int16_t>::max()));
}

// The shortest decimal text that reads back as the float.
std::string floatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float clampFitSize(float size)
{
    return std::clamp(size, PDEMarkTextView2::kMinFitSize, PDEMarkTextView2::kMaxFitSize);
}

}  // namespace

PDEMarkTextView2::PDEMarkTextView2(const Rect& frame) : frame_(frame)
{}

PDEMarkTextView2& PDEMarkTextView2::setUIManager(MarkViewSettings* settings, PDETilingSecurityInfo* markInfo)
{
    iDataManager = settings;
    _markInfo = markInfo;
    picture_ = MarkPictureView{};
    picture_.containerFrame = frame_;
    picture_.imageFrame = frame_;
    return *this;
}

bool PDEMarkTextView2::takeNeedsDisplay()
{
    return std::exchange(needsDisplay_, false);
}

int PDEMarkTextView2::currentInt(std::optional<std::string> value) const
{
    return static_cast<int>(model::choiceInteger(value));
}

float PDEMarkTextView2::currentFontSize()
{
    const auto size = _markInfo->getCurrentStampmarkforFontSize();
    return size ? static_cast<float>(floatValue(*size)) : 0.0F;
}

void PDEMarkTextView2::storeFontSize(float size)
{
    _markInfo->setCurrentStampmarkforFontSize(floatText(size));
}

bool PDEMarkTextView2::samePaper(const Rect& paper, const Rect& previewPaper) const
{
    return paperUnits(paper.size.width) == paperUnits(previewPaper.size.width) &&
           paperUnits(paper.size.height) == paperUnits(previewPaper.size.height);
}

bool PDEMarkTextView2::_isSquareRect()
{
    return _markInfo != nullptr && currentInt(_markInfo->getCurrentStampmarkforTilingType()) != 0;
}

bool PDEMarkTextView2::_isImageSecurityType()
{
    if (_markInfo == nullptr) {
        return false;
    }
    const int type = currentInt(_markInfo->getCurrentStampmarkforSecurityType());
    return type >= kTextMarkSecurityType4 && type <= kTextMarkSecurityType6;
}

Rect PDEMarkTextView2::_getOrgFrameRect()
{
    if (_isSquareRect()) {
        return _squareRect;
    }
    return _markInfo != nullptr ? _markInfo->getCurrentStampmarkforFrameRect() : Rect{};
}

Rect PDEMarkTextView2::_getFrameRect()
{
    const Rect r = _getOrgFrameRect();
    if (_markInfo == nullptr || currentInt(_markInfo->getCurrentStampmarkforStyleCircle()) != 1) {
        return r;
    }
    // The square that holds the circle drawn through the frame's corners.
    const double d = std::trunc(std::sqrt(r.size.width * r.size.width + r.size.height * r.size.height));
    return Rect::make(r.origin.x - (d - r.size.width) / 2, r.origin.y - (d - r.size.height) / 2, d, d);
}

void PDEMarkTextView2::_setFrameRect(const Rect& rect)
{
    if (_isSquareRect()) {
        _squareRect = rect;
    } else if (_markInfo != nullptr) {
        _markInfo->setCurrentStampmarkforFrameRect(rect);
    }
}

void PDEMarkTextView2::_setFrameRectWithMagnification(float magnification)
{
    if (!(magnification > 0)) {
        return;
    }
    _setFrameRect(scaledAboutCentre(_getOrgFrameRect(), magnification));
    if (_markInfo != nullptr && _markInfo->getCurrentTarget() == kStampMarkTarget &&
        currentInt(_markInfo->getCurrentStampmarkforTilingType()) == 1) {
        // In square mode the step above changed only the square.
        _markInfo->setCurrentStampmarkforFrameRect(
            scaledAboutCentre(_markInfo->getCurrentStampmarkforFrameRect(), magnification));
    }
}

Rect PDEMarkTextView2::_getDrawFrameRect()
{
    const Rect r = _getFrameRect();
    if (_markInfo == nullptr || currentInt(_markInfo->getCurrentStampmarkforStyleCircle()) != 1) {
        return r;
    }
    const double w = r.size.width;
    const double h = r.size.height;
    if (h > w) {
        return Rect::make(r.origin.x - (h - w) / 2, r.origin.y, h, h);
    }
    if (w > h) {
        return Rect::make(r.origin.x, r.origin.y - (w - h) / 2, w, w);
    }
    return r;
}

float PDEMarkTextView2::_getScale() const
{
    if (iDataManager == nullptr) {
        return 0;
    }
    const Rect page = iDataManager->get72dpiPageRect();
    const int64_t width = model::choiceInteger(iDataManager->choiceFromKeyword("PaperViewWRect"));
    if (width == 0) {
        // Before the container's first layout there is no preview width.
        return 0;
    }
    const double side = iDataManager->isPortrait() ? page.size.width : page.size.height;
    return static_cast<float>(side / static_cast<double>(width));
}

int PDEMarkTextView2::_getTextUnderLineWidth()
{
    const float s = _getScale();
    if (_markInfo == nullptr || s == 0) {
        return 1;
    }
    const int width = static_cast<int>(currentFontSize() / s / 40);
    return width == 0 ? 1 : width;
}

int PDEMarkTextView2::_getCurrentStampmarkforColor()
{
    if (iDataManager != nullptr && iDataManager->getStampMarkDisableMonoMode() == 1 &&
        model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageColorMode")) == 0) {
        return 1;
    }
    return _markInfo != nullptr ? currentInt(_markInfo->getCurrentStampmarkforColor()) : 0;
}

void PDEMarkTextView2::_clipToPaperRect(Context& context) const
{
    const Rect paper = _markInfo != nullptr ? _markInfo->getPaperRect() : Rect{};
    context.clipToRect(Rect::make(paper.origin.x + 1, paper.origin.y + 1, paper.size.width - 2, paper.size.height - 2));
}

void PDEMarkTextView2::setUIValueToEditText(MarkValueControl* field, const std::optional<std::string>& choice)
{
    if (field != nullptr && choice && field->intValue() != model::choiceInteger(choice)) {
        field->setStringValue(*choice);
    }
}

std::optional<std::u16string> PDEMarkTextView2::markText()
{
    if (_markInfo == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (currentInt(_markInfo->getCurrentMarkNo()) == kLocalizedMarkNo) {
        if (iDataManager != nullptr) {
            text = iDataManager->getLocalizedString("Stamp Mark_99");
        }
    } else {
        text = _markInfo->getCurrentStampmarkforUserStampText(0);
    }
    return text ? platform::base::utf16FromUtf8(*text) : std::nullopt;
}

int PDEMarkTextView2::_getStringFrameRect(const _TilingSecurityInfo& record, Rect* rect)
{
    const float s = _getScale();
    if (s == 0) {
        return kernova::kNotDrawn;
    }
    // The line's own bounds measure what an offscreen bitmap of the view
    // would, without making one for every probe.
    preview::CTFontManager measurer;
    measurer.SetAngle(0);
    measurer.SetDrawPosition(0, 0);
    const auto& name = record.fontInfo.fontName;
    measurer.SetFontNameWithNSString(std::string_view(name, strnlen(name, sizeof name)));
    measurer.SetFontSize(record.fontInfo.fontSize / s);
    const auto text = markText();
    return measurer.GetStringFrameRect(nullptr, text ? &*text : nullptr, rect, nullptr);
}

int PDEMarkTextView2::_getStringFrameRectFromATSUFont(const _TilingSecurityInfo* record, Rect* rect)
{
    if (rect != nullptr) {
        *rect = {};
    }
    if (record == nullptr) {
        record = _markInfo != nullptr ? _markInfo->getCurrentTilingSecurityInfo() : nullptr;
    }
    if (record == nullptr) {
        return kNoCurrentRecord;
    }
    Rect measured;
    const int result = _getStringFrameRect(*record, &measured);
    if (rect != nullptr) {
        *rect = measured;
    }
    return result;
}

bool PDEMarkTextView2::measureAt(_TilingSecurityInfo& record, float size, Rect* m)
{
    record.fontInfo.fontSize = size;
    *m = {};
    _getStringFrameRect(record, m);
    return !isEmpty(*m);
}

void PDEMarkTextView2::_textDrawPoint(int* x, int* y, const Rect& r, const Rect& paperRect)
{
    (void)paperRect;
    Rect m;
    _getStringFrameRectFromATSUFont(nullptr, &m);
    const float theta = _markInfo != nullptr ? static_cast<float>(_markInfo->getAngle() / kDegreesPerRadian) : 0.0F;
    if (theta == 0) {
        *x = 0;
        *y = 0;
        return;
    }
    const float cx = static_cast<float>(r.origin.x + r.size.width / 2);
    const float cy = static_cast<float>(r.origin.y + r.size.height / 2);
    const float u = static_cast<float>(r.origin.x) - cx;
    const float v = (static_cast<float>(r.origin.y) - cy) + static_cast<float>(m.origin.y) +
                    static_cast<float>(r.size.height + m.size.height) / 2;
    *x = static_cast<int>(u * std::cos(theta) + v * std::sin(theta) + cx);
    *y = -static_cast<int>(-u * std::sin(theta) + v * std::cos(theta) + cy);
}

Rect PDEMarkTextView2::_textDrawPoint2(int* x, int* y, const Rect& r, const Rect& paperRect)
{
    (void)paperRect;
    Rect m;
    _getStringFrameRectFromATSUFont(nullptr, &m);
    const int under = _getTextUnderLineWidth();
    const Rect grown = Rect::make(m.origin.x, m.origin.y - under, m.size.width, m.size.height + 2 * under);
    const Rect placed = centredIn(r, grown.size);
    Point corner = placed.origin;
    const float theta = _markInfo != nullptr ? static_cast<float>(_markInfo->getAngle() / kDegreesPerRadian) : 0.0F;
    if (theta != 0) {
        Point p2;
        Point p3;
        Point p4;
        preview::PDEStampMarkUtil::getRotationPoint(theta, placed, &corner, &p2, &p3, &p4);
    }
    *x = static_cast<int>(corner.x);
    *y = -static_cast<int>(corner.y);
    return grown;
}

Rect PDEMarkTextView2::_getMarkRect(const Rect& r)
{
    const _TilingSecurityInfo* current = _markInfo != nullptr ? _markInfo->getCurrentTilingSecurityInfo() : nullptr;
    const auto text = markText();
    const float s = _getScale();
    if (current == nullptr || !text || text->empty() || s == 0) {
        return {};
    }
    _TilingSecurityInfo record = *current;
    float size = record.fontInfo.fontSize * s;
    int step = text->size() < 3 ? 400 : 100;
    int up = 0;
    int down = 0;
    bool last = false;
    Rect m;
    const auto measureCentred = [&](float at) {
        measureAt(record, at, &m);
        m = centredIn(r, m.size);
    };
    while (step != 0) {
        measureCentred(size);
        const float f = size;
        if ((m.size.width < r.size.width && m.size.height < r.size.height) || f < 0 || m.size.width < 4 ||
            m.size.height < 4) {
            up = static_cast<int>(f);
            size = clampFitSize(f + static_cast<float>(step));
        } else {
            down = static_cast<int>(f);
            size = clampFitSize(f - static_cast<float>(step));
        }
        if (last) {
            break;
        }
        if ((up == 0 && down == 0) || step < 6) {
            last = true;
        } else {
            step /= 2;
        }
    }
    if (static_cast<float>(down) > static_cast<float>(up) + 0.1F) {
        float t = static_cast<float>(up) + 0.1F;
        do {
            size = t;
            measureCentred(size);
            if (m.size.width >= r.size.width || m.size.height >= r.size.height) {
                break;
            }
            t += 0.1F;
        } while (static_cast<float>(down) > t);
    }
    if (iDataManager != nullptr) {
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(size), "KlxpageStampTextFontSize");
    }
    storeFontSize(size);
    return m;
}

float PDEMarkTextView2::_getMarkFontSize(const Rect& r, float fontSize)
{
    const _TilingSecurityInfo* current = _markInfo != nullptr ? _markInfo->getCurrentTilingSecurityInfo() : nullptr;
    const float s = _getScale();
    if (current == nullptr || s == 0) {
        return fontSize;
    }
    _TilingSecurityInfo record = *current;
    size_t longest = 0;
    const int64_t count = model::choiceInteger(_markInfo->getCurrentStampmarkforstringCount());
    for (int64_t i = 0; i < count; ++i) {
        const auto text = _markInfo->getCurrentStampmarkforTextStamp(static_cast<size_t>(i));
        const auto units = text ? platform::base::utf16FromUtf8(*text) : std::nullopt;
        longest = std::max(longest, units ? units->size() : 0);
    }
    int step = (count <= 0 || longest < 3) ? 400 : 100;
    float size = static_cast<float>(step) > fontSize ? fontSize / 2 : fontSize;
    record.fontInfo.fontSize = size;
    int up = 0;
    int down = 0;
    bool last = false;
    Rect m;
    while (step != 0) {
        const float f = size;
        const bool measured = measureAt(record, f, &m);
        if (measured && f > 0) {
            if ((m.size.width < r.size.width && m.size.height < r.size.height) || m.size.width < 4 ||
                m.size.height < 4) {
                up = static_cast<int>(f);
                size = clampFitSize(f + static_cast<float>(step));
            } else {
                down = static_cast<int>(f);
                size = clampFitSize(f - static_cast<float>(step));
            }
        }
        if (last) {
            break;
        }
        if (!(up > 0) && !(down > 0)) {
            last = true;
        } else if (step < 6) {
            last = true;
        } else {
            step /= 2;
        }
    }
    if (static_cast<float>(down) > static_cast<float>(up) + 0.1F) {
        float t = std::max(kMinFitSize, static_cast<float>(up) + 0.1F);
        do {
            size = t;
            measureAt(record, size, &m);
            if (m.size.width >= r.size.width || m.size.height >= r.size.height) {
                break;
            }
            t += 1;
        } while (static_cast<float>(down) > t);
    }
    return size;
}

void PDEMarkTextView2::_initializeFrameRect()
{
    if (iDataManager == nullptr || _markInfo == nullptr) {
        return;
    }
    const Rect paper = _markInfo->getPaperRect();
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    _TilingSecurityInfo record = *current;
    const Rect previewPaper = _markInfo->getCurrentStampmarkforPreviewPaperRect();
    const Size box{paper.size.width / 2, paper.size.height / 2};
    Rect frame = Rect::make(0, 0, box.width, box.height);
    const bool same = samePaper(paper, previewPaper);
    const int tilingType = currentInt(_markInfo->getCurrentStampmarkforTilingType());
    const bool stampTarget = _markInfo->getCurrentTarget() == kStampMarkTarget;

    if (stampTarget && _isImageSecurityType()) {
        const auto image = _markInfo->getCurrentSecurityImage();
        if (image && image->width() > 0 && image->height() > 0) {
            const float k = std::min(static_cast<float>(box.width / image->width()),
                                     static_cast<float>(box.height / image->height()));
            frame.size = {image->width() * static_cast<double>(k), image->height() * static_cast<double>(k)};
        }
        if (!same || _markInfo->getCurrentStampmarkforImageStampRect() == Rect{}) {
            _markInfo->setCurrentStampmarkforImageStampRect(Rect::make(0, 0, frame.size.width, frame.size.height));
        }
    } else if (stampTarget) {
        if (_getScale() == 0) {
            // Nothing can be measured before the preview has its width.
            return;
        }
        float f = record.fontInfo.fontSize;
        if (f < 1) {
            f = kStartSize;
            storeFontSize(f);
        }
        Rect m;
        measureAt(record, f, &m);
        Rect kept = m;
        const bool grow = box.width > m.size.width && box.height > m.size.height;
        bool emptyEnd = false;
        if (f != 0 && !(same && _isSquareRect())) {
            while (true) {
                f = grow ? f + 1 : f - 1;
                storeFontSize(f);
                if (!measureAt(record, f, &m)) {
                    emptyEnd = true;
                    break;
                }
                if (grow) {
                    if (m.size.width > box.width || m.size.height > box.height) {
                        f -= 1;
                        break;
                    }
                    kept = m;
                    if (f >= kMaxFitSize) {
                        break;
                    }
                } else {
                    kept = m;
                    if (box.width > m.size.width && box.height > m.size.height) {
                        break;
                    }
                }
                if (f <= 0) {
                    break;
                }
            }
        }
        if (f < kMinFitSize || emptyEnd) {
            f = kMinFitSize;
            storeFontSize(f);
            measureAt(record, f, &m);
            kept = m;
        }
        if (currentInt(_markInfo->getCurrentStampmarkforStyleSquare()) == 1 && tilingType == 2 && f != 0) {
            // The text must also fit inside the square's frame line.
            while (true) {
                storeFontSize(f);
                if (!measureAt(record, f, &m)) {
                    f = 0;
                    break;
                }
                if (f < kMinFitSize) {
                    f = kMinFitSize;
                    break;
                }
                if (box.width - 2 > m.size.width && box.height - 2 > m.size.height) {
                    break;
                }
                f -= 1;
                if (f <= 0) {
                    break;
                }
            }
        }
        storeFontSize(f);
        frame = kept;
        if (tilingType == 1) {
            frame = centredIn(paper, frame.size);
            _markInfo->setCurrentStampmarkforFrameRect(frame);
        }
    }
    if (stampTarget) {
        _markInfo->setCurrentStampmarkforPreviewPaperRect(paper);
    }
    if (tilingType == 1 || tilingType == 2) {
        const double side = std::min(paper.size.width / 2, paper.size.height / 2);
        frame.size = {side, side};
    }
    _setFrameRect(centredIn(paper, frame.size));
}

void PDEMarkTextView2::initializeResizeFrameRect()
{
    if (_markInfo == nullptr) {
        return;
    }
    const Rect paper = _markInfo->getPaperRect();
    const int tilingType = currentInt(_markInfo->getCurrentStampmarkforTilingType());
    Size size;
    if (tilingType == 1 || tilingType == 2) {
        const double side = std::min(paper.size.width, paper.size.height) / 2;
        size = {side, side};
    }
    _setFrameRect(centredIn(paper, size));
}

void PDEMarkTextView2::update()
{
    hidden_ = false;
    if (_markInfo == nullptr) {
        return;
    }
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    const Rect stored = current->settingInfo.frameRect;
    const Rect paper = _markInfo->getPaperRect();
    if (!(stored.size.width > 0 && stored.size.height > 0 && !_isSquareRect() &&
          samePaper(paper, _markInfo->getCurrentStampmarkforPreviewPaperRect()))) {
        _initializeFrameRect();
    }
    if (_isImageSecurityType() && picture_.containerFrame != paper) {
        picture_.containerFrame = paper;
    }
    needsDisplay_ = true;
    if (iDataManager == nullptr) {
        return;
    }
    const _TilingSecurityInfo* record = _markInfo->getCurrentTilingSecurityInfo();
    if (record == nullptr) {
        return;
    }
    const auto& name = record->fontInfo.fontName;
    const std::string_view fontName(name, strnlen(name, sizeof name));
    const bool validName = platform::base::utf16FromUtf8(fontName).has_value();
    if (_markInfo->getCurrentTarget() == kTintBlockTarget) {
        const Rect tile = record->trustMarkTileRect;
        using model::PDEUtil;
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.origin.x)),
                                           "KlxpageTrustMarkTileSizeX");
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.origin.y)),
                                           "KlxpageTrustMarkTileSizeY");
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.size.width)),
                                           "KlxpageTrustMarkTileSizeW");
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.size.height)),
                                           "KlxpageTrustMarkTileSizeH");
        if (validName) {
            iDataManager->setObjectForDataDict(fontName, "KlxpageTrustMarkTextFontName");
        }
    } else if (validName) {
        iDataManager->setObjectForDataDict(fontName, "KlxpageStampTextFontName");
    }
}

}  // namespace dialog::security
