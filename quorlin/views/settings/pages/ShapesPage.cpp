/*
 * Draws the shapes page from the model and sends clicks and typing back to it. The constructor
 * builds the lasting frame: a trigger card, the list with its two buttons, and an empty place for
 * the detail. The model's changed signal leads to refresh, which makes the trigger row anew,
 * refills the list and replaces the detail, so those widgets hold no state that must last. The
 * exception is the name field, which stays while it has the keyboard. A deletion that needs an
 * answer is asked for after the refresh, and the answer goes back to the model.
 */
#include "quorlin/views/settings/pages/ShapesPage.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/EmptyState.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin {

using namespace PageParts;
using K = TextKey;

namespace {

// The page's width in a settings window of its opening width (1220 points
// less the sidebar's 210); no wider when the window grows.
constexpr int widestPage = 1010;

// Shared by the list's marks and the detail's status line, so both show the same verdict in the
// same colour.
const QColor green(52, 199, 89);
const QColor orange(255, 149, 0);

// The label has no parent yet, so the caller must put it in a layout. The pixmap is made for the
// pixel ratio of `from`, because a new label is not on a screen of its own.
QLabel* symbolLabel(const char* symbol, int pixels, const QColor& colour, const QWidget& from)
{
    auto* view = new QLabel;
    view->setPixmap(Theme::symbolPixmap(symbol, pixels, colour, from.devicePixelRatioF()));
    return view;
}

// A symbol and a text side by side, as a status line shows them.
QWidget* symbolLine(const char* symbol, const QColor& colour, const QString& words, const QWidget& from)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel(symbol, 13, colour, from), 0, Qt::AlignTop);
    QLabel* text = label(words, Theme::calloutFont());
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}

// A small busy mark and the "draw now" words in the deep accent; with no
// touchpad read, the words that say so instead.
QWidget* drawNow(const QWidget& from, const std::optional<std::string>& unread)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* busy = new QProgressBar;
    // An equal minimum and maximum of 0 turns a QProgressBar into a busy mark without a
    // percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 6);
    row->addWidget(busy);
    QLabel* words = label(unread ? q(*unread) : text(K::shapesDrawNow), Theme::calloutFont(),
        unread ? Theme::textColour(from) : Theme::accentText.in(from));
    words->setObjectName(QStringLiteral("drawNow"));
    // Only the longer explanation may wrap; the short call to draw stays on one line.
    words->setWordWrap(unread.has_value());
    // Set after the bar has joined the layout: showing a widget that has no parent would open it
    // as a window of its own.
    busy->setVisible(!unread);
    row->addWidget(words, 1);
    return line;
}

// Either side may be null. Without a left part the stretch keeps the button at the right edge.
QWidget* bar(QWidget* left, QWidget* right)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    // The words take the room up to the button: a wrapping message given
    // only its own preferred width broke into a narrow column.
    if (left)
        row->addWidget(left, 1);
    else
        row->addStretch(1);
    if (right)
        row->addWidget(right);
    return holder;
}

// The rows of the shape list: thumbnail, name, sample count and the
// reliability mark, painted.
class ShapeRowDelegate : public QStyledItemDelegate {
public:
    // `styleFrom` gives the appearance: the list's own palette is see-through.
    ShapeRowDelegate(ShapesModel& model, QWidget* view, QWidget* styleFrom)
        : QStyledItemDelegate(view)
        , model_(model)
        , view_(styleFrom)
    {
    }

    // The fixed height of 40 is what the offsets in paint are laid out for: a 28-pixel thumbnail
    // with 6 above and below, and two text lines beside it.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return { 240, 40 }; }

