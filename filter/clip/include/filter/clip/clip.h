#pragma once
// Clip: the polygon engine of the vector devices. It flattens curves,
// simplifies clip polygons, intersects polygon lists and copies, compares
// and frees them. It performs no I/O.

#include <atomic>
#include <cstdint>

#include "filter/clip/clip_results.h"

// One polygon vertex in device pixels.
struct _CoordinatePoint {
    double x;
    double y;
};
static_assert(sizeof(_CoordinatePoint) == 16);

// One node of a list of polygons; the last point joins the first. A list
// always keeps its head node. Nodes and point arrays come from gmalloc and
// are released with Clip::freePolyStorage.
struct _PolyStorage {
    _PolyStorage* next;
    int32_t count;
    int32_t capacity;
    _CoordinatePoint* points;  // capacity points, owned
};

namespace filter::clip {

// A box of a sub-path: minimum x, maximum x, minimum y, maximum y.
struct SubpathBox {
    int16_t minX;
    int16_t maxX;
    int16_t minY;
    int16_t maxY;
};
static_assert(sizeof(SubpathBox) == 8);

// Limits of one polygon of an intersection.
struct PolygonLimits {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    uint8_t isRect = 0;
    int32_t leftmost = 0;
};

// A new list head with room for capacity points (count 0), or null when
// memory is short. The caller frees it with Clip::freePolyStorage.
_PolyStorage* newPolyNode(int32_t capacity);

// Converts a device coordinate to int, saturating at the 32-bit range
// (NaN gives 0), then truncating toward zero.
int32_t saturateToInt(double v);
// The same into the 16-bit range of sub-path boxes.
int16_t saturateToInt16(double v);

}  // namespace filter::clip

class Clip {
public:
    static constexpr int32_t kInlinePoints = 256;
    static constexpr int32_t kInlineSubpaths = 16;
    // Polygons of this many points or more lose their staircases first.
    static constexpr int32_t kApproximationPoints = 1000;
    // Curves split into at most this many segments.
    static constexpr int32_t kMaxCurveSegments = 64;

    Clip();
    ~Clip() = default;
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    // ---- Lists and points ----
    // Writes the rectangle as (x0, y0), (x0, y1), (x1, y1), (x1, y0).
    static void setRectToPoly(_CoordinatePoint* points, double x0, double y0, double x1, double y1);
    // Makes the list one polygon, the rectangle; the head holds >= 4 points.
    void initGClipPath(int32_t* count, _PolyStorage* list, float x, float y, float width, float height);
    // Appends (x, y), growing the array by 32 points (moving it off the
    // inline buffer). kClipMemoryFull leaves array, capacity and count as
    // they were.
    int32_t addPoint(_CoordinatePoint** points, int32_t* capacity, int32_t* count, int32_t x, int32_t y);
    // Target takes copies of the source's n polygons. kClipMemoryFull
    // leaves the target in a consistent but unspecified state: callers
    // copy into scratch lists they can drop.
    int32_t copyCurrentClipPath(int32_t sourceCount, _PolyStorage* source, int32_t targetCount, _PolyStorage* target);
    // Frees every node and its points; null is accepted.
    static void freePolyStorage(_PolyStorage* list);
    // Nodes after the head.
    static int32_t countPath(const _PolyStorage* list);
    // 1 when the first n polygons match point by point (n < 1 gives 1).
    static int32_t checkPolyPath(int32_t n, const _PolyStorage* a, const _PolyStorage* b);
    // 1 when both lists hold the same polygons, each possibly starting
    // at another vertex.
    static int32_t checkSimilarityPath(int32_t countA, const _PolyStorage* a, int32_t countB, const _PolyStorage* b);

    // ---- Flattening and simplification ----
    // Appends the flattened cubic from (x0, y0) (already in the array) to
    // (x3, y3): at most 64 points. kClipMemoryFull leaves the count at the
    // points appended so far.
    int32_t doCurve(_CoordinatePoint** points, int32_t* capacity, int32_t* count, double x0, double y0, double x1,
                    double y1, double x2, double y2, double x3, double y3);
    // Simplifies the first n polygons in place. kClipMemoryFull leaves a
    // polygon that could not be simplified as it was.
    int32_t TrimPolygon(int32_t n, _PolyStorage* list);
    // The staircase reduction of one polygon.
    int32_t Approximation(_PolyStorage* polygon);
    int32_t getVertex(const _PolyStorage* polygon, int32_t start, int32_t* patternLength, int32_t repeats,
                      int32_t* found);
    int32_t cmpPattern(const _PolyStorage* polygon, int32_t start, int32_t patternLength);
    // Rewrites polygon from its candidates; the new count, or
    // kClipMemoryFull with the polygon unchanged.
    int32_t judgeLine(_PolyStorage* polygon, const _CoordinatePoint* candidates, const int32_t* indices,
                      int32_t candidateCount);
    static double calcError(const _PolyStorage* polygon, const _CoordinatePoint* candidates, const int32_t* indices,
                            int32_t segment);
    int32_t shortestPattern() const { return shortestPattern_; }
    int32_t longestPattern() const { return longestPattern_; }

