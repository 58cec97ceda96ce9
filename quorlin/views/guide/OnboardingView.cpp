#include "quorlin/views/guide/OnboardingView.hpp"

#include <algorithm>
#include <cmath>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/settings/MapProjection.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/Dither.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/PaintedText.hpp"
#include "quorlin/views/common/RemedyList.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/WindowDragArea.hpp"
#include "quorlin/views/guide/GuideMotion.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

namespace quorlin {

namespace {

// The picture of the step about the system's own gestures: one gesture the
// desktop in use keeps for itself, named as it names it, beside one it leaves
// free. Without a desktop reading, or on a desktop with no swipe of its own,
// the general example.
struct SystemUseExample {
    Gesture used;
    std::string name;
    Gesture free;
};

SystemUseExample systemUseExample()
{
    SystemUseExample example { Gesture::swipe(3, SwipeDirection::up),
        label(SystemGestures::Overlap::missionControlThree), Gesture::swipe(3, SwipeDirection::down) };
    const std::optional<SystemReading>& reading = systemReadingInUse();
    if (!reading)
        return example;
    const SystemGestures::Preferences preferences = DesktopGestures::preferences(*reading);
    bool found = false;
    for (const DesktopGestures::Fact& fact : DesktopGestures::facts()) {
        if (found || fact.desktop == Desktop::unknown || !DesktopGestures::holds(fact, *reading))
            continue;
        for (const Gesture& gesture : DesktopGestures::gestures(fact)) {
            const std::vector<SystemGestures::Overlap> overlaps = systemOverlaps(gesture, preferences);
            if (!found && gesture.kind() == Gesture::Kind::swipe && !overlaps.empty()) {
                example.used = gesture;
                example.name = label(overlaps.front());
                found = true;
            }
        }
    }
    for (const int fingers : { 3, 4, 5 }) {
        const Gesture candidate = Gesture::swipe(fingers, SwipeDirection::down);
        if (systemOverlaps(candidate, preferences).empty()) {
            example.free = candidate;
            break;
        }
    }
    return example;
}

using namespace GuideMotion;

const QColor green(52, 199, 89);

QString text(TextKey key)
{
    return QString::fromStdString(quorlin::tr(key));
}

// The guide's examples are the default assignments' own shortcuts, named
// as the settings window names them in the interface language.
QString shortcutText(std::string_view key, const std::vector<Modifier>& modifiers)
{
    return QString::fromStdString(label(Shortcut(key, modifiers)));
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(std::clamp(colour.alphaF() * opacity, 0.0, 1.0));
    return colour;
}

struct StepRow {
    OnboardingStep step;
    TextKey title;
    TextKey body;
    double still;
};

constexpr StepRow steps[onboardingStepCount] {
    { OnboardingStep::welcome, TextKey::onbWelcomeTitle, TextKey::onbWelcomeBody, 1.75 },
    { OnboardingStep::permission, TextKey::onbPermissionTitle, TextKey::onbPermissionBody, 0.6 },
    { OnboardingStep::gestures, TextKey::onbGesturesTitle, TextKey::onbGesturesBody, 0.95 },
    { OnboardingStep::assign, TextKey::onbAssignTitle, TextKey::onbAssignBody, 2.2 },
    { OnboardingStep::macUses, TextKey::onbMacTitle, TextKey::onbMacBody, 0.6 },
    { OnboardingStep::menuBar, TextKey::onbMenuTitle, TextKey::onbMenuBody, 0.6 },
    { OnboardingStep::done, TextKey::onbDoneTitle, TextKey::onbDoneBody, 2.0 },
};

const StepRow& row(OnboardingStep step)
{
    return steps[static_cast<int>(step)];
}

QPointF place(const StagePlace& p)
{
    return { p.x, p.y };
}

// The application's icon at a given opacity, scaled about the box's centre.
void drawProgramIcon(QPainter& painter, const QRectF& box, double opacity)
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    StatusIcon::programIcon().paint(&painter, box.toAlignedRect());
    painter.restore();
}

// One example card: a gesture, and the keys it sends, what the system uses
// it for, or else that it is free.
struct ExampleCard {
    double x;
    Gesture gesture;
    std::optional<QString> keys;
    std::optional<QString> macUses;
    double selected = 0;
    double pop = 1;
};

// A card's texts broken to its width, and the card's size around them.
struct CardLook {
    QString name;
    QString words;
    PaintedText::Broken nameLines;
    PaintedText::Broken wordLines;
    QSizeF size;
    double nameRow = 0;
    double lowerRow = 0;
};

// Inside a card: 8 points to each side, 5 above and below; the glyph's
// frame of 20 and a gap of 5 before the name; the key badge's own 5 to
// each side; a row of text at least 18 high.
constexpr double cardSide = 8;
constexpr double cardEnd = 5;
constexpr double cardGlyphRoom = 25;
constexpr double badgeSide = 5;
constexpr double cardRowHeight = 18;
// The narrowest card, the room between two cards, what the cards keep
// inside the pad's edges, and the room at the stage's edges.
constexpr double narrowestCard = 100;
constexpr double cardGap = 12;
constexpr double padKeep = 10;
constexpr double stageMargin = 16;
constexpr int mostCardLines = 3;
// The pad as most steps show it, and wider where it holds a row of cards;
// the room between the pad and the key cap beside it.
constexpr double usualPadWidth = 400;
constexpr double cardPadWidth = 480;
constexpr double padHeight = 214;
constexpr double capGap = 40;

// What every step draws with: the painter, the pad as the stage shows it,
// the colours of the look, and the texts that had to be cut.
struct Stage {
    Stage(QPainter& painter, const QWidget& widget, SlabPicture& slab)
        : painter(painter)
        , widget(widget)
        , slabPicture(slab)
        , w(widget.width())
        , h(widget.height())
        , pad { w / 2 - usualPadWidth / 2, 22, usualPadWidth, padHeight }
        , projection(pad, angle)
        , accent(Theme::accent.in(widget))
        , deep(Theme::accentText.in(widget))
        , surface(Theme::cardFill.in(widget))
        , hairline(Theme::cardBorder.in(widget))
    {
    }

