// The heading above a card, as the desktop's preference groups head theirs:
// its title in bold text of the body's size and colour, and an optional help
// mark after it.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace quorlin {

class HelpMark;
class ToneLabel;

class SectionLabel : public QWidget {
    Q_OBJECT

public:
    SectionLabel(const QString& title, const std::optional<QString>& help, QWidget* parent = nullptr);

    ToneLabel* titleView() const { return title_; }
    HelpMark* helpMark() const { return help_; }

private:
    ToneLabel* title_ = nullptr;
    HelpMark* help_ = nullptr;
};

} // namespace quorlin
