#pragma once
// The stored form of the ticket info: a binary property list, escaped to
// letters, digits, "_" and "%XX", cut into PPD main-keyword lines
// "*TicketInfo<i>: <chunk>" counted by "*TicketInfoDevision: <n>".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cf/value.h"

namespace cmdaccess {

inline constexpr char kTicketCountKey[] = "TicketInfoDevision";

// "TicketInfo<i>".
std::string ticketChunkKey(size_t index);

// The escaped text of a dictionary.
std::string encodeTicketInfo(const platform::cf::Value& dictionary);

// The escaped text cut into chunks: chunk i holds 252 - length of its key
// characters, so that each stored line is at most 255 characters long.
std::vector<std::string> ticketChunks(std::string_view escaped);

// The PPD's lines (split at LF, a CR before it dropped); empty for a PPD
// that is not pure ASCII.
std::vector<std::string> ppdLines(std::string_view ppd);

// The value of the first line holding "<key>:" (compared without regard to
// case): the line's text after "*<key>: "; nullopt when no line holds it.
std::optional<std::string> getPPDValue(const std::vector<std::string>& lines, std::string_view key);

// The stored dictionary; nullopt when absent, incomplete or undecodable.
std::optional<platform::cf::Value> createTicketDict(const std::vector<std::string>& lines);

}  // namespace cmdaccess
