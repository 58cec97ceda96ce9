/*
 * Builds the editor's rows for one assignment and keeps them in step with the draft. rebuild()
 * draws the rows for the action's kind, and as they are made they add closures to updaters_ that
 * copy the draft's present values into their widgets. refresh() runs those closures while kind and
 * hold state are unchanged, and otherwise rebuilds. User edits go the other way, through copies of
 * fields_ that write to the binding. An updater that finds its rows out of date must put off the
 * rebuild to a later turn, because rebuild() empties the very list being walked.
 */
#include "quorlin/views/settings/cards/ActionRows.hpp"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionTextArea.hpp"
#include "quorlin/views/settings/cards/FlowLayout.hpp"
#include "quorlin/views/settings/cards/KeyListFields.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"

namespace quorlin {

namespace {

// A path wraps after any of its slashes: a long one never runs past its row.
QString breakablePath(const std::string& path)
{
    // Puts a zero-width space, where a line may break, after each slash. The result is for display
    // only: stored or opened, it would no longer name the file.
    QString shown = QString::fromStdString(path);
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return shown;
}

using K = TextKey;
using Kind = AssignmentAction::Kind;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The order here is the order of the menu. A new kind must be added by hand to be offered.
constexpr Kind allKinds[]
    = { Kind::key, Kind::text, Kind::keys, Kind::openApp, Kind::openURL, Kind::openFile, Kind::runShortcut };

// A field inset like the rows above it.
QWidget* inset(QWidget* field, int bottom = SettingsRow::endPadding)
{
    // Made without a parent; adding the box to a layout that belongs to a widget gives it one, and
    // with it an owner.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(SettingsRow::sidePadding, 0, SettingsRow::sidePadding, bottom);
    layout->addWidget(field);
    return box;
}

// A one-line field that writes on every edit and shows the draft's value
// again when the draft kept something else than was typed.
QLineEdit* lineField(const QString& prompt, const QString& accessibleName, std::function<std::string()> read,
    std::function<void(std::string)> write, std::vector<std::function<void()>>& updaters)
{
    auto* field = new QLineEdit(q(read()));
    field->setPlaceholderText(prompt);
    field->setAccessibleName(accessibleName);
    // textEdited fires for the user's edits but not for setText, so the updater below can correct
    // the field without causing another write.
    QObject::connect(field, &QLineEdit::textEdited, field, [write](const QString& text) { write(text.toStdString()); });
    updaters.push_back([field, read] {
        const QString value = q(read());
        // Text is set only when it differs, because setText moves the cursor to the end and clears
        // the undo history. The old position is then restored, cut to the new length: cursor 12 in
        // a value that came back with 8 characters lands at 8.
        if (value != field->text()) {
            const int position = field->cursorPosition();
            field->setText(value);
            field->setCursorPosition(std::min(position, static_cast<int>(value.size())));
        }
    });
    return field;
}

} // namespace

// Members are initialised in the order the class declares them, so fields_ has to come before
// services_: services.fields is copied first, and then the whole of services is moved.
ActionRows::ActionRows(Binding<Assignment> item, ActionEditorServices services, QWidget* parent)
    : QWidget(parent)
    , fields_(std::move(item), services.fields)
    , services_(std::move(services))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    rebuild();
}

// Running the updaters leaves the widgets in place, so focus, cursor and a half-typed entry
// survive a change elsewhere in the draft. A new kind, or a gesture that becomes or stops being a
// hold, needs other rows and goes to rebuild().
void ActionRows::refresh()
{
    const Assignment assignment = fields_.item().get();
    const bool hold = assignment.gesture.kind() == Gesture::Kind::hold;
    if (!builtKind_ || *builtKind_ != assignment.action.kind() || builtForHold_ != hold) {
        rebuild();
        return;
    }
    for (const auto& update : updaters_)
        update();
}

