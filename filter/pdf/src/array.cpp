// Array: element storage and access.

#include "filter/pdf/array.h"

Array::Array() = default;

Array::~Array()
{
    for (Object& elem : elems) {
        elem.free();
    }
}

void Array::add(Object* elem)
{
    // Grows by a factor, not by a fixed step: a content stream can hold an
    // array of a million numbers.
    elems.push_back(*elem);
}

Object* Array::get(int i, Object* obj) const
{
    if (i < 0 || i >= getLength()) {
        return obj->initNull();
    }
    return elems[static_cast<size_t>(i)].copy(obj);
}

Object* Array::getNF(int i, Object* obj) const
{
    return get(i, obj);
}
