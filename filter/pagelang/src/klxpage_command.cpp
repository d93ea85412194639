// KLXPageCommand: KLX/Page commands, string literals and names, and the
// coordinate conversions.

#include "filter/pagelang/klxpage_command.h"

#include <cstdarg>
#include <cstring>

#include "filter/core/gstring.h"
#include "filter/interp/gfx_state.h"

// The base constructor makes the pipe and starts the relay thread, so there is nothing to set up
// here. The command writers below go through the base's write functions, which check the stream
// and the relay before each write.
KLXPageCommand::KLXPageCommand(const PageCommandJob& job, PageCommandJobLink& link, const PageCommandSystem& system)
    : PageCommand(job, link, system)
{}

// The result is always 0 and says nothing about success. The bytes written are added to written_
// by writeFormatted.
int KLXPageCommand::writeKLXPage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted(format, arguments);
    va_end(arguments);
    return 0;
}

// Looks only at the stream and the transfer mode. Unlike mayWrite, it does not ask for the relay's
// error state.
bool KLXPageCommand::dataModeAllows() const
{
    return output_ != nullptr && (transMode_ == 0 || transMode_ == kRelayPipeMode);
}

// Returns the bytes the stream accepted, which can be fewer than length, and 0 for null data, a
// length of zero or less, or a mode that does not allow data.
int KLXPageCommand::writeKLXPAGEData(char* data, int length)
{
    if (data != nullptr && length > 0 && dataModeAllows()) {
        // Unlocked: the stream is written by the main thread only.
        const size_t n = ::fwrite_unlocked(data, 1, static_cast<size_t>(length), output_);
        written_ += n;
        return static_cast<int>(n);
    }
    return 0;
}

// Writes the byte 0x1D, the parameters separated by semicolons, then the mnemonic. Parameters 10,
// 0.5 and 3 become "10;0.5;3" directly followed by the mnemonic. A null mnemonic counts as empty.
void KLXPageCommand::writeKLXPAGE(const char* mnemonic, _KLXPAGEParams* params, int count)
{
    // The numbers go straight into the command's buffer, and a command
    // that fits is one write: a text page is thousands of short commands.
    static_assert(kCommandFlushLength + 1 + klxpage::kDoubleTextSize <= kCommandBufferSize,
                  "a parameter after the flush length must still fit");
    char buffer[kCommandBufferSize];
    char* end = buffer;
    *end++ = '\x1d';
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            *end++ = ';';
        }
        end = params[index].kind == 0 ? klxpage::copyLong(end, params[index].value.i)
                                      : klxpage::copyDouble(end, params[index].value.d);
        // Tested after each parameter, so the next separator and number always find room. A flush
        // does not break the command, since the next piece continues the same byte stream.
        if (static_cast<size_t>(end - buffer) > kCommandFlushLength) {
            writeBytes(buffer, static_cast<size_t>(end - buffer));
            end = buffer;
        }
    }
    // Mnemonics are a few letters: copied while measured, without strlen.
    const char* name = mnemonic != nullptr ? mnemonic : "";
    char* const limit = buffer + sizeof buffer;
    while (*name != '\0' && end < limit) {
        *end++ = *name++;
    }
    writeBytes(buffer, static_cast<size_t>(end - buffer));
    if (*name != '\0') {
        // The rest of a mnemonic longer than the room left.
        writeBytes(name, std::strlen(name));
    }
}

void KLXPageCommand::writeKLXPageChar(uint8_t byte)
{
    writeByte(byte);
}

// Writes a string literal in parentheses; a null text gives "()". Length comes from getLength, so
// zero bytes inside the text are written too.
void KLXPageCommand::writeKLXPageString(const GString* text)
{
    writeKLXPageChar('(');
    if (text != nullptr) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text->getCString());
        for (int index = 0; index < text->getLength(); ++index) {
            const uint8_t byte = bytes[index];
            if (byte == '(' || byte == ')' || byte == '\\') {
                const char escaped[2] = {'\\', static_cast<char>(byte)};
                writeBytes(escaped, sizeof escaped);
            } else if (byte < 0x20 || byte > 0x7F) {
                // Always three octal digits, so a digit that follows in the text cannot be read as
                // part of the code. Byte 0xE9 becomes \351.
                const char octal[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                       static_cast<char>('0' + ((byte >> 3) & 7)), static_cast<char>('0' + (byte & 7))};
                writeBytes(octal, sizeof octal);
            } else {
                writeKLXPageChar(byte);
            }
        }
    }
    writeKLXPageChar(')');
}

// High byte first: 0x1234 goes out as 0x12, then 0x34.
void KLXPageCommand::writeKLXPAGEShort(uint16_t value)
{
    writeKLXPageChar(static_cast<uint8_t>(value >> 8));
    writeKLXPageChar(static_cast<uint8_t>(value & 0xFF));
}

GString* KLXPageCommand::filterPSName(const GString* name)
{
    return filteredPSName(name);
}

// Returns a new string that the caller must delete, an empty one for a null name. Delimiters,
// blanks and bytes outside printable ASCII become # and two hex digits, so "A B" gives "A#20B".
GString* KLXPageCommand::filteredPSName(const GString* name)
{
    auto* filtered = new GString();
    if (name == nullptr) {
        return filtered;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const uint8_t*>(name->getCString());
    for (int index = 0; index < name->getLength(); ++index) {
        const uint8_t byte = bytes[index];
        if (byte <= 0x20 || byte >= 0x7F || std::strchr("()<>[]{}/%", byte) != nullptr) {
            const char code[3] = {'#', kHex[byte >> 4], kHex[byte & 15]};
            filtered->append(code, 3);
        } else {
            filtered->append(static_cast<char>(byte));
        }
    }
    return filtered;
}

void KLXPageCommand::getScale(GfxState* state, double* xScale, double* yScale, long* x, long* y)
{
    // scaleOf writes 32-bit integers while the caller's variables are long, so the values pass
    // through these.
    int32_t ix = 0, iy = 0;
    klxpage::scaleOf(state->getCTM(), xScale, yScale, &ix, &iy);
    *x = ix;
    *y = iy;
}

void KLXPageCommand::cvtUserToKLXPage(GfxState* state, double x, double y, int* dx, int* dy)
{
    klxpage::userToDevice(state->getCTM(), x, y, 0.9, dx, dy);
}

void KLXPageCommand::cvtUserToKLXPageForClip(GfxState* state, double x, double y, int* dx, int* dy)
{
    klxpage::userToDevice(state->getCTM(), x, y, 0.5, dx, dy);
}

// The results are doubles but hold whole dots, rounded as for clipping: 10.2 comes back as 10.0.
void KLXPageCommand::cvtUserToKLXPageDouble(GfxState* state, double x, double y, double* dx, double* dy)
{
    int32_t ix = 0, iy = 0;
    klxpage::userToDevice(state->getCTM(), x, y, 0.5, &ix, &iy);
    *dx = ix;
    *dy = iy;
}
