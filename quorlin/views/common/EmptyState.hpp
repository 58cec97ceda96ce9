// What a page shows where its list has nothing yet, as the desktop's own
// settings show it: a large symbol, a title and a hint, centred in the room
// the list would take, on the page's own ground.
#pragma once

#include <QString>
#include <QWidget>

#include <string_view>

class QLabel;
class QPushButton;

namespace quorlin {

class ToneLabel;

class EmptyState : public QWidget {
    Q_OBJECT

public:
    // The symbol's side in device-independent pixels.
    static constexpr int symbolPixels = 64;

    EmptyState(std::string_view symbol, const QString& title, const QString& hint, QWidget* parent = nullptr);

    // A button under the hint that starts the list, as the desktop's
    // settings offer the first item of an empty page; the accent's.
    QPushButton* addAction(const QString& words);

    QLabel* titleView() const { return title_; }
    ToneLabel* hintView() const { return hint_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The symbol in the look's dimmed text colour.
    void drawSymbol();

    std::string_view symbol_;
    QLabel* symbolView_ = nullptr;
    QLabel* title_ = nullptr;
    ToneLabel* hint_ = nullptr;
};

} // namespace quorlin
