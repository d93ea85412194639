#pragma once
// Array: a reference-counted vector of Objects, built empty or from a
// document's array.

#include <vector>

#include "filter/pdf/object.h"
#include "platform/pdf/value.h"

class Array {
public:
    // An empty array (reference count 1).
    Array();
    // A deep conversion of the document's array; see Object::initArray.
    explicit Array(const platform::pdf::Value& array, ObjectCache* cache = nullptr);
    ~Array();
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    int getLength() const { return static_cast<int>(elems.size()); }
    // Appends the object as is, taking over its value.
    void add(Object* elem);
    // A copy of element i, or null outside 0..length-1.
    Object* get(int i, Object* obj) const;
    Object* getNF(int i, Object* obj) const;

    int incRef() { return ++ref; }
    int decRef() { return --ref; }

private:
    friend class Converter;
    std::vector<Object> elems;
    int ref = 1;
    platform::pdf::Value platformArray;  // the array it was built from, or null
};