    // The row carries only the shape's id; the rest is read from the draft at painting time,
    // including the reliability, which is worked out again on each paint. A row whose shape has
    // left the draft paints nothing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const std::string id = index.data(Qt::UserRole).toString().toStdString();
        const std::optional<Shape> shape = model_.drawing().shape(id);
        if (!shape)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(6, 0, -6, 0);
        if (option.state & QStyle::State_Selected)
            Theme::fillChosenRow(*painter, QRectF(r), 7, *view_);
        // Moves the origin to the thumbnail's corner, since draw works from 0, 0. The restore
        // below undoes the move and the pen and brush that draw leaves behind, so the text is
        // placed in list coordinates again.
        painter->translate(r.left() + 8, r.top() + (r.height() - 28) / 2);
        ShapeThumbnail::draw(*painter,
            shape->samples.empty() ? std::nullopt : std::optional<Stroke>(shape->samples.front()), 28, *view_);
        painter->restore();
        painter->save();
        const int textLeft = r.left() + 8 + 28 + 10;
        const std::optional<ShapesModel::Summary> summary = model_.summary(*shape);
        // With a mark the text stops 30 before the edge. The mark starts 24 before it and is 15
        // wide, which leaves about 6 between text and mark.
        const int textRight = r.right() - (summary ? 30 : 8);
        painter->setFont(Theme::bodyFont());
        painter->setPen(Theme::textColour(*view_));
        const QFontMetrics metrics(Theme::bodyFont());
        // The shown name is already limited by displayName; it is elided again to the pixels this
        // row really has.
        painter->drawText(QRect(textLeft, r.top() + 3, textRight - textLeft, 18), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(q(model_.displayName(id)), Qt::ElideRight, textRight - textLeft));
        QFont caption = sized(11);
        painter->setFont(caption);
        painter->setPen(Theme::textColour(*view_, Theme::secondaryOpacity));
        painter->drawText(QRect(textLeft, r.top() + 21, textRight - textLeft, 16), Qt::AlignLeft | Qt::AlignVCenter,
            q(quorlin::tr(K::shapesSampleCount, static_cast<std::int64_t>(shape->samples.size()))));
        // No summary means fewer than two samples, so the row shows no verdict instead of a bad
        // one.
        if (summary) {
            const QPixmap mark
                = Theme::symbolPixmap(summary->good ? "checkmark.circle.fill" : "exclamationmark.triangle.fill", 15,
                    summary->good ? green : orange, view_->devicePixelRatioF());
            painter->drawPixmap(QPoint(r.right() - 24, r.top() + (r.height() - 15) / 2), mark);
        }
        painter->restore();
    }

private:
    ShapesModel& model_;
    // The page, used for colours and pixel ratio; it is not the list that owns this delegate.
    QWidget* view_;
};

// The shape list column: a surface-filled box with a hairline inside its edge.
class ListBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the one-pixel line on pixel centres, so it is drawn sharp and
        // not cut off at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, Theme::cardFill.in(*this));
        painter.setPen(QPen(Theme::cardBorder.in(*this), 1));
        painter.drawPath(shape);
    }
};

} // namespace

// --- Thumbnail ---------------------------------------------------------------

