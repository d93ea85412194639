// Object construction, copying, release, forwarding and printing.

#include "filter/pdf/object.h"

#include <cstring>

#include "filter/core/gmem.h"
#include "filter/pdf/array.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"

namespace {

// Implements a tagged value: type tells which member holds the payload. The init methods overwrite
// both without releasing what was there, so an Object in use needs free first. copy duplicates
// strings, names and long commands but shares arrays, dictionaries and streams by reference count,
// and free undoes either. The array, dict and stream methods forward to the payload without
// checking type, so the caller must have done that.
const char* const kTypeNames[] = {"boolean",    "integer", "real", "string", "name",  "null", "array",
                                  "dictionary", "stream",  "ref",  "cmd",    "error", "eof",  "none"};

}  // namespace

Object* Object::initBool(int b)
{
    type = objBool;
    booln = b;
    return this;
}

Object* Object::initInt(int i)
{
    type = objInt;
    intg = i;
    return this;
}

Object* Object::initReal(double r)
{
    type = objReal;
    real = r;
    return this;
}

// Takes over s, which free later deletes; initName copies its text instead.
Object* Object::initString(GString* s)
{
    type = objString;
    string = s;
    return this;
}

Object* Object::initName(const char* n)
{
    type = objName;
    name = copyString(n);
    return this;
}

Object* Object::initNull()
{
    type = objNull;
    return this;
}

Object* Object::initArray()
{
    type = objArray;
    array = new Array();
    return this;
}

Object* Object::initDict()
{
    type = objDict;
    dict = new Dict();
    return this;
}

// Takes over the caller's reference; the count is not raised.
Object* Object::initStream(PDFStream* s)
{
    type = objStream;
    stream = s;
    return this;
}

Object* Object::initRef(int num, int gen)
{
    type = objRef;
    ref = {num, gen};
    return this;
}

Object* Object::initCmd(const char* c)
{
    type = objCmd;
    const size_t n = std::strlen(c);
    // The closing zero must fit too: a command of sizeof cmdBuf - 1 characters stays inline, one
    // character more goes to the heap.
    cmdInline = n < sizeof cmdBuf;
    if (cmdInline) {
        std::memcpy(cmdBuf, c, n + 1);
    } else {
        cmd = copyString(c);
    }
    return this;
}

Object* Object::initError()
{
    type = objError;
    return this;
}

Object* Object::initEOF()
{
    type = objEOF;
    return this;
}

Object* Object::copy(Object* dst) const
{
    *dst = *this;
    // The assignment copied the pointers as they are. Owned text now needs its own copy, or both
    // Objects would free the same memory.
    switch (type) {
    case objString:
        dst->string = string->copy();
        break;
    case objName:
        dst->name = copyString(name);
        break;
    case objCmd:
        if (!cmdInline) {
            dst->cmd = copyString(cmd);
        }
        break;
    case objArray:
        // One more holder of the same array: elements added through either Object show in both.
        array->incRef();
        break;
    case objDict:
        dict->incRef();
        break;
    case objStream:
        stream->incRef();
        break;
    default:
        break;
    }
    return dst;
}

Object* Object::fetch(XRef*, Object* dst) const
{
    // There is no cross-reference table: references stay unresolved.
    if (type == objRef) {
        return dst->initNull();
    }
    return copy(dst);
}

void Object::free()
{
    switch (type) {
    case objString:
        delete string;
        break;
    case objName:
        gfree(name);
        break;
    case objCmd:
        if (!cmdInline) {
            gfree(cmd);
        }
        break;
    case objArray:
        // Only the last holder deletes the array, whose destructor then frees its elements in
        // turn.
        if (array->decRef() == 0) {
            delete array;
        }
        break;
    case objDict:
        if (dict->decRef() == 0) {
            delete dict;
        }
        break;
    case objStream:
        if (stream->decRef() == 0) {
            delete stream;
        }
        break;
    default:
        break;
    }
    // Makes a second free of this Object do nothing. Plain assignments of it made earlier still
    // carry the old pointer.
    type = objNone;
}

