// PostScriptFunction and PSStack: the calculator's tokenizer, compiler,
// operand stack and evaluator, every operation defined for any operands.

#include "filter/interp/ps_function.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filter/pdf/dict.h"
#include "filter/pdf/object.h"
#include "filter/pdf/pdf_stream.h"

// The names must stay in strcmp order, because parseCode finds them by binary search. The position
// of a name is also the operator code it compiles to, so the order must agree with the psOp
// constants that exec switches on. "if" and "ifelse" are not listed: parseCode accepts them only
// behind a block.
const char* const psOpNames[nPSOps] = {
    "abs",   "add", "and",  "atan",  "bitshift", "ceiling", "copy",  "cos",  "cvi",      "cvr",
    "div",   "dup", "eq",   "exch",  "exp",      "false",   "floor", "ge",   "gt",       "idiv",
    "index", "le",  "ln",   "log",   "lt",       "mod",     "mul",   "ne",   "neg",      "not",
    "or",    "pop", "roll", "round", "sin",      "sqrt",    "sub",   "true", "truncate", "xor",
};

namespace {

// Wrapping integer arithmetic, as two's complement hardware does it.
int wrap(long long v)
{
    // Passing through the unsigned types keeps the low 32 bits, so INT_MAX + 1 comes back as
    // INT_MIN.
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(v)));
}

