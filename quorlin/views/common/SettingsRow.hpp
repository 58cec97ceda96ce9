// One row of a settings card: a symbol, a title with an optional help mark
// and an optional detail under it, and the row's control at the end. The
// title begins 14 + 22 + 12 = 48 pixels from the row's leading edge, where
// the row dividers begin too.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlin {

class HelpMark;
class ToneLabel;

// A row's title. One that may shrink shows in the body size while it fits,
// then in the callout size, then not at all (rather than cut short); its
// accessible name is the title whichever shows.
class RowTitle : public QWidget {
    Q_OBJECT

public:
    enum class Look { body, callout, hidden };

    RowTitle(const QString& title, bool shrinks, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    bool shrinks() const { return shrinks_; }
    // What the title shows in the width it is offered: its row's room for
    // it, or its own width when it stands alone.
    Look look() const;
    void setRoom(std::function<int()> room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int offered() const;

    QString title_;
    bool shrinks_;
    std::function<int()> room_;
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
        bool titleShrinks = false;
    };

    // The row takes the control as its child.
    SettingsRow(const Fields& fields, QWidget* control, QWidget* parent = nullptr);

    RowTitle* titleView() const { return title_; }
    // nullptr when the row has none.
    HelpMark* helpMark() const { return help_; }
    ToneLabel* detailView() const { return detail_; }
    QWidget* control() const { return control_; }
    // The width the row offers its title: what is left beside the symbol,
    // the help mark and the control.
    int titleRoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RowTitle* title_ = nullptr;
    HelpMark* help_ = nullptr;
    ToneLabel* detail_ = nullptr;
    QWidget* control_ = nullptr;
};

} // namespace quorlin
