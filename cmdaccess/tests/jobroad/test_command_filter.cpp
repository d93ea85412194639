// A stand-in command filter for the tests: answers command jobs the way the
// real command filter does, asking the printer (the simulator whose
// "socket://127.0.0.1:<port>" the queue's PPD names in "*JobroadPrinter")
// over a plain TCP connection and writing the answers with the library's
// reply writers.

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cmdaccess/reply_writers.h"
#include "common/hex_text.h"
#include "test_support/wait_budget.h"

namespace {

// Reported through attributesCommandERRORCode whenever the printer cannot be reached or sends no
// usable answer. Only the SendCmdToPrinter branch also reports success, as 0.
constexpr int kIoError = -36;

// The printer named in the queue's PPD.
std::string printerURI()
{
    // CUPS gives a filter the path of its queue's PPD in the PPD environment variable. If it is
    // unset, or the file cannot be opened, the loop below is skipped and the empty URI leaves
    // PrinterLink closed.
    const char* ppd = std::getenv("PPD");
    cups_file_t* file = ppd != nullptr ? cupsFileOpen(ppd, "r") : nullptr;
    std::string uri;
    char line[1024];
    while (file != nullptr && cupsFileGets(file, line, sizeof line) != nullptr) {
        // 18 is the length of the prefix with its opening quote, so line + 18 is the first
        // character of the URI. The loop does not stop at a match, so the last such line wins.
        if (std::strncmp(line, "*JobroadPrinter: \"", 18) == 0) {
            uri = line + 18;
            // Without a closing quote find gives npos, and substr then keeps the whole rest of the
            // line.
            uri = uri.substr(0, uri.find('"'));
        }
    }
    if (file != nullptr) {
        cupsFileClose(file);
    }
    return uri;
}

// One TCP connection, opened by the constructor and closed by the destructor. Any failure on the
// way leaves fd_ at -1, which send and readLine check, so callers may use the link without asking
// open first. It cannot be copied, because two owners would close the same descriptor.
class PrinterLink {
public:
    PrinterLink()
    {
        const std::string printer = printerURI();
        const char* uri = printer.c_str();
        char scheme[32], user[64], host[256], resource[256];
        int port = 0;
        // Values below HTTP_URI_STATUS_OK are errors and values above it are only warnings.
        // Leaving here keeps fd_ at -1.
        if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                            &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
            return;
        }
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        // inet_pton takes numeric IPv4 addresses only, so a host name in the PPD is not resolved
        // and leaves the link closed.
        if (fd_ < 0 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close();
        }
    }
    ~PrinterLink() { close(); }
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    bool open() const { return fd_ >= 0; }

    bool send(const std::string& bytes) const
    {
        // A partial write counts as a failure; the remaining bytes are not retried.
        return open() && ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // One reply line without its CR LF; nullopt when none comes within an
    // answer's wait budget.
    std::optional<std::string> readLine() const
    {
        // One budget covers the whole line. Each poll gets only what is left of it, so a printer
        // that sends its bytes slowly cannot stretch the wait.
        const test_support::WaitBudget budget(test_support::WaitKind::Answer);
        std::string line;
        // A line that reaches 4096 characters without a line feed gives nullopt.
        while (open() && line.size() < 4096) {
            pollfd watch{fd_, POLLIN, 0};
            // A time-out (0) and a poll error (-1) end the wait alike; the text received so far
            // goes into the message.
            if (::poll(&watch, 1, budget.leftMillis()) != 1) {
                std::fprintf(stderr, "ERROR: %s\n",
                             budget.ranOutMessage("the printer's reply line", "\"" + line + "\"").c_str());
                return std::nullopt;
            }
            char c = 0;
            // Reading single bytes takes nothing beyond the line feed. When the printer closes the
            // connection first, the unfinished line is dropped.
            if (::read(fd_, &c, 1) != 1) {
                return std::nullopt;
            }
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                return line;
            }
            line += c;
        }
        return std::nullopt;
    }

private:
    void close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            // Resetting fd_ makes a second call harmless: after a failed connect the constructor
            // closes, and the destructor calls close again.
            fd_ = -1;
        }
    }
    int fd_ = -1;
};

// The explicit length of 9 counts two control bytes, the five characters "@ZRK " and CR LF.
const std::string kOpening("\x1b\x01@ZRK \r\n", 9);

// The rest of a line that cupsFileGetConf split into a word and its value.
std::string wholeLine(const char* word, const char* value)
{
    std::string line = word;
    if (value != nullptr) {
        // A single space is put back, whatever white space stood between word and value in the
        // job.
        line += ' ';
        line += value;
    }
    return line;
}

std::optional<std::string> ask(const std::string& request)
{
    // Each request gets its own connection, which closes when this function returns. A failed send
    // and a missing reply both come back as nullopt.
    PrinterLink printer;
    if (!printer.send(request)) {
        return std::nullopt;
    }
    return printer.readLine();
}

}  // namespace

