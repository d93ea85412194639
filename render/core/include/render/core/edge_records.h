#pragma once
// The records of the edge engine that the page device holds: edges with
// their digital-line parameters, crossings, y buckets, the two list headers,
// the storage blocks, trapezoids, clip regions and the clip stack.

#include <cstdint>
#include <type_traits>

namespace render {

// The device's pixel rule: which rows an edge covers and which column.
enum DGDIRule : int32_t {
    DGDIRuleNone = -1,
    DGDIRuleUnit = 0,
    DGDIRuleRevsUnit = 1,
    DGDIRuleUnit180 = 2,
    DGDIRuleRevsUnit270 = 3,
};

// One straight edge, upper end point first, in 1/16 dot. The differences
// of its ends can pass 32 bits (ends saturate at +-2147483647), so slope and
// the digital-line terms that scale with them are 64-bit.
struct edge {
    edge* next;
    edge* above;
    edge* below;
    int32_t xTop, yTop;
    int32_t xBottom, yBottom;
    int64_t slope;     // dx / dy * 65536, truncated; -1 when horizontal
    int64_t xCurrent;  // 32.32
    int64_t xDivide;   // 32.32
    int32_t yDivide;
    uint8_t vertexHit;
    uint8_t crossHit;
    int64_t dlError;
    int64_t dlRemainder;  // dx - dlStep * dy, 0 <= value < dy
    int64_t dlDy;
    int64_t dlStep;  // floor(dx / dy)
    int32_t dlColumn;
    int32_t dlFirstRow;
    int32_t dlLastRow;  // below dlFirstRow when no row is covered
    int16_t direction;  // +1 drawn downward, -1 upward, 0 horizontal
};

enum DCrossType : int32_t {
    DCrossVertex = 0,
    DCrossIntersection = 1,
};

struct cross {
    cross* next;
    int64_t x;  // 32.32
    int32_t y;  // 1/16 dot
    edge* edgeA;
    edge* edgeB;
    int32_t type;
};

// A y bucket: the records of all buckets form one chain in ascending y.
template <class Record>
struct YLink {
    YLink* prev;
    YLink* next;
    int32_t y;
    Record* first;
    Record* last;
};

// Registration types of both list headers.
constexpr int32_t kRegistLinear = 1;
constexpr int32_t kRegistBucketed = 2;

struct DEdgeList {
    edge* first = nullptr;
    edge* subpathFirst = nullptr;
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    YLink<edge>* yLinks = nullptr;
    int32_t registType = kRegistLinear;
    YLink<edge>* cursor = nullptr;
};

struct DCrossList {
    cross* first = nullptr;
    cross* last = nullptr;
    YLink<cross>* yLinks = nullptr;
    int32_t registType = kRegistLinear;
    YLink<cross>* cursor = nullptr;
};

// Horizontal end point (trapezoid output).
struct endpt {
    endpt* next;
    int32_t x;
    int16_t count;
};

constexpr int32_t kEdgesPerBlock = 20;
constexpr int32_t kCrossesPerBlock = 20;
constexpr int32_t kEndPtsPerBlock = 40;

// Storage blocks, reached through a pointer to the newest block of a chain.
struct _EdgeStorage {
    edge slots[kEdgesPerBlock];
    edge* current;
    _EdgeStorage* older;
    int16_t count;
};

struct _CrossStorage {
    cross slots[kCrossesPerBlock];
    cross* current;
    _CrossStorage* older;
    int16_t count;
};

struct _EndPtStorage {
    endpt slots[kEndPtsPerBlock];
    endpt* current;
    _EndPtStorage* older;
    int16_t count;
};

// Side of a stroke parallelogram: ends in 16.16.
struct strokeedge {
    strokeedge* next;
    int32_t xTop, yTop, xBottom, yBottom;
    int64_t dlError;
    int64_t dlRemainder;
    int64_t dlDy;
    int64_t dlStep;
    int32_t dlColumn;
    int32_t dlFirstRow;
    int32_t dlLastRow;
    int16_t side;
};
constexpr int32_t kStrokeEdges = 4;

// The clip stack's edge areas.
enum VORA_EdgeStatus : int32_t {
    VORA_EdgeFree = 0,
    VORA_EdgeNew = 1,
    VORA_EdgeCurrent = 2,
    VORA_EdgePushed = 3,
};

struct _CEdgeArea {
    int32_t status;
    _EdgeStorage* storage;  // newest block; an area always owns one
};

constexpr int32_t kEdgeAreas = 15;

struct _CEdgeStorage {
    int32_t count;
    _CEdgeArea* areas[kEdgeAreas];
};

// A box in 1/16 pixel (or 16.16 where a caller says so).
struct GDBox {
    int32_t xmin;
    int32_t xmax;
    int32_t ymin;
    int32_t ymax;
};

// Float box in device pixels.
struct GBox {
    float xmin;
    float xmax;
    float ymin;
    float ymax;
};

// One region trapezoid in 1/16 dot; its sides are scan-converted through
// the digital lines of left and right (null in zero-height pieces).
struct trapezoid {
    trapezoid* next;
    int32_t yTop, yBottom;
    int32_t xLeftTop, xLeftBottom;
    int32_t xRightTop, xRightBottom;
    edge* left;
    edge* right;
};

// The trapezoids of a clip region being made, in the order they came;
// dTakeTrapezList hands them over sorted by yTop then yBottom.
struct DTrapezList {
    trapezoid* first = nullptr;
    int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    trapezoid* last = nullptr;
};

// A clip region: trapezoids, the edge chain they point at, and its box.
// activeRegion null means no region is in force.
struct GClip {
    _EdgeStorage* storage;
    trapezoid* region;
    trapezoid* activeRegion;
    GDBox box;
    GBox fbox;
    uint8_t isRect;
    int16_t pushCount;
};

// The page's clip stack and its edge areas.
constexpr int32_t kClipStackCapacity = 10;
struct _CClip {
    int32_t capacity;
    int32_t count;
    GClip entries[kClipStackCapacity];
    _CEdgeStorage* edgeStore;
};

// The blocks come uncleared from the plain allocator.
static_assert(std::is_trivially_copyable_v<edge> && std::is_trivially_copyable_v<cross>);
static_assert(std::is_trivially_copyable_v<_EdgeStorage> && std::is_trivially_copyable_v<_CrossStorage>);
static_assert(std::is_trivially_copyable_v<trapezoid> && std::is_trivially_copyable_v<GClip>);

}  // namespace render