    SlabLook slab() const { return { pad, angle, 26, 9, Theme::isDark(widget) }; }
    void drawSlab() { slabPicture.paint(painter, slab(), widget.size()); }
    // The pad's top face as drawn: what stands on the pad stays inside it,
    // what stands beside it off it.
    QPolygonF face() const { return TrackpadSlab::topPath(slab()).toFillPolygon(); }
    // The pad at this width, from `left` or about the stage's middle.
    void usePad(double width, std::optional<double> left = std::nullopt)
    {
        pad = { left.value_or(w / 2 - width / 2), 22, width, padHeight };
        projection = MapProjection(pad, angle);
    }
    void fingers(const FingerFrame& f);
    void capsule(const QPointF& centre, const QString& words);
    // Small assignment cards side by side across the pad at a unit height,
    // each centred on its own unit point where the row has room for that.
    void cardRow(double y, const std::vector<ExampleCard>& cards);
    CardLook cardLook(const ExampleCard& card, double widest) const;
    void card(const QPointF& centre, QSizeF scale, const ExampleCard& card, const CardLook& look);

    // The picture of each step at `t` seconds into it.
    void paintWelcome(double t);
    void paintPermission(double t, bool granted);
    void paintGestures(double t);
    void paintAssign(double t);
    void paintMacUses(double t);
    void paintMenuBar(double t);
    void paintDone(double t);

    QPainter& painter;
    const QWidget& widget;
    SlabPicture& slabPicture;
    const double w;
    const double h;
    MapRect pad;
    const MapAngle angle { 20, 0 };
    MapProjection projection;
    const QColor accent;
    const QColor deep;
    const QColor surface;
    const QColor hairline;
    std::vector<LookAudit::FittedText> fitted;
};

void Stage::fingers(const FingerFrame& f)
{
    QPen trailPen(withOpacity(deep, f.trailOpacity), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const auto& trail : f.trails) {
        QPolygonF line;
        for (const Point& p : trail)
            line << place(stagePoint(p.x, p.y, pad, projection));
        painter.setPen(trailPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    for (const Ripple& ripple : f.ripples) {
        const double d = (0.12 + 0.3 * ripple.progress) * pad.width;
        const QPointF c = place(stagePoint(ripple.center.x, ripple.center.y, pad, projection));
        painter.setPen(QPen(withOpacity(deep, (1 - ripple.progress) * 0.8), 2));
        painter.drawEllipse(c, d * projection.cosYaw / 2 - 1, d * projection.cosPitch / 2 - 1);
    }
    for (const Point& p : f.points) {
        const StagePlace at = stagePoint(p.x, p.y, pad, projection);
        const double across = 30 * f.scale * at.perspective;
        const double down = across * projection.cosPitch;
        painter.save();
        painter.setOpacity(f.opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 56));
        painter.drawEllipse(QPointF(at.x, at.y + 3), across / 2, down / 2);
        painter.setBrush(accent);
        painter.setPen(QPen(withOpacity(deep, 0.55), 1));
        painter.drawEllipse(QPointF(at.x, at.y), across / 2 - 0.5, down / 2 - 0.5);
        painter.restore();
    }
}

void Stage::capsule(const QPointF& centre, const QString& words)
{
    QFont font = Theme::calloutFont();
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(words) + 24, metrics.height() + 10);
    QRectF box(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
    // A taller script's line lifts it, so that it stays on the stage.
    if (box.bottom() > h - 1)
        box.moveBottom(h - 1);
    painter.setPen(QPen(hairline, 1));
    painter.setBrush(surface);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(Theme::textColour(widget));
    painter.drawText(box, Qt::AlignCenter, words);
    fitted.push_back({ words.toStdString(), false, { words.toStdString() }, box });
}

QFont cardFont()
{
    return Theme::calloutFont();
}

QFont captionFont()
{
    QFont caption = Theme::calloutFont();
    caption.setPixelSize(Theme::captionPixels);
    return caption;
}

QFont badgeFont()
{
    QFont badge = captionFont();
    badge.setWeight(QFont::DemiBold);
    return badge;
}

CardLook Stage::cardLook(const ExampleCard& card, double widest) const
{
    // Measured as the stage draws the fonts, at the screen's scale.
    CardLook look;
    look.name = QString::fromStdString(mapLabel(card.gesture));
    look.words = card.keys ? QString()
        : card.macUses     ? QString::fromStdString(quorlin::tr(TextKey::mapMacUses, card.macUses->toStdString()))
                           : "+ " + text(TextKey::mapFree);
    look.nameLines
        = PaintedText::broken(look.name, cardFont(), widest - 2 * cardSide - cardGlyphRoom, mostCardLines, &widget);
    look.wordLines = PaintedText::broken(look.words, captionFont(), widest - 2 * cardSide, mostCardLines, &widget);
    const double badge
        = card.keys ? QFontMetricsF(badgeFont(), &widget).horizontalAdvance(*card.keys) + 2 * badgeSide : 0;
    const double needed = std::max({ look.nameLines.widest + cardGlyphRoom, look.wordLines.widest, badge });
    const double nameLine = std::ceil(QFontMetricsF(cardFont(), &widget).lineSpacing());
    const double captionLine = std::ceil(QFontMetricsF(captionFont(), &widget).lineSpacing());
    look.nameRow = std::max(cardRowHeight, double(look.nameLines.lines.size()) * nameLine);
    look.lowerRow = std::max(cardRowHeight, double(look.wordLines.lines.size()) * captionLine);
    look.size = QSizeF(
        std::max(narrowestCard, std::ceil(needed + 2 * cardSide)), cardEnd + look.nameRow + look.lowerRow + cardEnd);
    return look;
}

void Stage::cardRow(double y, const std::vector<ExampleCard>& cards)
{
    if (cards.empty())
        return;
    const StagePlace middle = stagePoint(0.5, y, pad, projection);
    const QSizeF scale(projection.cosYaw * middle.perspective, projection.cosPitch * middle.perspective);
    // The room across the pad at that height, inside its edges, in the
    // cards' own points: the cards stand on the pad.
    const double leftEdge = stagePoint(0, y, pad, projection).x + padKeep;
    const double rightEdge = stagePoint(1, y, pad, projection).x - padKeep;
    const double room = (rightEdge - leftEdge) / scale.width();
    const double gaps = cardGap * double(cards.size() - 1);
    std::vector<CardLook> looks;
    double total = gaps;
    for (const ExampleCard& card : cards) {
        looks.push_back(cardLook(card, room));
        total += looks.back().size.width();
    }
    if (total > room) {
        // Too wide on one line each: the widest cards give way first, their
        // texts breaking onto a second line, down to one width for all.
        double fits = narrowestCard;
        double wide = 0;
        for (const CardLook& look : looks)
            wide = std::max(wide, look.size.width());
        const auto rowWidth = [&](double most) {
            double sum = gaps;
            for (const CardLook& look : looks)
                sum += std::min(look.size.width(), most);
            return sum;
        };
        while (wide - fits > 0.5) {
            const double most = (fits + wide) / 2;
            (rowWidth(most) <= room ? fits : wide) = most;
        }
        total = gaps;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (looks[i].size.width() > fits)
                looks[i] = cardLook(cards[i], fits);
            total += looks[i].size.width();
        }
    }
    // Each card on its own point of the pad while the cards keep their gap
    // there and stay on the pad; else the row packed about the middle.
    std::vector<double> centres;
    for (const ExampleCard& card : cards)
        centres.push_back(stagePoint(card.x, y, pad, projection).x);
    bool spread = true;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const double half = looks[i].size.width() * scale.width() / 2;
        spread = spread && centres[i] - half >= leftEdge && centres[i] + half <= rightEdge;
        if (i > 0)
            spread = spread
                && centres[i - 1] + looks[i - 1].size.width() * scale.width() / 2 + cardGap * scale.width()
                    <= centres[i] - half;
    }
    if (!spread) {
        double left = middle.x - total * scale.width() / 2;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            centres[i] = left + looks[i].size.width() * scale.width() / 2;
            left += (looks[i].size.width() + cardGap) * scale.width();
        }
    }
    for (std::size_t i = 0; i < cards.size(); ++i)
        card(QPointF(centres[i], middle.y), scale, cards[i], looks[i]);
}

