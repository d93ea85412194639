// Job information of the job language: the submission ID, the
// job-information block and pages line, the escapes, the job-kind queries.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "common/number_text.h"
#include "common/system_queries.h"
#include "common/versions.h"
#include "filter/pagelang/page_command.h"
#include "platform/core/wall_time.h"

namespace {

// restrictionString never lengthens a text; the copy leaves room for the
// longest name the writer holds.
constexpr size_t kNameCopySize = 260;
constexpr int32_t kLimitedName = 20;
// Both limits have to stay below kNameCopySize, or the copy in restricted would cut a name before
// its limit does.
constexpr int32_t kUnlimitedName = 256;

// A name cut to its field as the limited or unlimited models take it.
std::string restricted(const char* text, int32_t limit)
{
    // The array starts as zeros and strncpy is given one byte less than its size, so the copy ends
    // in a NUL however long the text is. A null text is taken as an empty one.
    char copy[kNameCopySize] = {};
    std::strncpy(copy, text != nullptr ? text : "", sizeof copy - 1);
    restrictionString(copy, limit);
    return copy;
}

// A name into a fixed field of the submission ID: blanks pad it, and bytes
// that would break the quoted line become blanks there too, so that the ID
// on the wire and the one the monitor keeps are the same text.
void putField(char* field, size_t width, const char* text)
{
    // Only the bytes of the text are written, without a NUL; the blanks behind a short text must
    // already be in the field. Text beyond the width is cut off, and a null text leaves the field
    // as it is.
    for (size_t index = 0; index < width && text != nullptr && text[index] != '\0'; ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        field[index] = byte < 0x20 || byte == '"' ? ' ' : static_cast<char>(byte);
    }
}

// Two characters of a value: "0" and the one character when it has one.
void putTwo(char* field, int value)
{
    // Exactly two characters reach the field and no NUL, so neighbouring fields stay intact: 7
    // gives "07" and 12 gives "12". Values should lie between 0 and 99, as only the first two
    // characters of a longer number are kept.
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    if (length == 1) {
        field[0] = '0';
        field[1] = text[0];
    } else {
        field[0] = text[0];
        field[1] = text[1];
    }
}

// Names get blanks in place of such bytes, but a password altered that way would no longer be the
// same password, so it is refused instead. An empty password passes.
bool passwordSendable(const std::string& password)
{
    return std::none_of(password.begin(), password.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == '"';
    });
}

}  // namespace

// The clock is read once, so the calendar fields and the milliseconds belong to the same moment.
void PageCommand::setSubmissionID()
{
    // Test builds can pin the time, so that two runs give the same stream.
    const platform::core::WallTime now = platform::core::wallTime();
    setSubmissionIDAt(platform::core::calendarTime(now), now.microseconds);
}

