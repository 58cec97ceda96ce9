#include "quorlin/views/common/SectionLabel.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"

namespace quorlin {

namespace {

class Rule : public QWidget {
public:
    explicit Rule(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::divider.in(*this));
    }
};

// Assistive technologies announce a section label as a heading.
QAccessibleInterface* headingInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("quorlin::SectionLabel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

SectionLabel::SectionLabel(const QString& title, const std::optional<QString>& help, QWidget* parent)
    : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingInterface);
        return true;
    }();
    (void)installed;

    setAccessibleName(title);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 6, 0, 0);
    line->setSpacing(10);
    auto* words = new QHBoxLayout;
    words->setSpacing(5);
    // At its ideal size: never cut or wrapped.
    title_ = new ToneLabel(title, Theme::secondaryOpacity, Theme::calloutFont(), this);
    title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    words->addWidget(title_, 0, Qt::AlignVCenter);
    if (help) {
        help_ = new HelpMark(*help, this);
        words->addWidget(help_, 0, Qt::AlignVCenter);
    }
    line->addLayout(words);
    rule_ = new Rule(this);
    line->addWidget(rule_, 1, Qt::AlignVCenter);
}

} // namespace quorlin
