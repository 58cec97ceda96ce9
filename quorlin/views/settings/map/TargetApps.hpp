// The row of pills above the trackpad map that chooses the window's target:
// every application, one application or one group. It also adds
// applications to the row, removes missing ones, creates groups and opens
// the selected group's editor under its edit button.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "quorlin/views/settings/map/TargetStrip.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"

class QHBoxLayout;
class QMenu;
class QPainter;
class QToolButton;

namespace quorlin {

// A selectable capsule around any label: amber when on, a chip when off.
class Pill : public QAbstractButton {
    Q_OBJECT

public:
    Pill(bool on, std::function<void()> action, QWidget* label, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    QWidget* label() const { return label_; }
    // A small button inside the capsule after the label (taking a missing
    // application out): the chip stays one shape, the button its own target.
    void setTrailing(QWidget* button);
    QWidget* trailing() const { return trailing_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The capsule behind a pill's label, on or off; the keyboard's ring
    // stands outside it.
    static void drawCapsule(QPainter& painter, const QWidget& owner, const QRect& rect, bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void nextCheckState() override;

private:
    QMargins padding() const;
    void place();

    bool on_;
    QWidget* label_;
    QWidget* trailing_ = nullptr;
};

// The sign at an end of a row that scrolls that more lies beyond: the row
// fades out under it, and a chevron on it scrolls that way.
class RowEdge : public QAbstractButton {
    Q_OBJECT

public:
    RowEdge(bool atStart, QWidget* parent);
    static constexpr int width = 34;
    bool atStart() const { return atStart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool atStart_;
};

// A group as a row shows it: the group symbol and its safe name on one line.
QWidget* groupLabel(const AppGroup& group, const QColor& ink = {});

class TargetApps : public QScrollArea {
    Q_OBJECT

public:
    // The confirmation dialogs: gives true when the destructive button was chosen.
    using Confirm = std::function<bool(QWidget* parent, const std::string& title, const std::string& message,
        const std::string& destructive, const std::string& cancel)>;

    TargetApps(TargetStrip::Inputs inputs, Scheduler& scheduler, AppLookup apps, QWidget* parent = nullptr);
    ~TargetApps() override;

    // Pills made at once; more follow, as many at a time, when the end of
    // the made ones comes near the row's visible end.
    static constexpr std::size_t pillsAtOnce = 24;

    TargetStrip& strip() { return strip_; }
    // The signs at the row's ends; each is visible only while the row goes
    // on beyond that end.
    RowEdge* startEdge() const { return startEdge_; }
    RowEdge* endEdge() const { return endEdge_; }
    // Shows the inputs as they are now; the pills are made again only when
    // what they show has changed.
    void refresh();
    // Looks the row's applications up again, as the desktop's entries read
    // now: their names, icons and whether they are installed.
    void lookUpAgain();
    // The add menu, filled as it is when it opens.
    QMenu* addMenu();
    QWidget* editor() const { return popup_; }
    // Replaces the dialogs (the checks answer them themselves).
    Confirm confirm;

    // The standard confirmation: a warning with a destructive and a cancel button.
    static bool confirmWithDialog(QWidget* parent, const std::string& title, const std::string& message,
        const std::string& destructive, const std::string& cancel);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The applications of the row by name, and which are installed, for the
    // list they were made from: a long list costs a lookup of every id, so
    // they are looked up again only when the list changes.
    struct Named {
        std::vector<std::string> apps;
        // The chosen application's id: shown even where it would be folded.
        std::string kept;
        std::vector<AppLookup::Application> chips;
        std::vector<bool> installed;
        std::vector<AppLookup::Application> notInstalled;
    };
    // What the pills show: when it is the same, the pills stay.
    struct Drawn {
        bool dark = false;
        bool allOn = false;
        // The same lookup, not an equal one.
        std::shared_ptr<const Named> named;
        std::vector<bool> on;
        std::vector<AppGroup> groups;
        std::vector<bool> groupsOn;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    // `apps` is the strip's list of applications as it is now.
    Drawn current(const std::vector<std::string>& apps);
    void draw(const Drawn& drawn);
    // Makes up to `count` more application pills, and the group pills after
    // the last of them.
    void makeMore(std::size_t count);
    // Makes more pills while the row's made end is within two widths of the
    // visible end.
    void fillRow();
    // Puts a just made item after the items made before it in the Tab order.
    void keepTabOrder(QWidget* item);
    void fillMenu();
    void stateChanged();
    void showEditor();
    void closeEditor();
    // Scrolls the row until the named item is in sight.
    void scrollTo(const QString& itemName);
    // The item of the chosen application or group; none for every application.
    QString selectedItemName() const;
    QString selectedItemName(const std::vector<std::string>& apps) const;
    void showChoiceLater();
    // Shows the edges' signs where the row goes on beyond its visible part.
    void placeEdges();
    // Scrolls by most of a view towards the start or the end.
    void page(bool towardsStart);

    TargetStrip strip_;
    RowEdge* startEdge_ = nullptr;
    RowEdge* endEdge_ = nullptr;
    AppLookup apps_;
    QWidget* row_ = nullptr;
    QHBoxLayout* items_ = nullptr;
    QToolButton* add_ = nullptr;
    QMenu* menu_ = nullptr;
    QPointer<QWidget> editButton_;
    QPointer<QWidget> popup_;
    std::optional<std::string> popupGroup_;
    // The chosen item the row was last brought to.
    QString shownChoice_;
    bool asking_ = false;
    std::optional<Drawn> drawn_;
    // The pills' names and whether their applications are installed, kept
    // while the list of applications is the same and the window keeps its
    // focus: applications are installed and removed elsewhere, and the row
    // asks again when its window is activated.
    std::shared_ptr<const Named> named_;
    std::size_t madeChips_ = 0;
    bool groupsMade_ = false;
    std::function<void()> fillSoon_;
    // The last widget of the row that Tab stops at, and the last application
    // pill made.
    QPointer<QWidget> tabEnd_;
    QPointer<QWidget> lastMade_;
    Lifeline<TargetApps> lifeline_ { this };
};

} // namespace quorlin