// Host, user and document name and the job number must be set before this call, because the ID is
// put together from their values here. writeJobSubmissionID later sends the stored ID, and
// getJobInfo reuses the stored time.
void PageCommand::setSubmissionIDAt(const std::tm& local, int32_t microseconds)
{
    // std::tm counts years from 1900 and months from 0, so 124 becomes 2024 and month 0 becomes 1.
    // A year other than 0 also tells getJobInfo that a submission time exists.
    submissionTime_[0] = static_cast<int16_t>(local.tm_year + 1900);
    submissionTime_[1] = static_cast<int16_t>(local.tm_mon + 1);
    submissionTime_[2] = static_cast<int16_t>(local.tm_mday);
    submissionTime_[3] = static_cast<int16_t>(local.tm_hour);
    submissionTime_[4] = static_cast<int16_t>(local.tm_min);
    submissionTime_[5] = static_cast<int16_t>(local.tm_sec);
    submissionTime_[6] = static_cast<int16_t>(microseconds / 1000);

    char work[zrk::kWorkAreaSize];
    std::memset(work, ' ', sizeof work);
    // The fields sit at fixed offsets: '0' at 0, host at 1, user at 17, document at 33, job number
    // at 61, time at 71, and the zone offset with its sign at 88 to 92. Changing one width moves
    // all that follow.
    work[0] = '0';
    putField(work + 1, 16, hostName_);
    putField(work + 17, 16, userName_);
    putField(work + 33, 28, documentName_.c_str());

    char text[32];
    const int idLength =
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(cupsJobID_)));
    // The number is set flush right on ten zeros: 1234 becomes 0000001234. The cast to uint32_t
    // above keeps it to ten digits at most.
    std::memset(work + 61, '0', 10);
    const int idCopy = std::min(idLength, 10);
    std::memcpy(work + 71 - idCopy, text + idLength - idCopy, static_cast<size_t>(idCopy));

    const int yearLength = std::snprintf(text, sizeof text, "%d", submissionTime_[0]);
    std::memcpy(work + 71, text, static_cast<size_t>(std::min(yearLength, 4)));
    // Month, day, hour, minute and second take two characters each, from offset 75 for the month
    // to 83 for the second.
    for (int field = 1; field <= 5; ++field) {
        putTwo(work + 75 + 2 * (field - 1), submissionTime_[field]);
    }
    std::snprintf(text, sizeof text, "%03d", submissionTime_[6] % 1000);
    // The digits are formatted in text and copied from there, so that the NUL snprintf adds does
    // not end up in the record.
    std::memcpy(work + 85, text, 3);

    // The printer and the monitor match the ID as text: the sign stays "+"
    // whichever side of Greenwich the host is.
    const long minutesWest = -local.tm_gmtoff / 60;
    const long magnitude = std::labs(minutesWest);
    work[88] = '+';
    putTwo(work + 89, static_cast<int>((magnitude / 60) % 100));
    putTwo(work + 91, static_cast<int>(magnitude % 60));

    std::memset(zrkWork_, 0, sizeof zrkWork_);
    std::memcpy(zrkWork_, work, zrk::kSubmissionIDLength);
}

// Needs the ID that setSubmissionIDAt leaves in zrkWork_. It is copied into an array one byte
// longer, because the line builder reads a string up to its NUL. If the line does not fit, nothing
// is sent and the result is still kDone.
int PageCommand::writeJobSubmissionID()
{
    char id[zrk::kSubmissionIDLength + 1] = {};
    std::memcpy(id, zrkWork_, zrk::kSubmissionIDLength);
    const _ZRKOptions option{"SUBMISSION", id};
    char buf[zrk::kLineBufferSize];
    if (char* end = setZRKCommand2(buf, sizeof buf, "JI", &option, 1)) {
        writeKLXPAGEData(buf, static_cast<int>(end - buf));
    }
    return zrk::kDone;
}

