#pragma once
// QWDParameter: the image units of one group of connected images on a page.

#include <cstdint>
#include <memory>
#include <vector>

#include "filter/prescan/image_information.h"

namespace filter::prescan {

// Group error codes: a unit of another scale, an inexact scale or an
// overlap, and a unit that touches without overlapping.
inline constexpr int16_t kGroupOtherScale = 2;
inline constexpr int16_t kGroupInexact = 3;
inline constexpr int16_t kGroupApart = 4;

class QWDParameter {
public:
    explicit QWDParameter(int32_t page) : page_(page) {}
    virtual ~QWDParameter() = default;
    QWDParameter(const QWDParameter&) = delete;
    QWDParameter& operator=(const QWDParameter&) = delete;

    virtual void setErrorCode(int16_t code) { error_ = code; }
    virtual int16_t getErrorCode() const { return error_; }
    virtual void AddImgInfoSUnit(std::unique_ptr<ImageInformation> unit) { units_.push_back(std::move(unit)); }
    virtual int32_t getPageNum() const { return page_; }
    virtual long getSUnitLength() const { return static_cast<long>(units_.size()); }
    // Unit i, none outside the list.
    virtual ImageInformation* getSUnit(long i) const
    {
        return (i >= 0 && static_cast<size_t>(i) < units_.size()) ? units_[static_cast<size_t>(i)].get() : nullptr;
    }
    // The first unit recorded under image number n, or none.
    virtual ImageInformation* searchSUnit(long n) const
    {
        for (const auto& unit : units_) {
            if (unit->getIndexNo() == n) {
                return unit.get();
            }
        }
        return nullptr;
    }

private:
    int16_t error_ = 0;
    int32_t page_;
    std::vector<std::unique_ptr<ImageInformation>> units_;
};

}  // namespace filter::prescan
