/*
 * Builds a centred column of symbol, title and hint between two equal stretches, which share the
 * spare height. The constructor lays the column out once, and addAction later slips a button in by
 * finding the hint's place. The symbol is a picture with its colour baked in, so it is drawn at
 * construction and again whenever the palette changes.
 */
#include "quorlin/views/common/EmptyState.hpp"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"

namespace quorlin {

namespace {

// A hyphen inside a word ("dessinez-la") holds the word together: a word
// joiner after it keeps the line from breaking there.
QString hyphenatedKeptWhole(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        kept += text[i];
        // The bounds are tested before the neighbours are read. "dessinez-la" gains one character
        // after its hyphen; "a - b", "-5" and a trailing hyphen stay as they were.
        if (text[i] == QLatin1Char('-') && i > 0 && i + 1 < text.size() && text[i - 1].isLetter()
            && text[i + 1].isLetter())
            kept += QChar(0x2060);
    }
    return kept;
}

} // namespace

// The symbol is kept as a view, not copied: its characters must outlive the widget, since
// drawSymbol reads them again on each palette change.
EmptyState::EmptyState(std::string_view symbol, const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent)
    , symbol_(symbol)
{
    setObjectName(QStringLiteral("emptyState"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    symbolView_ = new QLabel(this);
    symbolView_->setAlignment(Qt::AlignCenter);
    symbolView_->setFixedHeight(symbolPixels);
    column->addWidget(symbolView_);
    column->addSpacing(18);
    title_ = new QLabel(hyphenatedKeptWhole(title), this);
    title_->setObjectName(QStringLiteral("emptyTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = Theme::bodyFont();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    column->addSpacing(8);
    hint_ = new ToneLabel(hyphenatedKeptWhole(hint), Theme::secondaryOpacity, Theme::bodyFont(), this);
    hint_->setObjectName(QStringLiteral("emptyHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    // An empty hint is hidden but stays in the column, so addAction can still find its index.
    hint_->setVisible(!hint.isEmpty());
    column->addWidget(hint_);
    column->addStretch(1);
    // Assistive tools get the words as given, without the joiners.
    setAccessibleName(title);
    setAccessibleDescription(hint);
    drawSymbol();
}

QPushButton* EmptyState::addAction(const QString& words)
{
    auto* button = new QPushButton(words, this);
    button->setObjectName(QStringLiteral("emptyAction"));
    button->setFont(Theme::bodyFont());
    button->setDefault(true);
    // Under the hint, before the stretch that centres the whole.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The hint is item 5, so the gap goes in at 6 and the button at 7, pushing the stretch to 8. A
    // second call would put its button above the first.
    const int at = column->indexOf(hint_) + 1;
    column->insertSpacing(at, 18);
    column->insertWidget(at + 1, button, 0, Qt::AlignHCenter);
    return button;
}

void EmptyState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        drawSymbol();
}

void EmptyState::drawSymbol()
{
    // Faint, as the desktop dims the symbol of an empty page.
    symbolView_->setPixmap(
        Theme::symbolPixmap(symbol_, symbolPixels, Theme::textColour(*this, 0.35), devicePixelRatioF()));
}

} // namespace quorlin
