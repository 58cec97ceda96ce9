/*
 * Puts suggested shortcuts on screen as rows and applies a chosen one to an assignment. A row's
 * labels, tooltip and spoken name come from one set of texts, so they cannot disagree; a click or
 * a key press in the row runs a callback that passes its action to whoever built the list. The
 * list changes no assignment itself: withSuggestion does that, running in one go the steps that
 * suggestionSteps also hands out singly. A row decides anew on each resize whether its keycap
 * stands beside or below the words.
 */
#include "quorlin/views/settings/cards/SuggestionList.hpp"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/Keycap.hpp"

namespace quorlin {

namespace {

using K = TextKey;

constexpr double inUseOpacity = 0.62;

// There is no default case, so a compiler can warn when a new reach lacks its words; a value
// outside the enumerators falls through to the wording for everywhere.
TextKey reachKey(Suggestions::Reach reach)
{
    switch (reach) {
    case Suggestions::Reach::system:
        return K::reachSystem;
    case Suggestions::Reach::everywhere:
        return K::reachEverywhere;
    case Suggestions::Reach::tabs:
        return K::reachTabs;
    case Suggestions::Reach::pages:
        return K::reachPages;
    case Suggestions::Reach::browsers:
        return K::reachBrowsers;
    case Suggestions::Reach::documents:
        return K::reachDocuments;
    }
    return K::reachEverywhere;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QLabel* textLabel(const QString& words, const QFont& font, const QColor& colour)
{
    auto* view = new QLabel(words);
    view->setFont(font);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, colour);
    view->setPalette(palette);
    return view;
}

// A small word on a capsule: "Classic", "In use".
class Badge : public QLabel {
public:
    Badge(const QString& words, QColor ink, QColor fill)
        : QLabel(words)
        , fill_(fill)
    {
        QFont font = Theme::calloutFont();
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, ink);
        setPalette(palette);
        setContentsMargins(6, 1, 6, 1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // QLabel opens its own painter on this widget, and only one may be active at a time, so
        // the capsule's painter ends before the words are drawn over it.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor fill_;
};

// The rows' column, clipped to the card's rounded corners so the hover fill
// of the first and last row follows them.
class ClippedColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Card::cornerRadius, Card::cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

SuggestionTexts suggestionTexts(const Suggestions::Pick& pick, const std::optional<Gesture>& usedBy)
{
    SuggestionTexts texts;
    texts.label = label(pick.action);
    texts.shortcut = label(Suggestions::shortcut(pick.action));
    texts.reason = label(pick.reason);
    texts.reach = quorlin::tr(reachKey(Suggestions::reach(pick.action)));
    if (usedBy)
        texts.inUse = quorlin::tr(K::suggestInUseOn, label(*usedBy, {}));
    texts.use = quorlin::tr(K::suggestUseHelp, texts.label, texts.shortcut);
    texts.help = quorlin::tr(K::suggestDetail, texts.use, texts.reach);
    if (texts.inUse)
        texts.help = quorlin::tr(K::suggestDetail, texts.help, *texts.inUse);
    std::vector<std::string> spoken { texts.label };
    if (pick.classic)
        spoken.push_back(quorlin::tr(K::suggestClassic));
    if (texts.inUse)
        spoken.push_back(*texts.inUse);
    spoken.push_back(texts.shortcut);
    spoken.push_back(texts.reason);
    spoken.push_back(texts.reach);
    // The label is always the first part, so the comma goes before each later one: classic, in
    // use, shortcut, reason, reach, the first two of these only when they apply.
    for (std::size_t i = 0; i < spoken.size(); ++i)
        texts.accessibleName += (i == 0 ? "" : ", ") + spoken[i];
    return texts;
}

const std::array<SuggestionStep, 4>& suggestionSteps()
{
    static const std::array<SuggestionStep, 4> steps {
        [](Assignment& a, Suggestions::Action action) { a.action = AssignmentAction(Suggestions::shortcut(action)); },
        [](Assignment& a, Suggestions::Action action) {
            // An empty note also yields npos and gets the action's name; a note with any other
            // character, even a line break, is kept.
            if (a.note.find_first_not_of(" \t") == std::string::npos)
                a.note = label(action);
        },
        [](Assignment& a, Suggestions::Action) { a.needsKey = false; },
        [](Assignment& a, Suggestions::Action) { a.enabled = true; },
    };
    return steps;
}

// Works on its own copy, so the caller's assignment stays as it was until the result is stored.
Assignment withSuggestion(Assignment assignment, Suggestions::Action action)
{
    for (const SuggestionStep step : suggestionSteps())
        step(assignment, action);
    return assignment;
}

SuggestionRow::SuggestionRow(
    Suggestions::Pick pick, std::optional<Gesture> usedBy, std::function<void()> choose, QWidget* parent)
    : QWidget(parent)
    , pick_(pick)
    , choose_(std::move(choose))
{
    const SuggestionTexts texts = suggestionTexts(pick, usedBy);
    const QColor ink = Theme::accentText.in(*this);
    const QColor secondary = Theme::textColour(*this, Theme::secondaryOpacity);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(q(texts.help));
    setAccessibleName(q(texts.accessibleName));
    setAccessibleDescription(q(texts.use));

    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(14, 9, 14, 9);
    row_->setSpacing(12);
    auto* icon = new QLabel;
    icon->setFixedWidth(22);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Theme::symbolPixmap(symbol(pick.action), 15, ink, devicePixelRatioF()));
    row_->addWidget(icon);

