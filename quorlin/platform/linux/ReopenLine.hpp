// What a later start says to the running one over the single-instance
// socket: one line with the word for the window it asks for and, when its
// launcher gave it one, the activation token to show that window with
// ("reopen\n", "probe <token>\n").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>

namespace quorlin::ReopenLine {

// The longest line the running one reads; a longer one is dropped unread.
inline constexpr int longestLine = 512;

// The line for the word and the token; a token that would not fit the line
// (a line break, a control character, too long) is left out.
QByteArray make(std::string_view word, std::string_view token);

struct Request {
    std::string word;
    std::string token;
};

// The request of a whole line (ending in a line break); none for anything else.
std::optional<Request> read(const QByteArray& line);

} // namespace quorlin::ReopenLine
