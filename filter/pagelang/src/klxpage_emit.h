#pragma once
// Short forms for writing one KLX/Page command with integer and real
// parameters, used by the set-up and state-command writers.

#include <initializer_list>

#include "filter/pagelang/klxpage_command.h"

namespace klxpage {

inline _KLXPAGEParams I(int32_t value)
{
    _KLXPAGEParams p{};
    p.kind = 0;
    p.value.i = value;
    return p;
}

inline _KLXPAGEParams R(double value)
{
    _KLXPAGEParams p{};
    p.kind = 1;
    p.value.d = value;
    return p;
}

// One command with at most 16 parameters.
inline void emit(KLXPageCommand& writer, const char* mnemonic, std::initializer_list<_KLXPAGEParams> params = {})
{
    _KLXPAGEParams array[16];
    int count = 0;
    for (const _KLXPAGEParams& p : params) {
        if (count < 16) {
            array[count++] = p;
        }
    }
    writer.writeKLXPAGE(mnemonic, array, count);
}

}  // namespace klxpage
