#pragma once
// How the dialog's free texts travel in a job: the settings hold what the
// user typed, the job holds nibble text of the text's bytes.

#include <optional>
#include <string>
#include <string_view>

namespace dialog::model {

// Free texts coded from their UTF-8 bytes.
bool isUtf8TextKeyword(std::string_view keyword);
// The confidential-print names, coded from their Shift JIS bytes.
bool isShiftJisTextKeyword(std::string_view keyword);

// Settings form -> job form: the twelve free texts as nibble text of their
// UTF-8 bytes, the two confidential names of their Shift JIS bytes, each
// cut on a character boundary to 127 bytes; other choices unchanged. None
// for an empty text or one the encoding cannot hold.
std::optional<std::string> jobFormOfChoice(std::optional<std::string_view> choice, std::string_view keyword);

}  // namespace dialog::model
