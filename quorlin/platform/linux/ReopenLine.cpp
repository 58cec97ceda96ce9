#include "quorlin/platform/linux/ReopenLine.hpp"

#include <algorithm>

namespace quorlin::ReopenLine {

namespace {

// Launchers' tokens are printable (mutter's startup ids hold the
// application's name, spaces and all); one byte outside that would end the
// line early or reach the compositor mangled.
bool fits(std::string_view token)
{
    return !token.empty() && token.size() < std::size_t(longestLine) / 2
        && std::ranges::all_of(token, [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

} // namespace

QByteArray make(std::string_view word, std::string_view token)
{
    QByteArray line(word.data(), qsizetype(word.size()));
    if (fits(token))
        line += ' ' + QByteArray(token.data(), qsizetype(token.size()));
    return line + '\n';
}

std::optional<Request> read(const QByteArray& line)
{
    if (!line.endsWith('\n') || line.size() > longestLine)
        return std::nullopt;
    const std::string text = line.chopped(1).toStdString();
    const std::size_t space = text.find(' ');
    Request request { text.substr(0, space), space == std::string::npos ? std::string() : text.substr(space + 1) };
    if (request.word.empty() || (space != std::string::npos && !fits(request.token)))
        return std::nullopt;
    return request;
}

} // namespace quorlin::ReopenLine
