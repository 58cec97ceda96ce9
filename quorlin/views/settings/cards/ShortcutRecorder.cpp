/*
 * Records a shortcut from the keys typed into the active window, or sets a lone modifier key
 * chosen from a menu. One state for the whole process holds the window, the owning recorder and
 * the callback that puts it back to rest. While it is active, an event filter on the application
 * passes that window's keys to the owner's handleKey, where RecorderLogic judges them. A finished
 * shortcut goes to the binding, then recording ends, then onRecorded_ runs. Starting elsewhere,
 * moving the focus or destroying the owner also ends a recording.
 */
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#pragma pop_macro("emit")
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

using K = TextKey;

QString words(TextKey key)
{
    return QString::fromStdString(quorlin::tr(key));
}

// X11 numbers keys 8 above the kernel.
constexpr int x11KeycodeOffset = 8;

// The active recording, one for the whole process.
struct Active {
    // Becomes null when the window is destroyed, after which the filter lets keys pass.
    QPointer<QWindow> window;
    Guard<ShortcutRecorder> owner;
    // Resets the owner's flag and look; stopRecording moves it out and runs it.
    std::function<void()> finish;
    // The connection has the application as its context, so it does not end with a recorder and
    // has to be disconnected by hand.
    QMetaObject::Connection focusWatch;
};
Active& active()
{
    static Active state;
    return state;
}

// Swallows the key presses of the recording window and hands them to the
// recording; modifier changes still reach the window.
class KeyFilter : public QObject {
public:
    // Returning true stops the event from being delivered. Being installed on the application, the
    // filter sees events for every object, so it first finds the window concerned, whether the
    // receiver is the window itself or a widget in it, and ignores the others.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        Active& state = active();
        if (!state.owner || !state.window)
            return false;
        QWindow* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window())
                window = widget->window()->windowHandle();
        if (window != state.window)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int scan = static_cast<int>(key->nativeScanCode());
        // A scan code of 8 or less leaves no positive kernel code, so there is nothing to record;
        // the press is still kept from the window. A scan code of 38 is passed on as 30.
        if (scan <= x11KeycodeOffset)
            return event->type() == QEvent::KeyPress;
        std::optional<std::string> characters;
        // With Control, Meta or Alt held the text may be missing or a control character, so it is
        // not used to name the key. Shift is allowed.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
            characters = key->text().toStdString();
        const bool swallowed
            = state.owner->handleKey({ event->type() == QEvent::KeyPress, scan - x11KeycodeOffset, characters });
        // A release goes on to the window even when the recording made use of it, so a key pressed
        // before the recording began is not left down there.
        return swallowed && event->type() == QEvent::KeyPress;
    }
};

KeyFilter& keyFilter()
{
    static KeyFilter filter;
    return filter;
}

// How keys are named, as the program handed it over; a view makes no
// keyboard layouts of its own.
RecorderLogic::KeyNamer& keyNamer()
{
    static RecorderLogic::KeyNamer namer;
    return namer;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(Binding<Shortcut> shortcut, bool placeholder,
    std::optional<QString> placeholderTitle, std::function<void()> onRecorded, QWidget* parent)
    : QToolButton(parent)
    , shortcut_(std::move(shortcut))
    , placeholder_(placeholder)
    , placeholderTitle_(std::move(placeholderTitle))
    , onRecorded_(std::move(onRecorded))
{
    setPopupMode(QToolButton::InstantPopup);
    setToolTip(words(K::assignKeyButtonHelp));
    setAccessibleName(words(K::assignKey));
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Filled anew at each opening, so the checkmark follows the binding's present value.
        menu->clear();
        // Starting waits for the next turn, when the menu's own handling of the click is over,
        // because startRecording looks for the active window.
        connect(menu->addAction(words(K::assignRecordByPressing)), &QAction::triggered, this,
            [this] { onNextTurn(this, [this] { startRecording(); }); });
        menu->addSection(words(K::assignModifierMenu));
        const Shortcut current = shortcut_.get();
        for (const ModifierKey key : menuModifierKeys) {
            QAction* item = menu->addAction(QString::fromStdString(label(loneShortcut(key))));
            // Only the key is compared, and a placeholder gets no checkmark, as its binding holds
            // no chosen shortcut to show.
            if (!placeholder_ && current.key == loneShortcut(key).key)
                item->setIcon(Theme::symbolIcon("checkmark"));
            connect(item, &QAction::triggered, this, [this, key] { choose(key); });
        }
    });
    setMenu(menu);
    // At rest a click opens the menu; showLook changes the popup mode during a recording so that a
    // click arrives here and ends it.
    connect(this, &QToolButton::clicked, this, [this] {
        if (recording_)
            finishRecording();
    });
    showLook();
}

