// A plain-text label drawn in the text colour at an opacity: the secondary and
// tertiary styles. The colour is taken at each drawing, so it follows a change
// of appearance.
#pragma once

#include <QLabel>

namespace quorlin {

class ToneLabel : public QLabel {
    Q_OBJECT

public:
    ToneLabel(const QString& text, double opacity, const QFont& font, QWidget* parent = nullptr);

    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double opacity_;
};

} // namespace quorlin