ShapeThumbnail::ShapeThumbnail(std::optional<Stroke> points, int size, QWidget* parent)
    : QWidget(parent)
    , points_(std::move(points))
    , size_(size)
{
    setFixedSize(size, size);
    // Clicks pass through to whatever lies beneath, so the picture does not take them from the
    // widget that holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Draws in a square of `size` from the painter's origin. It changes the render hint, pen and brush
// without restoring them, so a caller that goes on painting must save and restore around it.
void ShapeThumbnail::draw(QPainter& painter, const std::optional<Stroke>& points, double size, const QWidget& styleFrom)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // One point gives no line to draw, so it shows the same dashed placeholder as no stroke at
    // all.
    if (!points || points->size() < 2) {
        QColor faint = Theme::textColour(styleFrom, Theme::secondaryOpacity);
        faint.setAlphaF(faint.alphaF() * 0.4);
        QPen dashed(faint, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({ 3, 3 });
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(4, 4, size - 8, size - 8), 4, 4);
        return;
    }
    // Points are expected from -0.5 to 0.5 around the centre, with y growing upwards, so y is
    // turned over for the painter. At size 40 the margin is 5.6 and the width 28.8: the point (0,
    // 0) lands at (20, 20), and (-0.5, 0.5) at (5.6, 5.6), the top left.
    const double margin = 0.14 * size;
    const double width = size - 2 * margin;
    const auto place
        = [&](const StrokePoint& p) { return QPointF(margin + width * (p.x + 0.5), margin + width * (0.5 - p.y)); };
    QPainterPath path(place(points->front()));
    for (std::size_t i = 1; i < points->size(); ++i)
        path.lineTo(place((*points)[i]));
    const QColor colour = Theme::accentText.in(styleFrom);
    // The line grows with the picture but not below 1.2: at size 28 the share would be 1.12, so
    // 1.2 is used; at 56 it is 2.24.
    QPen pen(colour, std::max(0.04 * size, 1.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // The dot marks where the stroke begins, which the line alone cannot show. Its radius is 2 at
    // size 28 and 2.8 at 56.
    const double radius = std::max(0.05 * size, 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(place(points->front()), radius, radius);
}

void ShapeThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, points_, size_, *this);
}

// --- Signal picker and trigger row ----------------------------------------

SignalPicker::SignalPicker(Binding<Gesture> gesture, QWidget* parent)
    : QWidget(parent)
    , gesture_(std::move(gesture))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Read once to decide which boxes exist. The finger and variant boxes belong to this kind, so
    // after a change of kind only a picker made anew fits; TriggerRow makes one each time the page
    // refreshes.
    const Gesture current = gesture_.get();
    kind_ = new QComboBox;
    kind_->setAccessibleName(text(K::assignKind));
    kind_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Gesture::Kind kind : TriggerLogic::pickerKinds())
        kind_->addItem(q(label(kind)), static_cast<int>(kind));
    // A kind the menu does not offer (a hand-written hold or shape) shows as
    // no entry and stays stored until another is picked.
    kind_->setCurrentIndex(kind_->findData(static_cast<int>(current.kind())));
    row->addWidget(kind_);
    // The handlers keep a copy of the binding and read the gesture when a choice is made, so a
    // change of fingers builds on the latest kind and variant, not on `current`. They listen to
    // activated, which only the user's choice sends; filling the boxes and setting their index
    // here writes nothing back.
    const Binding<Gesture> binding = gesture_;
    connect(kind_, QOverload<int>::of(&QComboBox::activated), this, [this, binding](int index) {
        const auto kind = static_cast<Gesture::Kind>(kind_->itemData(index).toInt());
        binding.set(TriggerLogic::withKind(binding.get(), kind));
    });
    const std::vector<int> counts = TriggerLogic::fingerCounts(current.kind());
    // fingerCounts gives an empty list for a kind with a single count, and then no box is made.
    if (counts.size() > 1) {
        fingers_ = new QComboBox;
        fingers_->setAccessibleName(text(K::assignKind));
        fingers_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const int n : counts)
            fingers_->addItem(q(trCount(K::fingersShort, n)), n);
        // A stored count outside the kind's range is not found, which leaves the box without a
        // choice and the stored gesture as it is.
        fingers_->setCurrentIndex(fingers_->findData(current.fingers()));
        row->addWidget(fingers_);
        connect(fingers_, QOverload<int>::of(&QComboBox::activated), this, [this, binding](int index) {
            binding.set(TriggerLogic::withFingers(binding.get(), fingers_->itemData(index).toInt()));
        });
    }
    const std::vector<std::string_view> variants = quorlin::variants(current.kind());
    if (!variants.empty()) {
        variant_ = new QComboBox;
        variant_->setAccessibleName(text(K::assignDirection));
        variant_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The item shows the translated word, while its data keeps the plain variant, which is
        // what gets stored.
        for (const std::string_view word : variants)
            variant_->addItem(q(detailLabel(current.kind(), word)), q(std::string(word)));
        variant_->setCurrentIndex(variant_->findData(q(current.variant().value_or(""))));
        row->addWidget(variant_);
        connect(variant_, QOverload<int>::of(&QComboBox::activated), this, [this, binding](int index) {
            binding.set(TriggerLogic::withVariant(binding.get(), variant_->itemData(index).toString().toStdString()));
        });
    }
}

