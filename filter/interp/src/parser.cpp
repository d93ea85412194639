// Parser: content-stream objects out of lexer tokens.

#include "filter/interp/parser.h"

#include "filter/core/gmem.h"
#include "filter/interp/lexer.h"

Parser::Parser(Lexer* lex) : lexer(lex)
{
    lexer->getObj(&buf1);
    lexer->getObj(&buf2);
}

Parser::~Parser()
{
    buf1.free();
    buf2.free();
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
    if (inlineImg == 2) {
        buf1.free();
        buf2.free();
        lexer->getObj(&buf1);
        lexer->getObj(&buf2);
        inlineImg = 0;
    }

    if (buf1.isCmd("[") || buf1.isCmd("<<")) {
        if (depth >= maxNesting) {
            skipContainer();
            return obj->initError();
        }
    }

    if (buf1.isCmd("[")) {
        shift();
        obj->initArray();
        while (!buf1.isCmd("]") && !buf1.isEOF()) {
            Object elem;
            obj->arrayAdd(getObj(&elem, depth + 1));
        }
        if (buf1.isCmd("]")) {
            shift();
        }
        return obj;
    }

    if (buf1.isCmd("<<")) {
        shift();
        obj->initDict();
        while (!buf1.isCmd(">>") && !buf1.isEOF()) {
            if (!buf1.isName()) {
                shift();
                continue;
            }
            char* key = copyString(buf1.getName());
            shift();
            if (buf1.isEOF() || buf1.isError()) {
                gfree(key);
                break;
            }
            Object val;
            getObj(&val, depth + 1);
            if (key == nullptr) {
                val.free();
                continue;
            }
            obj->dictAdd(key, &val);
        }
        if (buf1.isCmd(">>") && buf2.isCmd("stream")) {
            // Streams cannot live inside a content stream: step over the
            // keyword and answer an error object.
            lexer->skipToNextLine();
            Object len;
            obj->dictLookup("Length", &len);
            len.free();
            obj->free();
            shift();
            shift();
            if (buf1.isCmd("endstream")) {
                shift();
            }
            return obj->initError();
        }
        if (buf1.isCmd(">>")) {
            shift();
        }
        return obj;
    }

    if (buf1.isInt()) {
        const int num = buf1.getInt();
        shift();
        if (buf1.isInt() && buf2.isCmd("R")) {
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
    buf1.initNull();
    shift();
    return obj;
}

void Parser::skipContainer()
{
    int open = 0;
    do {
        if (buf1.isCmd("[") || buf1.isCmd("<<")) {
            ++open;
        } else if (buf1.isCmd("]") || buf1.isCmd(">>")) {
            --open;
        }
        shift();
    } while (open > 0 && !buf1.isEOF());
}

void Parser::shift()
{
    if (inlineImg > 0) {
        if (inlineImg < 2) {
            ++inlineImg;
        } else {
            inlineImg = 0;
        }
    } else if (buf2.isCmd("ID")) {
        lexer->skipChar();  // the white space after ID
        inlineImg = 1;
    }
    buf1.free();
    buf1 = buf2;
    if (inlineImg > 0) {
        buf2.initNull();
    } else {
        lexer->getObj(&buf2);
    }
}
