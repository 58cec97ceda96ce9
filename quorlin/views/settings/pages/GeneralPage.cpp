/*
 * Builds the general settings page, in a main and an advanced form, from the draft settings and
 * the services behind its controls. `GeneralModel` keeps what must outlast a rebuild: the login
 * state, the copied word and which form is shown. `GeneralPage::refresh` replaces the whole widget
 * tree instead of updating single controls, and carries the keyboard focus and the scroll position
 * over. Controls write to the draft or to a service through small lambdas, while model changes and
 * the links between the two forms ask for a rebuild through `queueRefresh_`.
 */
#include "quorlin/views/settings/pages/GeneralPage.hpp"
#include "quorlin/views/settings/window/ChoicePill.hpp"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <optional>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Settings/SettingsGuide.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/settings/SettingsCommands.hpp"
#include "quorlin/text/LanguageChoices.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/RemedyList.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/pages/HelpTopics.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin {

using namespace PageParts;
using K = TextKey;

namespace GeneralWords {

std::string abbreviated(std::string_view path, std::string_view home)
{
    return SettingsCommands::abbreviated(path, home);
}

const std::vector<std::string>& guideLanguages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> codes { "en", "ja", "zh-Hans", "zh-Hant", "ko", "de", "fr", "es" };
    return codes;
}

// Works on its own copy and changes one field. With on-screen on, haptic on and sound off, setting
// sound to on gives all three on, and the caller's value is untouched until the result is written
// back.
Feedback with(Feedback feedback, Feedback::Kind kind, bool on)
{
    switch (kind) {
    case Feedback::Kind::onScreen:
        feedback.onScreen = on;
        break;
    case Feedback::Kind::haptic:
        feedback.haptic = on;
        break;
    case Feedback::Kind::sound:
        feedback.sound = on;
        break;
    }
    return feedback;
}

bool reads(const Feedback& feedback, Feedback::Kind kind)
{
    switch (kind) {
    case Feedback::Kind::onScreen:
        return feedback.onScreen;
    case Feedback::Kind::haptic:
        return feedback.haptic;
    case Feedback::Kind::sound:
        return feedback.sound;
    }
    // Reached only by a value outside the three kinds. The switch has no default label, so a
    // compiler can warn when a kind is added and not handled.
    return false;
}

} // namespace GeneralWords

GeneralModel::GeneralModel(GeneralServices& services, Scheduler& scheduler, bool showsAdvanced)
    : showsAdvanced(showsAdvanced)
    , services_(services)
    , scheduler_(scheduler)
{
    // The page reads the login state as soon as it is built, so it has to be filled here and not
    // on the first change.
    refreshLogin();
}

void GeneralModel::refreshLogin()
{
    ownStartup_ = services_.ownStartup();
    // Where the desktop reads no autostart folder, an entry there starts
    // nothing: the login is never shown as on.
    const LoginItem::Status status = ownStartup_ ? LoginItem::Status::notRegistered : services_.loginStatus();
    // Both flags come from the one status, so they are never true together; with a startup of the
    // desktop's own, both are false.
    loginOn_ = status == LoginItem::Status::enabled;
    loginNeedsApproval_ = status == LoginItem::Status::requiresApproval;
}

void GeneralModel::toggleLogin(bool on)
{
    // Nothing is written as if it were enough: the row names the line the
    // desktop's own configuration needs.
    if (services_.ownStartup()) {
        // The user's click has already moved the switch. Emitting `changed` has the page built
        // again from the state just read, which puts the switch back to off.
        refreshLogin();
        emit changed();
        return;
    }
    try {
        services_.setLogin(on);
        // Only a write that succeeds clears an earlier failure; `refreshLogin` leaves the flag
        // alone, so the hint survives rebuilds until then.
        loginFailed_ = false;
    } catch (const std::exception&) {
        // The switch shows what the desktop now reports; the hint says why.
        loginFailed_ = true;
    }
    // Read back on both paths instead of taking `on` as the result, so the switch follows the
    // reported status even when the write threw.
    refreshLogin();
    emit changed();
}

std::string GeneralModel::shownPath() const
{
    return GeneralWords::abbreviated(services_.settingsPath(), services_.homeFolder());
}