// Destroying a recorder that is not the owner leaves another's recording running.
ShortcutRecorder::~ShortcutRecorder()
{
    if (active().owner.get() == this)
        stopRecording();
}

// Also works with nothing active, as Qt ignores the removal of a filter that is not installed. The
// state is emptied before `finish` runs, so a call back into the recorder from there finds no
// recording.
void ShortcutRecorder::stopRecording()
{
    Active& state = active();
    qApp->removeEventFilter(&keyFilter());
    if (state.focusWatch)
        QObject::disconnect(state.focusWatch);
    state.focusWatch = {};
    state.window.clear();
    state.owner = {};
    std::function<void()> finish = std::move(state.finish);
    state.finish = nullptr;
    if (finish)
        finish();
}

bool ShortcutRecorder::isRecordingAnywhere()
{
    return static_cast<bool>(active().owner);
}

void ShortcutRecorder::setPlaceholder(bool placeholder)
{
    if (placeholder == placeholder_)
        return;
    // Losing the placeholder means a shortcut is now set, so this recorder's own recording ends.
    // Becoming one does not end it.
    placeholder_ = placeholder;
    if (!placeholder)
        finishRecording();
    showLook();
}

void ShortcutRecorder::nameKeysWith(RecorderLogic::KeyNamer namer)
{
    keyNamer() = std::move(namer);
}

void ShortcutRecorder::startRecording()
{
    // The keys typed into the window that has the keyboard; with none, the
    // recorder stays at rest.
    // (A menu that has just closed is never that window.)
    QWidget* keyWindow = QApplication::activeWindow();
    QWindow* window = keyWindow ? keyWindow->windowHandle() : nullptr;
    if (window == nullptr)
        return;
    // Must come before the state is filled: overwriting `finish` would leave the previous recorder
    // looking as if it still recorded.
    stopRecording();
    RecorderLogic::KeyNamer namer = keyNamer();
    // Without a namer keys get no name, but the logic still has something it can call.
    if (!namer)
        namer = [](int, const std::optional<std::string>&) { return std::optional<std::string>(); };
    logic_ = std::make_unique<RecorderLogic>(std::move(namer));
    Active& state = active();
    state.window = window;
    state.owner = lifeline_.guard();
    // Holds a guard instead of `this`, so it does nothing once the recorder is gone.
    state.finish = [self = lifeline_.guard()] {
        if (self) {
            self->recording_ = false;
            self->showLook();
        }
    };
    qApp->installEventFilter(&keyFilter());
    // Also fires with a null window when the program loses the focus, which ends the recording as
    // well.
    state.focusWatch = connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        if (now != active().window)
            stopRecording();
    });
    // Set only after stopRecording above, whose callback would clear it again if this recorder was
    // already recording.
    recording_ = true;
    showLook();
}

// Any key that reaches a running recording counts as used, including one that only continues it.
bool ShortcutRecorder::handleKey(const RecorderLogic::KeyEvent& event)
{
    if (!recording_ || !logic_)
        return false;
    const RecorderLogic::Outcome outcome = logic_->handle(event);
    switch (outcome.kind) {
    case RecorderLogic::Outcome::Kind::goOn:
        break;
    case RecorderLogic::Outcome::Kind::cancelled:
        finishRecording();
        break;
    case RecorderLogic::Outcome::Kind::recorded:
        // The binding is set first, so the look restored by finishRecording shows the new
        // shortcut. A recorded outcome must carry one, as it is read without a check.
        shortcut_.set(*outcome.shortcut);
        finishRecording();
        if (onRecorded_)
            onRecorded_();
        break;
    }
    return true;
}

