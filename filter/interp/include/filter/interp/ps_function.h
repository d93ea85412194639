#pragma once
// The PostScript calculator function (type 4) and its operand stack.

#include <string>
#include <vector>

#include "filter/interp/function.h"

class GString;

enum PSObjectType {
    psBool = 0,
    psInt = 1,
    psReal = 2,
    psOperator = 3,
    psBlock = 4,
};

struct PSObject {
    PSObjectType type;
    union {
        int booln;
        int intg;
        double real;
        int op;
        int blk;
    };
};

inline constexpr int psStackSize = 100;
// Nesting of { } blocks inside a calculator program.
inline constexpr int psMaxBlockDepth = 64;
// Entries of one compiled calculator program.
inline constexpr int psMaxCodeSize = 1 << 20;

// Operator numbers; the first 40 are the names of psOpNames in order.
enum PSOp {
    psOpAbs,
    psOpAdd,
    psOpAnd,
    psOpAtan,
    psOpBitshift,
    psOpCeiling,
    psOpCopy,
    psOpCos,
    psOpCvi,
    psOpCvr,
    psOpDiv,
    psOpDup,
    psOpEq,
    psOpExch,
    psOpExp,
    psOpFalse,
    psOpFloor,
    psOpGe,
    psOpGt,
    psOpIdiv,
    psOpIndex,
    psOpLe,
    psOpLn,
    psOpLog,
    psOpLt,
    psOpMod,
    psOpMul,
    psOpNe,
    psOpNeg,
    psOpNot,
    psOpOr,
    psOpPop,
    psOpRoll,
    psOpRound,
    psOpSin,
    psOpSqrt,
    psOpSub,
    psOpTrue,
    psOpTruncate,
    psOpXor,
    psOpIf,
    psOpIfelse,
    psOpReturn,
};

inline constexpr int nPSOps = 40;
extern const char* const psOpNames[nPSOps];

// A full push is ignored; a pop of an empty stack, or of an entry of the
// wrong type, yields 0 (a mistyped entry stays).
class PSStack {
public:
    PSStack() = default;

    void pushBool(int b);
    void pushInt(int i);
    void pushReal(double r);
    int popBool();
    int popInt();
    double popNum();
    void pop();
    // Duplicates the top n entries; nothing when n is negative, exceeds the
    // entries or there is no room.
    void copy(int n);
    // Rotates the top n entries j times; nothing when n is not within 1 ..
    // the entries.
    void roll(int n, int j);
    // Pushes the entry i below the top; nothing when there is none.
    void index(int i);
    int topIsInt() const { return sp < psStackSize && stack[sp].type == psInt; }
    int topTwoAreInts() const;
    int topIsReal() const { return sp < psStackSize && stack[sp].type == psReal; }
    int topTwoAreNums() const;
    int size() const { return psStackSize - sp; }

    int checkOverflow(int n = 1) const { return sp >= n; }
    int checkUnderflow() const { return sp < psStackSize; }
    int checkType(PSObjectType t1, PSObjectType t2) const { return stack[sp].type == t1 || stack[sp].type == t2; }

private:
    PSObject stack[psStackSize] = {};
    int sp = psStackSize;
};

class PostScriptFunction : public Function {
public:
    PostScriptFunction(Object* funcObj, Dict* dict);
    Function* copy() override;
    int getType() override { return 4; }
    void transform(double* in, double* out) override;
    int isOk() override { return ok; }

    // Every character read while parsing.
    const std::string& getCodeString() const { return codeString; }

    // Runs the code from start to its return.
    void exec(PSStack* stack, int start);
    // Compiles a procedure whose "{" was read; *position is the next free
    // code index. depth counts the enclosing blocks. 0 on failure.
    int parseCode(PDFStream* stream, int* position, int depth = 0);
    // The next token; a single 0xFF byte at the end of the data.
    std::string getToken(PDFStream* stream);
    // Makes room for index; 0 past psMaxCodeSize.
    int resizeCode(int index);

private:
    PostScriptFunction() = default;

    std::string codeString;
    std::vector<PSObject> code;
    int ok = 0;
};