bool Object::isName(const char* n) const
{
    return type == objName && std::strcmp(name, n) == 0;
}

bool Object::isCmd(const char* c) const
{
    return type == objCmd && std::strcmp(getCmd(), c) == 0;
}

int Object::arrayGetLength() const
{
    return array->getLength();
}

// The array takes over elem's value, so the caller must not free it afterwards.
void Object::arrayAdd(Object* elem)
{
    array->add(elem);
}

Object* Object::arrayGet(int i, Object* obj) const
{
    return array->get(i, obj);
}

Object* Object::arrayGetNF(int i, Object* obj) const
{
    return array->getNF(i, obj);
}

int Object::dictGetLength() const
{
    return dict->getLength();
}

// Takes over both key and val; key must come from the gmem allocator, as the Dict releases it with
// gfree.
void Object::dictAdd(char* key, Object* val)
{
    dict->add(key, val);
}

Object* Object::dictLookup(const char* key, Object* obj) const
{
    return dict->lookup(key, obj);
}

Object* Object::dictLookupNF(const char* key, Object* obj) const
{
    return dict->lookupNF(key, obj);
}

char* Object::dictGetKey(int i) const
{
    return dict->getKey(i);
}

Object* Object::dictGetVal(int i, Object* obj) const
{
    return dict->getVal(i, obj);
}

Object* Object::dictGetValNF(int i, Object* obj) const
{
    return dict->getValNF(i, obj);
}

void Object::streamReset()
{
    stream->reset();
}

void Object::streamClose()
{
    stream->close();
}

int Object::streamGetChar()
{
    return stream->getChar();
}

// No reference is added: the Dict belongs to the stream and may go with it.
Dict* Object::streamGetDict() const
{
    return stream->getDict();
}

const char* Object::getTypeName() const
{
    // Indexed by type, so the order of the names must follow the order of the type constants.
    return kTypeNames[type];
}

void Object::print(FILE* f) const
{
    switch (type) {
    case objBool:
        std::fputs(booln ? "true" : "false", f);
        break;
    case objInt:
        std::fprintf(f, "%d", intg);
        break;
    case objReal:
        // Six significant digits: 0.1234567 prints as 0.123457.
        std::fprintf(f, "%g", real);
        break;
    case objString:
        std::fputc('(', f);
        // Written by length, as a string may contain zero bytes.
        std::fwrite(string->getCString(), 1, static_cast<size_t>(string->getLength()), f);
        std::fputc(')', f);
        break;
    case objName:
        std::fprintf(f, "/%s", name);
        break;
    case objNull:
        std::fputs("null", f);
        break;
    case objArray: {
        std::fputc('[', f);
        for (int i = 0; i < array->getLength(); ++i) {
            if (i > 0) {
                std::fputc(' ', f);
            }
            Object elem;
            // getNF returns a copy, so each element is freed once printed.
            array->getNF(i, &elem)->print(f);
            elem.free();
        }
        std::fputc(']', f);
        break;
    }
    case objDict:
        std::fputs("<<", f);
        for (int i = 0; i < dict->getLength(); ++i) {
            // The spaces around the key give << /Type /Page >> for one entry and << >> for none.
            std::fprintf(f, " /%s ", dict->getKey(i));
            Object val;
            dict->getValNF(i, &val)->print(f);
            val.free();
        }
        std::fputs(" >>", f);
        break;
    case objStream:
        // A placeholder only, so printing does not move the read position.
        std::fputs("<stream>", f);
        break;
    case objRef:
        std::fprintf(f, "%d %d R", ref.num, ref.gen);
        break;
    case objCmd:
        std::fputs(getCmd(), f);
        break;
    case objError:
        std::fputs("<error>", f);
        break;
    case objEOF:
        std::fputs("<EOF>", f);
        break;
    case objNone:
        std::fputs("<none>", f);
        break;
    }
}

void Object::memCheck(FILE*) const
{}