// Fills in the driver, system, priority and date fields that writeZRKComment sends, so it has to
// run before the job-information block is written.
void PageCommand::getJobInfo()
{
    std::snprintf(zrkDriverName_, sizeof zrkDriverName_, "%s", "VORNA ZavadEduzero");
    std::snprintf(zrkOSName_, sizeof zrkOSName_, "%s", "Mac OS X");
    zrkPriority_ = 1;
    int year, month, day, hour, minute, second;
    // The time kept for the submission ID is preferred, so that the date line and the ID name the
    // same moment. A year of 0 means none was stored, and the current time is used.
    if (submissionTime_[0] != 0) {
        year = submissionTime_[0];
        month = submissionTime_[1];
        day = submissionTime_[2];
        hour = submissionTime_[3];
        minute = submissionTime_[4];
        second = submissionTime_[5];
    } else {
        LocalDateTime now{};
        getLocalDateTime(&now);
        year = now.year;
        month = now.month;
        day = now.day;
        hour = now.hour;
        minute = now.minute;
        second = now.second;
    }
    std::snprintf(zrkDate_, sizeof zrkDate_, "%d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

// The conditions mirror those under which writeZRKComment sends each password, so an unsendable
// password that is not in use does not stop the job; keep the two in step. The job starts call
// this before their first byte, and a refusal also marks the writer as failed.
int PageCommand::checkPasswords()
{
    const ZRKJobSettings& job = zrkJob_;
    const char* refused = nullptr;
    if ((job.getDependTrustMarkSupportMode & 1) != 0 && job.isPDEpasswordPrint &&
        !passwordSendable(job.getPDEsecurityPassword)) {
        refused = "KlxpagePasswordPass";
    } else if (job.isDependReserveJob && job.isPDEreserveJob && job.getPDEreserveJobMode == 4 &&
               !passwordSendable(reservePassword_)) {
        refused = "KlxpageReserveJobJobPass";
    }
    if (refused == nullptr) {
        return zrk::kDone;
    }
    // The value itself never reaches a log.
    std::fprintf(stderr, "ERROR: The password of option %s holds a character that cannot be sent\n", refused);
    std::fflush(stderr);
    failed_ = true;
    return zrk::kPasswordRefused;
}

// Sends one quoted JI line. A value too long for the buffer drops its whole line without an error.
// In the text case buf is an argument and not the format, so percent signs in a value stay as they
// are.
void PageCommand::writeInfoLine(const char* name, const char* value, bool asData)
{
    const _ZRKOptions option{name, value};
    char buf[zrk::kLineBufferSize];
    char* end = setZRKCommand2(buf, sizeof buf, "JI", &option, 1);
    if (end == nullptr) {
        return;
    }
    if (asData) {
        writeKLXPAGEData(buf, static_cast<int>(end - buf));
    } else {
        writeKLXPage("%s", buf);
    }
}

int PageCommand::writeZRKComment(int16_t flag)
{
    const ZRKJobSettings& job = zrkJob_;
    char number[32];
    if (flag != 0) {
        uint32_t pages = static_cast<uint32_t>(job.getPrintPages);
        // Pages are multiplied by copies unless the job is both stored and collated by the driver:
        // 10 pages in 3 copies are reported as 30, or as 10 when both flags are set. Unsigned
        // arithmetic keeps an overflow well defined.
        if (!(job.isPDEstore && job.isDriverCollate)) {
            pages *= static_cast<uint32_t>(job.getPDEcopies);
        }
        std::snprintf(number, sizeof number, "%u", pages);
        writeInfoLine("PAGES", number, false);
        return zrk::kDone;
    }
    // Tested before the first line, so that a refused password leaves no half-written block
    // behind.
    if (const int refused = checkPasswords(); refused != zrk::kDone) {
        return refused;
    }
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(cupsJobID_)));
    writeInfoLine("ID", number, false);
    const int32_t limit = job.isUnlimitDocumentName ? kUnlimitedName : kLimitedName;
    writeInfoLine("PRINTER", restricted(printName_, limit).c_str(), false);
    writeInfoLine("MACHINE", restricted(hostName_, limit).c_str(), false);
    writeInfoLine("USER", restricted(userName_, limit).c_str(), false);
    writeInfoLine("DOCUMENT", restricted(documentName_.c_str(), limit).c_str(), true);
    writeInfoLine("DRIVER", restricted(zrkDriverName_, kLimitedName).c_str(), false);
    writeInfoLine("OS", zrkOSName_, false);
    std::snprintf(number, sizeof number, "%d", zrkPriority_);
    writeInfoLine("PRIORITY", number, false);
    writeInfoLine("DATE", zrkDate_, false);

    if ((job.getDependTrustMarkSupportMode & 1) != 0 && job.isPDEpasswordPrint) {
        char text[zrk::kEscapeBufferSize] = {};
        std::snprintf(text, sizeof text, "%s", job.getPDEsecurityUserName.c_str());
        // The buffer is escaped in place before the line is built: a"b% becomes a%22b%25. No quote
        // is left for appendValue to replace, so nothing is escaped twice.
        checkASCIICode(text, sizeof text);
        writeInfoLine("AUID", text, true);
        std::snprintf(text, sizeof text, "%s", job.getPDEsecurityJobName.c_str());
        checkASCIICode(text, sizeof text);
        writeInfoLine("TITLE", text, true);
        writeInfoLine("PENDING", "1", false);
        writeInfoLine("KEEPJOB", "0", false);
        // The password is passed on unescaped. That works because checkPasswords has refused
        // control bytes and quotes, which the line builder would otherwise change.
        writeInfoLine("PASSWORD", job.getPDEsecurityPassword.c_str(), false);
    }

    if (job.isDependReserveJob && job.isPDEreserveJob) {
        writeInfoLine("AUID", reserveUserName_, false);
        writeInfoLine("TITLE", reserveJobName_, false);
        const char* pending = nullptr;
        const char* keep = nullptr;
        switch (job.getPDEreserveJobMode) {
        case 1:
            pending = "0", keep = "1";
            break;
        case 2:
            pending = "2", keep = "1";
            break;
        case 3:
            pending = "1", keep = "2";
            break;
        case 4:
            pending = "1", keep = "0";
            break;
        default:
            break;
        }
        // Both pointers are set together, so testing one is enough. A mode outside 1 to 4 sends
        // neither line, while AUID, TITLE and PREVIEW still go out.
        if (pending != nullptr) {
            writeInfoLine("PENDING", pending, false);
            writeInfoLine("KEEPJOB", keep, false);
        }
        if (job.getPDEreserveJobMode == 4) {
            writeInfoLine("PASSWORD", reservePassword_, false);
        }
        writeInfoLine("PREVIEW", job.isPDEMakePreviewImage ? "1" : "0", false);
    }
    return zrk::kDone;
}