void GeneralModel::copyGuide()
{
    const std::string guide = SettingsGuide::text(shownPath(), GeneralWords::guideLanguages());
    services_.copyText(guide);
    copied_ = true;
    // Two quick clicks give their waits 1 and 2. If the first wait still ran, it would find
    // `copies_` at 2 and leave the word standing for the second.
    const std::int64_t n = ++copies_;
    // A later click's count wins: only the newest wait may clear the word.
    copiedTimer_ = Timer(scheduler_, scheduler_.once(copiedSeconds, 0, [this, n] {
        if (copies_ == n) {
            copied_ = false;
            emit changed();
        }
    }));
    // Puts the copied word on the button now; the emit inside the timer takes it off again.
    emit changed();
}

// --- The language menu -------------------------------------------------------

int LanguagePicker::entryFor(const std::optional<std::string>& choice)
{
    // No stored choice is entry 0, which the search below leaves out by starting at 1.
    if (!choice)
        return 0;
    // A code that resolves to some other language has no entry to show as itself, so the menu
    // falls back to entry 0. Only the display falls back; the stored value is not changed here.
    if (InterfaceLanguage::resolve(choice) != *choice)
        return 0;
    const std::vector<LanguageChoices::Item> items = LanguageChoices::items();
    // The result counts the language items, not the rows of the combo box, which also holds a
    // separator. That is why callers pass it through `indexOf` before comparing or setting a row.
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].code == choice)
            return static_cast<int>(i);
    return 0;
}

LanguagePicker::LanguagePicker(Binding<std::optional<std::string>> choice, QWidget* parent)
    : QComboBox(parent)
    , choice_(std::move(choice))
{
    setAccessibleName(text(K::generalLanguage));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const std::vector<LanguageChoices::Item> items = LanguageChoices::items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The code travels as the item's data. An item without one gets an invalid QVariant, which
        // the handler below reads back as no choice.
        addItem(q(items[i].title), items[i].code ? QVariant(q(*items[i].code)) : QVariant());
        // Inserted right after the first item, so the separator takes row 1 and the next item
        // lands in row 2. From there on, each row is one more than its item's number.
        if (i == 0)
            insertSeparator(1);
    }
    setCurrentIndex(indexOf(entryFor(choice_.get())));
    // Qt sends `activated` for the user's picks only, so setting the current index above does not
    // write to the binding.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QVariant code = itemData(index);
        std::optional<std::string> next;
        if (code.isValid())
            next = code.toString().toStdString();
        // Picking the entry already shown keeps an unknown stored value.
        if (index == indexOf(entryFor(choice_.get())))
            return;
        choice_.set(next);
    });
}

// --- The page ----------------------------------------------------------------

namespace {

QWidget* row(const SettingsRow::Fields& fields, QWidget* control)
{
    return new SettingsRow(fields, control);
}

PageSwitch* switchOf(TextKey name, bool on, std::function<void(bool)> write)
{
    auto* view = new PageSwitch(text(name));
    // Set before the connection is made, so showing the starting value does not call `write`.
    view->setChecked(on);
    QObject::connect(view, &PageSwitch::toggled, view, [write = std::move(write)](bool value) { write(value); });
    return view;
}

QWidget* section(QVBoxLayout* column, TextKey title, const std::vector<QWidget*>& rows)
{
    column->addWidget(new SectionLabel(text(title), std::nullopt));
    Card* card = cardOf(rows);
    column->addWidget(card);
    return card;
}

QPushButton* button(TextKey title, std::function<void()> action)
{
    auto* view = new QPushButton(text(title));
    QObject::connect(view, &QPushButton::clicked, view, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button made without an action ignores the
        // click.
        if (action)
            action();
    });
    return view;
}

