/*
 * Builds a bold title with an optional help mark after it, and has Qt's accessibility report the
 * whole widget as a heading.
 */
#include "quorlin/views/common/SectionLabel.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>

#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"

namespace quorlin {

namespace {

// Assistive technologies announce a section label as a heading.
QAccessibleInterface* headingInterface(const QString& className, QObject* object)
{
    // Qt asks with each class name up the object's inheritance, so a subclass becomes a heading
    // too.
    if (className == QLatin1String("quorlin::SectionLabel") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

SectionLabel::SectionLabel(const QString& title, const std::optional<QString>& help, QWidget* parent)
    : QWidget(parent)
{
    // Factories are global to the process, so the static's initializer installs this one once,
    // with the first label.
    static const bool installed = [] {
        QAccessible::installFactory(headingInterface);
        return true;
    }();
    (void)installed;

    setAccessibleName(title);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 8, 0, 2);
    line->setSpacing(5);
    QFont heading = Theme::bodyFont();
    heading.setWeight(QFont::Bold);
    // At its ideal size: never cut or wrapped.
    title_ = new ToneLabel(title, 1.0, heading, this);
    title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(title_, 0, Qt::AlignVCenter);
    if (help) {
        help_ = new HelpMark(*help, this);
        line->addWidget(help_, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, keeping title and mark together at the leading edge.
    line->addStretch(1);
}

} // namespace quorlin