void Stage::card(const QPointF& centre, QSizeF scale, const ExampleCard& card, const CardLook& look)
{
    painter.save();
    painter.translate(centre);
    painter.scale(scale.width(), scale.height());
    const QRectF box(-look.size.width() / 2, -look.size.height() / 2, look.size.width(), look.size.height());
    const QRectF shown = painter.transform().mapRect(box);
    if (card.keys) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawRoundedRect(box.translated(0, 1), 9, 9);
    }
    painter.setBrush(card.keys ? surface : Theme::textColour(widget, card.macUses ? 0.06 : 0.03));
    QPen outline(Theme::textColour(widget, 0.24), 1);
    if (!card.keys)
        outline.setDashPattern({ 4, 3 });
    painter.setPen(outline);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    if (card.selected > 0) {
        painter.setPen(QPen(withOpacity(deep, card.selected), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }
    // The gesture's glyph in a frame 20 wide beside the name's first line,
    // then the name.
    const QRectF nameRow(box.left() + cardSide, box.top() + cardEnd, box.width() - 2 * cardSide, look.nameRow);
    const double nameLine = look.nameRow / double(std::max<qsizetype>(1, look.nameLines.lines.size()));
    const double glyphHeight = 11;
    GestureGlyph::paint(painter,
        QPointF(nameRow.left() + (20 - glyphHeight * GestureGlyph::widthPerHeight) / 2,
            nameRow.top() + nameLine / 2 - glyphHeight / 2),
        card.gesture, glyphHeight, Theme::textColour(widget), Theme::textColour(widget, Theme::secondaryOpacity));
    painter.setFont(cardFont());
    painter.setPen(Theme::textColour(widget));
    for (qsizetype i = 0; i < look.nameLines.lines.size(); ++i)
        painter.drawText(QRectF(nameRow.left() + cardGlyphRoom, nameRow.top() + double(i) * nameLine,
                             nameRow.width() - cardGlyphRoom, nameLine),
            Qt::AlignLeft | Qt::AlignVCenter, look.nameLines.lines[i]);
    const QPolygonF onPad = face();
    fitted.push_back(
        { look.name.toStdString(), look.nameLines.cut, PaintedText::lineTexts(look.nameLines), shown, onPad });
    const QRectF lower(nameRow.left(), nameRow.bottom(), nameRow.width(), look.lowerRow);
    if (card.keys) {
        painter.setFont(badgeFont());
        const QRectF badge(lower.left(), lower.top() + (look.lowerRow - cardRowHeight) / 2,
            QFontMetricsF(badgeFont(), &widget).horizontalAdvance(*card.keys) + 2 * badgeSide, cardRowHeight);
        painter.save();
        painter.translate(badge.left(), badge.center().y());
        painter.scale(card.pop, card.pop);
        painter.translate(-badge.left(), -badge.center().y());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::textColour(widget, 0.08));
        painter.drawRoundedRect(badge, 4, 4);
        painter.setPen(Theme::textColour(widget));
        painter.drawText(badge, Qt::AlignCenter, *card.keys);
        painter.restore();
        fitted.push_back({ card.keys->toStdString(), false, { card.keys->toStdString() }, shown, onPad });
    } else {
        painter.setFont(captionFont());
        painter.setPen(Theme::textColour(widget, Theme::secondaryOpacity));
        const double wordLine = look.lowerRow / double(std::max<qsizetype>(1, look.wordLines.lines.size()));
        for (qsizetype i = 0; i < look.wordLines.lines.size(); ++i)
            painter.drawText(QRectF(lower.left(), lower.top() + double(i) * wordLine, lower.width(), wordLine),
                Qt::AlignLeft | Qt::AlignVCenter, look.wordLines.lines[i]);
        fitted.push_back(
            { look.words.toStdString(), look.wordLines.cut, PaintedText::lineTexts(look.wordLines), shown, onPad });
    }
    painter.restore();
}