TriggerRow::TriggerRow(Binding<DrawingSettings> drawing, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The row is a picture of the draft at this moment: whether the signal picker or the warning
    // appears is settled here, and another mode needs a new row.
    const DrawingSettings current = drawing.get();
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    mode_ = new QComboBox;
    mode_->setObjectName(QStringLiteral("triggerMode"));
    mode_->setAccessibleName(text(K::shapesTrigger));
    mode_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const DrawTrigger::Mode mode : TriggerLogic::firstModes())
        mode_->addItem(text(TriggerLogic::modeText(mode)), static_cast<int>(mode));
    mode_->insertSeparator(mode_->count());
    // The section heading: shown, never chosen.
    mode_->addItem(text(K::shapesOther));
    // A QComboBox has a QStandardItemModel unless it is given another, and only that model lets a
    // single item be disabled. The heading must be the last item at this point, so this comes
    // before the other modes are added.
    if (auto* items = qobject_cast<QStandardItemModel*>(mode_->model()))
        if (QStandardItem* heading = items->item(mode_->count() - 1)) {
            heading->setEnabled(false);
            QFont font = heading->font();
            font.setBold(true);
            heading->setFont(font);
        }
    // The leading spaces set these modes in under the heading; the mode itself travels in the
    // item's data, not in the text.
    for (const DrawTrigger::Mode mode : TriggerLogic::otherModes())
        mode_->addItem(QStringLiteral("  ") + text(TriggerLogic::modeText(mode)), static_cast<int>(mode));
    mode_->setCurrentIndex(mode_->findData(static_cast<int>(current.trigger.mode)));
    connect(mode_, QOverload<int>::of(&QComboBox::activated), this, [this, drawing](int index) {
        const QVariant data = mode_->itemData(index);
        // The separator and the heading carry no data, and reading their value as 0 would pass for
        // a real mode.
        if (!data.isValid())
            return;
        TriggerLogic::setMode(drawing, static_cast<DrawTrigger::Mode>(data.toInt()));
    });
    row->addWidget(mode_);
    if (current.trigger.mode == DrawTrigger::Mode::afterGesture) {
        row->addWidget(secondary(text(K::shapesSignal), *this, Theme::bodyFont()));
        // A view of the draft's signal as a plain gesture. While none is stored the picker shows
        // the default, and the first choice made in it writes a complete gesture.
        Binding<Gesture> signal { [drawing] { return TriggerLogic::signal(drawing.get()); },
            [drawing](Gesture gesture) { TriggerLogic::setSignal(drawing, gesture); } };
        row->addWidget(new SignalPicker(signal));
    }
    if (current.trigger.mode == DrawTrigger::Mode::direct) {
        QWidget* warning = symbolLine("exclamationmark.triangle.fill", orange, text(K::shapesDirectWarning), *this);
        warning->setToolTip(text(K::shapesDirectWarningHelp));
        row->addWidget(warning);
    }
    layout->addWidget(new SettingsRow(
        { "scribble.variable", text(K::shapesTrigger), q(help(current.trigger.mode)), std::nullopt }, control));
}

// --- The page ----------------------------------------------------------------

ShapesPage::ShapesPage(Binding<DrawingSettings> drawing, Binding<std::vector<Assignment>> assignments,
    ShapesServices services, QWidget* parent)
    : QWidget(parent)
    , drawing_(drawing)
    , services_(std::move(services))
    , model_(std::move(drawing), std::move(assignments), services_.capture)
{
    // A wide window keeps the list and its detail together in its middle,
    // as wide as at the window's opening size, as the one-column pages keep
    // their reading width.
    QVBoxLayout* column = readingColumn(*this, nullptr, widestPage);
    column->setContentsMargins(20, 26, 20, 16);
    column->setSpacing(12);
    column->addWidget(label(text(K::navShapes), sized(17, QFont::DemiBold)));
    auto* triggerCard = new Card;
    auto* triggerBox = new QWidget;
    // Only the holder is made here; refresh puts a new trigger row in it each time, so the card
    // around it stays in place.
    triggerHolder_ = new QVBoxLayout(triggerBox);
    triggerHolder_->setContentsMargins(0, 0, 0, 0);
    triggerCard->add(triggerBox);
    column->addWidget(triggerCard);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* listBox = new ListBox;
    listBox_ = listBox;
    listBox->setFixedWidth(260);
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(1, 6, 1, 1);
    listColumn->setSpacing(0);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("shapeList"));
    list_->setFrameShape(QFrame::NoFrame);
    Theme::showGroundThrough(*list_);
    // The list owns the delegate as its parent, while the page is passed as the source of colours.
    list_->setItemDelegate(new ShapeRowDelegate(model_, list_, this));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = list_->selectedItems();
        // An emptied list selection does not reach the model, so the chosen shape and its detail
        // stay.
        if (chosen.isEmpty())
            return;
        model_.setSelection(chosen.front()->data(Qt::UserRole).toString().toStdString());
    });
    listColumn->addWidget(list_, 1);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain widget fills itself with its palette's Window colour only when this is on; without
    // it the divider would not show.
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, Theme::divider.in(*this));
    line->setPalette(linePalette);
    listColumn->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(2);
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("addShape"));
    add->setIcon(Theme::symbolIcon("plus"));
    add->setAutoRaise(true);
    add->setToolTip(text(K::shapesAdd));
    connect(add, &QToolButton::clicked, this, [this] { model_.addShape(); });
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removeShape"));
    remove->setIcon(Theme::symbolIcon("minus"));
    remove->setAutoRaise(true);
    remove->setToolTip(text(K::shapesRemove));
    connect(remove, &QToolButton::clicked, this, [this] { model_.requestDelete(); });
    // Kept so that refreshList can enable and disable them as the draft changes.
    addButton_ = add;
    removeButton_ = remove;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    listColumn->addLayout(buttons);
    row->addWidget(listBox);

    auto* detailBox = new QWidget;
    // Takes all the width beside the fixed list column and holds one detail at a time, which
    // refreshDetail replaces.
    detailHolder_ = new QVBoxLayout(detailBox);
    detailHolder_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(detailBox, 1);
    column->addLayout(row, 1);

    // The signal often comes from a click on a button inside the detail, which refresh takes away.
    // That is why refresh is wrapped in queuedOnce and not connected directly.
    connect(&model_, &ShapesModel::changed, this, queuedOnce(this, [this] { refresh(); }));
    // No signal has come yet, so the first contents are drawn by hand.
    refresh();
}

