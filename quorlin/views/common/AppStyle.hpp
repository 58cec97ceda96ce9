// Where the platform's own style draws our windows unlike the desktop around
// them and unlike the program's drawn pieces: buttons, drop-downs and text
// fields get one rounded face with the desktop's padding (a default button
// the accent), drop-downs one chevron, scroll bars no arrow buttons, dialog
// buttons no pictures and the stock pictures the desktop's one-colour symbols.
// Everything else is the platform style's.
#pragma once

#include <QProxyStyle>
#include <QStyleOption>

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
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    QIcon standardIcon(
        StandardPixmap icon, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;

private:
    void drawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const;

public:
    // Room a drop-down button keeps at its right for its chevron.
    static constexpr int chevronRoom = 18;
    // Between a button's icon and its words.
    static constexpr int iconGap = 7;
    // How thick a scroll bar is.
    static constexpr int scrollBarThickness = 10;
    // A button's, drop-down's and text field's face: its corner, its
    // smallest height and the room left and right of its contents, as the
    // desktop's own controls have them.
    static constexpr int faceRadius = 6;
    static constexpr int faceHeight = 30;
    static constexpr int facePadding = 12;
    // What a drop-down adds to its widest choice beyond its padding and
    // chevron, so that the choice shows whole.
    static constexpr int comboWordsSlack = 4;
    // The room between a text field's edge and its text.
    static constexpr int fieldPadding = 7;

    // Puts the style over the application's current one; called before
    // any window is made. Putting it again changes nothing.
    static void install();
};

} // namespace quorlin
