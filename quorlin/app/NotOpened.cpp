#include "quorlin/app/NotOpened.hpp"

#include <QMessageBox>
#include <QPointer>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Dialogs.hpp"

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
        // Over the window the user is in, so that the compositor places it
        // there; the note is the program's own, not one window's.
        box = new QMessageBox(Dialogs::parentFor());
        box->setAttribute(Qt::WA_DeleteOnClose);
        Dialogs::dress(*box, QString::fromUtf8(QuorlinInfo::productName.data(), QuorlinInfo::productName.size()),
            "exclamationmark.triangle.fill");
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
