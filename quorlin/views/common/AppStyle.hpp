// The few places where the platform's own style draws our windows worse
// than the desktop around them: drop-down buttons whose arrow lands on
// their last letter, and scroll bars with arrow buttons. Everything else is
// the platform style's.
#pragma once

#include <QProxyStyle>

namespace quorlin {

class AppStyle : public QProxyStyle {
public:
    // Over the given style, which it takes.
    explicit AppStyle(QStyle* base);

    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
        const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    // Room a drop-down button keeps at its right for its chevron.
    static constexpr int chevronRoom = 18;
    // Between a button's icon and its words.
    static constexpr int iconGap = 7;
    // How thick a scroll bar is.
    static constexpr int scrollBarThickness = 10;

    // Puts the style over the application's current one; called before
    // any window is made. Putting it again changes nothing.
    static void install();
};

} // namespace quorlin