    words_ = new QVBoxLayout;
    words_->setSpacing(2);
    // The name wraps rather than pushing the shortcut out of a narrow
    // column; the badges stand on a line of their own under it.
    name_ = textLabel(q(texts.label), Theme::bodyFont(), Theme::textColour(*this));
    name_->setWordWrap(true);
    words_->addWidget(name_);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    if (pick.classic) {
        QColor fill = Theme::accent.in(*this);
        fill.setAlphaF(0.2);
        line->addWidget(new Badge(q(quorlin::tr(K::suggestClassic)), ink, fill));
    }
    if (usedBy)
        line->addWidget(new Badge(q(quorlin::tr(K::suggestInUse)), secondary, Theme::textColour(*this, 0.07)));
    line->addStretch(1);
    // The pointer is set only when there is a badge, and wantsKeycapBelow leaves the badges out
    // when it is null. The unused line has no parent to free it, so it is deleted here.
    if (pick.classic || usedBy) {
        words_->addLayout(line);
        badgeLine_ = line;
    } else {
        delete line;
    }
    QFont caption = Theme::calloutFont();
    caption.setPixelSize(11);
    auto* reason = textLabel(q(texts.reason), caption, secondary);
    reason->setWordWrap(true);
    words_->addWidget(reason);
    row_->addLayout(words_, 1);
    row_->addSpacing(8);
    keycap_ = new Keycap(q(texts.shortcut));
    row_->addWidget(keycap_);
    plus_ = new QLabel;
    row_->addWidget(plus_);
    // Under the words the keycap follows the name, above the badges.
    placement_ = BesideOrBelow(keycap_, { .row = row_, .rowBefore = plus_, .column = words_, .columnAfter = name_ });
    // This first call gives the plus its picture, and with it the width that besideRoom reads.
    setHovering(false);

