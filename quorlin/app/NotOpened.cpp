#include "quorlin/app/NotOpened.hpp"

#include <QMessageBox>
#include <QPointer>

#include "quorlin/text/Localization.hpp"

namespace quorlin::NotOpened {

namespace {

QPointer<QMessageBox>& note()
{
    static QPointer<QMessageBox> shown;
    return shown;
}

} // namespace

bool openOrSay(const std::string& what, const std::function<bool()>& open)
{
    if (open && open())
        return true;
    // One note at a time: a second failure replaces the first's text. It
    // does not wait for an answer, so the event loop (and the gestures)
    // go on while it shows.
    QPointer<QMessageBox>& box = note();
    if (!box) {
        box = new QMessageBox;
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(QMessageBox::Warning);
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    box->setText(QString::fromStdString(tr(TextKey::resultNotOpened, tr(TextKey::whyFailed))));
    box->setInformativeText(QString::fromStdString(what));
    box->show();
    box->raise();
    box->activateWindow();
    return false;
}

QMessageBox* shownNote()
{
    QMessageBox* box = note();
    return box != nullptr && box->isVisible() ? box : nullptr;
}

} // namespace quorlin::NotOpened
