// The one QApplication of the X11 test program, on the X server the program
// was started against (tests/x11/with-xvfb gives each run its own).
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "quorlin/views/common/AppStyle.hpp"

namespace quorlin::testing {

// A laptop's 1366 × 768 screen less a top bar: where the windows are checked.
inline const QRect laptopScreen(0, 32, 1366, 736);

// The bound of every wait for a window or a widget in these tests: Qt's own
// default of five seconds is within reach of a loaded two-core machine; two
// minutes is reached only when what is awaited never comes.
inline constexpr int windowPatienceMS = 120000;

// Ends the application when the tests end. Qt keeps its font caches in
// thread storage that is gone by the time a static application would be
// destroyed at exit, and tearing a window's fonts down then crashes.
class ApplicationEnding : public ::testing::Environment {
public:
    explicit ApplicationEnding(QApplication* application)
        : application_(application)
    {
    }
    void TearDown() override
    {
        delete application_;
        application_ = nullptr;
    }

private:
    QApplication* application_;
};

// Every dialog any test opens stands over a window and has a title: one
// without a parent, while a window of the program is up, is placed by the
// compositor alone (GNOME on Wayland puts it at the screen's top left).
class DialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
        if (dialog == nullptr || !dialog->isWindow())
            return false;
        const QString name = QString::fromUtf8(dialog->metaObject()->className()) + " «" + dialog->objectName() + "»";
        if (dialog->windowTitle().isEmpty())
            ADD_FAILURE() << name.toStdString() << " has no title";
        if (dialog->parentWidget() == nullptr) {
            for (const QWidget* window : QApplication::topLevelWidgets()) {
                const bool standing = window != dialog && window->isVisible() && !window->isMinimized()
                    && window->windowType() == Qt::Window && qobject_cast<const QDialog*>(window) == nullptr;
                if (standing) {
                    ADD_FAILURE() << name.toStdString() << " has no parent while «"
                                  << window->windowTitle().toStdString() << "» is shown";
                    break;
                }
            }
        }
        return false;
    }
};

inline QApplication& x11Application()
{
    static QApplication* application = [] {
        static int argc = 1;
        static char name[] = "quorlin_x11_tests";
        static char* argv[] = { name, nullptr };
        auto* made = new QApplication(argc, argv);
        quorlin::AppStyle::install();
        made->installEventFilter(new DialogWatch(made));
        ::testing::AddGlobalTestEnvironment(new ApplicationEnding(made));
        return made;
    }();
    return *application;
}

// Runs the current test again in a process of its own, with that
// environment; its outcome is this test's.
inline void runAgainAlone(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QStringLiteral("/proc/self/exe"),
        { QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name()) });
    if (!child.waitForStarted(-1)) {
        ADD_FAILURE() << "the test did not start in a process of its own";
        return;
    }
    child.waitForFinished(-1);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

// The desktop files are read once per process: a test that needs them read
// from a desktop of its own runs again in a process of its own, where none
// has been read, whenever Qt is already up in this one. Whether it did (its
// outcome is then this test's, and the caller returns at once).
inline bool ranInAProcessOfItsOwn()
{
    if (!QCoreApplication::instance())
        return false;
    runAgainAlone();
    return true;
}

// A desktop of the test's own: the applications it is given and no others,
// no system folders, and a configuration folder of its own, used by the
// process from use() on.
class OwnDesktop {
public:
    OwnDesktop()
    {
        ready_ = folder_.isValid() && QDir().mkpath(applications()) && QDir().mkpath(path(QStringLiteral("system")));
    }

    bool ready() const { return ready_; }
    QString path(const QString& name) const { return folder_.filePath(name); }

    // An application's desktop file, with the icon at that path if one is given.
    bool add(const QString& id, const QString& name, const QString& icon = {})
    {
        QFile file(applications() + "/" + id + ".desktop");
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QString iconLine = icon.isEmpty() ? QString() : "Icon=" + icon + "\n";
        const QByteArray entry
            = ("[Desktop Entry]\nType=Application\nName=" + name + "\n" + iconLine + "Exec=true\n").toUtf8();
        return file.write(entry) == entry.size();
    }

    void use() const
    {
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
        qputenv("XDG_DATA_DIRS", path(QStringLiteral("system")).toUtf8());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    }

private:
    QString applications() const { return path(QStringLiteral("data/applications")); }

    QTemporaryDir folder_;
    bool ready_ = false;
};

// The mean lightness of the drawn pixels of the picture a label inside
// `holder` shows (an empty state's symbol); none when no label shows one, or
// when too few of its pixels are drawn to be seen.
inline std::optional<int> drawnSymbolLightness(const QWidget& holder)
{
    QImage symbol;
    for (const QLabel* label : holder.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            symbol = label->pixmap().toImage();
    int drawn = 0;
    int lightness = 0;
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            if (const QColor colour = symbol.pixelColor(x, y); colour.alpha() > 60) {
                ++drawn;
                lightness += colour.lightness();
            }
    if (drawn <= 20)
        return std::nullopt;
    return lightness / drawn;
}

// Where each line starts when `text` is wrapped between words in `font` at
// `width` pixels, as a word-wrapping label lays it out.
inline std::vector<int> wrappedLineStarts(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// Runs `answer` on the modal dialog once it is up; closes it unanswered
// only when the answer left it open.
inline void answerModal(std::function<void(QDialog&)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    timer->start();
}

} // namespace quorlin::testing
