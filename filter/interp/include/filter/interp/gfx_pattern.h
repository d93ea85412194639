#pragma once
// GfxPattern: the base of the pattern kinds that the graphics state holds as
// its fill and stroke patterns.

class Object;

class GfxPattern {
public:
    explicit GfxPattern(int type) : type(type) {}
    virtual ~GfxPattern() = default;
    GfxPattern(const GfxPattern&) = delete;
    GfxPattern& operator=(const GfxPattern&) = delete;

    // From a pattern dictionary or stream by its PatternType; none when it
    // cannot be used. Owned by the caller.
    static GfxPattern* parse(Object* obj);
    // A deep copy, owned by the caller.
    virtual GfxPattern* copy() = 0;
    // 1 tiling, 2 shading.
    int getType() const { return type; }

private:
    int type;
};