ShapesPage::~ShapesPage()
{
    // Comes first because cancelWait below sends changed, which would otherwise ask a page that is
    // being destroyed to refresh.
    disconnect(&model_, nullptr, this, nullptr);
    // A stroke drawn after the page went would reach a page that is gone.
    if (model_.waiting())
        model_.cancelWait();
}

// Runs at each showing, but the model picks the first shape only when none is selected, so a page
// shown again keeps its place.
void ShapesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_.appeared();
}

void ShapesPage::refresh()
{
    emptyLayout(triggerHolder_);
    // Made anew because the parts of the row depend on the mode; the old one could not grow a
    // signal picker or drop its warning.
    trigger_ = new TriggerRow(drawing_);
    triggerHolder_->addWidget(trigger_);
    refreshList();
    refreshDetail();
    // The question blocks until it is answered, so it waits for the next turn and does not stop a
    // refresh halfway. asking_ keeps a refresh that comes while the dialog is open from asking a
    // second time.
    if (model_.removalCandidate() && !asking_)
        onNextTurn(this, [this] { askDelete(); });
}

void ShapesPage::refreshList()
{
    const DrawingSettings drawing = drawing_.get();
    // Clearing the list and selecting a row would send itemSelectionChanged and so write the
    // selection back to the model in the middle of a redraw. The blocker holds until the function
    // returns.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const Shape& shape : drawing.shapes) {
        auto* item = new QListWidgetItem(list_);
        // This id is the link between row and shape: the delegate paints by it and the selection
        // handler passes it to the model.
        item->setData(Qt::UserRole, q(shape.id));
        // The delegate paints the name itself and the item has no text, so a screen reader needs
        // it given here.
        item->setData(Qt::AccessibleTextRole, q(model_.displayName(shape.id)));
        if (const std::optional<ShapesModel::Summary> summary = model_.summary(shape))
            item->setToolTip(q(summary->title));
        if (model_.selection() == shape.id)
            item->setSelected(true);
    }
    addButton_->setEnabled(model_.canAdd());
    // Follows the shape and not just the selection, since a selected id may no longer be in the
    // draft.
    removeButton_->setEnabled(model_.selectedShape().has_value());
}

