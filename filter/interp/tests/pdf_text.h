#pragma once
// Objects for the interpreter tests written as PDF text: numbers, names,
// (strings), <hex strings>, [arrays], << dictionaries >>, and a dictionary
// followed by "stream ... endstream" as a stream over the bytes between.

#include <string>
#include <string_view>

#include "filter/pdf/object.h"

namespace pdf_text {

// Parses text into obj; false (obj null) when the text is not one object.
// Nesting is capped, so mutated text is safe to read.
bool parse(std::string_view text, Object* obj);

// An Object freed at the end of its scope.
class Obj {
public:
    explicit Obj(std::string_view text) { ok_ = parse(text, &obj_); }
    ~Obj() { obj_.free(); }
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    Object* get() { return &obj_; }
    Object* operator->() { return &obj_; }
    bool ok() const { return ok_; }

private:
    Object obj_;
    bool ok_ = false;
};

}  // namespace pdf_text
