// One row of a settings card: a symbol, a title with an optional help mark
// and an optional detail under it, and the row's control at the end, where
// it stays however narrow the row: the words wrap beside it. The
// title begins 14 + 22 + 12 = 48 pixels from the row's leading edge, where
// the row dividers begin too.
#pragma once

#include <QHBoxLayout>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "quorlin/views/common/ToneLabel.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlin {

class HelpMark;

// A row's title: the body size, wrapping onto as many lines as the row's
// room asks; never cut short and never left out.
class RowTitle : public ToneLabel {
    Q_OBJECT

public:
    explicit RowTitle(const QString& title, QWidget* parent = nullptr);

    QString title() const { return text(); }
    // Takes `mark` as its child and keeps it right after the last word,
    // `gap` pixels on, level with the middle of the last line: the words
    // wrap so that the last line leaves room for it.
    void followWith(QWidget* mark, int gap);
    // One line where the row has room for it; a wrapping label would ask
    // for fewer, wider-than-tall lines.
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* mark_ = nullptr;
    int gap_ = 0;

    int markRoom() const;
    void placeMark();
};

class SettingsRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidePadding = 14;
    static constexpr int endPadding = 11;
    static constexpr int symbolWidth = 22;
    static constexpr int symbolPixels = 15;
    static constexpr int spacing = 12;
    // Where the title begins, from the row's leading edge.
    static constexpr int titleStart = sidePadding + symbolWidth + spacing;

    struct Fields {
        std::string symbol;
        QString title;
        std::optional<QString> detail;
        std::optional<QString> help;
    };

    // The row takes the control as its child.
    SettingsRow(const Fields& fields, QWidget* control, QWidget* parent = nullptr);

    // Puts `below` (its child from then on) under the title and detail, as
    // wide as they are: what a row has to say that is more than words.
    void addUnder(QWidget* below);

    RowTitle* titleView() const { return title_; }
    // nullptr when the row has none.
    HelpMark* helpMark() const { return help_; }
    ToneLabel* detailView() const { return detail_; }
    QWidget* control() const { return control_; }
    // The control's width in a row of this width: as wide as it asks, as
    // far as the title keeps its least room beside it.
    int controlWidth(int width) const;

    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RowTitle* title_ = nullptr;
    HelpMark* help_ = nullptr;
    ToneLabel* detail_ = nullptr;
    QWidget* under_ = nullptr;
    QWidget* control_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    int ownMinimumWidth_ = 0;

    void placeControl();
    // The title's room beside the symbol, before the help mark.
    int columnWidth(int width) const;
};

} // namespace quorlin
