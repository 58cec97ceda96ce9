// What keeps the program from its work, and what to do: a sentence for each
// trouble, and each command a remedy names set apart under it, to be copied
// whole. Two troubles that share a command show it once, under the second.
#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "quorlin/engine/AccessState.hpp"

class QVBoxLayout;

namespace quorlin {

class RemedyList final : public QWidget {
    Q_OBJECT

public:
    // `opacity` is the sentences' share of the look's text colour.
    RemedyList(std::function<void(const QString&)> copy, double opacity, QWidget* parent = nullptr);

    // Built again only when the remedies change, so that a selection in a
    // command survives a caller's many refreshes.
    void setRemedies(const std::vector<AccessRemedy>& remedies);
    // The sentences as shown, one a line.
    QString sentences() const;
    std::vector<QString> commands() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void colour();

    std::function<void(const QString&)> copy_;
    double opacity_;
    QVBoxLayout* rows_ = nullptr;
    std::vector<AccessRemedy> shown_;
};

} // namespace quorlin