void ShapesPage::refreshDetail()
{
    const std::optional<Shape> shape = model_.selectedShape();
    // While the name is typed, the detail stays as it is: drawn again, the
    // field would lose the keyboard between two keys. Renaming changes
    // nothing else of it.
    if (detail_ && shape && detailShape_ == shape->id && nameField_ && nameField_->hasFocus())
        return;
    // The keyboard stays where the user was in the detail made again.
    std::optional<FocusPlace> focus;
    if (detail_) {
        // The place must be noted before the old detail is taken away, and given back only after
        // the new one is in the layout.
        focus = FocusPlace::within(*detail_);
        detailHolder_->removeWidget(detail_);
        takeAway(detail_);
        detail_ = nullptr;
        // Must be cleared along with the detail it lives in: detailOf makes a new field only when
        // this is null.
        nameField_ = nullptr;
    }
    if (!shape) {
        detailShape_.reset();
        QWidget* empty = nullptr;
        // Two reasons for having no shape to show: the draft has none, or it has some and none is
        // selected. Only the first hides the list.
        if (drawing_.get().shapes.empty()) {
            // Nothing to list: the list and its buttons give their room to
            // the empty page, which offers the first shape itself.
            auto* first = new EmptyState("scribble", text(K::shapesEmptyTitle), text(K::shapesEmptyHint));
            QPushButton* add = first->addAction(text(K::shapesAddFirst));
            connect(add, &QPushButton::clicked, this, [this] { model_.addShape(); });
            add->setEnabled(model_.canAdd());
            empty = first;
        } else {
            QLabel* choose = secondary(text(K::shapesSelect), *this, Theme::bodyFont());
            choose->setAlignment(Qt::AlignCenter);
            empty = choose;
        }
        detail_ = empty;
        detailHolder_->addWidget(empty, 1);
        listBox_->setVisible(!drawing_.get().shapes.empty());
        if (focus)
            focus->restoreIn(*empty);
        return;
    }
    // Brings the list back after the empty page, once a first shape exists.
    listBox_->setVisible(true);
    detailShape_ = shape->id;
    auto* scroll = new QScrollArea;
    // The scroll area itself is not a stop for the keyboard, so the Tab key goes straight to the
    // controls inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the width of the view, and together with the bar switched off below it
    // scrolls only up and down.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* content = detailOf(*shape);
    scroll->setWidget(content);
    Theme::showGroundThrough(*scroll);
    detail_ = scroll;
    detailHolder_->addWidget(scroll, 1);
    if (focus)
        focus->restoreIn(*scroll);
}