// Kind and hold state are noted here for refresh() to compare. The updaters run once at the end
// because some widgets, such as the kind button, the text counter and the warning, get their
// content only from them.
void ActionRows::rebuild()
{
    clearRows();
    const Assignment assignment = fields_.item().get();
    const Kind kind = assignment.action.kind();
    builtKind_ = kind;
    builtForHold_ = assignment.gesture.kind() == Gesture::Kind::hold;

    // A hold presses its key for as long as the fingers rest: no other kind.
    if (!builtForHold_)
        addKindMenu(kind);
    switch (kind) {
    case Kind::key:
        addKeyRow(assignment.needsKey);
        break;
    case Kind::keys:
        addKeyListRows();
        break;
    case Kind::text:
        addTextRows();
        break;
    case Kind::openApp:
        addAppRow();
        break;
    case Kind::openURL:
        addLinkRows();
        break;
    case Kind::openFile:
        addFileRow(assignment);
        break;
    case Kind::runShortcut:
        addShortcutNameRows();
        break;
    }
    addWarning();
    for (const auto& update : updaters_)
        update();
}

void ActionRows::clearRows()
{
    // The updaters hold plain pointers to the widgets of the rows, so they must be gone before
    // emptyLayout takes the rows away. The same goes for textArea_.
    updaters_.clear();
    textArea_ = nullptr;
    emptyLayout(layout_);
}

void ActionRows::addKindMenu(Kind kind)
{
    // The closures take their own copy of the fields. That copy still reads the draft through the
    // binding at the moment it runs, so it does not hold an old assignment.
    const ActionFields fields = fields_;
    auto* menuButton = new QToolButton;
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(menuButton);
    for (const Kind each : allKinds) {
        // What cannot run here is not offered, but an assignment that holds
        // it still shows what it holds.
        if (!runsHere(each) && kind != each)
            continue;
        QAction* action = menu->addAction(q(label(each)));
        // Set once, without an updater: a change of kind makes refresh() rebuild the menu and its
        // mark.
        if (each == kind)
            action->setIcon(Theme::symbolIcon("checkmark"));
        connect(action, &QAction::triggered, this, [fields, each] { fields.setKind(each); });
    }
    menuButton->setMenu(menu);
    // Written with its namespace because inside a QObject class a plain tr would find QObject::tr
    // first.
    menuButton->setAccessibleName(q(quorlin::tr(K::doesTitle)));
    updaters_.push_back([menuButton, fields] {
        menuButton->setText(q(label(fields.kind())));
        menuButton->setAccessibleDescription(q(label(fields.kind())));
    });
    layout_->addWidget(new SettingsRow(
        { "square.stack.3d.up", q(quorlin::tr(K::doesTitle)), std::nullopt, std::nullopt }, menuButton));
}

void ActionRows::addKeyRow(bool needsKey)
{
    const ActionFields fields = fields_;
    // The fallback, "a" with command, is what the recorder reads if the action holds no shortcut;
    // reading it writes nothing. A chosen key goes in through setKey, while keyRecorded ends the
    // wait and switches the assignment on.
    Binding<Shortcut> key { [fields] {
                               const Assignment current = fields.item().get();
                               return current.action.shortcut().value_or(Shortcut("a", { Modifier::command }));
                           },
        [fields](Shortcut next) { fields.setKey(next); } };
    auto* recorder = new ShortcutRecorder(key, needsKey, std::nullopt, [fields] { fields.keyRecorded(); });
    recorder->setObjectName(QStringLiteral("keyRecorder"));
    updaters_.push_back([recorder, fields] {
        recorder->setPlaceholder(fields.item().get().needsKey);
        recorder->showShortcut();
    });
    layout_->addWidget(new SettingsRow(
        { "command", q(quorlin::tr(K::assignKey)), std::nullopt, q(quorlin::tr(K::helpTipKeys)) }, recorder));
}