void Stage::paintWelcome(double t)
{
    QFont keyFont;
    keyFont.setPixelSize(26);
    keyFont.setWeight(QFont::DemiBold);
    const QString keyText = shortcutText("left", { Modifier::option });
    const QFontMetricsF metrics(keyFont, &widget);
    const QString note = text(TextKey::defaultNoteBack);
    const QFont noteFont = Theme::calloutFont();
    const double noteWidth = QFontMetricsF(noteFont, &widget).horizontalAdvance(note) + 8;
    const double keyWidth = metrics.horizontalAdvance(keyText) + 28;
    // The pad and the key cap beside it, the two about the stage's middle;
    // a long key name narrows the pad rather than leave the stage.
    const double side = std::max(keyWidth, noteWidth);
    const double padWidth = std::clamp(w - 2 * stageMargin - capGap - side, 240.0, usualPadWidth);
    usePad(padWidth, std::max(stageMargin, (w - padWidth - capGap - side) / 2));
    const double middleY = pad.y + pad.height / 2;
    drawSlab();
    const double p = fraction(t, 2.6);
    fingers(frame(Demo::swipe, p));
    const Look look = welcomeKey(p);
    painter.save();
    painter.translate(pad.x + pad.width + capGap + side / 2, middleY - 6);
    painter.scale(look.scale, look.scale);
    painter.setOpacity(look.opacity);
    const QRectF key(-keyWidth / 2, -40, keyWidth, metrics.height() + 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 46));
    painter.drawRoundedRect(key.translated(0, 4), 10, 10);
    painter.setBrush(surface);
    painter.setPen(QPen(hairline, 1));
    painter.drawRoundedRect(key, 10, 10);
    painter.setFont(keyFont);
    painter.setPen(Theme::textColour(widget));
    painter.drawText(key, Qt::AlignCenter, keyText);
    painter.setFont(noteFont);
    painter.setPen(Theme::textColour(widget, Theme::secondaryOpacity));
    const QRectF noteBox(-noteWidth / 2, key.bottom() + 6, noteWidth, 20);
    painter.drawText(noteBox, Qt::AlignCenter, note);
    const QPolygonF offPad = face();
    fitted.push_back(
        { keyText.toStdString(), false, { keyText.toStdString() }, painter.transform().mapRect(key), {}, offPad });
    fitted.push_back(
        { note.toStdString(), false, { note.toStdString() }, painter.transform().mapRect(noteBox), {}, offPad });
    painter.restore();
}

// The permission shield and the last step's icon are drawn for a stage of
// this height at least; a lower one shows them smaller.
constexpr double wholePicture = 176;

double pictureFit(double height)
{
    return std::min(1.0, height / wholePicture);
}

