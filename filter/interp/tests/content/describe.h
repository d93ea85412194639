/*
 * Turns parsed objects into compact text, so that a test can compare a whole run of tokens as one
 * string. describe switches on the object's type and calls itself for array elements and
 * dictionary values; describeAll pulls objects from a source and joins their descriptions.
 */
#pragma once
// One-line text of a content-stream object for test expectations:
// 5, 1.5, (bytes with \xx escapes), /Name, [a b], <</K v>>, R3.0, cmd:op,
// true, null, error, eof.

#include <cstdio>
#include <string>

#include "filter/core/gstring.h"
#include "filter/pdf/object.h"

inline std::string describe(const Object& o)
{
    char buf[64];
    switch (o.getType()) {
    case objBool:
        return o.getBool() ? "true" : "false";
    case objInt:
        return std::to_string(o.getInt());
    case objReal:
        std::snprintf(buf, sizeof buf, "%.12g", o.getReal());
        // %.12g drops the point of a whole real, so 5.0 prints as 5; the suffix restores it and
        // keeps the real apart from the integer 5. Text such as 1e+20 already holds an e and stays
        // as it is.
        return std::string(buf) + (std::string(buf).find_first_of(".e") == std::string::npos ? ".0" : "");
    case objString: {
        std::string s = "(";
        GString* g = o.getString();
        for (int i = 0; i < g->getLength(); ++i) {
            const auto c = static_cast<unsigned char>(g->getChar(i));
            if (c >= 0x20 && c < 0x7f && c != '\\') {
                s += static_cast<char>(c);
            } else {
                // The backslash itself comes out as \5c, so one in the data cannot be taken for
                // the start of an escape.
                std::snprintf(buf, sizeof buf, "\\%02x", c);
                s += buf;
            }
        }
        return s + ")";
    }
    case objName:
        return std::string("/") + o.getName();
    case objNull:
        return "null";
    case objArray: {
        std::string s = "[";
        for (int i = 0; i < o.arrayGetLength(); ++i) {
            Object e;
            o.arrayGetNF(i, &e);
            s += (i ? " " : "") + describe(e);
            e.free();
        }
        return s + "]";
    }
    case objDict: {
        std::string s = "<<";
        for (int i = 0; i < o.dictGetLength(); ++i) {
            Object e;
            o.dictGetValNF(i, &e);
            s += std::string(i ? " /" : "/") + o.dictGetKey(i) + " " + describe(e);
            e.free();
        }
        return s + ">>";
    }
    case objRef:
        return "R" + std::to_string(o.getRefNum()) + "." + std::to_string(o.getRefGen());
    case objCmd:
        return std::string("cmd:") + o.getCmd();
    case objError:
        return "error";
    case objEOF:
        return "eof";
    default:
        return "?";
    }
}

// Every object a lexer or parser hands out up to its end (at most 64),
// described and separated by blanks.
template <class Source>
std::string describeAll(Source& source)
{
    std::string out;
    for (int i = 0; i < 64; ++i) {
        Object o;
        source.getObj(&o);
        // The end is noted before free and described before the loop stops, so a complete run
        // closes with eof and one cut off by the limit does not.
        const bool end = o.isEOF();
        out += (out.empty() ? "" : " ") + describe(o);
        o.free();
        if (end) {
            break;
        }
    }
    return out;
}
