// The look of one notice: the gesture's glyph, a line with the tone's symbol,
// the title (up to two lines) and the note, and under it the gesture and the
// application in words, on a rounded card with a soft shadow around it.
#pragma once

#include "quorlin/engine/Notice.hpp"

#include <QRectF>
#include <QSize>
#include <QWidget>

namespace quorlin {

class NoticeView : public QWidget {
    Q_OBJECT

public:
    // The room around the card; its shadow falls inside it.
    static constexpr int margin = 22;
    static constexpr int cornerRadius = 16;

    explicit NoticeView(Notice notice, QWidget* parent = nullptr);

    const Notice& notice() const { return notice_; }
    void setNotice(Notice notice);

    // The size the notice needs when offered at most `proposal`: as narrow as
    // its texts allow, the title wrapped to two lines before the note gives way.
    QSize sizeFor(QSize proposal) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layout(int widthLimit) const;

    Notice notice_;
};

} // namespace quorlin
