// The `--snapshot <label>` mode: draws the program's windows and pages off
// screen into PNG files in the label's folder of the snapshots folder, in the
// light or the dark look, so every page can be seen and documented without a
// touchpad or a person at the screen.
#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace quorlin::Snapshots {

inline constexpr std::string_view labelMessage
    = "snapshot label must be letters, digits, - or _ (up to 40), not starting with -";

// True at the first character that is not an ASCII letter, digit, "-" or "_".
bool hasBadLabelCharacter(std::string_view label);
// Empty, longer than 40, starting with "-", or holding a bad character.
bool isBadLabel(std::string_view label);

// The label (second argument, "current" by default) and whether "--dark"
// stands among the arguments after it.
struct Request {
    std::string label = "current";
    bool dark = false;
};
Request request(const std::vector<std::string>& arguments);

// Lays the view out at `size`, lets the event loop turn 500 ms (again after
// `prepare`), and gives the PNG of what it draws; none when Qt gives no image.
std::optional<QByteArray> renderSnapshot(QWidget& view, QSize size, const std::function<void()>& prepare = nullptr);

// Renders and writes `name` into `folder` (made 0700, the file 0600,
// atomically), appending the name to `written`; prints "cannot draw " or
// "cannot write " lines for a picture that failed.
void writeSnapshot(const std::string& name, QWidget& view, QSize size, const std::string& folder,
    std::vector<std::string>& written, const std::function<void()>& prepare = nullptr);

// Each name on its own line after two spaces.
void printIndented(const std::vector<std::string>& names);

// Makes the interface language `code`.
void switchLanguage(const std::string& code);

// The whole mode: 2 for a bad label, 1 unless every picture was written, 0.
int run(const std::vector<std::string>& arguments, char* program);

} // namespace quorlin::Snapshots
