#include "quorlin/views/settings/pages/HelpPage.hpp"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/pages/HelpTopics.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

namespace quorlin {

using namespace PageParts;
using K = TextKey;

namespace HelpLayout {

const std::vector<Gesture>& samples()
{
    static const std::vector<Gesture> list {
        Gesture::swipe(3, SwipeDirection::left),
        Gesture::tap(2),
        Gesture::doubleTap(3),
        Gesture::pinch(3, PinchDirection::open),
        Gesture::rotate(2, RotateDirection::right),
        Gesture::edgeSwipe(1, PadEdge::left),
        Gesture::cornerTap(PadCorner::topRight),
        Gesture::tipTap(TipSide::right),
        Gesture::shape("help"),
        Gesture::hold(5),
    };
    return list;
}

TextKey description(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
        return K::helpKindSwipe;
    case Gesture::Kind::tap:
        return K::helpKindTap;
    case Gesture::Kind::doubleTap:
        return K::helpKindDoubleTap;
    case Gesture::Kind::pinch:
        return K::helpKindPinch;
    case Gesture::Kind::rotate:
        return K::helpKindRotate;
    case Gesture::Kind::edgeSwipe:
        return K::helpKindEdge;
    case Gesture::Kind::cornerTap:
        return K::helpKindCorner;
    case Gesture::Kind::tipTap:
        return K::helpKindTip;
    case Gesture::Kind::shape:
        return K::helpKindShape;
    case Gesture::Kind::hold:
        return K::helpKindHold;
    }
    return K::helpKindSwipe;
}

std::vector<std::size_t> rowStarts(std::size_t count, std::size_t columns)
{
    std::vector<std::size_t> starts;
    const std::size_t step = columns == 0 ? 1 : columns;
    for (std::size_t start = 0; start < count; start += step)
        starts.push_back(start);
    return starts;
}

TextKey sectionTitle(SettingsSection section)
{
    switch (section) {
    case SettingsSection::assignments:
        return K::navAssignments;
    case SettingsSection::shapes:
        return K::navShapes;
    case SettingsSection::history:
        return K::navHistory;
    case SettingsSection::general:
        return K::navGeneral;
    case SettingsSection::help:
        return K::navHelp;
    }
    return K::navAssignments;
}

std::string rowLabel(const WhatsNew::Entry& entry)
{
    return tr(entry.title) + ", " + tr(entry.text) + ", " + entry.dateText();
}

} // namespace HelpLayout

// --- What's new --------------------------------------------------------------

namespace {

// A symbol centred on a small rounded square of faint amber.
class SymbolTile : public QWidget {
public:
    SymbolTile(std::string symbol, int side, int symbolPixels, double radius)
        : symbol_(std::move(symbol))
        , symbolPixels_(symbolPixels)
        , radius_(radius)
    {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor back = Theme::accent.in(*this);
        back.setAlphaF(0.16);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius_, radius_);
        painter.fillPath(shape, back);
        const QPixmap pixmap
            = Theme::symbolPixmap(symbol_, symbolPixels_, Theme::accentText.in(*this), devicePixelRatioF());
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), pixmap);
    }

private:
    std::string symbol_;
    int symbolPixels_;
    double radius_;
};