    if (usedBy) {
        // Dimmed as a whole, yet it can be chosen all the same.
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(inUseOpacity);
        setGraphicsEffect(dim);
    }
    // Clicks and hovers on the labels must reach the row itself. This comes last because the
    // widgets become children of the row only once their layouts are joined to it; one added
    // further down would miss the setting.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SuggestionRow::setHovering(bool on)
{
    hovering_ = on;
    const QColor colour = on ? Theme::accentText.in(*this) : Theme::textColour(*this, Theme::secondaryOpacity * 0.6);
    plus_->setPixmap(Theme::symbolPixmap("plus.circle.fill", 15, colour, devicePixelRatioF()));
    update();
}

// With the margins and spacing set in the constructor the fixed part is 28 + 22 + 8 + 48 = 106
// pixels, to which the keycap and the plus add their widths. The 22 and the 8 repeat the icon's
// width and the spacer there, so they must change together.
int SuggestionRow::besideRoom() const
{
    const QMargins margins = row_->contentsMargins();
    // The icon, the spacer before the keycap, the keycap and the plus, and
    // the spacing after each of them but the last.
    return margins.left() + margins.right() + 22 + 8 + keycap_->sizeHint().width() + plus_->sizeHint().width()
        + 4 * row_->spacing();
}

bool SuggestionRow::wantsKeycapBelow(int width) const
{
    // The words want their badges on one line and a few words of the name
    // on each of its lines.
    constexpr int fewWords = 100;
    int needs = BesideOrBelow::wordsNeed(*name_, fewWords);
    if (badgeLine_)
        needs = std::max(needs, badgeLine_->sizeHint().width());
    // besideRoom reckons as if the keycap stood beside the words, whatever its present place, so
    // the row does not flip to and fro at one width. If that room is 200 and the words need 100, a
    // width of 299 sends the keycap below and 300 keeps it beside.
    return width - besideRoom() < needs;
}

void SuggestionRow::placeKeycap(bool below)
{
    if (placement_.place(below))
        updateGeometry();
}

QSize SuggestionRow::minimumSizeHint() const
{
    // The narrowest row has its keycap under the name.
    QSize size = QWidget::minimumSizeHint();
    // Beside the words the keycap adds its width and one spacing to the layout's minimum, which
    // would stop the row from getting narrow enough to move it. Both are taken off, and whatever
    // the keycap is wider than the words is put back: with a keycap of 60, words of 100 and a
    // spacing of 12 the minimum drops by 72; with a keycap of 120 it drops by 112.
    if (!placement_.below()) {
        const int keycap = keycap_->sizeHint().width();
        size.rwidth() += std::max(0, keycap - words_->minimumSize().width()) - keycap - row_->spacing();
    }
    return size;
}

void SuggestionRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeKeycap(wantsKeycapBelow(width()));
}

void SuggestionRow::paintEvent(QPaintEvent*)
{
    if (!hovering_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::hoverFill.in(*this));
}

void SuggestionRow::enterEvent(QEnterEvent*)
{
    setHovering(true);
}

void SuggestionRow::leaveEvent(QEvent*)
{
    setHovering(false);
}

void SuggestionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The choice is made on release, and only inside the row, so dragging off it before letting go
    // cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && choose_)
        choose_();
}

void SuggestionRow::keyPressEvent(QKeyEvent* event)
{
    // Return and the keypad's Enter are separate keys in Qt. Other keys go on to the base class,
    // so that a parent can still get them.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && choose_) {
        choose_();
        return;
    }
    QWidget::keyPressEvent(event);
}

SuggestionList::SuggestionList(
    const std::vector<Suggestions::Offer>& offers, std::function<void(Suggestions::Action)> choose, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (offers.empty()) {
        // Hiding explicitly keeps the list out of sight when its parent is shown; rows() is then
        // empty.
        hide();
        return;
    }
    column->addWidget(new SectionLabel(q(quorlin::tr(K::suggestTitle)), std::nullopt));
    auto* card = new Card;
    auto* rows = new ClippedColumn;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    for (const Suggestions::Offer& offer : offers) {
        // rows_ is still empty at the first offer, so dividers stand only between rows: three
        // offers give two.
        if (!rows_.empty())
            rowColumn->addWidget(new RowDivider);
        // The action is copied because the row's callback outlives this loop and the caller's
        // offers.
        const Suggestions::Action action = offer.pick.action;
        auto* row = new SuggestionRow(offer.pick, offer.usedBy, [choose, action] {
            if (choose)
                choose(action);
        });
        rows_.push_back(row);
        rowColumn->addWidget(row);
    }
    card->add(rows);
    column->addWidget(card);
    QFont caption = Theme::calloutFont();
    caption.setPixelSize(11);
    auto* hint = textLabel(q(quorlin::tr(K::suggestHint)), caption, Theme::textColour(*this, Theme::secondaryOpacity));
    hint->setWordWrap(true);
    hint->setContentsMargins(4, 0, 4, 0);
    column->addWidget(hint);
}

} // namespace quorlin
