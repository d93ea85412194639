#pragma once
// Polygon lists from plain point vectors and back, for the clip tests.

#include <utility>
#include <vector>

#include "filter/clip/clip.h"
#include "filter/core/gmem.h"

namespace cliptest {

using Poly = std::vector<std::pair<double, double>>;

// A gmalloc'ed list, one node per polygon (capacity = count, at least 4).
inline _PolyStorage* makeList(const std::vector<Poly>& polys)
{
    _PolyStorage* head = nullptr;
    _PolyStorage** link = &head;
    for (const Poly& p : polys) {
        _PolyStorage* node = filter::clip::newPolyNode(std::max<int32_t>(4, static_cast<int32_t>(p.size())));
        for (const auto& [x, y] : p)
            node->points[node->count++] = {x, y};
        *link = node;
        link = &node->next;
    }
    return head;
}

inline std::vector<Poly> toPolys(const _PolyStorage* list, int32_t count)
{
    std::vector<Poly> out;
    for (int32_t i = 0; i < count && list; ++i, list = list->next) {
        Poly p;
        for (int32_t j = 0; j < list->count; ++j)
            p.emplace_back(list->points[j].x, list->points[j].y);
        out.push_back(p);
    }
    return out;
}

inline Poly rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Frees the list at the end of a scope.
struct ListGuard {
    _PolyStorage* list;
    ~ListGuard() { Clip::freePolyStorage(list); }
};

}  // namespace cliptest