void Stage::paintPermission(double t, bool granted)
{
    const double pulse = permissionPulse(granted, t);
    const QPointF c(w / 2, h / 2);
    // A stage lowered to make room for the troubles' words draws the
    // shield smaller.
    painter.save();
    painter.translate(c);
    painter.scale(pictureFit(h), pictureFit(h));
    painter.translate(-c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(c + QPointF(0, 8), 78, 78);
    painter.setBrush(surface);
    painter.setPen(QPen(hairline, 1));
    painter.drawEllipse(c, 77.5, 77.5);
    painter.save();
    painter.translate(c);
    painter.scale(pulse, pulse);
    QPainterPath shield;
    shield.moveTo(0, -36);
    shield.cubicTo(14, -28, 24, -27, 30, -27);
    shield.cubicTo(30, 6, 22, 26, 0, 38);
    shield.cubicTo(-22, 26, -30, 6, -30, -27);
    shield.cubicTo(-24, -27, -14, -28, 0, -36);
    painter.setPen(Qt::NoPen);
    painter.setBrush(granted ? green : Theme::warning.in(widget));
    painter.drawPath(shield);
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (granted) {
        painter.drawPolyline(QPolygonF({ QPointF(-12, 0), QPointF(-3, 10), QPointF(13, -10) }));
    } else {
        painter.drawRoundedRect(QRectF(-11, -4, 22, 18), 3, 3);
        painter.drawArc(QRectF(-8, -17, 16, 20), 0, 180 * 16);
    }
    painter.restore();
    painter.restore();
}

void Stage::paintGestures(double t)
{
    drawSlab();
    const auto [demo, phase] = showing(t);
    fingers(frame(demo, phase));
    const Gesture shown = demo == Demo::swipe ? Gesture::swipe(3, SwipeDirection::left)
        : demo == Demo::tap                   ? Gesture::tap(2)
        : demo == Demo::doubleTap             ? Gesture::doubleTap(3)
                                              : Gesture::hold(5);
    capsule(QPointF(w / 2, h - 12),
        demo == Demo::draw ? text(TextKey::onbDrawLabel) : QString::fromStdString(label(shown)));
}

void Stage::paintAssign(double t)
{
    usePad(cardPadWidth);
    drawSlab();
    const Assign a = assignPicture(fraction(t, 3.4));
    cardRow(0.5,
        { { 0.19, Gesture::swipe(3, SwipeDirection::left), shortcutText("left", { Modifier::option }), std::nullopt },
            { 0.5, Gesture::doubleTap(3),
                a.keysOn ? std::optional<QString>(shortcutText("r", { Modifier::control, Modifier::shift }))
                         : std::nullopt,
                std::nullopt, a.highlight, a.keysOn ? a.badge : 1 },
            { 0.81, Gesture::swipe(3, SwipeDirection::right), shortcutText("right", { Modifier::option }),
                std::nullopt } });
}

void Stage::paintMacUses(double t)
{
    usePad(cardPadWidth);
    drawSlab();
    const SystemUseExample example = systemUseExample();
    cardRow(0.5,
        { { 0.3, example.used, std::nullopt, QString::fromStdString(example.name), macUsesHighlight(t) },
            { 0.7, example.free, shortcutText("w", { Modifier::control }), std::nullopt } });
}

void Stage::paintMenuBar(double t)
{
    const int lit = menuBarIndex(t);
    const TextKey words[4] { TextKey::menuRunning, TextKey::menuPaused, TextKey::menuTryMode,
        TextKey::onbMenuAttention };
    const double tile = 82;
    const double spacing = 28;
    const double left = w / 2 - (4 * tile + 3 * spacing) / 2;
    // The tray's symbol, in the text colour as a panel would colour it.
    const QIcon symbol = StatusIcon::symbolicIcon(Theme::textColour(widget));
    for (int i = 0; i < 4; ++i) {
        const QRectF box(left + i * (tile + spacing), h / 2 - tile / 2 - 14, tile, tile);
        painter.save();
        painter.translate(box.center());
        const double grow = i == lit ? 1.04 : 1;
        painter.scale(grow, grow);
        painter.translate(-box.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 26));
        painter.drawRoundedRect(box.translated(0, 4), 14, 14);
        painter.setBrush(surface);
        painter.setPen(i == lit ? QPen(deep, 2) : QPen(hairline, 1));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 14, 14);
        StatusIcon::draw(painter, symbol, box.adjusted(14, 14, -14, -14), i == 1, i == 2, i == 3);
        painter.restore();
        // Each tile's word under it, on two even lines where one is too
        // narrow, in the room between the next tiles' words.
        const QFont font = Theme::calloutFont();
        const QString word = text(words[i]);
        const PaintedText::Broken lines = PaintedText::broken(word, font, box.width() + spacing - 2, 2, &widget);
        const double lineHeight = std::ceil(QFontMetricsF(font, &widget).lineSpacing());
        painter.setFont(font);
        painter.setPen(Theme::textColour(widget, i == lit ? 1 : Theme::secondaryOpacity));
        for (qsizetype line = 0; line < lines.lines.size(); ++line)
            painter.drawText(QRectF(box.left() - spacing / 2, box.bottom() + 10 + double(line) * lineHeight,
                                 box.width() + spacing, lineHeight),
                Qt::AlignHCenter | Qt::AlignVCenter, lines.lines[line]);
        fitted.push_back({ word.toStdString(), lines.cut, PaintedText::lineTexts(lines),
            QRectF(box.center().x() - lines.widest / 2, box.bottom() + 10, lines.widest,
                double(lines.lines.size()) * lineHeight) });
    }
}

void Stage::paintDone(double t)
{
    const Done d = donePicture(t);
    const QPointF c(w / 2, h / 2);
    painter.save();
    painter.translate(c);
    painter.scale(pictureFit(h), pictureFit(h));
    painter.translate(-c);
    painter.setPen(QPen(withOpacity(accent, d.ringOpacity), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, d.ringSide / 2 - 1.5, d.ringSide / 2 - 1.5);
    const double side = 150 * d.icon.scale;
    drawProgramIcon(painter, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), d.icon.opacity);
    painter.restore();
}

// How many assignments the last step names before it counts the rest.
constexpr std::size_t namedAssignments = 4;

} // namespace

std::string doneBody(bool ready, const Settings& settings, const std::function<bool(const AppScope&)>& reachesNoApp)
{
    std::vector<std::string> items;
    std::int64_t more = 0;
    for (const Assignment& assignment : settings.assignments) {
        if (!assignment.isActive() || (reachesNoApp && reachesNoApp(assignment.apps)))
            continue;
        if (items.size() == namedAssignments) {
            ++more;
            continue;
        }
        const std::string what = assignment.note.empty()
            ? badgeText(assignment.action, [](std::string_view id) { return appDisplayName(id); })
            : ActionWords::label(shownNote(assignment), 40);
        items.push_back(quorlin::tr(TextKey::onbDoneItem, label(assignment.gesture, settings.drawing.shapes), what));
    }
    if (items.empty())
        return quorlin::tr(ready ? TextKey::onbDoneNothing : TextKey::onbDoneTroubleNothing);
    return quorlin::tr(ready ? TextKey::onbDoneBody : TextKey::onbDoneTroubleBody, namesText(items, more));
}

double stillTime(OnboardingStep step)
{
    return row(step).still;
}

GuideStage::GuideStage(OnboardingStep step, std::optional<double> frozenTime, QWidget* parent)
    : QWidget(parent)
    , step_(step)
    , frozenTime_(frozenTime)
    , start_(std::chrono::steady_clock::now())
{
    setMinimumHeight(leastHeight(step));
    setMaximumHeight(usualHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!frozenTime_) {
        // Reduce motion: Qt has no such setting, so the stage always moves.
        frames_ = new QTimer(this);
        frames_->setInterval(33);
        connect(frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }
}

int GuideStage::leastHeight(OnboardingStep step)
{
    return step == OnboardingStep::permission || step == OnboardingStep::done ? lowestHeight : usualHeight;
}

QSize GuideStage::sizeHint() const
{
    return { QWidget::sizeHint().width(), usualHeight };
}

void GuideStage::setGranted(bool granted)
{
    if (granted_ == granted)
        return;
    granted_ = granted;
    update();
}

double GuideStage::time() const
{
    if (frozenTime_)
        return *frozenTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool GuideStage::animating() const
{
    return frames_ && frames_->isActive();
}

void GuideStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (frames_)
        frames_->start();
}

void GuideStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (frames_)
        frames_->stop();
}

