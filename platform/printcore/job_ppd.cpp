// The job's CUPS options and the queue's PPD: option lookup and the PPD
// calls (deprecated in libcups, hence this file alone is built without that
// warning).

#include <cups/cups.h>
#include <cups/ppd.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/printcore/job_options.h"
#include "platform/printcore/job_ppd.h"

namespace platform::printcore {

const char* findOption(const char* name, int count, const cups_option_s* options)
{
    if (name == nullptr || options == nullptr || count <= 0) {
        return nullptr;
    }
    return cupsGetOption(name, count, const_cast<cups_option_t*>(options));
}

JobOptions::JobOptions(const char* text)
{
    if (text != nullptr) {
        count_ = cupsParseOptions(text, 0, &options_);
    }
}

const char* JobOptions::nameAt(int i) const
{
    return i >= 0 && i < count_ ? options_[i].name : nullptr;
}

const char* JobOptions::valueAt(int i) const
{
    return i >= 0 && i < count_ ? options_[i].value : nullptr;
}

JobOptions::~JobOptions()
{
    cupsFreeOptions(count_, options_);
}

struct JobPpd::File {
    explicit File(ppd_file_t* opened) : ppd(opened) {}
    ~File() { ppdClose(ppd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ppd_file_t* ppd;
};

JobPpd::JobPpd(std::unique_ptr<File> file) : file_(std::move(file))
{}

JobPpd::~JobPpd() = default;

std::unique_ptr<JobPpd> JobPpd::fromText(std::string_view text)
{
    // ppdOpenFile wants a file: a private one, removed as soon as it is read.
    const char* tmp = getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vornappdXXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return nullptr;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    ppd_file_t* ppd = done == text.size() ? ppdOpenFile(name.c_str()) : nullptr;
    unlink(name.c_str());
    if (ppd == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<JobPpd>(new JobPpd(std::make_unique<File>(ppd)));
}

std::optional<std::string> JobPpd::defaultChoice(const char* keyword) const
{
    ppd_option_t* option = ppdFindOption(file_->ppd, keyword);
    if (option == nullptr) {
        return std::nullopt;
    }
    return std::string(option->defchoice);
}

std::optional<PpdPageSize> JobPpd::pageSize(const char* name) const
{
    ppd_size_t* size = ppdPageSize(file_->ppd, name);
    if (size == nullptr) {
        return std::nullopt;
    }
    return PpdPageSize{size->width, size->length, size->left, size->bottom, size->right, size->top};
}

int JobPpd::modelNumber() const
{
    return file_->ppd->model_number;
}

std::string JobPpd::modelName() const
{
    return file_->ppd->modelname != nullptr ? std::string(file_->ppd->modelname) : std::string();
}

}  // namespace platform::printcore
