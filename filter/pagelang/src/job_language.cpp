// The job-language lines: the line builders, the fixed lines, the keyword
// tables, and the framing of a job's start and end.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "filter/pagelang/bounded_line.h"
#include "filter/pagelang/page_command.h"

namespace {

constexpr char kEscape = 0x1b;
constexpr char kReset1 = 0x01;

// A value byte that would end the line or the quoted value is not sent
// as it stands: control bytes become blanks and, when quoted, '"' is %22.
bool appendValue(BoundedLine& line, const char* value, bool quoted)
{
    for (const char* at = value; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        bool fits = true;
        if (byte < 0x20) {
            fits = line.append(' ');
        } else if (quoted && byte == '"') {
            // Only quoted values need this, as a bare value has no closing quote to protect. A
            // percent sign is sent unchanged here; escaping it is the work of escapeInto.
            fits = line.append("%22");
        } else {
            fits = line.append(*at);
        }
        if (!fits) {
            return false;
        }
    }
    return true;
}

// With quotes a line looks like @ZRK SJ ID="12" and without them like @ZRK SJ ID=12, each ended by
// CR and LF. An option with a null value is sent as its bare name, while an empty value keeps the
// equals sign. The result points to the end of the text, so callers get the length by subtracting
// buf.
char* buildLine(char* buf, size_t size, const char* command, const _ZRKOptions* options, int count, bool quoted)
{
    BoundedLine line(buf, size);
    line.append("@ZRK ");
    line.append(command != nullptr ? command : "");
    for (int index = 0; index < count && !line.refused(); ++index) {
        line.append(' ');
        line.append(options[index].name != nullptr ? options[index].name : "");
        if (options[index].value != nullptr) {
            line.append(quoted ? "=\"" : "=");
            appendValue(line, options[index].value, quoted);
            if (quoted) {
                line.append('"');
            }
        }
    }
    line.append("\r\n");
    // The results of the single appends are not tested above; this one check stands for all of
    // them. A command that does not fit is given up as a whole, because a shortened one could mean
    // something else to the reader.
    if (line.refused()) {
        line.clear();
        return nullptr;
    }
    return line.end();
}

// Fixed text into buf, refused as a whole when it does not fit.
char* buildFixed(char* buf, size_t size, std::string_view text)
{
    BoundedLine line(buf, size);
    if (!line.append(text)) {
        line.clear();
        return nullptr;
    }
    return line.end();
}

// The length counts ESC, 0x01, the five characters of "@ZRK ", CR and LF. The escape \x01 ends
// where it does because '@' is not a hex digit; a digit or a letter from A to F in that place
// would be read as part of it.
constexpr std::string_view kResetSequence{"\x1b\x01@ZRK \r\n", 9};

}  // namespace

// The unquoted form, used for the EN, SE and EJ lines. A quote in a value goes out unchanged here.
char* PageCommand::setZRKCommand(char* buf, size_t size, const char* command, const _ZRKOptions* options, int count)
{
    return buildLine(buf, size, command, options, count, false);
}

// The quoted form, used for JI, JC and SJ lines, whose values can hold free text such as document
// names.
char* PageCommand::setZRKCommand2(char* buf, size_t size, const char* command, const _ZRKOptions* options, int count)
{
    return buildLine(buf, size, command, options, count, true);
}

char* PageCommand::setZRKReset(char* buf, size_t size)
{
    return buildFixed(buf, size, kResetSequence);
}

char* PageCommand::setZRKReset1(char* buf, size_t size)
{
    // A brace-initialised array has no closing NUL, so sizeof gives exactly the two bytes to send.
    const char reset[] = {kEscape, kReset1};
    return buildFixed(buf, size, std::string_view(reset, sizeof reset));
}

char* PageCommand::setZRKEnter(char* buf, size_t size, const char* language)
{
    const _ZRKOptions option{"LA", language};
    return setZRKCommand(buf, size, "EN", &option, 1);
}

char* PageCommand::setZRKSelect(char* buf, size_t size, const char* language)
{
    const _ZRKOptions option{"LA", language};
    return setZRKCommand(buf, size, "SE", &option, 1);
}

char* PageCommand::setZRKStartJob2(char* buf, size_t size, const char* identifier)
{
    const _ZRKOptions option{"ID", identifier};
    return setZRKCommand2(buf, size, "SJ", &option, 1);
}