// Truncation toward zero that saturates and turns a NaN into 0.
int truncToInt(double v)
{
    // A NaN fails both comparisons below and would reach the cast, where converting it is
    // undefined.
    if (std::isnan(v)) {
        return 0;
    }
    // Both limits are returned directly, so the cast only sees values strictly between them.
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// The integer of a token as atoi reads it, clamped to the int range.
int tokenToInt(const std::string& tok)
{
    errno = 0;
    // strtoll itself saturates on very long digit strings, and the two tests below bring the
    // result into int range. Reading stops at the first character that does not fit: "3-5" gives 3
    // and a lone "-" gives 0.
    const long long v = std::strtoll(tok.c_str(), nullptr, 10);
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

bool isNumberStart(int c)
{
    // getToken uses this test for the later characters of a number too, so "1-2" is a single
    // token. An exponent is not part of a number: "1e5" splits into "1" and "e5", and the second
    // fails as an unknown operator.
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isAlnum(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

}  // namespace

// --- PSStack ---------------------------------------------------------------

void PSStack::pushBool(int b)
{
    // The stack grows downward: a push lowers sp, a pop raises it, and stack[sp] is the top. When
    // there is no room the value is dropped and sp stays put.
    if (checkOverflow()) {
        --sp;
        stack[sp].type = psBool;
        stack[sp].booln = b;
    }
}

void PSStack::pushInt(int i)
{
    if (checkOverflow()) {
        --sp;
        stack[sp].type = psInt;
        stack[sp].intg = i;
    }
}

void PSStack::pushReal(double r)
{
    if (checkOverflow()) {
        --sp;
        stack[sp].type = psReal;
        stack[sp].real = r;
    }
}

int PSStack::popBool()
{
    // On an empty stack or another type the result is 0 and sp does not move, so an operand of the
    // wrong type stays on the stack.
    if (checkUnderflow() && checkType(psBool, psBool)) {
        return stack[sp++].booln;
    }
    return 0;
}

int PSStack::popInt()
{
    if (checkUnderflow() && checkType(psInt, psInt)) {
        return stack[sp++].intg;
    }
    return 0;
}

double PSStack::popNum()
{
    // Accepts either number type and widens an int to double, so callers can mix the two freely.
    if (checkUnderflow() && checkType(psInt, psReal)) {
        const PSObject& o = stack[sp++];
        return o.type == psInt ? static_cast<double>(o.intg) : o.real;
    }
    return 0.0;
}

void PSStack::pop()
{
    if (checkUnderflow()) {
        ++sp;
    }
}

void PSStack::copy(int n)
{
    // n is checked against the operands present before room is tested, so a negative or excessive
    // count leaves the stack unchanged.
    if (n < 0 || n > size() || !checkOverflow(n)) {
        return;
    }
    // The new entries go directly below the old ones in memory, which puts them on top. With sp at
    // 50 and n = 2, slots 50 and 51 are copied to 48 and 49, and sp becomes 48.
    for (int i = sp + n - 1; i >= sp; --i) {
        stack[i - n] = stack[i];
    }
    sp -= n;
}

void PSStack::roll(int n, int j)
{
    if (n <= 0 || n > size()) {
        return;
    }
    // The remainder first: negating the smallest int would overflow.
    j %= n;
    // Brings j into 0 to n - 1, so a roll the other way becomes an equivalent forward one: n = 3,
    // j = -1 runs as j = 2.
    if (j < 0) {
        j += n;
    }
    // Each round takes the top entry and puts it beneath the other n - 1. With c on top, a b c
    // becomes c a b after one round.
    for (int r = 0; r < j; ++r) {
        const PSObject top = stack[sp];
        for (int i = sp; i < sp + n - 1; ++i) {
            stack[i] = stack[i + 1];
        }
        stack[sp + n - 1] = top;
    }
}

void PSStack::index(int i)
{
    if (i < 0 || i >= size() || !checkOverflow()) {
        return;
    }
    --sp;
    // sp has already moved, so the entry that was i places below the old top is now at sp + 1 + i.
    // Index 0 therefore duplicates the top.
    stack[sp] = stack[sp + 1 + i];
}

int PSStack::topTwoAreInts() const
{
    // The size test must come first, as stack[sp + 1] is an operand only when there are two.
    return size() >= 2 && stack[sp].type == psInt && stack[sp + 1].type == psInt;
}

int PSStack::topTwoAreNums() const
{
    return size() >= 2 && (stack[sp].type == psInt || stack[sp].type == psReal) &&
           (stack[sp + 1].type == psInt || stack[sp + 1].type == psReal);
}

// --- PostScriptFunction ----------------------------------------------------

PostScriptFunction::PostScriptFunction(Object* funcObj, Dict* dict)
{
    // A Range is required because transform clips each result to it.
    if (!init(dict) || !hasRange || !funcObj->isStream()) {
        return;
    }
    PDFStream* str = funcObj->getStream();
    str->reset();
    // The outer opening brace is consumed here, so parseCode starts inside the block and returns
    // at its matching "}".
    if (getToken(str) == "{") {
        int pos = 0;
        ok = parseCode(str, &pos);
    }
    str->close();
}

Function* PostScriptFunction::copy()
{
    auto* f = new PostScriptFunction();
    f->copyBase(*this);
    f->codeString = codeString;
    // Block targets in the code are positions, not pointers, so they hold in the copied vector
    // without adjustment.
    f->code = code;
    f->ok = ok;
    return f;
}

void PostScriptFunction::transform(double* in, double* out)
{
    PSStack stack;
    // Inputs are pushed in order, which leaves the last one on top.
    for (int i = 0; i < m; ++i) {
        stack.pushReal(in[i]);
    }
    exec(&stack, 0);
    // The last output is on top, so the results are popped backwards. If the program left too few
    // numbers, popNum supplies 0, which is then clipped like any other value.
    for (int j = n - 1; j >= 0; --j) {
        out[j] = clipToRange(j, stack.popNum());
    }
}

int PostScriptFunction::resizeCode(int index)
{
    if (index >= psMaxCodeSize) {
        return 0;
    }
    // One step of 64 is enough because parseCode moves on by at most three slots between calls.
    // Growth may move the vector, so references into code must be taken after this call.
    if (index >= static_cast<int>(code.size())) {
        code.resize(code.size() + 64);
    }
    return 1;
}

std::string PostScriptFunction::getToken(PDFStream* stream)
{
    int c;
    do {
        c = stream->getChar();
        if (c != EOF) {
            // Each character consumed is added to codeString, white space included, so it holds
            // the program text as read.
            codeString += static_cast<char>(c);
        }
    } while (c != EOF && isSpace(c));
    if (c == EOF) {
        // This character starts no number, is no brace and matches no operator, so parseCode fails
        // on it and a program cut short is rejected.
        return std::string(1, '\xff');
    }
    std::string tok(1, static_cast<char>(c));
    if (c == '{' || c == '}') {
        return tok;
    }
    const bool number = isNumberStart(c);
    while (true) {
        // The next character is only looked at until it is known to belong to the token. In "2{"
        // the brace stays in the stream for the next call.
        const int next = stream->lookChar();
        if (next == EOF || !(number ? isNumberStart(next) : isAlnum(next))) {
            break;
        }
        stream->getChar();
        codeString += static_cast<char>(next);
        tok += static_cast<char>(next);
    }
    return tok;
}

int PostScriptFunction::parseCode(PDFStream* stream, int* position, int depth)
{
    // The limit bounds this recursion and also the one in exec, which goes one level deeper for
    // each nested block.
    if (depth >= psMaxBlockDepth) {
        return 0;
    }
    while (true) {
        const std::string tok = getToken(stream);
        const char c0 = tok[0];
        if (isNumberStart(static_cast<unsigned char>(c0))) {
            if (!resizeCode(*position)) {
                return 0;
            }
            PSObject& o = code[*position];
            // The decimal point alone decides the type: "5." is a real and "5" an int.
            if (tok.find('.') != std::string::npos) {
                o.type = psReal;
                o.real = std::strtod(tok.c_str(), nullptr);
            } else {
                o.type = psInt;
                o.intg = tokenToInt(tok);
            }
            ++*position;
        } else if (tok == "{") {
            // Three slots are reserved ahead of the block: the operator, the start of the else
            // block, and the position to go on from. With opPtr at 10, "{ 1 } if" puts the number
            // at 13 and the return at 14, and slot 12 receives 15.
            const int opPtr = *position;
            *position += 3;
            // Growing for the new position also makes the three reserved slots exist, so they can
            // be filled in after the blocks are compiled.
            if (!resizeCode(*position) || !parseCode(stream, position, depth + 1)) {
                return 0;
            }
            int elsePtr = -1;
            std::string next = getToken(stream);
            if (next == "{") {
                elsePtr = *position;
                if (!parseCode(stream, position, depth + 1)) {
                    return 0;
                }
                next = getToken(stream);
            }
            // Which operator may follow depends on the number of blocks: "if" after two blocks, or
            // "ifelse" after one, fails the compilation.
            if (next == "if" && elsePtr < 0) {
                code[opPtr].type = psOperator;
                code[opPtr].op = psOpIf;
            } else if (next == "ifelse" && elsePtr >= 0) {
                code[opPtr].type = psOperator;
                code[opPtr].op = psOpIfelse;
                code[opPtr + 1].type = psBlock;
                code[opPtr + 1].blk = elsePtr;
            } else {
                return 0;
            }
            // Taken after all the blocks are compiled, so it points behind the last return.
            code[opPtr + 2].type = psBlock;
            code[opPtr + 2].blk = *position;
        } else if (tok == "}") {
            if (!resizeCode(*position)) {
                return 0;
            }
            // Each block, the outer one included, ends with a return; this is what stops exec from
            // running on into the code behind the block.
            code[*position].type = psOperator;
            code[*position].op = psOpReturn;
            ++*position;
            return 1;
        } else {
            int lo = 0;
            int hi = nPSOps - 1;
            int found = -1;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const int cmp = std::strcmp(tok.c_str(), psOpNames[mid]);
                if (cmp == 0) {
                    found = mid;
                    break;
                }
                if (cmp < 0) {
                    hi = mid - 1;
                } else {
                    lo = mid + 1;
                }
            }
            // found doubles as the operator code. An unknown name leaves it at -1 and rejects the
            // whole program.
            if (found < 0 || !resizeCode(*position)) {
                return 0;
            }
            code[*position].type = psOperator;
            code[*position].op = found;
            ++*position;
        }
    }
}

void PostScriptFunction::exec(PSStack* stack, int start)
{
    int pc = start;
    // The bound is tested on each round, so a position outside the code ends the run instead of
    // being read.
    while (pc >= 0 && pc < static_cast<int>(code.size())) {
        const PSObject& o = code[pc];
        if (o.type == psInt) {
            stack->pushInt(o.intg);
            ++pc;
            continue;
        }
        if (o.type == psReal) {
            stack->pushReal(o.real);
            ++pc;
            continue;
        }
        // A block slot holds a target and is not executable, so reaching one ends this run.
        if (o.type != psOperator) {
            return;
        }
        // pc moves on before the operator runs. For an operator at 10, the "if" and "ifelse" cases
        // below see pc = 11, the first of its two target slots.
        ++pc;
        switch (o.op) {
        case psOpAbs:
            if (stack->topIsInt()) {
                // The wider type can hold the negation of INT_MIN; wrap then turns it back into
                // INT_MIN.
                const long long i = stack->popInt();
                stack->pushInt(wrap(i < 0 ? -i : i));
            } else {
                stack->pushReal(std::fabs(stack->popNum()));
            }
            break;
        case psOpAdd:
        case psOpSub:
        case psOpMul:
            // Two ints give an int, while any other pair goes through popNum as doubles. The
            // product of two ints fits in a long long, so only wrap shortens it.
            if (stack->topTwoAreInts()) {
                // The second operand is on top, so it has to be popped first; subtraction depends
                // on this.
                const long long i2 = stack->popInt();
                const long long i1 = stack->popInt();
                const long long r = o.op == psOpAdd ? i1 + i2 : (o.op == psOpSub ? i1 - i2 : i1 * i2);
                stack->pushInt(wrap(r));
            } else {
                const double r2 = stack->popNum();
                const double r1 = stack->popNum();
                stack->pushReal(o.op == psOpAdd ? r1 + r2 : (o.op == psOpSub ? r1 - r2 : r1 * r2));
            }
            break;
        case psOpAnd:
        case psOpOr:
        case psOpXor:
            if (stack->topTwoAreInts()) {
                const int i2 = stack->popInt();
                const int i1 = stack->popInt();
                // Ints are combined bit by bit, booleans logically. The negations in the boolean
                // xor make any nonzero value count as true.
                stack->pushInt(o.op == psOpAnd ? (i1 & i2) : (o.op == psOpOr ? (i1 | i2) : (i1 ^ i2)));
            } else {
                const int b2 = stack->popBool();
                const int b1 = stack->popBool();
                stack->pushBool(o.op == psOpAnd ? (b1 && b2) : (o.op == psOpOr ? (b1 || b2) : (!b1 != !b2)));
            }
            break;
        case psOpAtan: {
            const double r2 = stack->popNum();
            const double r1 = stack->popNum();
            stack->pushReal(std::atan2(r1, r2));
            break;
        }
        case psOpBitshift: {
            const int i2 = stack->popInt();
            // Unsigned, so a right shift fills with zeros and a left shift may lose high bits
            // without overflow: -1 shifted by -28 gives 15.
            const unsigned int i1 = static_cast<unsigned int>(stack->popInt());
            // Shifts of 32 places or more clear every bit.
            unsigned int r = i1;
            if (i2 > 0) {
                r = i2 >= 32 ? 0 : i1 << i2;
            } else if (i2 < 0) {
                // The limit is tested before i2 is negated, so INT_MIN is never negated.
                r = i2 <= -32 ? 0 : i1 >> -i2;
            }
            stack->pushInt(static_cast<int>(r));
            break;
        }
        case psOpCeiling:
        case psOpFloor:
        case psOpRound:
        case psOpTruncate:
            // An int is already a whole number and stays on the stack as it is, still an int.
            if (!stack->topIsInt()) {
                const double r = stack->popNum();
                double v = 0;
                if (o.op == psOpCeiling) {
                    v = std::ceil(r);
                } else if (o.op == psOpFloor) {
                    v = std::floor(r);
                } else if (o.op == psOpRound) {
                    v = r < 0 ? std::ceil(r - 0.5) : std::floor(r + 0.5);
                } else {
                    v = std::trunc(r);
                }
                stack->pushReal(v);
            }
            break;
        case psOpCopy:
            // The count is popped before copy runs, so it is not among the operands that are
            // copied.
            stack->copy(stack->popInt());
            break;
        case psOpCos:
            stack->pushReal(std::cos(stack->popNum()));
            break;
        case psOpSin:
            stack->pushReal(std::sin(stack->popNum()));
            break;
        case psOpCvi:
            if (!stack->topIsInt()) {
                // The conversion saturates: 1e10 becomes INT_MAX and a NaN becomes 0.
                stack->pushInt(truncToInt(stack->popNum()));
            }
            break;
        case psOpCvr:
            if (!stack->topIsReal()) {
                stack->pushReal(stack->popNum());
            }
            break;
        case psOpDiv: {
            const double r2 = stack->popNum();
            const double r1 = stack->popNum();
            stack->pushReal(r1 / r2);
            break;
        }
        case psOpDup:
            stack->copy(1);
            break;
        case psOpEq:
        case psOpNe: {
            bool eq = false;
            if (stack->topTwoAreInts()) {
                const int i2 = stack->popInt();
                eq = stack->popInt() == i2;
            } else if (stack->topTwoAreNums()) {
                // A mixed pair is compared as doubles, so 2 and 2.0 are equal.
                const double r2 = stack->popNum();
                eq = stack->popNum() == r2;
            } else {
                const int b2 = stack->popBool();
                eq = stack->popBool() == b2;
            }
            stack->pushBool(o.op == psOpEq ? eq : !eq);
            break;
        }
        case psOpExch:
            stack->roll(2, 1);
            break;
        case psOpExp: {
            const double r2 = stack->popNum();
            const double r1 = stack->popNum();
            stack->pushReal(std::pow(r1, r2));
            break;
        }
        case psOpFalse:
            stack->pushBool(0);
            break;
        case psOpTrue:
            stack->pushBool(1);
            break;
        case psOpGe:
        case psOpGt:
        case psOpLe:
        case psOpLt: {
            int cmp = 0;
            if (stack->topTwoAreInts()) {
                const int i2 = stack->popInt();
                const int i1 = stack->popInt();
                // Reduces the order to -1, 0 or 1, so the four operators can share the selection
                // below.
                cmp = (i1 > i2) - (i1 < i2);
            } else {
                const double r2 = stack->popNum();
                const double r1 = stack->popNum();
                cmp = (r1 > r2) - (r1 < r2);
                // With a NaN both comparisons above are false and cmp is 0, which would make "ge"
                // and "le" answer true.
                if (!(r1 == r2) && cmp == 0) {
                    // A NaN compares false every way.
                    stack->pushBool(0);
                    break;
                }
            }
            const bool r =
                o.op == psOpGe ? cmp >= 0 : (o.op == psOpGt ? cmp > 0 : (o.op == psOpLe ? cmp <= 0 : cmp < 0));
            stack->pushBool(r);
            break;
        }
        case psOpIdiv:
        case psOpMod: {
            const long long i2 = stack->popInt();
            const long long i1 = stack->popInt();
            // A zero divisor gives 0; INT_MIN / -1 wraps back to INT_MIN.
            long long r = 0;
            if (i2 != 0) {
                // The remainder takes the sign of the dividend: -5 mod 3 gives -2. The wide type
                // keeps INT_MIN / -1 from overflowing.
                r = o.op == psOpIdiv ? i1 / i2 : i1 % i2;
            }
            stack->pushInt(wrap(r));
            break;
        }
        case psOpIndex:
            stack->index(stack->popInt());
            break;
        case psOpLn:
            stack->pushReal(std::log(stack->popNum()));
            break;
        case psOpLog:
            stack->pushReal(std::log10(stack->popNum()));
            break;
        case psOpNeg:
            if (stack->topIsInt()) {
                stack->pushInt(wrap(-static_cast<long long>(stack->popInt())));
            } else {
                stack->pushReal(-stack->popNum());
            }
            break;
        case psOpNot:
            if (stack->topIsInt()) {
                // An int has each bit flipped, so 5 becomes -6; a boolean is negated logically.
                stack->pushInt(~stack->popInt());
            } else {
                stack->pushBool(!stack->popBool());
            }
            break;
        case psOpPop:
            stack->pop();
            break;
        case psOpRoll: {
            // The shift amount lies above the count, so j is popped before n.
            const int j = stack->popInt();
            const int n = stack->popInt();
            stack->roll(n, j);
            break;
        }
        case psOpSqrt:
            stack->pushReal(std::sqrt(stack->popNum()));
            break;
        case psOpIf:
            if (stack->popBool()) {
                // The block starts behind the two target slots. With the operator at 10, pc is 11,
                // the block runs from 13 on the same stack until its return, and slot 12 says
                // where to go on, whether or not the block ran.
                exec(stack, pc + 2);
            }
            pc = code[pc + 1].blk;
            break;
        case psOpIfelse:
            if (stack->popBool()) {
                exec(stack, pc + 2);
            } else {
                // The first target slot holds the start of the second block; the next one holds
                // the position behind both.
                exec(stack, code[pc].blk);
            }
            pc = code[pc + 1].blk;
            break;
        case psOpReturn:
        default:
            // Ends this call only. Inside a nested block, control goes back to the "if" or
            // "ifelse" that started it.
            return;
        }
    }
}