// A row made one flat button over its whole rectangle.
QWidget* clickable(QWidget* content, std::function<void()> action, const QString& tip = {})
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // This button is a child of the holder but not in its layout, so nothing sizes it except the
    // event filter below.
    auto* over = new QPushButton(holder);
    over->setFlat(true);
    over->setCursor(Qt::PointingHandCursor);
    over->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    over->setToolTip(tip);
    // The button has no text of its own, so the tip is also what a screen reader gets as its name.
    over->setAccessibleName(tip);
    // Unlike in `button`, the action is called without a check, so callers must pass one that is
    // not empty.
    QObject::connect(over, &QPushButton::clicked, over, [action = std::move(action)] { action(); });
    // Keeps the button over the whole row as the row is laid out.
    struct Cover : QObject {
        QPushButton* button;
        Cover(QPushButton* b, QObject* parent)
            : QObject(parent)
            , button(b)
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A widget already has its new size when its resize event arrives, so `rect()` gives
            // the area to cover.
            if (event->type() == QEvent::Resize)
                button->setGeometry(static_cast<QWidget*>(watched)->rect());
            // Passes the event on, so the holder still handles its own resize.
            return false;
        }
    };
    // The holder is both the watched widget and the filter's parent, so the filter goes when the
    // holder does.
    holder->installEventFilter(new Cover(over, holder));
    // Must lie above the content, or the row's own widgets would get the clicks.
    over->raise();
    return holder;
}

} // namespace

GeneralPage::GeneralPage(
    Binding<Settings> draft, GeneralServices& services, Scheduler& scheduler, bool showsAdvanced, QWidget* parent)
    : QWidget(parent)
    , draft_(std::move(draft))
    , model_(services, scheduler, showsAdvanced)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Redraws on the next turn of the event loop, never from inside the
    // click or change that asked for it.
    queueRefresh_ = queuedOnce(this, [this] { refresh(); });
    // The connection stores a copy of the function, so `queueRefresh_` has to be assigned before
    // this line; an empty one would be copied otherwise.
    connect(&model_, &GeneralModel::changed, this, queueRefresh_);
    // There may be no updater at all, and the page has to work with a null pointer here and in
    // `mainPage`.
    if (AppUpdates* updates = model_.services().updates()) {
        connect(updates, &AppUpdates::changed, this, [this] { refresh(); });
        updates->syncChecksAutomatically();
    }
    // Called directly and not queued, so the page has its content when the constructor returns.
    refresh();
}

GeneralPage::~GeneralPage()
{
    // The model is a member and is destroyed before the QObject base that would drop its
    // connections. Cutting them first keeps a late `changed` from reaching a page that is half
    // gone.
    disconnect(&model_, nullptr, this, nullptr);
}

void GeneralPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_.refreshLogin();
    if (AppUpdates* updates = model_.services().updates())
        updates->syncChecksAutomatically();
}

void GeneralPage::refresh()
{
    int scrolled = 0;
    // The keyboard stays on the control the user was at, made again.
    std::optional<FocusPlace> focus;
    // Null on the first call, from the constructor, when there is no earlier place to keep.
    if (holder_) {
        if (auto* scroll = qobject_cast<QScrollArea*>(holder_))
            scrolled = scrolledTo(*scroll->verticalScrollBar());
        // `builtAdvanced_` still tells which form the old tree showed. After a change of form the
        // old offset means nothing, so the new one starts at the top.
        if (builtAdvanced_ != model_.showsAdvanced)
            scrolled = 0;
        // Has to be noted while the old tree is still in place, as the next lines take it away.
        focus = FocusPlace::within(*holder_);
        layout()->removeWidget(holder_);
        takeAway(holder_);
    }
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = scrollingPage(column);
    scroll->setObjectName(QStringLiteral("generalPage"));
    builtAdvanced_ = model_.showsAdvanced;
    column->addWidget(label(text(K::navGeneral), sized(17, QFont::DemiBold)));
    column->addSpacing(4);
    QWidget* content = model_.showsAdvanced ? advancedPage() : mainPage();
    column->addWidget(content);
    holder_ = scroll;
    layout()->addWidget(scroll);
    // Done once the new controls exist and are in the layout, since the focus goes to one of them.
    if (focus)
        focus->restoreIn(*scroll);
    // The scroll bar has no useful range before the new content is laid out, and a value set too
    // early would be clamped to the range it has then.
    scrollOnceLaidOut(*scroll->verticalScrollBar(), scrolled);
}

