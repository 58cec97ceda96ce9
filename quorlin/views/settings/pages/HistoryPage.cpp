#include "quorlin/views/settings/pages/HistoryPage.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/EmptyState.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin {

using namespace PageParts;
using K = TextKey;

namespace HistoryWords {

std::string timeText(std::chrono::system_clock::time_point date)
{
    return clockTime(date);
}

} // namespace HistoryWords

HistoryPage::HistoryPage(HistoryServices& services, QWidget* parent)
    : QWidget(parent)
    , services_(services)
{
    // At the reading width and in the middle, as the other pages stand.
    auto* column = PageParts::readingColumn(*this);
    column_ = column;
    column->setContentsMargins(20, 26, 20, 16);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->addWidget(label(text(K::navHistory), sized(17, QFont::DemiBold)));
    header->addStretch(1);
    column->addLayout(header);
    // A short history keeps its card short; the room below stays empty.
    column->addStretch(1);
    refresh();
}

void HistoryPage::refresh()
{
    if (card_) {
        column_->removeWidget(card_);
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
        table_ = nullptr;
    }
    const std::vector<FiredGesture> recent = services_.recent();
    if (recent.empty()) {
        // Nothing yet: the page's own ground, not an empty card.
        auto* none = new EmptyState("clock.arrow.circlepath", text(K::historyEmptyTitle), text(K::historyEmptyHint));
        card_ = none;
        column_->insertWidget(1, none, 100);
        return;
    }
    auto* card = new Card;
    card->column()->setContentsMargins(6, 6, 6, 6);
    const std::vector<Shape> shapes = services_.shapes();
    auto* table = new QTreeWidget;
    table->setColumnCount(4);
    table->setHeaderLabels({ text(K::statusTime), text(K::statusGesture), text(K::statusApp), text(K::statusResult) });
    table->setRootIsDecorated(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSortingEnabled(false);
    table->setFrameShape(QFrame::NoFrame);
    Theme::showGroundThrough(*table);
    table->setUniformRowHeights(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* head = table->header();
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Column titles as the desktop's lists have them: small, dimmed words on
    // the card itself over one hairline, not the raised buttons of a
    // spreadsheet; the columns cannot be sorted, so they do not look clickable.
    QFont titles = Theme::calloutFont();
    titles.setWeight(QFont::DemiBold);
    head->setFont(titles);
    head->setSectionsClickable(false);
    head->setHighlightSections(false);
    head->setStyleSheet(QStringLiteral("QHeaderView { background: transparent; border: none; }"
                                       "QHeaderView::section { background: transparent; border: none;"
                                       " border-bottom: 1px solid %1; padding: 4px 3px; color: %2; }")
                            .arg(Theme::divider.in(*this).name(QColor::HexArgb))
                            .arg(Theme::textColour(*this, Theme::secondaryOpacity).name(QColor::HexArgb)));
    head->setMinimumHeight(28);
    head->setStretchLastSection(false);
    // The time, the gesture and the application as wide as their longest
    // entry (or title); the result takes the rest.
    head->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    head->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    head->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    head->setSectionResizeMode(3, QHeaderView::Stretch);
    QFont digits = Theme::bodyFont();
    digits.setStyleHint(QFont::TypeWriter);
    digits.setFamilies({ QStringLiteral("monospace") });
    const QColor faint = Theme::textColour(*this, Theme::secondaryOpacity);
    for (const FiredGesture& fired : recent) {
        auto* item = new QTreeWidgetItem(table);
        item->setText(0, q(HistoryWords::timeText(fired.date)));
        item->setText(2, q(fired.appName));
        item->setText(3, q(fired.outcome.text()));
        item->setForeground(3, faint);
        item->setData(0, Qt::UserRole, q(fired.id.text()));
        item->setSizeHint(0, QSize(table->fontMetrics().horizontalAdvance(item->text(0)) + cellPadding, rowHeight));
        // The application's name keeps the same gap before the result.
        item->setSizeHint(2, QSize(table->fontMetrics().horizontalAdvance(item->text(2)) + cellPadding, rowHeight));
        auto* cell = new QWidget;
        auto* cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(2, 0, 2, 0);
        cellRow->setSpacing(6);
        cellRow->addWidget(new GestureGlyph(fired.gesture, 14));
        cellRow->addWidget(label(q(label(fired.gesture, shapes)), Theme::bodyFont()), 1);
        item->setSizeHint(1, QSize(cell->sizeHint().width() + cellPadding, rowHeight));
        table->setItemWidget(item, 1, cell);
    }
    table_ = table;
    // As tall as its rows, up to all the room the page has.
    table->setMaximumHeight(head->sizeHint().height() + int(recent.size()) * (rowHeight + 1) + 12);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    card->column()->addWidget(table, 1);
    card_ = card;
    // Under the title, above the room left over.
    column_->insertWidget(1, card, 0);
}

} // namespace quorlin
