#include "quorlin/views/settings/pages/HistoryPage.hpp"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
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

namespace {

// The words on the lines a width holds, broken where their script allows.
QString brokenAt(const QString& words, const QFont& font, int width)
{
    QTextLayout layout(words, font);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(words.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

// The widest piece of the words that no line break can split.
QString longestWord(const QString& words, const QFont& font)
{
    QTextLayout layout(words, font);
    QString longest;
    qreal widest = 0;
    layout.beginLayout();
    // At the least width each line holds one piece.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1);
        if (line.naturalTextWidth() > widest) {
            widest = line.naturalTextWidth();
            longest = words.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    return longest;
}

// Fits the history's columns to the card's width: where the time, the
// gesture, the application and the result do not all fit on one line each,
// as in a window half a laptop's screen wide, the gesture's name wraps
// onto more lines and its row grows, so that nothing scrolls sideways.
class ColumnFit final : public QObject {
public:
    struct Row {
        QTreeWidgetItem* item;
        QLabel* name;
        QString words;
        // The cell's width and its name's, on one line.
        int natural;
        int oneLine;
    };

    ColumnFit(QTreeWidget* table, std::vector<Row> rows)
        : QObject(table)
        , table_(table)
        , viewport_(table->viewport())
        , rows_(std::move(rows))
    {
        viewport_->installEventFilter(this);
        // Its rows grown, the card grows with them, as far as the page has room.
        table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport still has events as the table is taken down around
        // it, when the table is no longer a scroll area to be asked.
        if (event->type() == QEvent::Resize && watched == viewport_)
            fit();
        return false;
    }

private:
    void fit()
    {
        QHeaderView* head = table_->header();
        int natural = 0;
        for (const Row& row : rows_)
            natural = std::max(natural, row.natural);
        int result = head->fontMetrics().horizontalAdvance(table_->headerItem()->text(3)) + HistoryPage::cellPadding;
        for (const Row& row : rows_)
            result = std::max(
                result, table_->fontMetrics().horizontalAdvance(row.item->text(3)) + HistoryPage::cellPadding);
        const int others = head->sectionSize(0) + head->sectionSize(2) + result;
        const int room = viewport_->width();
        const bool wraps = natural + others > room;
        // Never narrower than the longest word of a name, which cannot break.
        int least = 0;
        for (const Row& row : rows_)
            least = std::max(least,
                row.natural - row.oneLine
                    + row.name->fontMetrics().horizontalAdvance(longestWord(row.words, row.name->font())));
        const int width = wraps ? std::max(room - others, least) : natural;
        if (wraps) {
            head->setSectionResizeMode(1, QHeaderView::Interactive);
            head->resizeSection(1, width);
        } else {
            head->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        }
        int tall = head->sizeHint().height() + 12;
        for (const Row& row : rows_) {
            // The glyph, the gaps and the padding beside the name.
            const int words = width - (row.natural - row.oneLine);
            row.name->setText(wraps ? brokenAt(row.words, row.name->font(), words) : row.words);
            const int height = std::max(HistoryPage::rowHeight, row.name->sizeHint().height() + 10);
            for (int column = 0; column < 3; ++column)
                row.item->setSizeHint(column, QSize(row.item->sizeHint(column).width(), height));
            tall += height + 1;
        }
        table_->setMaximumHeight(tall);
    }

    QTreeWidget* table_;
    QWidget* viewport_;
    std::vector<Row> rows_;
};

} // namespace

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
    std::optional<FocusPlace> focus;
    if (card_) {
        focus = FocusPlace::within(*card_);
        column_->removeWidget(card_);
        takeAway(card_);
        card_ = nullptr;
        table_ = nullptr;
    }
    const std::vector<FiredGesture> recent = services_.recent();
    if (recent.empty()) {
        // Nothing yet: the page's own ground, not an empty card.
        auto* none = new EmptyState("clock.arrow.circlepath", text(K::historyEmptyTitle), text(K::historyEmptyHint));
        card_ = none;
        column_->insertWidget(1, none, 100);
        if (focus)
            focus->restoreIn(*none);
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
    // A narrow card wraps the gestures' names, and their rows grow.
    table->setUniformRowHeights(false);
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
    std::vector<ColumnFit::Row> fitted;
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
        QLabel* name = label(q(label(fired.gesture, shapes)), Theme::bodyFont());
        cellRow->addWidget(name, 1);
        item->setSizeHint(1, QSize(cell->sizeHint().width() + cellPadding, rowHeight));
        fitted.push_back(
            { item, name, name->text(), cell->sizeHint().width() + cellPadding, name->sizeHint().width() });
        table->setItemWidget(item, 1, cell);
    }
    table_ = table;
    // As tall as its rows, up to all the room the page has.
    table->setMaximumHeight(head->sizeHint().height() + int(recent.size()) * (rowHeight + 1) + 12);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    card->column()->addWidget(table, 1);
    new ColumnFit(table, std::move(fitted));
    card_ = card;
    // Under the title, above the room left over.
    column_->insertWidget(1, card, 0);
    if (focus)
        focus->restoreIn(*card);
}

} // namespace quorlin