    // ---- Intersection ----
    // Intersects each path polygon with each clip polygon; a pair of two
    // dented polygons may give several pieces. On kClipDone or
    // kClipNoArea *result is a new list the caller frees; on
    // kClipMemoryFull or kClipCancelled nothing is written.
    int32_t GetClipRegion(int32_t pathCount, _PolyStorage* path, int32_t clipCount, _PolyStorage* clipList,
                          int32_t* resultCount, _PolyStorage** result);
    // One pair; *result is gmalloc'ed (capacity max(1024, count)) on
    // kClipDone and kClipNoArea.
    int32_t OverlapPolygon(int32_t countA, const _CoordinatePoint* a, int32_t countB, const _CoordinatePoint* b,
                           int32_t* resultCount, _CoordinatePoint** result);
    int32_t DentCheck(int32_t count, const _CoordinatePoint* points);
    int32_t AreaCheck(int32_t count, const _CoordinatePoint* points);
    void SetXYLimit(int32_t countA, const _CoordinatePoint* a, int32_t countB, const _CoordinatePoint* b);
    int32_t SquareCheck() const;
    static int32_t checkSign2(const _CoordinatePoint* points, int32_t count);
    int32_t OutSignCheck(int32_t count, const _CoordinatePoint* clipping, const _CoordinatePoint* previous,
                         const _CoordinatePoint& point, const _CoordinatePoint* next, const _CoordinatePoint* edgeStart,
                         const _CoordinatePoint* edgeEnd, int32_t previousInside, int32_t boxFlag);
    int32_t OutSignCheckSub(int32_t count, const _CoordinatePoint* clipping, const _CoordinatePoint& point,
                            int32_t boxFlag);
    // Wraps points (taken over) in a node: mode 1 starts the list afresh,
    // other modes append. kClipMemoryFull frees the points.
    int32_t ListClipRegion(int32_t count, _CoordinatePoint* points, _PolyStorage** head, _PolyStorage** tail,
                           int32_t* regionCount, int32_t mode);
    // Bounding box of the first count points.
    static void CheckMinMaxRect(int32_t count, const _CoordinatePoint* points, double* minX, double* minY, double* maxX,
                                double* maxY);

    // ---- Sign test and cross value ----
    int32_t signTest(double d) const;
    static int32_t rawSign(double d);
    static double crossValue(const _CoordinatePoint& a, const _CoordinatePoint& b, const _CoordinatePoint& p);

    // ---- State ----
    _CoordinatePoint* inlinePoints() { return inlinePoints_; }
    int32_t* inlineSubpathCounts() { return inlineCounts_; }
    filter::clip::SubpathBox* inlineSubpathBoxes() { return inlineBoxes_; }
    int32_t flatness() const { return flatness_; }
    int16_t orientationSign() const { return orientation_; }
    void setOrientationSign(int16_t sign) { orientation_ = sign; }
    const filter::clip::PolygonLimits& limitsA() const { return limitsA_; }
    const filter::clip::PolygonLimits& limitsB() const { return limitsB_; }

    // The job's cancel flag, checked between polygon pairs; null: none.
    void setCancelFlag(const std::atomic<int32_t>* cancel) { cancel_ = cancel; }
    // Makes the allocation after the next n fail (n < 0: never), so that
    // tests reach every failure path.
    void failAllocationAfter(long n) { allocBudget_ = n; }

    // The engine's allocation wrappers (gmalloc/grealloc with the budget).
    void* allocate(long bytes);
    void* reallocate(void* block, long bytes);

private:
    int32_t simplify(_PolyStorage* polygon);
    bool convexEitherWay(int32_t count, const _CoordinatePoint* points);
    bool convexOwnWay(int32_t count, const _CoordinatePoint* points);
    // Both polygons dented: lists the even-odd intersection as y-monotone
    // pieces (kClipDone), or gives kClipNoArea, kClipMemoryFull or
    // kClipCancelled.
    int32_t IntersectDented(int32_t countA, const _CoordinatePoint* a, int32_t countB, const _CoordinatePoint* b,
                            _PolyStorage** head, _PolyStorage** tail, int32_t* regions, bool* realPiece);
    int32_t clipAgainst(const _CoordinatePoint* k, int32_t countK, const _CoordinatePoint* s, int32_t countS,
                        int32_t boxFlag, int32_t* outCount, _CoordinatePoint** out);

    _CoordinatePoint inlinePoints_[kInlinePoints];
    int32_t inlineCounts_[kInlineSubpaths];
    filter::clip::SubpathBox inlineBoxes_[kInlineSubpaths];
    int32_t flatness_ = 0;
    filter::clip::PolygonLimits limitsA_;
    filter::clip::PolygonLimits limitsB_;
    int32_t longestPattern_ = 0;
    int32_t shortestPattern_ = 0;
    double* stepX_ = nullptr;
    double* stepY_ = nullptr;
    int16_t orientation_ = 1;
    bool wholePolygonTests_ = true;
    const std::atomic<int32_t>* cancel_ = nullptr;
    long allocBudget_ = -1;
};