QImage GuideStage::glow(QSizeF size, const QColor& accent, qreal devicePixelRatio)
{
    if (size.width() < 1 || size.height() < 1)
        return {};
    // A faint accent over a wide area spans few levels: drawn at 16 bits
    // and dithered down, it fades without rings.
    QImage picture = Dither::deepCanvas(
        QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
        devicePixelRatio);
    {
        const double h = size.height();
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Stretched wide about the centre.
        painter.translate(size.width() / 2, h / 2);
        painter.scale(2.3, 1);
        QRadialGradient glow(QPointF(0, 0), h / 2, QPointF(0, 0), 10);
        glow.setColorAt(0, withOpacity(accent, 0.16));
        glow.setColorAt(1, withOpacity(accent, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(0, 0), h / 2, h / 2);
    }
    return Dither::toEightBits(picture);
}

void GuideStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = time();
    Stage stage(painter, *this, slab_);
    paintGlow(painter, stage.accent);
    switch (step_) {
    case OnboardingStep::welcome:
        stage.paintWelcome(t);
        break;
    case OnboardingStep::permission:
        stage.paintPermission(t, granted_);
        break;
    case OnboardingStep::gestures:
        stage.paintGestures(t);
        break;
    case OnboardingStep::assign:
        stage.paintAssign(t);
        break;
    case OnboardingStep::macUses:
        stage.paintMacUses(t);
        break;
    case OnboardingStep::menuBar:
        stage.paintMenuBar(t);
        break;
    case OnboardingStep::done:
        stage.paintDone(t);
        break;
    }
    fitted_ = std::move(stage.fitted);
}

// The glow behind everything, drawn again only when the size, look or screen
// changed.
void GuideStage::paintGlow(QPainter& painter, const QColor& accent)
{
    const qreal ratio = devicePixelRatioF();
    if (glow_.isNull() || glowSize_ != QSizeF(size()) || glowAccent_ != accent || glowRatio_ != ratio) {
        glow_ = glow(QSizeF(size()), accent, ratio);
        glowSize_ = QSizeF(size());
        glowAccent_ = accent;
        glowRatio_ = ratio;
    }
    if (!glow_.isNull())
        painter.drawImage(QPointF(0, 0), glow_);
}

