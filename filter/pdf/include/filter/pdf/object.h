#pragma once
// Object: the filter's PDF value (kind and value), copied with copy and
// released with free; nothing is released implicitly.

#include <cstdio>

#include "filter/core/gstring.h"

namespace platform::pdf {
class Value;
}

class Array;
class Dict;
class PDFStream;
class ObjectCache;
class XRef;

enum ObjType {
    objBool = 0,
    objInt = 1,
    objReal = 2,
    objString = 3,
    objName = 4,
    objNull = 5,
    objArray = 6,
    objDict = 7,
    objStream = 8,
    objRef = 9,
    objCmd = 10,
    objError = 11,
    objEOF = 12,
    objNone = 13,
};

struct Ref {
    int num;
    int gen;
};

class Object {
public:
    Object() = default;

    // Construction; each returns the object itself.
    Object* initBool(int b);
    Object* initInt(int i);
    Object* initReal(double r);
    Object* initString(GString* s);   // takes s
    Object* initName(const char* n);  // copies n
    Object* initNull();
    // An empty array or dictionary, filled with arrayAdd and dictAdd.
    Object* initArray();
    Object* initDict();
    // Deep conversions of a document's array, dictionary or stream; a value
    // of another type gives a null object. cache, when given, is the
    // document's conversion cache: indirect objects already converted are
    // shared from it instead of converted again.
    Object* initArray(const platform::pdf::Value& array, ObjectCache* cache = nullptr);
    Object* initDict(const platform::pdf::Value& dict, ObjectCache* cache = nullptr);
    Object* initStream(const platform::pdf::Value& stream, ObjectCache* cache = nullptr);
    Object* initStream(PDFStream* stream);  // takes the stream's reference
    Object* initRef(int num, int gen);
    // Copies cmd; operators of up to 7 bytes are kept inside the object, so
    // the content parser allocates nothing per operator.
    Object* initCmd(const char* cmd);
    Object* initError();
    Object* initEOF();

    // Kind and value into dst: strings, names and commands duplicated,
    // containers and streams with one more reference. Returns dst.
    Object* copy(Object* dst) const;
    // copy, except that a reference cannot be resolved and gives null.
    Object* fetch(XRef* xref, Object* dst) const;
    // Releases the value and sets the kind to none.
    void free();

    ObjType getType() const { return type; }
    bool isBool() const { return type == objBool; }
    bool isInt() const { return type == objInt; }
    bool isReal() const { return type == objReal; }
    bool isNum() const { return type == objInt || type == objReal; }
    bool isString() const { return type == objString; }
    bool isName() const { return type == objName; }
    bool isName(const char* n) const;
    bool isNull() const { return type == objNull; }
    bool isArray() const { return type == objArray; }
    bool isDict() const { return type == objDict; }
    bool isStream() const { return type == objStream; }
    bool isRef() const { return type == objRef; }
    bool isCmd() const { return type == objCmd; }
    bool isCmd(const char* c) const;
    bool isError() const { return type == objError; }
    bool isEOF() const { return type == objEOF; }

    // Values, read without checking the kind.
    int getBool() const { return booln; }
    int getInt() const { return intg; }
    double getReal() const { return real; }
    double getNum() const { return type == objInt ? static_cast<double>(intg) : real; }
    GString* getString() const { return string; }
    char* getName() const { return name; }
    Array* getArray() const { return array; }
    Dict* getDict() const { return dict; }
    PDFStream* getStream() const { return stream; }
    Ref getRef() const { return ref; }
    int getRefNum() const { return ref.num; }
    int getRefGen() const { return ref.gen; }
    // Valid while the object holds it (an inline operator moves with the
    // object).
    char* getCmd() const { return cmdInline ? const_cast<char*>(cmdBuf) : cmd; }

    // Forwarded to the array, dictionary or stream.
    int arrayGetLength() const;
    void arrayAdd(Object* elem);
    Object* arrayGet(int i, Object* obj) const;
    Object* arrayGetNF(int i, Object* obj) const;
    int dictGetLength() const;
    void dictAdd(char* key, Object* val);  // takes key (gmalloc'ed) and the value
    Object* dictLookup(const char* key, Object* obj) const;
    Object* dictLookupNF(const char* key, Object* obj) const;
    char* dictGetKey(int i) const;
    Object* dictGetVal(int i, Object* obj) const;
    Object* dictGetValNF(int i, Object* obj) const;
    void streamReset();
    void streamClose();
    int streamGetChar();
    Dict* streamGetDict() const;

    // "boolean", "integer", ... "none".
    const char* getTypeName() const;
    // One-line form of the value.
    void print(FILE* f = stdout) const;
    void memCheck(FILE* f) const;

private:
    ObjType type = objNone;
    bool cmdInline = false;  // objCmd only: the text is in cmdBuf
    union {
        int booln;
        int intg;
        double real;
        GString* string;
        char* name;
        Array* array;
        Dict* dict;
        PDFStream* stream;
        Ref ref;
        char* cmd;
        char cmdBuf[8];
    };
};