QWidget* GeneralPage::mainPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The lambdas below keep a reference to the services, which therefore have to outlive the
    // controls built here.
    GeneralServices& services = model_.services();
    // A snapshot for what the controls show at first. The feedback and appearance handlers read
    // the draft again when clicked, so they do not write this older state back.
    const Settings settings = draft_.get();

    // Behaviour.
    const bool paused = services.paused();
    const bool trying = services.trying();
    const AccessState access = services.access();
    const bool granted = access.ready();
    // Granted, a line says so; otherwise each trouble has its sentence and,
    // set apart under it, the command that mends it.
    const std::optional<QString> accessDetail
        = granted ? std::optional<QString>(text(K::generalAccessibilityOn)) : std::nullopt;
    // Stays null when access is missing and the desktop has no settings to open; the row then
    // carries only its text and the remedies.
    QWidget* accessControl = nullptr;
    if (granted) {
        auto* mark = new QLabel;
        mark->setPixmap(Theme::symbolPixmap("checkmark.circle.fill", 20, QColor(52, 199, 89), devicePixelRatioF()));
        mark->setAccessibleName(text(K::generalAccessibilityOn));
        accessControl = mark;
    } else {
        // Only where the desktop has touchpad settings to open.
        if (services.canOpenAccessibilitySettings())
            accessControl = button(K::bannerOpenSettings, [&services] { services.openAccessibilitySettings(); });
    }
    auto* accessRow = new SettingsRow(
        { "lock.shield", text(K::generalAccessibility), accessDetail, q(Help::text(HelpTip::accessibility)) },
        accessControl);
    if (!granted) {
        auto* remedies = new RemedyList(
            [&services](const QString& command) { services.copyText(command.toStdString()); }, Theme::secondaryOpacity);
        remedies->setObjectName(QStringLiteral("accessRemedies"));
        remedies->setRemedies(accessRemedies(access));
        accessRow->addUnder(remedies);
    }
    // The first switch shows the opposite of the service's state: turning it on calls
    // `setPaused(false)`, turning it off `setPaused(true)`.
    std::vector<QWidget*> behaviour {
        row({ "hand.tap", text(K::generalActive), text(K::generalActiveDetail), std::nullopt },
            switchOf(K::generalActive, !paused, [&services](bool on) { services.setPaused(!on); })),
        row({ "eye", text(K::generalTryMode), text(K::generalTryModeDetail), q(Help::text(HelpTip::tryMode)) },
            switchOf(K::generalTryMode, trying, [&services](bool on) { services.setTrying(on); })),
        accessRow,
    };
    // Where the front application comes through GNOME Shell's extension,
    // its state in the banner's words.
    if (const std::optional<std::string> front = services.frontSourceText())
        behaviour.push_back(row({ "app.dashed", text(K::frontSourceLabel), q(*front), std::nullopt }, nullptr));
    section(column, K::generalBehavior, behaviour);

    // Feedback: each switch writes its own field back into the whole value.
    struct FeedbackRow {
        Feedback::Kind kind;
        const char* symbol;
        TextKey title;
        TextKey detail;
        HelpTip tip;
        const char* name;
    };
    const FeedbackRow feedbackRows[] = {
        { Feedback::Kind::onScreen, "rectangle.bottomthird.inset.filled", K::generalOnScreen, K::generalOnScreenDetail,
            HelpTip::onScreen, "onScreen" },
        { Feedback::Kind::haptic, "hand.tap", K::generalHaptic, K::generalHapticLinux, HelpTip::haptic, "haptic" },
        { Feedback::Kind::sound, "speaker.wave.2", K::generalSound, K::generalSoundDetail, HelpTip::sound, "sound" },
    };
    const Binding<Feedback> feedback = draft_.part<Feedback>(
        [](const Settings& s) { return s.feedback; }, [](Settings& s, Feedback f) { s.feedback = f; });
    std::vector<QWidget*> rows;
    for (const FeedbackRow& entry : feedbackRows) {
        const Feedback::Kind kind = entry.kind;
        // No touchpad here can tap back: that switch shows off and cannot be
        // turned on, and the file's value stays as it was written.
        const bool haptic = kind == Feedback::Kind::haptic;
        // The handler starts from `feedback.get()` and not from the snapshot. If on-screen is
        // turned on and then sound, the second write still contains the first; from the snapshot
        // it would turn on-screen off again.
        PageSwitch* control = switchOf(entry.title, !haptic && GeneralWords::reads(settings.feedback, kind),
            [feedback, kind](bool on) { feedback.set(GeneralWords::with(feedback.get(), kind, on)); });
        control->setObjectName(QString::fromLatin1(entry.name));
        // Disabled as well as shown off, so a click cannot reach the handler and write the field.
        control->setEnabled(!haptic);
        rows.push_back(row({ entry.symbol, text(entry.title), text(entry.detail), q(Help::text(entry.tip)) }, control));
    }
    section(column, K::generalFeedback, rows);

    // Interface.
    auto* picker
        = new LanguagePicker(draft_.part<std::optional<std::string>>([](const Settings& s) { return s.language; },
            [](Settings& s, std::optional<std::string> code) { s.language = std::move(code); }));
    picker->setObjectName(QStringLiteral("language"));
    auto* appearance = new Segments;
    appearance->setAccessibleName(text(K::generalAppearance));
    auto* group = new QButtonGroup(appearance);
    group->setExclusive(true);
    const std::pair<Appearance, TextKey> looks[] = {
        { Appearance::system, K::appearanceSystem },
        { Appearance::light, K::appearanceLight },
        { Appearance::dark, K::appearanceDark },
    };
    // Copied into each click handler, so the handlers need neither the page nor its member.
    const Binding<Settings> draft = draft_;
    for (const auto& [look, title] : looks) {
        auto* segment = new ChoicePill;
        segment->display(text(title), 0, settings.appearance == look);
        group->addButton(segment);
        appearance->add(segment);
        const Appearance chosen = look;
        connect(segment, &QPushButton::clicked, segment, [draft, chosen] {
            Settings next = draft.get();
            // Clicking the look already chosen writes nothing, so the draft is not set again
            // without a change.
            if (next.appearance == chosen)
                return;
            next.appearance = chosen;
            draft.set(std::move(next));
        });
    }
    section(column, K::generalInterface,
        {
            row({ "globe", text(K::generalLanguage), std::nullopt, q(Help::text(HelpTip::language)) }, picker),
            row({ "circle.lefthalf.filled", text(K::generalAppearance), std::nullopt, q(Help::text(HelpTip::theme)) },
                appearance),
        });

    // Application: the login item, then the updater's two rows.
    std::optional<QString> loginDetail;
    // The row has space for one detail, so the order is the priority: a failed write, then a
    // missing approval, then the line for the desktop's own configuration. The last two never
    // compete, because `refreshLogin` clears the approval flag where the desktop has its own
    // startup.
    if (model_.loginFailed())
        loginDetail = text(K::menuLoginFailedHint);
    else if (model_.loginNeedsApproval())
        loginDetail = text(K::menuOpenAtLoginNeedsApproval);
    else if (const std::optional<LoginItem::OwnStartup>& own = model_.ownStartup())
        loginDetail = q(quorlin::tr(K::generalLoginOwnStartup, own->desktop, own->line, own->file));
    PageSwitch* login = switchOf(K::generalOpenAtLogin, model_.loginOn(), [this](bool on) { model_.toggleLogin(on); });
    login->setObjectName(QStringLiteral("login"));
    // No switch where it could not work as one: the line below says what to add.
    login->setHidden(model_.ownStartup().has_value());
    AppUpdates* updates = services.updates();
    // False both without an updater and with one that has no controller. The two cases look the
    // same on the page: a greyed switch with an explaining line, and no check button.
    const bool hasController = updates && updates->controller();
    PageSwitch* autoCheck
        = switchOf(K::generalAutoCheck, updates && updates->checksAutomatically(), [updates](bool on) {
              if (updates)
                  updates->setChecksAutomatically(on);
          });
    autoCheck->setEnabled(hasController);
    QPushButton* check = button(K::menuCheckForUpdates, [&services, updates] {
        services.activateApplication();
        // Asked again at the click, since `hasController` only holds the answer from when the page
        // was built.
        if (updates && updates->controller())
            updates->controller()->checkForUpdates();
    });
    check->setObjectName(QStringLiteral("checkForUpdates"));
    // A copy that cannot check has no button: the version line and the
    // switch's line above say so. While a check runs it is only greyed.
    check->setHidden(!hasController);
    // `hasController` comes first because it also proves `updates` is not null. A new version that
    // is waiting enables the button even while the updater cannot start a check.
    check->setEnabled(hasController && (updates->newVersionWaiting() || updates->updaterCanCheck()));
    section(column, K::generalApplication,
        {
            row({ "power", text(K::generalOpenAtLogin), loginDetail, std::nullopt }, login),
            row({ "arrow.triangle.2.circlepath", text(K::generalAutoCheck),
                    hasController ? std::nullopt : std::optional<QString>(text(K::generalUpdatesOffDetail)),
                    hasController ? std::optional<QString>(q(Help::text(HelpTip::autoCheck))) : std::nullopt },
                autoCheck),
            // The version alone: why updates cannot be checked is the
            // switch's line above, and a dash after the number read as if the
            // version itself were missing.
            row({ "shippingbox", text(K::generalUpdateApp),
                    QStringLiteral("Quorlin ") + q(std::string(QuorlinInfo::version)), std::nullopt },
                check),
        });

    // The advanced link.
    column->addSpacing(10);
    auto* chevron = new QLabel;
    chevron->setPixmap(Theme::symbolPixmap(
        "chevron.right", 13, Theme::textColour(*this, Theme::secondaryOpacity), devicePixelRatioF()));
    // The click only sets the flag and asks for a rebuild. `refresh` reads the flag later and then
    // builds `advancedPage` in place of this page.
    QWidget* link = clickable(
        row({ "slider.horizontal.3", text(K::generalAdvanced), std::nullopt, std::nullopt }, chevron),
        [this] {
            model_.showsAdvanced = true;
            queueRefresh_();
        },
        text(K::generalAdvanced));
    link->setObjectName(QStringLiteral("advancedLink"));
    column->addWidget(cardOf({ link }));
    return page;
}