// A paragraph of a script written without spaces may break before its last
// sign or two, leaving "い。" alone on a line: its last four signs are held
// together, so that the last line has a few words' room at least.
QString tailKeptTogether(const QString& text)
{
    constexpr int together = 4;
    const auto unspaced = [](QChar sign) {
        const QChar::Script script = sign.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
            || (sign.unicode() >= 0x3000 && sign.unicode() <= 0x303F)
            || (sign.unicode() >= 0xFF00 && sign.unicode() <= 0xFFEF) || sign.unicode() == 0x30FC;
    };
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString& paragraph : paragraphs) {
        const qsizetype size = paragraph.size();
        if (size < together || !unspaced(paragraph[size - 1]))
            continue;
        QString kept = paragraph.left(size - together + 1);
        for (qsizetype i = size - together + 1; i < size; ++i) {
            if (!paragraph[i - 1].isSpace() && !paragraph[i].isSpace())
                kept += QChar(0x2060);
            kept += paragraph[i];
        }
        paragraph = kept;
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// A wrapping secondary line of the page, its paragraphs' ends held together.
QLabel* helpWords(const QString& words, const QWidget& styleFrom, const QFont& font)
{
    return secondary(tailKeptTogether(words), styleFrom, font);
}

QLabel* wrapping(QLabel* view)
{
    view->setWordWrap(true);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

WhatsNewRow::WhatsNewRow(const WhatsNew::Entry& entry, std::function<void()> open, QWidget* parent)
    : QWidget(parent)
    , open_(std::move(open))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    const QString section = text(HelpLayout::sectionTitle(entry.opens));
    setToolTip(section);
    setAccessibleName(q(HelpLayout::rowLabel(entry)));
    setAccessibleDescription(section);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    auto* inner = new QHBoxLayout;
    inner->setSpacing(12);
    inner->addWidget(new SymbolTile(std::string(entry.symbol), 30, 14, 8), 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(wrapping(label(text(entry.title), sized(13, QFont::Medium))));
    words->addWidget(wrapping(helpWords(text(entry.text), *this, Theme::calloutFont())));
    inner->addLayout(words, 1);
    inner->addSpacing(12);
    QFont digits = Theme::calloutFont();
    QLabel* date = secondary(q(entry.dateText()), *this, digits);
    date->setWordWrap(false);
    date->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(date, 0, Qt::AlignTop);
    row->addLayout(inner, 1);
    chevron_ = new QLabel;
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    setHovering(false);
}

void WhatsNewRow::setHovering(bool on)
{
    hovering_ = on;
    QColor colour = on ? Theme::accentText.in(*this) : Theme::textColour(*this, Theme::secondaryOpacity * 0.6);
    chevron_->setPixmap(Theme::symbolPixmap("chevron.right", 11, colour, devicePixelRatioF()));
    update();
}

void WhatsNewRow::paintEvent(QPaintEvent*)
{
    if (!hovering_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, Theme::hoverFill.in(*this));
}

void WhatsNewRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void WhatsNewRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WhatsNewRow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()) && open_)
        open_();
}

void WhatsNewRow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && open_) {
        open_();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- The page ----------------------------------------------------------------

namespace {

QWidget* startSteps()
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::vector<HelpFact> facts = Help::facts(HelpTopic::start);
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (i > 0) {
            auto* chevron = new QLabel;
            chevron->setPixmap(Theme::symbolPixmap(
                "chevron.right", 11, Theme::textColour(*holder, Theme::tertiaryOpacity), holder->devicePixelRatioF()));
            row->addWidget(chevron, 0, Qt::AlignVCenter);
        }
        auto* card = new Card;
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        auto* number = new QLabel(QString::number(i + 1));
        number->setAlignment(Qt::AlignCenter);
        number->setFixedSize(20, 20);
        QFont bold = sized(11, QFont::Bold);
        number->setFont(bold);
        number->setStyleSheet(QStringLiteral("background: %1; color: rgba(0, 0, 0, 204); border-radius: 10px;")
                                  .arg(Theme::accent.in(*holder).name()));
        top->addWidget(number);
        auto* symbol = new QLabel;
        symbol->setPixmap(
            Theme::symbolPixmap(facts[i].symbol, 15, Theme::accentText.in(*holder), holder->devicePixelRatioF()));
        top->addWidget(symbol);
        top->addStretch(1);
        column->addLayout(top);
        column->addWidget(label(q(facts[i].title), sized(13, QFont::DemiBold)));
        column->addWidget(helpWords(q(facts[i].text), *holder, Theme::calloutFont()));
        column->addStretch(1);
        card->add(content);
        row->addWidget(card, 1);
    }
    return holder;
}

QWidget* gestureKinds(std::size_t columns)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const std::vector<Gesture>& samples = HelpLayout::samples();
    int gridRow = 0;
    for (const std::size_t start : HelpLayout::rowStarts(samples.size(), columns)) {
        for (std::size_t i = start; i < std::min(start + columns, samples.size()); ++i) {
            const Gesture& sample = samples[i];
            auto* card = new Card;
            card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(10, 10, 10, 10);
            row->setSpacing(12);
            auto* glyph = new GestureGlyph(sample, 24);
            auto* frame = new QWidget;
            frame->setFixedWidth(50);
            auto* frameRow = new QHBoxLayout(frame);
            frameRow->setContentsMargins(0, 0, 0, 0);
            frameRow->addWidget(glyph, 0, Qt::AlignCenter);
            row->addWidget(frame, 0, Qt::AlignVCenter);
            auto* words = new QVBoxLayout;
            words->setSpacing(2);
            words->addWidget(label(q(label(sample.kind())), sized(13, QFont::Medium)));
            words->addWidget(helpWords(text(HelpLayout::description(sample.kind())), *holder, Theme::calloutFont()));
            words->addStretch(1);
            row->addLayout(words, 1);
            card->add(content);
            grid->addWidget(card, gridRow, static_cast<int>(i - start));
        }
        ++gridRow;
    }
    for (std::size_t c = 0; c < columns; ++c)
        grid->setColumnStretch(static_cast<int>(c), 1);
    column->addLayout(grid);
    column->addWidget(helpWords(text(K::helpGesturesBody), *holder, Theme::calloutFont()));
    return holder;
}

