// The help page of the settings window: a top card that shows the first-run
// guide again and writes to the maker, the what's-new list, then the help
// topics in their fixed order (start steps, gesture kinds, the menu-bar icon's
// looks, trouble and privacy facts). Everything but the top card only reads.
#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "quorlin/text/TextKey.hpp"
#include "quorlin/views/settings/pages/WhatsNew.hpp"
#include "quorlin/views/settings/window/SettingsSection.hpp"

class QLabel;

namespace quorlin {

// What the page's top card asks of the shell.
class HelpServices {
public:
    virtual ~HelpServices() = default;
    virtual void openOnboarding() = 0;
    virtual void contact(ContactLink::Kind kind) = 0;
};

namespace HelpLayout {

// The gesture-kind cards' samples, in the page's order.
const std::vector<Gesture>& samples();
TextKey description(Gesture::Kind kind);
// The start of each row of a grid of `count` items, `columns` (at least 1) a row.
std::vector<std::size_t> rowStarts(std::size_t count, std::size_t columns);
// The sidebar title of a section.
TextKey sectionTitle(SettingsSection section);
// What a what's-new row says to accessibility: title, body and date.
std::string rowLabel(const WhatsNew::Entry& entry);

} // namespace HelpLayout

// One what's-new entry as a flat clickable row.
class WhatsNewRow : public QWidget {
    Q_OBJECT

public:
    WhatsNewRow(const WhatsNew::Entry& entry, std::function<void()> open, QWidget* parent = nullptr);

    bool hovering() const { return hovering_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovering(bool on);

    std::function<void()> open_;
    bool hovering_ = false;
    QLabel* chevron_ = nullptr;
};

class HelpPage : public QWidget {
    Q_OBJECT

public:
    // `openSection` sets the settings window's section.
    HelpPage(HelpServices& services, std::function<void(SettingsSection)> openSection, QWidget* parent = nullptr);

private:
    HelpServices& services_;
    std::function<void(SettingsSection)> openSection_;
};

} // namespace quorlin
