// wayland-window APP-ID [FILE]: shows one plain window under that Wayland
// app id until the window is closed or the program is ended; the tests'
// client for real compositors whose outputs some terminals cannot take.
// With FILE it is a text client: what is typed into it, and what Ctrl+V
// pastes from the clipboard, is its text, written whole to FILE at every
// change.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

class PlainWindow final : public QRasterWindow {
public:
    explicit PlainWindow(QString file)
        : file_(std::move(file))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (file_.isEmpty())
            return;
        if (event->matches(QKeySequence::Paste))
            text_ += QGuiApplication::clipboard()->text();
        else if (event->key() == Qt::Key_Return)
            text_ += '\n';
        else if (!event->text().isEmpty() && event->text().front().isPrint())
            text_ += event->text();
        QSaveFile out(file_);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text_.toUtf8());
            out.commit();
        }
    }

private:
    QString file_;
    QString text_;
};

} // namespace

int main(int argc, char** argv)
{
    if ((argc != 2 && argc != 3) || argv[1][0] == '\0') {
        std::fputs("usage: wayland-window APP-ID [FILE]\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    // Qt's Wayland client gives the desktop-file name as the app id.
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[1]));
    PlainWindow window(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    window.setTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(320, 200);
    window.show();
    return app.exec();
}