QWidget* menuIcons()
{
    auto* card = new Card;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    // The tray's symbol, in the page's text colour as a panel would colour it.
    const QIcon icon = StatusIcon::symbolicIcon(Theme::textColour(*content));
    for (const HelpMenuState state : Help::allMenuStates()) {
        const Help::MenuLook look = Help::look(state);
        // Drawn at the tray's 18 px and shown at 26 px, smoothly, as the
        // tray itself would scale it.
        QImage small(18, 18, QImage::Format_ARGB32_Premultiplied);
        small.fill(Qt::transparent);
        {
            QPainter painter(&small);
            painter.setRenderHint(QPainter::Antialiasing);
            StatusIcon::draw(painter, icon, QRectF(0, 0, 18, 18), look.paused, look.trying, look.attention);
        }
        const qreal ratio = content->devicePixelRatioF();
        QPixmap shown
            = QPixmap::fromImage(small.scaled(QSize(26, 26) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        shown.setDevicePixelRatio(ratio);
        auto* item = new QHBoxLayout;
        item->setSpacing(8);
        auto* picture = new QLabel;
        picture->setPixmap(shown);
        picture->setFixedSize(26, 26);
        picture->setAccessibleName(QString());
        item->addWidget(picture);
        item->addWidget(label(text(look.words), Theme::bodyFont()));
        row->addLayout(item);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(helpWords(text(K::helpMenuHidden), *content, Theme::calloutFont()));
    card->add(content);
    return card;
}

QWidget* factRows(const std::vector<HelpFact>& facts)
{
    std::vector<QWidget*> rows;
    for (const HelpFact& fact : facts)
        rows.push_back(
            new SettingsRow({ fact.symbol, q(fact.title), tailKeptTogether(q(fact.text)), std::nullopt }, nullptr));
    return cardOf(rows);
}

} // namespace

HelpPage::HelpPage(HelpServices& services, std::function<void(SettingsSection)> openSection, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , openSection_(std::move(openSection))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = scrollingPage(column);
    scroll->setObjectName(QStringLiteral("helpPage"));
    layout->addWidget(scroll);
    column->addWidget(label(text(K::navHelp), sized(17, QFont::DemiBold)));
    column->addSpacing(4);

    // The top card.
    QPushButton* onboarding = new QPushButton(text(K::generalOpen));
    onboarding->setObjectName(QStringLiteral("openOnboarding"));
    connect(onboarding, &QPushButton::clicked, this, [this] { services_.openOnboarding(); });
    auto* contact = new QPushButton(text(K::generalOpen));
    contact->setObjectName(QStringLiteral("contact"));
    auto* menu = new QMenu(contact);
    const std::pair<ContactLink::Kind, TextKey> kinds[] = {
        { ContactLink::Kind::request, K::contactRequest },
        { ContactLink::Kind::bug, K::contactBug },
        { ContactLink::Kind::other, K::contactOther },
    };
    for (const auto& [kind, title] : kinds) {
        const ContactLink::Kind chosen = kind;
        menu->addAction(text(title), this, [this, chosen] { services_.contact(chosen); });
    }
    contact->setMenu(menu);
    contact->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(cardOf({
        new SettingsRow({ "sparkles", text(K::helpShowOnboarding), std::nullopt, std::nullopt }, onboarding),
        new SettingsRow(
            { "envelope", text(K::contactMenu), text(K::contactDetail), q(Help::text(HelpTip::contact)) }, contact),
    }));

    // What's new, newest first, under the top card.
    auto* news = new QWidget;
    auto* newsColumn = new QVBoxLayout(news);
    newsColumn->setContentsMargins(0, 0, 0, 12);
    newsColumn->setSpacing(10);
    newsColumn->addWidget(new SectionLabel(text(K::whatsNewTitle), std::nullopt));
    for (const WhatsNew::Entry& entry : WhatsNew::entries) {
        const SettingsSection opens = entry.opens;
        newsColumn->addWidget(new WhatsNewRow(entry, [this, opens] {
            if (openSection_)
                openSection_(opens);
        }));
    }
    column->addWidget(news);

    for (const HelpTopic topic : Help::allTopics()) {
        column->addWidget(new SectionLabel(text(Help::title(topic)), std::nullopt));
        switch (topic) {
        case HelpTopic::start:
            column->addWidget(startSteps());
            break;
        case HelpTopic::gestures:
            column->addWidget(gestureKinds(3));
            break;
        case HelpTopic::menuBar:
            column->addWidget(menuIcons());
            break;
        case HelpTopic::trouble:
        case HelpTopic::privacy:
            column->addWidget(factRows(Help::facts(topic)));
            break;
        }
    }
}

} // namespace quorlin
