// One key, or a whole shortcut written out, drawn as a raised key cap: a
// rounded cap on the control background, a faint edge and a hard one-point
// lower edge. It names nothing for accessibility: its text is read by the row
// it stands in.
#pragma once

#include <QString>
#include <QWidget>

namespace quorlin {

class Keycap : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 2;
    static constexpr qreal cornerRadius = 6;

    explicit Keycap(QString text, bool dimmed = false, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    bool dimmed() const { return dimmed_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont capFont() const;

    QString text_;
    bool dimmed_;
};

} // namespace quorlin
