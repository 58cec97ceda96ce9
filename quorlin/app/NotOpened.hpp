// What the user asked to see (a contact page, the probe files, the settings
// file) may have nothing on this system to open it: no browser, no file
// manager. Then the program says so, in the words of the opener's notices,
// instead of doing nothing.
#pragma once

#include <functional>
#include <string>

class QMessageBox;

namespace quorlin::NotOpened {

// Runs `open`; when it fails, shows a note naming `what` and gives false.
bool openOrSay(const std::string& what, const std::function<bool()>& open);

// The note on screen, if one shows; for the tests.
QMessageBox* shownNote();

} // namespace quorlin::NotOpened
