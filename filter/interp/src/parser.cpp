// Parser: content-stream objects out of lexer tokens.

#include "filter/interp/parser.h"

#include <cstdio>
#include <string_view>

#include "filter/core/gmem.h"
#include "filter/interp/lexer.h"

namespace {

// isCmd without a library call: the parser asks this for every token.
bool cmdIs(const Object& o, std::string_view s)
{
    // The type test comes first because getCmd is read only from an object known to hold a
    // command.
    if (!o.isCmd()) {
        return false;
    }
    const char* c = o.getCmd();
    for (size_t i = 0; i < s.size(); ++i) {
        if (c[i] != s[i]) {
            return false;
        }
    }
    // All of s has matched, so the token must end here as well; otherwise "R" would also accept
    // "RG". A token shorter than s fails earlier, at its own terminator, so the loop does not read
    // beyond it.
    return c[s.size()] == '\0';
}

}  // namespace

Parser::Parser(Lexer* lex) : lexer(lex)
{
    // Fills both look-ahead slots: buf1 is the current token and buf2 the one after it. getObj and
    // shift rely on both being loaded.
    lexer->getObj(&buf1);
    lexer->getObj(&buf2);
}

Parser::~Parser()
{
    buf1.free();
    buf2.free();
    // The parser owns the lexer it was given, so the caller must not delete it.
    delete lexer;
}

PDFStream* Parser::getStream()
{
    return lexer->getStream();
}

Object* Parser::getObj(Object* obj)
{
    return getObj(obj, 0);
}

Object* Parser::getObj(Object* obj, int depth)
{
    // State 2 means shift has moved past ID and left both slots null, with the lexer just behind
    // the white space. Reading has to start afresh from wherever the lexer stands now, so both
    // slots are refilled before any token is examined.
    if (inlineImg == 2) {
        buf1.free();
        buf2.free();
        lexer->getObj(&buf1);
        lexer->getObj(&buf2);
        inlineImg = 0;
    }

    const bool isArray = cmdIs(buf1, "[");
    const bool isDict = !isArray && cmdIs(buf1, "<<");
    // The whole container is skipped before the error is returned, so the caller goes on behind
    // its closing bracket and not in the middle of it.
    if ((isArray || isDict) && depth >= maxNesting) {
        skipContainer();
        return obj->initError();
    }

    if (isArray) {
        shift();
        obj->initArray();
        int entries = 0;
        for (uint32_t steps = 1; !cmdIs(buf1, "]") && !buf1.isEOF(); ++steps) {
            if (steps % 4096 == 0 && cancelled()) {
                break;
            }
            Object elem;
            getObj(&elem, depth + 1);
            // Elements over the limit are still parsed and then freed, which keeps buf1 moving
            // towards the matching "]".
            if (entries++ < maxEntries) {
                obj->arrayAdd(&elem);
            } else {
                dropEntry(&elem);
            }
        }
        // At the end of input or after a cancel there is no bracket to drop, and the array is
        // returned with what it has so far.
        if (cmdIs(buf1, "]")) {
            shift();
        }
        return obj;
    }

    if (isDict) {
        shift();
        obj->initDict();
        int entries = 0;
        for (uint32_t steps = 1; !cmdIs(buf1, ">>") && !buf1.isEOF(); ++steps) {
            if (steps % 4096 == 0 && cancelled()) {
                break;
            }
            // A token that cannot be a key is dropped alone, so parsing picks up again at the next
            // name.
            if (!buf1.isName()) {
                shift();
                continue;
            }
            // The name belongs to buf1, which shift frees, so it has to be copied first.
            char* key = copyString(buf1.getName());
            shift();
            if (buf1.isEOF() || buf1.isError()) {
                gfree(key);
                break;
            }
            Object val;
            getObj(&val, depth + 1);
            // The value was parsed even without a key, so that its tokens are used up.
            if (key == nullptr) {
                val.free();
                continue;
            }
            if (entries++ >= maxEntries) {
                gfree(key);
                dropEntry(&val);
                continue;
            }
            // The key is not freed on this path, as it is on the others: it goes into the
            // dictionary with the value.
            obj->dictAdd(key, &val);
        }
        if (cmdIs(buf1, ">>") && cmdIs(buf2, "stream")) {
            // Streams cannot live inside a content stream: step over the
            // keyword and answer an error object.
            lexer->skipToNextLine();
            Object len;
            obj->dictLookup("Length", &len);
            len.free();
            obj->free();
            // These two shifts drop ">>" and "stream". They must follow the line skip, because
            // each one makes the lexer read on.
            shift();
            shift();
            if (cmdIs(buf1, "endstream")) {
                shift();
            }
            return obj->initError();
        }
        if (cmdIs(buf1, ">>")) {
            shift();
        }
        return obj;
    }

    if (buf1.isInt()) {
        const int num = buf1.getInt();
        shift();
        // For "12 0 R", num is 12, buf1 holds 0 and buf2 holds R, which makes a reference. For "12
        // 0 m" only 12 is returned, and 0 waits in buf1 for the next call.
        if (buf1.isInt() && cmdIs(buf2, "R")) {
            obj->initRef(num, buf1.getInt());
            shift();
            shift();
            return obj;
        }
        return obj->initInt(num);
    }

    // Any other token goes out as it is; the look-ahead slot takes its
    // value over without a copy.
    *obj = buf1;
    // After the plain assignment both objects refer to the same value. Without this reset, the
    // free in shift would release what obj now holds.
    buf1.initNull();
    shift();
    return obj;
}

void Parser::dropEntry(Object* entry)
{
    entry->free();
    // The flag limits the message to one per parser, however many entries are dropped.
    if (!entriesDropped) {
        entriesDropped = true;
        std::fprintf(stderr, "DEBUG: an operand of more than %d entries keeps its first %d\n", maxEntries, maxEntries);
    }
}

void Parser::skipContainer()
{
    int open = 0;
    // On entry buf1 is the opening bracket, so the first pass raises open to 1. "[ [ 1 ] 2 ]"
    // counts 1, 2, 1, 0 and stops behind the last bracket. A loop is used instead of recursion, so
    // deeper nesting costs no call stack. The two bracket kinds share one count.
    do {
        if (cmdIs(buf1, "[") || cmdIs(buf1, "<<")) {
            ++open;
        } else if (cmdIs(buf1, "]") || cmdIs(buf1, ">>")) {
            --open;
        }
        shift();
    } while (open > 0 && !buf1.isEOF());
}

void Parser::shift()
{
    // inlineImg is 0 for normal reading, 1 once ID has reached buf1 and 2 once ID has left it.
    // While it is above 0 the lexer is not asked for tokens, so the bytes after ID are not
    // consumed as syntax.
    if (inlineImg > 0) {
        if (inlineImg < 2) {
            ++inlineImg;
        } else {
            inlineImg = 0;
        }
    } else if (cmdIs(buf2, "ID")) {
        lexer->skipChar();  // the white space after ID
        inlineImg = 1;
    }
    buf1.free();
    // buf2's value moves to buf1, so buf2 is overwritten below without being freed.
    buf1 = buf2;
    if (inlineImg > 0) {
        buf2.initNull();
    } else {
        lexer->getObj(&buf2);
    }
}
