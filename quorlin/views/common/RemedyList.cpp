#include "quorlin/views/common/RemedyList.hpp"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "quorlin/views/common/CopyField.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

// Japanese is written without spaces and Qt may break its lines between any
// two signs, inside a katakana word too ("ルー|ル"): a word joiner between
// the signs of each such word keeps it on one line. The long-vowel mark
// (U+30FC) belongs to no script but is part of the word. Copied, the joiners
// are invisible, and the commands are ASCII, which gets none.
QString wordsKeptWhole(const QString& text)
{
    const auto katakana
        = [](QChar sign) { return sign.script() == QChar::Script_Katakana || sign.unicode() == 0x30FC; };
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && katakana(text[i]) && katakana(text[i - 1]))
            kept += QChar(0x2060);
        kept += text[i];
    }
    return kept;
}

} // namespace

RemedyList::RemedyList(std::function<void(const QString&)> copy, double opacity, QWidget* parent)
    : QWidget(parent)
    , copy_(std::move(copy))
    , opacity_(opacity)
    , rows_(new QVBoxLayout(this))
{
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
}

void RemedyList::setRemedies(const std::vector<AccessRemedy>& remedies)
{
    if (remedies == shown_)
        return;
    shown_ = remedies;
    emptyLayout(rows_);
    for (std::size_t i = 0; i < remedies.size(); ++i) {
        auto* sentence = new QLabel(wordsKeptWhole(QString::fromStdString(remedies[i].sentence)), this);
        sentence->setObjectName("accessSentence");
        sentence->setFont(Theme::calloutFont());
        sentence->setWordWrap(true);
        sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows_->addWidget(sentence);
        const std::string& command = remedies[i].command;
        const bool sharedWithNext = i + 1 < remedies.size() && remedies[i + 1].command == command;
        if (!command.empty() && !sharedWithNext)
            rows_->addWidget(new CopyField(QString::fromStdString(command), copy_, this));
    }
    colour();
}

QString RemedyList::sentences() const
{
    QStringList lines;
    for (const QLabel* sentence : findChildren<QLabel*>("accessSentence", Qt::FindDirectChildrenOnly))
        lines << QString(sentence->text()).remove(QChar(0x2060));
    return lines.join('\n');
}

std::vector<QString> RemedyList::commands() const
{
    std::vector<QString> commands;
    for (const CopyField* field : findChildren<CopyField*>(Qt::FindDirectChildrenOnly))
        commands.push_back(field->command());
    return commands;
}

void RemedyList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colour();
}

void RemedyList::colour()
{
    const QColor text = Theme::textColour(*this, opacity_);
    for (QLabel* sentence : findChildren<QLabel*>("accessSentence", Qt::FindDirectChildrenOnly)) {
        QPalette palette = sentence->palette();
        if (palette.color(QPalette::WindowText) == text)
            continue;
        palette.setColor(QPalette::WindowText, text);
        sentence->setPalette(palette);
    }
}

} // namespace quorlin
