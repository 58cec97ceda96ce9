#include "quorlin/views/common/CopyField.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

CopyField::CopyField(const QString& command, std::function<void(const QString&)> copy, QWidget* parent)
    : QWidget(parent)
    , command_(command)
{
    setObjectName(QStringLiteral("copyField"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Monospace and selectable, as a terminal would show it.
    field_ = new QLineEdit(command, this);
    field_->setReadOnly(true);
    field_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    field_->setCursorPosition(0);
    field_->setAccessibleName(command);
    copy_ = new QToolButton(this);
    copy_->setIcon(Theme::symbolIcon("edit-copy-symbolic"));
    const QString copyWord = QString::fromStdString(quorlin::tr(TextKey::menuCopy));
    copy_->setToolTip(copyWord);
    copy_->setAccessibleName(copyWord);
    connect(copy_, &QToolButton::clicked, this, [this, copy = std::move(copy)] {
        if (copy)
            copy(command_);
    });
    layout->addWidget(field_, 1);
    layout->addWidget(copy_);
}

} // namespace quorlin
