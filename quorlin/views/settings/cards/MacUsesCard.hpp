// The inspector's card for a gesture the system's own touchpad gestures use
// too: one row per colliding system gesture (what it is, what the user can
// choose instead, where the system's settings show it), a button to that
// settings page where one can be opened, and the notes under the card.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "quorlin/text/TextKey.hpp"

class QPushButton;

namespace quorlin {

// The symbol a row shows for the system gesture.
std::string_view macUsesSymbol(SystemGestures::Overlap overlap);
// The link of the system settings page that can switch the gesture off; none
// for scrolling and pointer movement, which cannot be switched off. These are
// the other system's own links: the button is shown only where the opener can
// open them.
std::optional<std::string> macUsesPage(SystemGestures::Overlap overlap);
// Where the system's settings show the gesture.
TextKey macUsesPlace(SystemGestures::Overlap overlap);
// Whether the program's opener (Opener::openLink) opens the link: it opens
// its own https links and nothing else.
bool openerOpensLink(std::string_view link);

// How the card reaches outside: whether a link can be opened, and opening it.
struct LinkOpening {
    std::function<bool(const std::string&)> canOpen = [](const std::string& link) { return openerOpensLink(link); };
    std::function<void(const std::string&)> open;
    // Starts the desktop's touchpad settings; empty where it has none. With
    // a desktop reading in use, a row switched off there opens this.
    std::function<void()> openSettings;
};

class MacUsesRow : public QWidget {
    Q_OBJECT

public:
    MacUsesRow(SystemGestures::Overlap overlap, const LinkOpening& links, QWidget* parent = nullptr);

    // The open button, or null where the page cannot be opened.
    QPushButton* openButton() const { return open_; }

private:
    QPushButton* open_ = nullptr;
};

class MacUsesCard : public QWidget {
    Q_OBJECT

public:
    // `overlaps` is never empty: the inspector shows the card only for a collision.
    MacUsesCard(const std::vector<SystemGestures::Overlap>& overlaps, const std::optional<Gesture>& fourFingers,
        LinkOpening links = {}, QWidget* parent = nullptr);

    const std::vector<MacUsesRow*>& rows() const { return rows_; }
    const std::vector<std::string>& notes() const { return notes_; }

private:
    std::vector<MacUsesRow*> rows_;
    std::vector<std::string> notes_;
};

} // namespace quorlin