QWidget* GeneralPage::advancedPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    GeneralServices& services = model_.services();

    auto* back = new QWidget;
    auto* backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 4, 0, 4);
    backRow->setSpacing(8);
    auto* chevron = new QLabel;
    chevron->setPixmap(Theme::symbolPixmap("chevron.left", 14, Theme::textColour(*this), devicePixelRatioF()));
    backRow->addWidget(chevron);
    backRow->addWidget(label(text(K::generalAdvanced), sized(13, QFont::DemiBold)));
    backRow->addStretch(1);
    // The whole heading row leads back, not just its chevron. It shows the name of this form,
    // while the tip and the accessible name give the page it returns to.
    QWidget* backButton = clickable(
        back,
        [this] {
            model_.showsAdvanced = false;
            queueRefresh_();
        },
        text(K::navGeneral));
    backButton->setObjectName(QStringLiteral("back"));
    column->addWidget(backButton);

    section(column, K::generalTrackpadCheck,
        { row({ "hand.point.up.left", text(K::generalTouchCheck), text(K::generalTouchCheckDetail), std::nullopt },
            button(K::generalOpen, [&services] { services.openTouchCheck(); })) });

    // A row takes a single control, so the two buttons share one plain widget without margins.
    auto* fileButtons = new QWidget;
    auto* fileRow = new QHBoxLayout(fileButtons);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(8);
    fileRow->addWidget(button(K::statusReveal, [&services] { services.reveal(services.settingsPath()); }));
    fileRow->addWidget(button(K::statusReload, [&services] { services.reload(); }));
    // The word is chosen when the page is built. `copyGuide` emits `changed` at the click and
    // again when the wait ends, and each rebuild picks the word that fits by then.
    QPushButton* copy = button(model_.copied() ? K::generalAIGuideCopied : K::menuCopy, [this] { model_.copyGuide(); });
    copy->setObjectName(QStringLiteral("copyGuide"));
    section(column, K::generalStorage,
        {
            row({ "doc.text", text(K::statusFile), q(model_.shownPath()), q(Help::text(HelpTip::file)) }, fileButtons),
            row({ "text.bubble", text(K::generalAIGuide), text(K::generalAIGuideDetail),
                    q(Help::text(HelpTip::aiGuide)) },
                copy),
        });
    // The cards keep their own height; the page's rest stays empty below them.
    column->addStretch(1);
    return page;
}

} // namespace quorlin