OnboardingView::OnboardingView(std::unique_ptr<GuideEngine> engine, Scheduler& scheduler,
    std::optional<double> frozenTime, OnboardingStep step, QWidget* parent)
    : QWidget(parent)
    , engine_(std::move(engine))
    , scheduler_(scheduler)
    , frozenTime_(frozenTime)
    , step_(step)
    , access_(engine_->access())
{
    setMinimumSize(smallestWidth, smallestHeight);
    resize(openWidth, openHeight);
    backdrop_ = new WindowDragArea(Theme::windowBackground, this);
    backdrop_->setGeometry(rect());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scrolled = new QWidget;
    scroll->setWidget(scrolled);
    Theme::showGroundThrough(*scroll);
    outer->addWidget(scroll, 1);
    // The page's size, and the words' height on it, settle after the
    // window's: the stage is fitted again when either changes.
    scroll->viewport()->installEventFilter(this);
    scrolled->installEventFilter(this);
    auto* column = column_ = new QVBoxLayout(scrolled);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Room above the stage that a low window, or a step with many words,
    // takes back first, then some of the stage's own (see fitStage).
    aboveStage_ = new QSpacerItem(0, roomAboveStage, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(aboveStage_);
    stageHolder_ = new QWidget(this);
    stageHolder_->setFixedHeight(GuideStage::usualHeight);
    auto* stageLayout = new QVBoxLayout(stageHolder_);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stageHolder_);

    auto* texts = new QWidget(this);
    texts->setMinimumWidth(460);
    texts->setMaximumWidth(580 + 48);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(24, 12, 24, 0);
    textColumn->setSpacing(10);
    title_ = new QLabel(texts);
    QFont titleFont = Theme::bodyFont();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    body_ = new QLabel(texts);
    body_->setFont(Theme::bodyFont());
    body_->setAlignment(Qt::AlignCenter);
    body_->setWordWrap(true);
    textColumn->addWidget(title_);
    textColumn->addWidget(body_);

    // The troubles' box spans the text's width: the symbol, each trouble
    // with its remedy, each command a remedy names set apart to be copied,
    // and the button that opens the settings where there are some.
    permissionLine_ = new QWidget(texts);
    permissionLine_->setObjectName(QStringLiteral("accessBox"));
    permissionLine_->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(permissionLine_);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(10);
    permissionMark_ = new QLabel(permissionLine_);
    permissionMark_->setFixedSize(markPixels, markPixels);
    auto* troubles = new QVBoxLayout;
    troubles->setSpacing(6);
    permissionText_ = new QLabel(permissionLine_);
    permissionText_->setFont(Theme::calloutFont());
    permissionText_->setWordWrap(true);
    troubles->addWidget(permissionText_);
    // Each trouble's sentence, and the command its remedy names under it:
    // a command in the sentence itself would break across lines.
    remedies_ = new RemedyList(
        [this](const QString& copied) { engine_->copyText(copied.toStdString()); }, 1.0, permissionLine_);
    troubles->addWidget(remedies_);
    permissionButton_ = new QPushButton(text(TextKey::bannerOpenSettings), permissionLine_);
    permissionButton_->setFont(Theme::calloutFont());
    line->addWidget(permissionMark_, 0, Qt::AlignTop);
    line->addLayout(troubles, 1);
    line->addWidget(permissionButton_, 0, Qt::AlignVCenter);
    textColumn->addSpacing(4);
    textColumn->addWidget(permissionLine_);

    frontText_ = new QLabel(texts);
    frontText_->setFont(Theme::calloutFont());
    frontText_->setAlignment(Qt::AlignCenter);
    frontText_->setWordWrap(true);
    frontButton_ = new QPushButton(text(TextKey::bannerInstallExtension), texts);
    frontButton_->setFont(Theme::calloutFont());
    auto* frontButtonRow = new QHBoxLayout;
    frontButtonRow->addStretch(1);
    frontButtonRow->addWidget(frontButton_);
    frontButtonRow->addStretch(1);
    textColumn->addSpacing(6);
    textColumn->addWidget(frontText_);
    textColumn->addLayout(frontButtonRow);
    auto* textRow = new QHBoxLayout;
    textRow->addStretch(1);
    textRow->addWidget(texts, 1000);
    textRow->addStretch(1);
    column->addLayout(textRow);
    column->addStretch(1);

    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(24, 0, 24, 20);
    row->setSpacing(10);
    skip_ = new QPushButton(text(TextKey::onbSkip), buttons);
    skip_->setFlat(true);
    back_ = new QPushButton(text(TextKey::onbBack), buttons);
    primary_ = new QPushButton(buttons);
    primary_->setDefault(true);
    primary_->setAutoDefault(true);
    // The default button's accent face comes from the program's style, as
    // every window's; its words are bolder.
    QFont primaryFont = Theme::bodyFont();
    primaryFont.setWeight(QFont::DemiBold);
    primary_->setFont(primaryFont);
    back_->setFont(Theme::bodyFont());
    row->addWidget(skip_);
    row->addStretch(1);
    row->addWidget(back_);
    row->addWidget(primary_);
    column->addSpacing(8);
    outer->addWidget(buttons);

    // The step dots sit over the middle of the button row.
    dots_ = new StepDots(step_, this);

    connect(skip_, &QPushButton::clicked, this, [this] { engine_->finish(false); });
    connect(back_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(primary_, &QPushButton::clicked, this, [this] {
        if (step_ == OnboardingStep::done) {
            engine_->finish(true);
        } else {
            move(+1);
        }
    });
    connect(permissionButton_, &QPushButton::clicked, this, [this] {
        if (engine_->canOpenPrivacySettings())
            engine_->openPrivacySettings();
    });
    connect(frontButton_, &QPushButton::clicked, this, [this] {
        if (!engine_->canInstallExtension())
            return;
        const std::optional<std::string> problem = engine_->installExtension();
        Dialogs::tell(this, QString::fromStdString(quorlin::tr(TextKey::bannerInstallExtension)),
            QString::fromStdString(problem ? quorlin::tr(TextKey::extensionInstallFailed, *problem)
                                           : quorlin::tr(TextKey::extensionInstalled)),
            problem ? "exclamationmark.triangle.fill" : "info.circle");
    });
    engine_->follow(this, [this] { grantedChanged(); });
    showStep();
}

std::unique_ptr<GuideEngine> OnboardingView::replaceEngine(std::unique_ptr<GuideEngine> engine)
{
    std::swap(engine, engine_);
    return engine;
}

QString OnboardingView::dotsText() const
{
    return QString::number(static_cast<int>(step_) + 1) + " / " + QString::number(onboardingStepCount);
}

void OnboardingView::move(int by)
{
    const int next = static_cast<int>(step_) + by;
    if (next < 0 || next >= onboardingStepCount)
        return;
    step_ = static_cast<OnboardingStep>(next);
    showStep();
}

void OnboardingView::grantedChanged()
{
    const AccessState access = engine_->access();
    if (access == access_)
        return;
    const bool granted = access.ready() && !access_.ready();
    access_ = access;
    showStep();
    if (granted && step_ == OnboardingStep::permission) {
        // The wait belongs to the view: a closed guide moves nowhere.
        moveOn_ = Timer(scheduler_, scheduler_.once(0.9, 0, [this] {
            if (step_ == OnboardingStep::permission) {
                step_ = OnboardingStep::gestures;
                showStep();
            }
        }));
    }
}

void OnboardingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours given to the texts are the look's: a new look gives them again.
    if (event->type() == QEvent::PaletteChange && stage_)
        showStep();
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the main button, as in the desktops' dialogs, so
    // that Enter goes on; left to Qt it would start on the first button of
    // the page, which Enter would then press.
    if (!focusPlaced_) {
        focusPlaced_ = true;
        primary_->setFocus(Qt::OtherFocusReason);
    }
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the button the keyboard is on, as Space does; from
        // anywhere else it goes on, as the default button says.
        QAbstractButton* button = qobject_cast<QPushButton*>(focusWidget());
        if (button == nullptr)
            button = qobject_cast<QToolButton*>(focusWidget());
        if (button != nullptr && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
        primary_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::showStep()
{
    const bool replaced = !stage_ || property("shownStep").toInt() != static_cast<int>(step_);
    if (replaced) {
        delete stage_;
        stage_ = new GuideStage(step_, frozenTime_, stageHolder_);
        stageHolder_->layout()->addWidget(stage_);
        setProperty("shownStep", static_cast<int>(step_));
        if (!frozenTime_) {
            // The new step fades in.
            auto* fade = new QGraphicsOpacityEffect(stage_);
            stage_->setGraphicsEffect(fade);
            auto* animation = new QPropertyAnimation(fade, "opacity", stage_);
            animation->setDuration(250);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setEasingCurve(QEasingCurve::InOutCubic);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    const bool granted = access_.ready();
    stage_->setGranted(granted);
    for (QLabel* secondary : { body_, frontText_ }) {
        QPalette colours = secondary->palette();
        colours.setColor(QPalette::WindowText, Theme::textColour(*this, Theme::secondaryOpacity));
        secondary->setPalette(colours);
    }
    // The last step promises working gestures only when nothing keeps the
    // program from its work; else it names what does, as the permission
    // step does.
    const bool troubled = step_ == OnboardingStep::done && !granted;
    title_->setText(text(troubled ? TextKey::onbDoneTroubleTitle : row(step_).title));
    // The last step names the assignments the user has, which the desktop
    // may have moved off its own gestures.
    body_->setText(step_ == OnboardingStep::done ? QString::fromStdString(doneBody(granted, engine_->settings(),
                       [this](const AppScope& scope) { return engine_->reachesNoApp(scope); }))
                                                 : text(row(step_).body));
    if (step_ == OnboardingStep::menuBar && !engine_->trayShown()) {
        title_->setText(text(TextKey::onbNoTrayTitle));
        body_->setText(text(TextKey::onbNoTrayBody));
    }

    permissionLine_->setVisible(step_ == OnboardingStep::permission || troubled);
    permissionText_->setText(text(TextKey::generalAccessibilityOn));
    permissionText_->setVisible(granted);
    remedies_->setRemedies(granted ? std::vector<AccessRemedy>() : accessRemedies(access_));
    remedies_->setVisible(!granted);
    // The desktop's symbols: a check, or the warning sign, in darker tones
    // on the light ground.
    const bool dark = Theme::isDark(*this);
    permissionMark_->setPixmap(Theme::symbolPixmap(granted ? "checkmark.circle.fill" : "dialog-warning-symbolic",
        markPixels, granted ? (dark ? green : QColor(27, 112, 48)) : Theme::warning.in(dark), devicePixelRatioF()));
    permissionMark_->setAccessibleName(granted ? text(TextKey::generalAccessibilityOn) : QString());
    permissionButton_->setVisible(!granted && engine_->canOpenPrivacySettings());
    std::optional<Workspace::Gap> gap;
    if (step_ == OnboardingStep::permission)
        gap = engine_->frontGap();
    const std::string remedy = gap ? frontGapRemedy(*gap) : std::string();
    frontText_->setVisible(gap.has_value());
    if (gap)
        frontText_->setText(
            QString::fromStdString(quorlin::tr(frontGapText(*gap)) + (remedy.empty() ? std::string() : " " + remedy)));
    frontButton_->setVisible(gap == Workspace::Gap::extensionMissing && engine_->canInstallExtension());
    permissionLine_->setStyleSheet(
        QString("#accessBox { background: %1; border-radius: 14px; }").arg(Theme::cardFill.in(*this).name()));

    skip_->setVisible(step_ != OnboardingStep::done);
    back_->setVisible(step_ != OnboardingStep::welcome);
    primary_->setText(text(step_ == OnboardingStep::done ? TextKey::onbOpenSettings : TextKey::onbNext));
    primary_->setDefault(true);
    dots_->setAccessibleName(dotsText());

    dots_->update();
    fitStage();
    placeDots();
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == scroll_->viewport() && event->type() == QEvent::Resize)
        || (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest))
        fitStage();
    return QWidget::eventFilter(watched, event);
}

void OnboardingView::fitStage()
{
    // The column's height for the page's width, less the stage and the room
    // above it, is what the words and their boxes need; the rest of the
    // page's height goes to the stage, down to its least, then above it.
    // What the page cannot hold then scrolls.
    if (!stageHolder_ || !column_)
        return;
    const int width = scroll_->viewport()->width();
    const int page = scroll_->height();
    if (width <= 0 || page <= 0)
        return;
    const int words = column_->heightForWidth(width) - stageHolder_->minimumHeight() - aboveStage_->sizeHint().height();
    const int room = page - words;
    const int stage = std::clamp(room, GuideStage::leastHeight(step_), GuideStage::usualHeight);
    const int above = std::clamp(room - stage, 0, roomAboveStage);
    if (stageHolder_->minimumHeight() != stage)
        stageHolder_->setFixedHeight(stage);
    if (aboveStage_->sizeHint().height() != above) {
        aboveStage_->changeSize(0, above, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column_->invalidate();
    }
}

QString OnboardingView::accessWords() const
{
    return permissionText_->isVisibleTo(this) ? permissionText_->text() : remedies_->sentences();
}

std::vector<QString> OnboardingView::commandsShown() const
{
    return permissionLine_->isVisibleTo(this) ? remedies_->commands() : std::vector<QString>();
}

void OnboardingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
    fitStage();
    placeDots();
}

void OnboardingView::placeDots()
{
    // Over the middle of the button row, whose bottom padding is 20.
    const QWidget* buttons = primary_->parentWidget();
    const QRect row = buttons->geometry();
    dots_->setGeometry(
        (width() - StepDots::widthPoints) / 2, row.top() + (row.height() - 20) / 2 - 4, StepDots::widthPoints, 7);
    dots_->raise();
}

StepDots::StepDots(const OnboardingStep& step, QWidget* parent)
    : QWidget(parent)
    , step_(step)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StepDots::paintEvent(QPaintEvent*)
{
    // The current step long and accent-filled, the others short.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double x = 0;
    for (int i = 0; i < onboardingStepCount; ++i) {
        const bool current = i == static_cast<int>(step_);
        const double w = current ? 18 : 7;
        painter.setBrush(current ? Theme::accent.in(*this) : Theme::textColour(*this, 0.18));
        painter.drawRoundedRect(QRectF(x, 0, w, 7), 3.5, 3.5);
        x += w + 6;
    }
}

} // namespace quorlin