void ShortcutRecorder::choose(ModifierKey key)
{
    // Ends whichever recording is active, even another recorder's, unlike finishRecording, which
    // stops only its own.
    stopRecording();
    recording_ = false;
    shortcut_.set(loneShortcut(key));
    showLook();
    if (onRecorded_)
        onRecorded_();
}

// The flag guards the process-wide stop: without it, a recorder at rest would end a recording that
// belongs to another.
void ShortcutRecorder::finishRecording()
{
    if (recording_)
        stopRecording();
    recording_ = false;
    showLook();
}

bool ShortcutRecorder::looksRecording() const
{
    if (recording_)
        return true;
    // An ancestor with the property set gives the recording look only; no keys are taken for it.
    for (const QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (above->property(showsRecordingProperty).toBool())
            return true;
    return false;
}

void ShortcutRecorder::showEvent(QShowEvent* event)
{
    // Only now does it sit under the ancestors that may ask for the look.
    showLook();
    QToolButton::showEvent(event);
}

void ShortcutRecorder::showLook()
{
    if (looksRecording()) {
        setText(words(K::assignRecording));
        setToolTip(words(K::assignRecordHelp));
        // In this mode a plain click emits clicked instead of opening the menu at once.
        setPopupMode(QToolButton::DelayedPopup);
    } else {
        setText(placeholder_ ? placeholderTitle_.value_or(words(K::mapNotSet))
                             : QString::fromStdString(label(shortcut_.get())));
        setToolTip(words(K::assignKeyButtonHelp));
        setPopupMode(QToolButton::InstantPopup);
    }
    setAccessibleDescription(text());
    update();
}

// Half of what the button's size hint adds to the width of its text: a hint of 100 around words 70
// wide gives 15 a side.
int ShortcutRecorder::wordsPadding() const
{
    return std::max(0, (QToolButton::sizeHint().width() - fontMetrics().horizontalAdvance(text())) / 2);
}

QSize ShortcutRecorder::minimumSizeHint() const
{
    const QSize least = QToolButton::minimumSizeHint();
    if (!looksRecording())
        return least;
    // The longer half of the words broken at the space nearest their middle.
    const QString words = text();
    const QFontMetrics metrics = fontMetrics();
    // Starts from the unbroken width, which stands if there is no space. Words 120 wide that split
    // into 70 and 45 need 70 plus the padding on both sides.
    int widest = metrics.horizontalAdvance(words);
    for (qsizetype at = words.indexOf(QLatin1Char(' ')); at >= 0; at = words.indexOf(QLatin1Char(' '), at + 1))
        widest = std::min(
            widest, std::max(metrics.horizontalAdvance(words.left(at)), metrics.horizontalAdvance(words.mid(at + 1))));
    return { std::min(least.width(), widest + 2 * wordsPadding()), least.height() };
}

bool ShortcutRecorder::hasHeightForWidth() const
{
    return looksRecording();
}

// Swaps the one line inside the normal height for the wrapped words: a button 24 high with a line
// of 16 and words wrapped to 32 becomes 40. The rectangle's 10000 only leaves the wrapping ample
// height.
int ShortcutRecorder::heightForWidth(int width) const
{
    const int one = sizeHint().height();
    if (!looksRecording())
        return one;
    const QFontMetrics metrics = fontMetrics();
    const int words
        = metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * wordsPadding()), 10000), Qt::TextWordWrap, text())
              .height();
    return std::max(one, one - metrics.height() + words);
}

// The recording look is drawn by hand because the words may wrap. It uses the same padding as
// heightForWidth, so the lines break where the height was reckoned. The half-point inset keeps the
// dashed line inside the widget.
void ShortcutRecorder::paintEvent(QPaintEvent* event)
{
    if (!looksRecording()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::accentText.in(*this);
    QPen pen(ink, 1);
    pen.setDashPattern({ 4, 3 });
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const int pad = wordsPadding();
    painter.drawText(rect().adjusted(pad, 0, -pad, 0), Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace quorlin
