// The look of one notice: the gesture's glyph, a line with the tone's symbol,
// the title and the note (side by side, each wrapping onto two lines at most
// when they do not fit on one), and under them the gesture and the
// application in words, on a rounded card with a soft shadow around it.
#pragma once

#include "quorlin/engine/Notice.hpp"
#include "quorlin/views/common/LookAudit.hpp"

#include <QRectF>
#include <QSize>
#include <QWidget>

#include <vector>

namespace quorlin {

class NoticeView : public QWidget, public LookAudit::DrawnTexts {
    Q_OBJECT

public:
    // The room around the card; its shadow falls inside it.
    static constexpr int margin = 22;
    static constexpr int cornerRadius = 16;

    explicit NoticeView(Notice notice, QWidget* parent = nullptr);

    const Notice& notice() const { return notice_; }
    void setNotice(Notice notice);

    // The size the notice needs when offered at most `proposal`: as narrow as
    // its texts allow, the title and the note wrapped to two lines before
    // either is cut, the note last.
    QSize sizeFor(QSize proposal) const;
    QSize sizeHint() const override;
    // Which texts show whole, not ending in "…", when offered this width.
    struct Whole {
        bool title = true;
        bool note = true;
        bool detail = true;
    };
    Whole wholeTexts(int width) const;
    const std::vector<LookAudit::FittedText>& fittedTexts() const override { return fitted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layout(int widthLimit) const;

    Notice notice_;
    // The texts as the last paint drew them.
    std::vector<LookAudit::FittedText> fitted_;
};

} // namespace quorlin