// Builds the whole detail from the shape as it is now: header, assignments, samples and try card.
// The caller owns the result and must have cleared nameField_ first, or the new header would try
// to place the old field.
QWidget* ShapesPage::detailOf(const Shape& shape)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("shapeDetail"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignTop);
    const std::optional<Stroke> first
        = shape.samples.empty() ? std::nullopt : std::optional<Stroke>(shape.samples.front());

    // Header: thumbnail and name, then the status lines.
    auto* header = new Card;
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(14, 14, 14, 14);
    topRow->setSpacing(12);
    topRow->addWidget(new ShapeThumbnail(first, 40));
    if (!nameField_) {
        // The only place the stored name shows as it is: here it is edited.
        nameField_ = new QLineEdit(q(shape.name));
        nameField_->setObjectName(QStringLiteral("shapeName"));
        nameField_->setAccessibleName(text(K::shapesName));
        nameField_->setFrame(false);
        nameField_->setFont(sized(15, QFont::DemiBold));
        // The field lies on the card: its own ground is the card's.
        QPalette clear = nameField_->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        nameField_->setPalette(clear);
        QLineEdit* field = nameField_;
        // QLineEdit's own maximum length counts UTF-16 units, so the limit is kept by cutName,
        // which counts whole characters. textEdited is sent for typing but not for setText, so
        // putting the cut text back does not call this handler again.
        connect(field, &QLineEdit::textEdited, field, [this, field](const QString& words) {
            const std::string cut = ShapesWords::cutName(words.toStdString());
            if (cut != words.toStdString()) {
                // setText moves the cursor to the end, so its place is kept and then limited to
                // the shorter text. With the cursor at 101 and 100 units left, it goes to 100.
                const int cursor = field->cursorPosition();
                field->setText(q(cut));
                field->setCursorPosition(std::min<int>(cursor, field->text().size()));
            }
            model_.rename(cut);
        });
    }
    topRow->addWidget(nameField_, 1);
    header->add(top);
    header->add(new RowDivider);
    auto* status = new QWidget;
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(14, 10, 14, 10);
    statusColumn->setSpacing(4);
    if (const std::optional<ShapesModel::Summary> summary = model_.summary(shape)) {
        QWidget* line = symbolLine(summary->good ? "checkmark.circle.fill" : "exclamationmark.triangle.fill",
            summary->good ? green : orange, q(summary->title), *this);
        // The line shows only the verdict; the figures behind it are in the tooltip.
        line->setToolTip(q(summary->detail));
        statusColumn->addWidget(line);
    } else {
        // Fewer than two samples give no summary, so the line asks for more instead of judging.
        statusColumn->addWidget(symbolLine(
            "info.circle", Theme::textColour(*this, Theme::secondaryOpacity), text(K::shapesReliableNeedsMore), *this));
    }
    // Separate from the verdict above: a shape can be told apart well and still not be usable in
    // the direct mode, and then both lines show.
    if (model_.notUsableDirect(shape)) {
        QWidget* line = symbolLine("info.circle", orange, text(K::shapesNotUsableDirect), *this);
        line->setToolTip(text(K::shapesNotUsableDirectHelp));
        statusColumn->addWidget(line);
    }
    header->add(status);
    column->addWidget(header);

    // The shape's assignments, made and edited as on the assignments page.
    if (services_.assignmentCards)
        column->addWidget(services_.assignmentCards(Gesture::shape(shape.id)));

    // Samples: tiles in as many 60-pixel columns as the width holds.
    column->addWidget(new SectionLabel(text(K::shapesSamples), std::nullopt));
    auto* samples = new Card;
    auto* tiles = new QWidget;
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The detail has no size of its own yet, so its width is worked out from the window, less the
    // sidebar, the page margins, the list and the gap beside it. A window 1220 wide gives 1010 -
    // 346 = 664. The lower limit of 200 still leaves room for two tiles in a narrow window. The
    // count holds until the detail is built again.
    const int width = std::max(200, std::min(list_->window()->width() - 210, widestPage) - 20 - 20 - 260 - 16 - 30);
    // The last tile in a row has no gap after it, so one gap of 8 is added before dividing. For
    // 664 this is 644 / 68, so 9 columns: they take 604 of the 636 inside the margins, and a tenth
    // would need 672.
    const int columns = std::max(1, (width - 28 + 8) / (60 + 8));
    for (std::size_t i = 0; i < shape.samples.size(); ++i) {
        auto* tile = new QWidget;
        tile->setFixedSize(60, 60);
        tile->setObjectName(QStringLiteral("sampleTile"));
        QColor faint = Theme::textColour(*this);
        faint.setAlphaF(0.04);
        // The rule names the tile by its object name, so the background does not spread to the
        // thumbnail and the button inside it. The alpha of 10 out of 255 is about 0.04.
        tile->setStyleSheet(QStringLiteral("#sampleTile { background: rgba(%1, %2, %3, 10); border-radius: 6px; }")
                                .arg(faint.red())
                                .arg(faint.green())
                                .arg(faint.blue()));
        auto* thumb = new ShapeThumbnail(shape.samples[i], 56, tile);
        // A 56-pixel picture in a tile of 60 leaves 2 on each side. It is made before the button,
        // so the button lies on top of it.
        thumb->move(2, 2);
        auto* remove = new QToolButton(tile);
        remove->setIcon(Theme::symbolIcon("xmark.circle.fill"));
        remove->setIconSize(QSize(12, 12));
        remove->setAutoRaise(true);
        remove->setToolTip(text(K::shapesRemoveSample));
        // Puts the button in the top right corner, from 44 to 60; the tile has no layout, so
        // places are set by hand.
        remove->setGeometry(44, 0, 16, 16);
        // The index is right only for the samples as drawn now. Removing one sends changed, and
        // the tiles are then made again with new indices.
        connect(remove, &QToolButton::clicked, this, [this, i] { model_.removeSample(i); });
        // Fills row by row: with 9 columns the sample at index 10 goes to row 1, column 1.
        grid->addWidget(tile, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    // A shape without samples yet starts with its add row, not an empty one.
    if (!shape.samples.empty()) {
        samples->add(tiles);
        samples->add(new RowDivider);
    } else {
        // The tiles were not given to a card and have no parent, so nothing else would delete
        // them.
        delete tiles;
    }
    // Asked when the detail is built, and only while a wait is shown. Without a capture it gives
    // none, so the row shows the plain call to draw.
    const auto unread
        = [this] { return services_.capture ? services_.capture->drawingUnread() : std::optional<std::string>(); };
    QWidget* sampleLeft = nullptr;
    QWidget* sampleRight = nullptr;
    // While this shape waits, the row offers only the way out; otherwise it shows the last
    // message, if there is one, beside the button for another sample.
    if (model_.waitsForSample(shape.id)) {
        sampleLeft = drawNow(*this, unread());
        auto* cancel = new QPushButton(text(K::assignCancel));
        connect(cancel, &QPushButton::clicked, this, [this] { model_.cancelWait(); });
        sampleRight = cancel;
    } else {
        if (model_.message())
            sampleLeft = secondary(q(*model_.message()), *this, Theme::calloutFont());
        auto* more = new QPushButton(Theme::symbolIcon("plus"), text(K::shapesAddSample));
        more->setObjectName(QStringLiteral("addSample"));
        // Off once the shape holds its full number of samples; the model checks the limit again
        // when the sample starts and when the stroke arrives.
        more->setEnabled(model_.canAddSample());
        connect(more, &QPushButton::clicked, this, [this] { model_.startSample(); });
        sampleRight = more;
    }
    samples->add(bar(sampleLeft, sampleRight));
    column->addWidget(samples);

    // Try a drawing against every shape, with the threshold's meter.
    column->addWidget(new SectionLabel(text(K::inspectorSensitivity), text(K::meterZoneHint)));
    auto* tryCard = new Card;
    QWidget* tryLeft = nullptr;
    QWidget* tryRight = nullptr;
    // Only one wait exists at a time, so this row and the sample row cannot both ask for a
    // drawing.
    if (model_.waitsForTry()) {
        tryLeft = drawNow(*this, unread());
        auto* cancel = new QPushButton(text(K::assignCancel));
        connect(cancel, &QPushButton::clicked, this, [this] { model_.cancelWait(); });
        tryRight = cancel;
    } else {
        if (model_.tryResult()) {
            QLabel* result = label(q(*model_.tryResult()), Theme::calloutFont());
            result->setWordWrap(true);
            tryLeft = result;
        } else {
            // Until a drawing has been tried, the row says what the button is for.
            tryLeft = secondary(text(K::shapesTryHelp), *this, Theme::calloutFont());
        }
        auto* start = new QPushButton(text(K::shapesTry));
        start->setToolTip(text(K::shapesTryHelp));
        // Needs at least one shape with a sample, as there is otherwise nothing to compare a
        // drawing with.
        start->setEnabled(model_.canTry());
        connect(start, &QPushButton::clicked, this, [this] { model_.startTry(); });
        tryRight = start;
    }
    tryCard->add(bar(tryLeft, tryRight));
    tryCard->add(new RowDivider);
    auto* meterPlace = new QWidget;
    meterPlace->setObjectName(QStringLiteral("meterPlace"));
    auto* meterRow = new QVBoxLayout(meterPlace);
    meterRow->setContentsMargins(14, 10, 14, 10);
    if (services_.meter) {
        const Binding<DrawingSettings> drawing = drawing_;
        // A binding to the one number inside the drawing settings, so the meter can move the
        // threshold without knowing the rest of the draft.
        Binding<double> minScore = drawing.part<double>(
            [](const DrawingSettings& d) { return d.minScore; }, [](DrawingSettings& d, double v) { d.minScore = v; });
        // The last score and whether it matched are handed over as values; a later try reaches the
        // meter because the detail, and the meter with it, is made again.
        if (QWidget* meter = services_.meter(minScore, model_.lastTryScore(), model_.lastTryMatched()))
            meterRow->addWidget(meter);
    }
    tryCard->add(meterPlace);
    auto* tryHolder = new QWidget;
    auto* tryPad = new QVBoxLayout(tryHolder);
    tryPad->setContentsMargins(4, 0, 4, 0);
    tryPad->addWidget(tryCard);
    column->addWidget(tryHolder);
    return content;
}

void ShapesPage::askDelete()
{
    // This runs a turn after it was asked for, and by then the candidate may be gone or another
    // call may already be asking.
    if (!model_.removalCandidate() || asking_)
        return;
    asking_ = true;
    // Copied, because the dialog lets other events run and the candidate could change while it is
    // open.
    const std::string id = *model_.removalCandidate();
    const bool remove = Dialogs::confirm(this, q(quorlin::tr(K::shapesDeleteTitle, model_.displayName(id))),
        q(quorlin::tr(K::shapesDeleteMessage, static_cast<std::int64_t>(model_.uses(id)))), text(K::shapesDelete),
        text(K::shapesCancel));
    // Cleared before the answer goes to the model, whose signal leads to a refresh that must be
    // free to ask again.
    asking_ = false;
    if (remove)
        model_.confirmDelete();
    else
        model_.cancelDelete();
}

} // namespace quorlin