void ActionRows::addKeyListRows()
{
    const ActionFields fields = fields_;
    layout_->addWidget(new SettingsRow(
        { "keyboard", q(quorlin::tr(K::doesKeys)), std::nullopt, q(quorlin::tr(K::helpTipKeyList)) }, nullptr));
    // The list as drawn is also the binding's fallback. If the action changes kind while these
    // rows still stand, they go on reading the list they were built from, and setKeySequence
    // ignores their writes.
    const KeySequence drawn = fields.keySequence({});
    const Binding<KeySequence> sequence { [fields, drawn] { return fields.keySequence(drawn); },
        [fields](KeySequence next) { fields.setKeySequence(next); } };
    const KeyListFields list(sequence, [] { ShortcutRecorder::stopRecording(); });
    // Each row knows its step by position alone. After a step is added or removed the positions
    // shift, so rows must not be kept across a change in the number of steps.
    for (std::size_t index = 0; index < drawn.steps.size(); ++index)
        layout_->addWidget(keyListStep(list, drawn.steps[index], index));
    addKeyListButtons(list);
    // A new or removed step draws the list anew.
    updaters_.push_back([this, fields, count = drawn.steps.size()] {
        if (fields.keySequence({}).steps.size() != count || !(fields.keySequence({}) == fields.keySequence({})))
            onNextTurn(this, [this] { rebuild(); });
    });
}

QWidget* ActionRows::keyListStep(const KeyListFields& list, const KeySequence::Step& step, std::size_t index)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(SettingsRow::sidePadding, 4, SettingsRow::sidePadding, 4);
    line->setSpacing(8);
    // Positions count from 0, the numbers shown from 1.
    auto* number = new QLabel(QString::number(index + 1));
    number->setFixedWidth(22);
    number->setAlignment(Qt::AlignCenter);
    QFont numberFont = Theme::calloutFont();
    numberFont.setPixelSize(11);
    numberFont.setStyleHint(QFont::Monospace);
    number->setFont(numberFont);
    QPalette secondary = number->palette();
    secondary.setColor(QPalette::WindowText, Theme::textColour(*this, Theme::secondaryOpacity));
    number->setPalette(secondary);
    number->setAccessibleName(QString());
    line->addWidget(number);
    // A step is either a wait or a press. The other branch dereferences shortcut() unchecked, so a
    // step without a wait must hold a shortcut.
    if (const std::optional<int> wait = step.waitMS()) {
        addWaitStep(line, list, *wait, index, secondary);
    } else {
        Binding<Shortcut> press { [shown = *step.shortcut()] { return shown; },
            [list, index](Shortcut next) { list.setPress(index, next); } };
        // No placeholder and no note when a key is recorded: waiting for a key concerns the
        // single-key kind, not the steps of a list.
        line->addWidget(new ShortcutRecorder(press, false, std::nullopt, {}));
    }
    line->addStretch(1);
    auto* remove = new QToolButton;
    remove->setIcon(Theme::symbolIcon("minus.circle"));
    remove->setAutoRaise(true);
    remove->setToolTip(q(quorlin::tr(K::doesRemoveStep)));
    remove->setAccessibleName(remove->toolTip());
    connect(remove, &QToolButton::clicked, remove, [list, index] { list.remove(index); });
    line->addWidget(remove);
    return row;
}