// The jobs that give false here, reserve modes 3 and 4 and password printing, are the ones
// writeZRKComment sends with PENDING set to "1".
bool PageCommand::isPrintJob() const
{
    const ZRKJobSettings& job = zrkJob_;
    if (job.isDependReserveJob && job.isPDEreserveJob &&
        (job.getPDEreserveJobMode == 3 || job.getPDEreserveJobMode == 4)) {
        return false;
    }
    return !((job.getDependTrustMarkSupportMode & 1) != 0 && job.isPDEpasswordPrint);
}

// The types do not follow the mode numbers: modes 1, 2, 3 and 4 give 3, 4, 2 and 5. Everything
// else is type 1, including a password print without a reserve job.
int16_t PageCommand::getJobType() const
{
    const ZRKJobSettings& job = zrkJob_;
    if (!(job.isDependReserveJob && job.isPDEreserveJob)) {
        return 1;
    }
    switch (job.getPDEreserveJobMode) {
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 2;
    case 4:
        return 5;
    default:
        return 1;
    }
}

namespace {

// '"' as %22 and '%' as %25 into out (capacity bytes with the NUL); an
// escape that does not fit whole ends the text there.
void escapeInto(const char* text, char* out, size_t capacity)
{
    size_t length = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        const char* piece = *at == '"' ? "%22" : *at == '%' ? "%25" : nullptr;
        const size_t pieceLength = piece != nullptr ? 3 : 1;
        // One byte is kept back for the NUL. With a capacity of 4, an 'a' followed by a quote
        // gives just "a", since 1 + 3 is more than 3. Capacity must be at least 1, or the
        // subtraction wraps around.
        if (length + pieceLength > capacity - 1) {
            break;
        }
        if (piece != nullptr) {
            std::memcpy(out + length, piece, 3);
        } else {
            out[length] = *at;
        }
        length += pieceLength;
    }
    out[length] = '\0';
}

}  // namespace

void PageCommand::checkASCIICode(char* text, size_t capacity)
{
    if (text == nullptr || text[0] == '\0' || capacity == 0) {
        return;
    }
    // Escaping can make a text up to three times as long, so it cannot be done over the bytes
    // still being read. The result is limited to the caller's capacity and therefore fits when
    // copied back.
    char escaped[zrk::kEscapeBufferSize];
    escapeInto(text, escaped, std::min(capacity, sizeof escaped));
    std::memcpy(text, escaped, std::strlen(escaped) + 1);
}

// Call this once for each name: a second call would escape the percent signs of the first, turning
// %25 into %2525. Names longer than the buffer are cut before they are escaped.
void PageCommand::checkDocName()
{
    char name[zrk::kDocNameBufferSize] = {};
    std::strncpy(name, documentName_.c_str(), sizeof name - 1);
    char escaped[zrk::kDocNameBufferSize];
    escapeInto(name, escaped, sizeof escaped);
    documentName_ = escaped;
}
