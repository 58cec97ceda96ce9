#include "quorlin/views/common/CopyField.hpp"

#include <cmath>
#include <memory>

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/AppStyle.hpp"
#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

constexpr QChar wordJoiner(0x2060);

// Qt may end a line after an option's dashes ("--" | "reload"), which reads
// as two words; a word joiner after each dash keeps an option whole, so a
// line ends only at a space. The joiners stay inside the field: what is
// copied or selected is the command as written.
QString dashesJoined(const QString& command)
{
    QString joined;
    joined.reserve(command.size() + 4);
    for (qsizetype i = 0; i < command.size(); ++i) {
        joined += command[i];
        if (command[i] == u'-' && i + 1 < command.size() && command[i + 1] != u' ')
            joined += wordJoiner;
    }
    return joined;
}

// The command's words, laid out to the width given and as tall as they then
// are, on a face drawn by the field around them.
class CommandText final : public QTextEdit {
public:
    CommandText(const QString& command, QWidget* parent)
        : QTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setTabChangesFocus(true);
        // The face around the words shows their focus on its edge.
        setProperty(FocusRing::ownFocus, true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        // A path longer than the line still shows whole.
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setPlainText(dashesJoined(command));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> laid(document()->clone());
        laid->setTextWidth(width);
        return int(std::ceil(laid->size().height()));
    }

    QSize sizeHint() const override
    {
        const int words = int(std::ceil(document()->idealWidth()));
        return { words, heightForWidth(words) };
    }

    // As narrow as its longest word, at least one line tall.
    QSize minimumSizeHint() const override
    {
        int longest = 0;
        for (const QString& word : toPlainText().remove(wordJoiner).split(u' '))
            longest = std::max(longest, fontMetrics().horizontalAdvance(word));
        return { std::min(longest, fontMetrics().averageCharWidth() * 16), fontMetrics().lineSpacing() };
    }

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* data = new QMimeData;
        data->setText(textCursor().selectedText().remove(wordJoiner));
        return data;
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        // Scrolled by a selection dragged past its edge, the words come back.
        verticalScrollBar()->setValue(0);
    }
};

// The text field's face, its edge in the focus ring's colour while the
// words have the keyboard.
class Face final : public QWidget {
public:
    explicit Face(QWidget* parent)
        : QWidget(parent)
    {
    }

    QWidget* words = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionFrame face;
        face.initFrom(this);
        face.lineWidth = 1;
        face.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
        if (words && words->hasFocus())
            face.state |= QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &face, &painter, this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == words && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(watched, event);
    }
};

} // namespace

CopyField::CopyField(const QString& command, std::function<void(const QString&)> copy, QWidget* parent)
    : QWidget(parent)
    , command_(command)
{
    setObjectName(QStringLiteral("copyField"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Monospaced and selectable, as a terminal would show it.
    auto* face = new Face(this);
    face->setMinimumHeight(AppStyle::faceHeight);
    auto* inside = new QHBoxLayout(face);
    const int rise
        = (AppStyle::faceHeight - QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont)).lineSpacing()) / 2;
    inside->setContentsMargins(AppStyle::fieldPadding, std::max(rise, 4), AppStyle::fieldPadding, std::max(rise, 4));
    field_ = new CommandText(command, face);
    field_->setAccessibleName(command);
    face->words = field_;
    field_->installEventFilter(face);
    inside->addWidget(field_);
    copy_ = new QToolButton(this);
    copy_->setIcon(Theme::symbolIcon("edit-copy-symbolic"));
    const QString copyWord = QString::fromStdString(quorlin::tr(TextKey::menuCopy));
    copy_->setToolTip(copyWord);
    copy_->setAccessibleName(copyWord);
    connect(copy_, &QToolButton::clicked, this, [this, copy = std::move(copy)] {
        if (copy)
            copy(command_);
    });
    layout->addWidget(face, 1);
    layout->addWidget(copy_, 0, Qt::AlignTop);
}

} // namespace quorlin
