#pragma once
// Deep conversion of document values into Objects, guarded against
// structures that reach themselves and against runaway nesting, with
// indirect containers shared through the document's cache.

#include <set>

#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "platform/pdf/value.h"

class Converter {
public:
    // cache may be null: the conversion then shares objects within itself only.
    explicit Converter(ObjectCache* cache) : cache_(cache != nullptr ? cache : &local_) {}

    // Any value into obj (null for what cannot be converted).
    void convert(const platform::pdf::Value& v, Object* obj);
    // The entries of a document array or dictionary into an existing
    // container; the container's own object counts as being converted.
    void fillArray(Array* array, const platform::pdf::Value& v);
    void fillDict(Dict* dict, const platform::pdf::Value& v);
    // The dictionary of a stream, as a new Dict.
    Dict* streamDict(const platform::pdf::Value& stream);

    ObjectCache* cache() const { return cache_ == &local_ ? nullptr : cache_; }

private:
    void addElements(Array* array, const platform::pdf::Value& v);
    void addEntries(Dict* dict, const platform::pdf::Value& v);
    // Marks v's object as in progress for the guard's lifetime; false when
    // it already is (a cycle) or the nesting is too deep.
    bool enter(const platform::pdf::Value& v);
    void leave(const platform::pdf::Value& v);

    ObjectCache local_;
    ObjectCache* cache_;
    std::set<platform::pdf::ObjectId> inProgress_;
    int depth_ = 0;
};
