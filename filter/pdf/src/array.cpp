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
    // The Part's growth step: 8 more elements whenever the vector is full.
    if (elems.size() == elems.capacity()) {
        elems.reserve(elems.capacity() + 8);
    }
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
