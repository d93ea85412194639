#pragma once
// A page for the geometry tests (device, job and page records with the
// base state and an empty path) and a text form of a path.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/core/device.h"
#include "render/geometry/gstate.h"
#include "render/geometry/path.h"
#include "render/geometry/path_entries.h"
#include "render_standin/render_standin.h"

namespace geometry_test {

struct TestPage {
    render::device dev{};
    render::gglobal job{};
    render::pageres page{};

    explicit TestPage(int32_t width = 1000, int32_t height = 2000, int32_t mode = 0, bool mirrored = false)
    {
        dev.pageMode = mode;
        dev.mirrored = mirrored ? 1 : 0;
        dev.job = &job;
        dev.pageWidth = width;
        dev.pageHeight = height;
        job.pageWidth = width;
        job.pageHeight = height;
        job.page = &page;
        page.dev = &dev;
        EXPECT_EQ(render::gOpenPageGeometry(&job), render::kOK);
    }
    ~TestPage() { render::gClosePageGeometry(&page); }
    TestPage(const TestPage&) = delete;
    TestPage& operator=(const TestPage&) = delete;

    render::pageres* operator->() { return &page; }
    render::gstate& state() { return *page.state; }
    render::GPath& path() { return *page.path; }
};

inline std::string num(double v)
{
    // Three decimals, no negative zero.
    double r = std::round(v * 1000.0) / 1000.0;
    if (r == 0.0) {
        r = 0.0;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%g", r);
    return text;
}

inline std::string pt(render::DRPoint p)
{
    return "(" + num(p.x) + "," + num(p.y) + ")";
}

// One line per sub-path: "M(start) L(..) B(..)(..)(..) A[r,s](P1)(P2)(P3) I(..) J(..)(..)(..) Z".
inline std::string dumpPath(const render::GPath& path)
{
    using namespace render;
    std::string out;
    for (const subpath* s = path.first; s != nullptr; s = s->next) {
        out += "M" + pt(s->start);
        DRPoint p0 = s->start;
        for (const pathcell* c = s->first; c != nullptr; c = c->next) {
            switch (c->kind) {
            case CellLineto: {
                const auto* l = static_cast<const LinetoCell*>(c);
                out += " L" + pt(l->p);
                p0 = l->p;
                break;
            }
            case CellBezier3to: {
                const auto* b = static_cast<const Bezier3Cell*>(c);
                out += " B" + pt(b->p[0]) + pt(b->p[1]) + pt(b->p[2]);
                p0 = b->p[2];
                break;
            }
            case CellArcto: {
                const auto* a = static_cast<const ArctoCell*>(c);
                const DRPoint p1{p0.x + a->a1.x / 3, p0.y + a->a1.y / 3};
                const DRPoint p2{a->a2.x / 3 - p0.x + 2 * p1.x, a->a2.y / 3 - p0.y + 2 * p1.y};
                const DRPoint p3{p0.x + a->a1.x + a->a2.x + a->a3.x, p0.y + a->a1.y + a->a2.y + a->a3.y};
                out +=
                    " A[" + std::to_string(a->radius) + "," + std::to_string(a->sweep) + "]" + pt(p1) + pt(p2) + pt(p3);
                p0 = p3;
                break;
            }
            case CellI_Lineto: {
                const auto* l = static_cast<const I_LinetoCell*>(c);
                out += " I(" + std::to_string(l->p.x) + "," + std::to_string(l->p.y) + ")";
                p0 = DRPoint{static_cast<float>(l->p.x), static_cast<float>(l->p.y)};
                break;
            }
            case CellI_Bezier3to: {
                const auto* b = static_cast<const I_Bezier3Cell*>(c);
                out += " J";
                for (const auto& q : b->p) {
                    out += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
                }
                p0 = DRPoint{static_cast<float>(b->p[2].x), static_cast<float>(b->p[2].y)};
                break;
            }
            default:
                out += " ?";
                break;
            }
        }
        out += s->closed ? " Z\n" : "\n";
    }
    return out;
}

// Builds an earlier path, then makes every allocation of one call fail in
// turn: the call answers kMemFull and leaves path, box and current point as
// they were, and the pool still serves it afterwards. Answers how many
// allocations failed before the call went through.
inline int expectEachFailureUndone(const std::function<void(TestPage&)>& before,
                                   const std::function<render::Result(TestPage&)>& call)
{
    const bool hadFailure = ::testing::Test::HasFailure();
    for (uint64_t failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        TestPage page;
        before(page);
        const std::string earlier = dumpPath(page.path());
        const render::DRPoint current = page.state().currentPoint;
        render_standin::failAllocation(failing);
        const render::Result result = call(page);
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_EQ(result, render::kOK);
            return static_cast<int>(failing - 1);
        }
        EXPECT_EQ(result, render::kMemFull);
        EXPECT_EQ(dumpPath(page.path()), earlier);
        EXPECT_EQ(page.state().currentPoint.x, current.x);
        EXPECT_EQ(page.state().currentPoint.y, current.y);
        EXPECT_EQ(call(page), render::kOK);
        if (::testing::Test::HasFailure() && !hadFailure) {
            return 0;
        }
    }
}

// Earlier path number n: below 12, n + 1 sub-paths of one line each;
// from 12, one sub-path of n - 12 lines.
inline void earlierPath(TestPage& page, int n)
{
    const int pairs = n < 12 ? n + 1 : 1;
    const int lines = n < 12 ? 1 : n - 12;
    for (int i = 0; i < pairs; ++i) {
        ASSERT_EQ(render::VORAMoveTo(i, i, &page.page), render::kOK);
        for (int j = 0; j < lines; ++j) {
            vora::VORAPoint p{i + j + 1, i};
            ASSERT_EQ(render::VORALinesTo(&p, 1, &page.page), render::kOK);
        }
    }
}

struct FailureCase {
    const char* name;
    std::function<void(TestPage&)> prepare;
    std::function<render::Result(TestPage&)> call;
};

// Each case after the earlier paths 0 to 39, so that the call starts at
// many fills of a block; some allocation of each case must fail.
inline void expectFailuresUndone(const std::vector<FailureCase>& cases)
{
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        for (int n = 0; n < 40; ++n) {
            SCOPED_TRACE(n);
            failures += expectEachFailureUndone(
                [&](TestPage& page) {
                    earlierPath(page, n);
                    if (c.prepare) {
                        c.prepare(page);
                    }
                },
                c.call);
        }
        EXPECT_GT(failures, 0);
    }
}

}  // namespace geometry_test