void ActionRows::addWaitStep(
    QHBoxLayout* line, const KeyListFields& list, int waitMS, std::size_t index, const QPalette& secondary)
{
    auto* clock = new QLabel;
    clock->setPixmap(
        Theme::symbolPixmap("clock", 16, Theme::textColour(*this, Theme::secondaryOpacity), devicePixelRatioF()));
    line->addWidget(clock);
    line->addWidget(new QLabel(q(quorlin::tr(K::doesWait))));
    // Seconds in the interface language's way of writing numbers,
    // with no more fraction digits than the milliseconds need.
    const QLocale locale(QString::fromStdString(InterfaceLanguage::shared().current().locale.identifier()));
    // Three decimals are written first, then trailing zeros are cut, and then a decimal point left
    // at the end. 1.5 goes from "1.500" to "1.5", and 2 from "2.000" over "2." to "2". The check
    // for a decimal point keeps the zeros of a whole number such as 10 from being cut.
    auto* seconds = new QLineEdit(locale.toString(KeyListFields::waitSeconds(waitMS), 'f', 3));
    QString shown = seconds->text();
    if (shown.contains(locale.decimalPoint())) {
        while (shown.endsWith(QLatin1Char('0')))
            shown.chop(1);
        if (shown.endsWith(locale.decimalPoint()))
            shown.chop(locale.decimalPoint().size());
    }
    seconds->setText(shown);
    seconds->setAlignment(Qt::AlignRight);
    seconds->setFixedWidth(58);
    seconds->setAccessibleName(q(quorlin::tr(K::doesWait)));
    seconds->setObjectName(QStringLiteral("waitField"));
    // editingFinished comes on Return or when the field loses focus, so a half-typed number is not
    // written. Reading uses the same locale as writing: where the decimal sign is a comma, "1,5"
    // is read back as 1.5.
    connect(seconds, &QLineEdit::editingFinished, seconds, [list, seconds, index, locale] {
        bool read = false;
        const double typed = locale.toDouble(seconds->text().trimmed(), &read);
        // Text that is no number leaves the wait as it was.
        if (read)
            list.setWait(index, typed);
    });
    line->addWidget(seconds);
    auto* unit = new QLabel(q(quorlin::tr(K::unitSecondsLabel)));
    unit->setPalette(secondary);
    line->addWidget(unit);
}

void ActionRows::addKeyListButtons(const KeyListFields& list)
{
    // The add buttons wrap onto a second line in a narrow column.
    auto* addRow = new QWidget;
    auto* add = new FlowLayout(addRow, 8);
    add->setContentsMargins(SettingsRow::sidePadding, 4, SettingsRow::sidePadding, SettingsRow::endPadding);
    // Both offers are asked when the row is drawn, for the list as it is then.
    if (list.offersKey()) {
        // The getter gives a fixed shortcut and the setter appends, so a key recorded here becomes
        // a new last step and replaces none.
        Binding<Shortcut> fresh { [] { return Shortcut("a"); },
            [list](Shortcut next) { list.append(KeySequence::Step::press(next)); } };
        add->addWidget(new ShortcutRecorder(fresh, true, q(quorlin::tr(K::doesAddKey)), {}));
    }
    if (list.offersWait()) {
        auto* wait = new QPushButton(q(quorlin::tr(K::doesAddWait)));
        connect(wait, &QPushButton::clicked, wait, [list] { list.addWait(); });
        add->addWidget(wait);
    }
    layout_->addWidget(addRow);
}

