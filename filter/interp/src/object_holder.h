#pragma once
// ObjectHolder: one Object freed at the end of its scope, for the parsers'
// many short-lived lookups.

#include "filter/pdf/object.h"

class ObjectHolder {
public:
    ObjectHolder() = default;
    ~ObjectHolder() { obj.free(); }
    ObjectHolder(const ObjectHolder&) = delete;
    ObjectHolder& operator=(const ObjectHolder&) = delete;

    Object* get() { return &obj; }
    Object* operator->() { return &obj; }

private:
    Object obj;
};