char* PageCommand::setZRKEndJob(char* buf, size_t size)
{
    // With a count of 0 the option loop does not run, so the null pointer is not read.
    return setZRKCommand(buf, size, "EJ", nullptr, 0);
}

char* PageCommand::setZRKMoreStatusSheet(char* buf, size_t size)
{
    // All three pieces share one buffer and one check: either the reset and both lines are
    // returned, or nothing is.
    BoundedLine line(buf, size);
    line.append(kResetSequence);
    line.append("@ZRK PRINT COLORCHART \r\n");
    line.append("@ZRK PAGES=2 \r\n");
    if (line.refused()) {
        line.clear();
        return nullptr;
    }
    return line.end();
}

// Codes 2, 3 and 6 share one keyword. Codes without a case of their own, such as 1 and 8, fall
// back to A4, so the result is not null. The strings are literals and must not be freed.
const char* PageCommand::zrkPageSize(int16_t paperCode)
{
    switch (paperCode) {
    case 2:
    case 3:
    case 6:
        return "A3";
    case 4:
        return "A3PLUS";
    case 5:
        return "A3WIDE";
    case 7:
        return "B4";
    case 9:
        return "B5";
    case 10:
        return "A5";
    case 11:
        return "LT";
    case 12:
        return "HLT";
    case 13:
        return "LGL";
    case 14:
        return "EXE";
    case 15:
        return "GLT";
    case 16:
        return "GLG";
    case 17:
        return "B";
    case 18:
        return "F4";
    case 19:
        return "PC";
    case 20:
        return "RPC";
    case 21:
        return "QPC";
    case 22:
        return "MON";
    case 23:
        return "C10";
    case 24:
        return "DL";
    case 25:
        return "C5";
    case 26:
        return "C6";
    case 27:
        return "IB5";
    case 28:
        return "Y0";
    case 29:
        return "Y4";
    case 30:
        return "Y6";
    case 31:
        return "CH3";
    case 32:
        return "CH4";
    case 33:
        return "K2";
    case 34:
        return "K3";
    case 35:
        return "A3F";
    case 44:
        return "A6";
    case 45:
        return "B6";
    case 46:
        return "SRA3";
    default:
        return "A4";
    }
}

namespace {

// Trays 2 to 7 are numbered from first (domestic 15, then 1 to 5; overseas
// 1 to 6); 17 and 18 are named; every other source is automatic.
void paperUnit(int16_t source, char* buf, size_t size, bool overseas)
{
    if (buf == nullptr || size == 0) {
        return;
    }
    const char* named = "AU";
    if (source == 17) {
        named = "MA";
    } else if (source == 18) {
        named = "14";
    } else if (source == 2 && !overseas) {
        // This test has to come before the range below: domestic source 2 would otherwise be
        // numbered 2 - 2 and give "0". For domestic trays the range then maps 3 to 7 onto 1 to 5;
        // for overseas ones it maps 2 to 7 onto 1 to 6.
        named = "15";
    } else if (source >= 2 && source <= 7) {
        std::snprintf(buf, size, "%d", overseas ? source - 1 : source - 2);
        return;
    }
    std::snprintf(buf, size, "%s", named);
}

}  // namespace

void PageCommand::zrkPaperUnit(int16_t source, char* buf, size_t size)
{
    paperUnit(source, buf, size, false);
}

void PageCommand::zrkPaperUnitOversea(int16_t source, char* buf, size_t size)
{
    paperUnit(source, buf, size, true);
}

// The same position reads differently for each kind: 5 gives "RI" for kind 0 and "BI" for the
// others. Positions not named fall back to "LE" and "SP".
const char* PageCommand::zrkStaplePosition(uint8_t kind, int16_t position)
{
    if (kind == 0) {
        return position == 3 || position == 5 ? "RI" : "LE";
    }
    return position == 2 || position == 4 || position == 5 ? "BI" : "SP";
}

// The orientation decides which positions count as "LE": 2 alone when it is 2, and 4 or 5
// otherwise. So position 2 changes its answer with the orientation.
const char* PageCommand::zrkBindPosition(int16_t orientation, int16_t position)
{
    if (orientation == 2) {
        return position == 2 ? "LE" : "SE";
    }
    return position == 4 || position == 5 ? "LE" : "SE";
}

