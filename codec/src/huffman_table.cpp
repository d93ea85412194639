// Fills the record form of the value code.

#include "codec/value_code.h"

namespace codec {

void fillHuffmanTable(HuffmanTable& table)
{
    for (size_t k = 0; k < 10; ++k) {
        table.classes[k][0] = static_cast<int32_t>(huf_code[k]);
        table.classes[k][1] = static_cast<int32_t>(huf_leng[k]);
    }
    for (size_t b = 0; b < 256; ++b) {
        table.code[b] = Vip2Rhv2Code[b];
        table.length[b] = Vip2Rhv2Leng[b];
    }
}

}  // namespace codec