void ActionRows::addTextRows()
{
    const ActionFields fields = fields_;
    auto* counter = new QLabel;
    QFont counterFont = Theme::calloutFont();
    counterFont.setStyleHint(QFont::Monospace);
    counter->setFont(counterFont);
    // Counted in UTF-16 units, the measure set against the limit here. The approval prompt counts
    // graphemes, so the two can differ: "a" and an emoji outside the basic plane are 3 units but 2
    // graphemes.
    updaters_.push_back([counter, fields] {
        counter->setText(
            QStringLiteral("%1/%2").arg(Unicode::utf16Count(fields.textValue())).arg(ActionLimits::textLength));
    });
    layout_->addWidget(new SettingsRow(
        { "character.cursor.ibeam", q(quorlin::tr(K::doesText)), std::nullopt, q(quorlin::tr(K::helpTipText)) },
        counter));
    textArea_ = new ActionTextArea(
        [fields] { return fields.textValue(); }, [fields](std::string text) { fields.setTextValue(text); });
    textArea_->setFixedHeight(88);
    textArea_->setAccessibleName(q(quorlin::tr(K::doesText)));
    // The updater holds the widget itself, not the member, which clearRows sets to null.
    ActionTextArea* area = textArea_;
    updaters_.push_back([area] { area->takeDraft(); });
    layout_->addWidget(inset(textArea_));
    // The order of the items is relied on twice below: index 0 is paste, index 1 is type.
    auto* method = new QComboBox;
    method->addItem(q(quorlin::tr(K::methodPaste)));
    method->addItem(q(quorlin::tr(K::methodType)));
    method->setAccessibleName(q(quorlin::tr(K::doesMethod)));
    // activated fires when the user picks an item, not on setCurrentIndex, so the updater that
    // selects the draft's method does not write it back.
    connect(method, &QComboBox::activated, this, [fields](int index) {
        fields.setTextMethod(index == 1 ? TextAction::Method::type : TextAction::Method::paste);
    });
    updaters_.push_back(
        [method, fields] { method->setCurrentIndex(fields.textMethod() == TextAction::Method::type ? 1 : 0); });
    layout_->addWidget(
        new SettingsRow({ "arrow.down.doc", q(quorlin::tr(K::doesMethod)), std::nullopt, std::nullopt }, method));

    // Under a pasting method, the way the text goes on this desktop.
    const K wayKey = services_.pasteWay == PasteWay::typing   ? K::methodWayTyping
        : services_.pasteWay == PasteWay::clipboardElseTyping ? K::methodWayConfirmed
                                                              : K::methodWayClipboard;
    // The wording is fixed when the rows are drawn, from the pasteWay service. Values other than
    // the two tested above get the clipboard text.
    auto* way = new QLabel(q(quorlin::tr(wayKey)));
    way->setWordWrap(true);
    way->setFont(Theme::calloutFont());
    QPalette secondary = way->palette();
    secondary.setColor(QPalette::WindowText, Theme::textColour(*this, Theme::secondaryOpacity));
    way->setPalette(secondary);
    QWidget* wayRow = inset(way);
    // The whole inset box is hidden, not just the label, so its margins leave no gap while the
    // method is typing.
    updaters_.push_back([wayRow, fields] { wayRow->setVisible(fields.textMethod() == TextAction::Method::paste); });
    layout_->addWidget(wayRow);
}

void ActionRows::addAppRow()
{
    const ActionFields fields = fields_;
    auto* menuButton = new QToolButton;
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    const ActionEditorServices services = services_;
    // The menu is filled each time it opens, so it lists the applications running at that moment.
    // clear() deletes the menu's own actions, and their connections go with them; without it the
    // entries would pile up.
    connect(menu, &QMenu::aboutToShow, menu, [menu, fields, services] {
        menu->clear();
        if (services.runningApps)
            for (const auto& [id, name] : services.runningApps()) {
                QAction* action = menu->addAction(q(name));
                QObject::connect(action, &QAction::triggered, menu, [fields, id] { fields.useApp(id); });
            }
        menu->addSeparator();
        QAction* choose = menu->addAction(q(quorlin::tr(K::assignChooseApp)));
        // A missing chooser counts as nothing chosen, and useChosenApp then leaves the action
        // alone.
        QObject::connect(choose, &QAction::triggered, menu,
            [fields, services] { fields.useChosenApp(services.chooseApp ? services.chooseApp() : std::nullopt); });
    });
    menuButton->setMenu(menu);
    menuButton->setAccessibleName(q(quorlin::tr(K::doesApp)));
    updaters_.push_back([menuButton, fields, services] {
        const Assignment current = fields.item().get();
        const auto* app = current.action.get<AppTarget>();
        // An action of another kind is treated like an empty target. The button then invites a
        // choice, while its accessible description says that the action is incomplete.
        const bool empty = app == nullptr || app->bundleID.empty();
        const std::string name = empty
            ? std::string()
            : (services.appName ? services.appName(app->bundleID) : ActionWords::oneLine(app->bundleID));
        menuButton->setText(q(empty ? quorlin::tr(K::doesChoose) : name));
        menuButton->setAccessibleDescription(q(empty ? quorlin::tr(K::mapIncomplete) : name));
    });
    layout_->addWidget(new SettingsRow(
        { "macwindow", q(quorlin::tr(K::doesApp)), std::nullopt, q(quorlin::tr(K::helpTipOpen)) }, menuButton));
}

