// The heading above a card: its title in the secondary style, an optional
// help mark, and a rule from the title to the trailing edge.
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
    QWidget* rule() const { return rule_; }

private:
    ToneLabel* title_ = nullptr;
    HelpMark* help_ = nullptr;
    QWidget* rule_ = nullptr;
};

} // namespace quorlin