int main(int argc, char** argv)
{
    // The usual CUPS filter arguments. Without the seventh, the job is read from standard input.
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    cups_file_t* file = argc == 7 ? cupsFileOpen(argv[6], "r") : cupsFileStdin();
    if (file == nullptr) {
        return 1;
    }
    char line[1024];
    char* value = nullptr;
    int number = 0;
    // cupsFileGetConf skips blank and comment lines, and value points into line. The branches that
    // read on overwrite both, so they must finish with a word and its value before the next read.
    while (cupsFileGetConf(file, line, sizeof line, &value, &number) != nullptr) {
        if (strcasecmp(line, "com.vorna.page.status") == 0) {
            const std::optional<std::string> status = ask("\x1b\x01@ZRK RQ STATUS=1\r\n");
            if (!status || status->empty()) {
                attributesCommandERRORCode(kIoError);
                // Ends the whole job; commands after this one are not read.
                break;
            }
            std::string reply;
            // The line after the command is text to put before the status with no separator: "AB"
            // and the status "CD" give "ABCD\n". At the end of the job the status stands alone.
            if (cupsFileGetConf(file, line, sizeof line, &value, &number) != nullptr) {
                reply = wholeLine(line, value);
            }
            reply += *status + "\n";
            attributesCommandStatus(reply.c_str());
        } else if (strcasecmp(line, "com.vorna.page.InquireCmd") == 0) {
            // Each remaining line of the job is taken as an inquiry, so a command placed after
            // this one would be sent to the printer as well.
            while (cupsFileGetConf(file, line, sizeof line, &value, &number) != nullptr) {
                const std::optional<std::string> answer =
                    ask(kOpening + "@ZRK INQUIRE " + wholeLine(line, value) + "\r\n");
                // The first four characters of an answer are dropped below, so a shorter one
                // counts as a failure; one of exactly four gives an empty text.
                if (!answer || answer->size() < 4) {
                    attributesCommandERRORCode(kIoError);
                    break;
                }
                attributesCommandInquireCmd(answer->c_str() + 4);
            }
        } else if (strcasecmp(line, "com.vorna.page.TotalStatusMib") == 0 ||
                   strcasecmp(line, "com.vorna.page.TotalStatusMib2") == 0) {
            const bool second = strcasecmp(line, "com.vorna.page.TotalStatusMib2") == 0;
            const std::optional<std::string> answer = ask(kOpening + "@ZRK INQUIRE TOTALSTATUS\r\n");
            // npos covers both a missing answer and one without '='. Otherwise the text behind the
            // first '=' is passed on.
            const size_t at = answer ? answer->find('=') : std::string::npos;
            if (at == std::string::npos) {
                attributesCommandERRORCode(kIoError);
            } else if (second) {
                attributesCommandTotalStatusMib2(answer->c_str() + at + 1);
            } else {
                attributesCommandTotalStatusMib(answer->c_str() + at + 1);
            }
        } else if (strcasecmp(line, "com.vorna.page.SendCmdToPrinter") == 0) {
            unsigned char bytes[256] = {};
            const std::string text = value != nullptr ? value : "";
            // At most 340 Base64 characters are decoded, which give 340 / 4 * 3 = 255 bytes and so
            // fit into the 256 of the buffer.
            const unsigned char* end =
                Base64Decode(text.data(), text.data() + std::min<size_t>(text.size(), 340), bytes);
            PrinterLink printer;
            // Building the string from the decoded length keeps zero bytes inside the command. No
            // reply is read, so success means only that the bytes were written.
            const bool sent =
                printer.send(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes)));
            attributesCommandERRORCode(sent ? 0 : kIoError);
        } else if (strcasecmp(line, "com.vorna.page.GetDefault") == 0) {
            const std::optional<std::string> answer = ask(kOpening + (value != nullptr ? value : "") + "\r\n");
            if (!answer) {
                attributesCommandERRORCode(kIoError);
            } else {
                attributesCommandGetDefault(answer->c_str());
            }
        } else if (strcasecmp(line, "com.vorna.page.userDefault") == 0) {
            while (cupsFileGetConf(file, line, sizeof line, &value, &number) != nullptr) {
                // CUPS takes "PPD:" lines on a filter's standard error as new default values for
                // the queue's PPD.
                std::fprintf(stderr, "PPD:%s=%s\n", line, value != nullptr ? value : "");
            }
        } else {
            std::fprintf(stderr, "DEBUG: Unknown printer command \"%s\"!\n", line);
        }
    }
    // cupsFileStdin belongs to the library, so only a file opened here is closed.
    if (file != cupsFileStdin()) {
        cupsFileClose(file);
    }
    return 0;
}