void ActionRows::addLinkRows()
{
    const ActionFields fields = fields_;
    layout_->addWidget(new SettingsRow(
        { "link", q(quorlin::tr(K::doesLink)), std::nullopt, q(quorlin::tr(K::helpTipOpen)) }, nullptr));
    // The link as drawn serves as fallback, so the field does not go blank if the kind changes
    // before the rows are replaced. Edits made then are dropped by setLinkValue.
    const std::string drawn = fields.linkValue("");
    layout_->addWidget(inset(lineField(
        QStringLiteral("https://example.com"), q(quorlin::tr(K::doesLink)),
        [fields, drawn] { return fields.linkValue(drawn); }, [fields](std::string text) { fields.setLinkValue(text); },
        updaters_)));
}

void ActionRows::addFileRow(const Assignment& assignment)
{
    const ActionFields fields = fields_;
    const auto* file = assignment.action.get<FileTarget>();
    auto* choose = new QPushButton(q(quorlin::tr(K::doesChoose)));
    const ActionEditorServices services = services_;
    connect(choose, &QPushButton::clicked, this,
        [fields, services] { fields.useChosenFile(services.chooseFile ? services.chooseFile() : std::nullopt); });
    auto* row = new SettingsRow(
        { "doc", q(quorlin::tr(K::doesFile)),
            file && !file->path.empty() ? std::optional<QString>(breakablePath(file->path)) : std::nullopt,
            q(quorlin::tr(K::helpTipOpen)) },
        choose);
    layout_->addWidget(row);
    // The path shown is the one of the moment the rows were drawn: a new
    // choice draws the rows anew.
    updaters_.push_back([this, fields, path = file ? file->path : std::string()] {
        const Assignment current = fields.item().get();
        const auto* now = current.action.get<FileTarget>();
        if (now && now->path != path)
            onNextTurn(this, [this] { rebuild(); });
    });
}

void ActionRows::addShortcutNameRows()
{
    const ActionFields fields = fields_;
    layout_->addWidget(new SettingsRow(
        { "square.2.layers.3d", q(quorlin::tr(K::doesShortcut)), std::nullopt, q(quorlin::tr(K::helpTipRunShortcut)) },
        nullptr));
    // Works like the link field: the drawn name is the fallback, and setShortcutName drops edits
    // once the kind has changed.
    const std::string drawn = fields.shortcutName("");
    layout_->addWidget(inset(lineField(
        q(quorlin::tr(K::doesShortcutName)), q(quorlin::tr(K::doesShortcutName)),
        [fields, drawn] { return fields.shortcutName(drawn); },
        [fields](std::string text) { fields.setShortcutName(text); }, updaters_)));
}

// Called after the kind's rows, so that the warning stands below them. The text is asked for again
// on every refresh, because a refusal can come or go without the kind changing, for example when a
// file is deleted. The updater hides the label alone; the box around it keeps its bottom margin of
// 10.
void ActionRows::addWarning()
{
    const ActionFields fields = fields_;
    warning_ = new QLabel;
    warning_->setWordWrap(true);
    warning_->setFont(Theme::calloutFont());
    warning_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::warning.in(*this).name()));
    QLabel* warning = warning_;
    updaters_.push_back([warning, fields] {
        const std::optional<std::string> problem = fields.problemText();
        warning->setVisible(problem.has_value());
        warning->setText(problem ? QStringLiteral("⚠ ") + q(*problem) : QString());
    });
    layout_->addWidget(inset(warning_, 10));
}

} // namespace quorlin