// Each of the three conditions flips the answer, so only an odd count gives "LE". Orientation 1
// with a layout of 2 counts 2 and gives "SE"; a both-side bind of 1 on top makes it 3 and gives
// "LE". With none of them it is "SE".
const char* PageCommand::zrkBind() const
{
    int odd = 0;
    odd += zrkJob_.getPDEorientation == 1 ? 1 : 0;
    odd += zrkJob_.getPDElayoutPage == 2 || zrkJob_.getPDElayoutPage == 6 ? 1 : 0;
    odd += zrkJob_.getPDEbothSideBind == 1 ? 1 : 0;
    return odd % 2 == 1 ? "LE" : "SE";
}

// With flag 0 the job information is gathered first, because the block is written from those
// fields. Any other flag writes just the PAGES line.
int PageCommand::zrkComment(int16_t flag)
{
    if (flag == 0) {
        getJobInfo();
        return writeZRKComment(0);
    }
    return writeZRKComment(1);
}

int PageCommand::writeZRKJobControl()
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", zrkJob_.getManualDuplexPages);
    const _ZRKOptions option{"MD", value};
    char buf[zrk::kLineBufferSize];
    if (setZRKCommand2(buf, sizeof buf, "JC", &option, 1) != nullptr) {
        writeKLXPage("%s", buf);
    }
    return zrk::kDone;
}

int PageCommand::writeZRKStartJob()
{
    char value[16];
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(cupsJobID_)));
    const _ZRKOptions option{"ID", value};
    char buf[zrk::kLineBufferSize];
    if (setZRKCommand2(buf, sizeof buf, "SJ", &option, 1) != nullptr) {
        writeKLXPage("%s", buf);
    }
    return zrk::kDone;
}

namespace {

// Builds with the given builder into a fresh buffer and writes the result
// as text; a refused line writes nothing.
template <typename Build>
void writeBuilt(PageCommand& writer, Build build)
{
    // Each call has a buffer of its own, so no text of an earlier line can remain in it. The
    // finished line is passed as an argument to "%s", which keeps percent signs in values literal.
    char buf[zrk::kLineBufferSize] = {};
    if (build(buf, sizeof buf) != nullptr) {
        writer.writeKLXPage("%s", buf);
    }
}

}  // namespace

int PageCommand::writeZRKJobStart()
{
    // Passwords travel in the job-information block only.
    if (!zrkJob_.isDependJOBInfoUnsupport) {
        // Done before anything is written, so a refused job leaves no opened job in the stream.
        // When the information block is not supported, no password is sent and none is tested.
        if (const int refused = checkPasswords(); refused != zrk::kDone) {
            return refused;
        }
    }
    writeJobStartCommon();
    writeBuilt(*this, [this](char* buf, size_t size) { return setZRKSelect(buf, size, zrk::kLanguagePage); });
    writeBuilt(*this, [this](char* buf, size_t size) { return setZRKSet(buf, size); });
    // Only the EN line takes the colour variant; the SE line above names the plain page language
    // for colour jobs too.
    const char* language = zrkJob_.isPDEcolor ? zrk::kLanguagePageColor : zrk::kLanguagePage;
    writeBuilt(*this, [this, language](char* buf, size_t size) { return setZRKEnter(buf, size, language); });
    return zrk::kDone;
}

// The opening shared by both job starts: reset, SJ, then JC, the submission ID and the information
// block as the settings ask for them. The SJ line comes ahead of the other job lines, and callers
// add their own settings and EN lines afterwards.
void PageCommand::writeJobStartCommon()
{
    writeBuilt(*this, [this](char* buf, size_t size) { return setZRKReset(buf, size); });
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(cupsJobID_)));
    writeBuilt(*this, [this, &identifier](char* buf, size_t size) { return setZRKStartJob2(buf, size, identifier); });
    if (zrkJob_.getManualDuplexPages != 0) {
        writeZRKJobControl();
    }
    if (zrkJob_.isDependJobMonitoringMib) {
        // Sends the ID prepared earlier, so setSubmissionID must have run by now.
        writeJobSubmissionID();
    }
    if (!zrkJob_.isDependJOBInfoUnsupport) {
        // The result can be dropped: a refusal is the only other outcome, and both callers have
        // already run checkPasswords under the same condition.
        zrkComment(0);
    }
}

void PageCommand::writeLengthPrefixed(const char* line, bool lengthPrefix)
{
    if (lengthPrefix) {
        // The relay reads record lengths in the host's byte order.
        int32_t length = static_cast<int32_t>(std::strlen(line));
        char prefix[sizeof length];
        std::memcpy(prefix, &length, sizeof length);
        hostBaseWriteCommand(prefix, sizeof prefix);
    }
    writeKLXPage("%s", line);
}

// There are three cases. With isDependKLXPAGES00 nothing is sent. Without the 03 and 04 flags only
// a reset and an EN line go out, and these are the lines lengthPrefix applies to. With either flag
// the full opening is written, with the setZRKSetHB line in place of the SE and SET lines of
// writeZRKJobStart.
int PageCommand::writeZRKJobStartHB(bool lengthPrefix)
{
    if (zrkJob_.isDependKLXPAGES00) {
        return zrk::kDone;
    }
    if (!zrkJob_.isDependKLXPAGES03 && !zrkJob_.isDependKLXPAGES04) {
        char buf[zrk::kLineBufferSize] = {};
        if (setZRKReset(buf, sizeof buf) != nullptr) {
            writeLengthPrefixed(buf, lengthPrefix);
        }
        if (setZRKEnter(buf, sizeof buf, zrk::kLanguagePage) != nullptr) {
            writeLengthPrefixed(buf, lengthPrefix);
        }
        return zrk::kDone;
    }
    // Passwords travel in the job-information block only.
    if (!zrkJob_.isDependJOBInfoUnsupport) {
        if (const int refused = checkPasswords(); refused != zrk::kDone) {
            return refused;
        }
    }
    writeJobStartCommon();
    writeBuilt(*this, [this](char* buf, size_t size) { return setZRKSetHB(buf, size); });
    writeBuilt(*this, [this](char* buf, size_t size) { return setZRKEnter(buf, size, zrk::kLanguageHostBased); });
    return zrk::kDone;
}

void PageCommand::writeZRKJobEnd()
{
    // A cancelled job gets no closing lines from here, and the flush at the end is skipped as
    // well.
    if (zrkJob_.isCancelJob) {
        return;
    }
    writeKLXPAGE("rhE", nullptr, 0);
    char buf[zrk::kShortLineBufferSize] = {};
    if (setZRKReset(buf, sizeof buf) != nullptr) {
        writeKLXPage("%s", buf);
        writeKLXPage("%s", buf);
    }
    // The PAGES line goes between the reset and the EJ line, so it still belongs to the job. It
    // depends on the same flag as the information block at the start.
    if (!zrkJob_.isDependJOBInfoUnsupport) {
        zrkComment(1);
    }
    if (setZRKEndJob(buf, sizeof buf) != nullptr) {
        writeKLXPage("%s", buf);
    }
    if (setZRKReset1(buf, sizeof buf) != nullptr) {
        writeKLXPage("%s", buf);
    }
    // Flushing comes last, so that the EJ line and the closing reset do not stay behind in the
    // buffer.
    flushBuffer();
}

void PageCommand::writeZRKJobEndHB(bool lengthPrefix)
{
    if (zrkJob_.isCancelJob || zrkJob_.isDependKLXPAGES00) {
        return;
    }
    // The same test that selects the full opening in writeZRKJobStartHB. A job opened with the
    // short form had no information block, and so gets no PAGES line at its end.
    const bool generation3 = zrkJob_.isDependKLXPAGES03 || zrkJob_.isDependKLXPAGES04;
    char buf[zrk::kLineBufferSize] = {};
    if (setZRKReset(buf, sizeof buf) != nullptr) {
        writeLengthPrefixed(buf, lengthPrefix);
    }
    // The status sheet takes the place of the job's own PAGES line, because its text already
    // carries a page count. When the sheet is asked for, zrkComment is not called, even if the job
    // had an information block.
    if (zrkJob_.getMorePagesStatusSheet != 0) {
        if (setZRKMoreStatusSheet(buf, sizeof buf) != nullptr) {
            writeLengthPrefixed(buf, lengthPrefix);
        }
    } else if (generation3 && !zrkJob_.isDependJOBInfoUnsupport) {
        zrkComment(1);
    }
    if (setZRKEndJob(buf, sizeof buf) != nullptr) {
        writeLengthPrefixed(buf, lengthPrefix);
    }
    if (setZRKReset1(buf, sizeof buf) != nullptr) {
        writeLengthPrefixed(buf, lengthPrefix);
    }
}
