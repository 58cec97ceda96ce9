// The first-run guide: seven steps, each with an animated stage, a title, a
// body and a row of buttons with step dots. Skip and the last step's button
// hand over to the host; the guide never writes settings.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/engine/AccessState.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/TrackpadSlab.hpp"

class QLabel;
class QPainter;
class QPushButton;
class QTimer;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace quorlin {

class RemedyList;

enum class OnboardingStep { welcome, permission, gestures, assign, macUses, menuBar, done };
inline constexpr int onboardingStepCount = 7;

// What the guide reads of the engine and the shell around it, and what it
// asks of them. The program implements it over the running engine; the
// checks and the previews over pretend parts.
class GuideEngine {
public:
    virtual ~GuideEngine() = default;
    // What keeps the program from its work now.
    virtual AccessState access() const = 0;
    // Calls `changed` at every change of the access while `context` lives.
    virtual void follow(QObject* context, std::function<void()> changed) = 0;
    // Why the application in front cannot be known, read when a step shows;
    // none when it is known. The permission step then says so, with the
    // extension's install button where that is the remedy.
    virtual std::optional<Workspace::Gap> frontGap() const = 0;
    // Whether the shell extension can be installed from here; the install
    // button shows only then.
    virtual bool canInstallExtension() const = 0;
    // Installs the shell extension; gives the problem when it could not.
    virtual std::optional<std::string> installExtension() = 0;
    // The settings whose assignments the last step names, read when it shows.
    virtual Settings settings() const = 0;
    // Whether a scope allows only applications none of which is installed:
    // what it assigns can run nowhere here, so the last step leaves it out.
    virtual bool reachesNoApp(const AppScope& scope) const = 0;
    // Whether the desktop shows the tray icon, read when a step shows; the
    // panel step tells of the window that stands in for it where not.
    virtual bool trayShown() const = 0;
    // Whether the system has a privacy pane to open; the permission line
    // shows its button only then.
    virtual bool canOpenPrivacySettings() const = 0;
    virtual void openPrivacySettings() = 0;
    // Skip (false) or the last step's button (true, open the settings).
    virtual void finish(bool openSettings) = 0;
    // Puts a remedy's command on the clipboard.
    virtual void copyText(const std::string& text) = 0;
};

// The last step's body: the assignments in use in `settings`, each as its
// gesture and what it does, said to work now when `ready`, else once what
// keeps the program from its work is put right; those whose scope
// `reachesNoApp` says reaches no installed application are left out.
std::string doneBody(
    bool ready, const Settings& settings, const std::function<bool(const AppScope&)>& reachesNoApp = {});

// The stage seconds shown when motion is reduced.
double stillTime(OnboardingStep step);

// One step's picture. Its clock starts when it is made; a frozen time shows
// that moment and never animates.
class GuideStage : public QWidget, public LookAudit::DrawnTexts {
    Q_OBJECT

public:
    GuideStage(OnboardingStep step, std::optional<double> frozenTime, QWidget* parent = nullptr);
    void setGranted(bool granted);
    // The stage time being drawn.
    double time() const;
    bool animating() const;

    // The stage's height where the window has room; the steps that draw
    // no pad (the permission shield, the last step's icon) give up some of
    // it to their words in a lower window.
    static constexpr int usualHeight = 270;
    static constexpr int lowestHeight = 100;
    static int leastHeight(OnboardingStep step);
    QSize sizeHint() const override;

    // The glow behind a stage of `size` points at the device pixel ratio
    // given: the accent fading out from the centre, stretched wide. An area
    // under one point draws nothing.
    static QImage glow(QSizeF size, const QColor& accent, qreal devicePixelRatio);
    const std::vector<LookAudit::FittedText>& fittedTexts() const override { return fitted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintGlow(QPainter& painter, const QColor& accent);

    OnboardingStep step_;
    std::optional<double> frozenTime_;
    bool granted_ = false;
    std::chrono::steady_clock::time_point start_;
    QTimer* frames_ = nullptr;
    SlabPicture slab_;
    // The last glow and what it was drawn for: the stage repaints many times
    // a second, the glow only changes with the size, look or screen.
    QImage glow_;
    QSizeF glowSize_;
    QColor glowAccent_;
    qreal glowRatio_ = 0;
    // The texts as the last paint drew them.
    std::vector<LookAudit::FittedText> fitted_;
};

// One capsule per step; the current one long and in the accent colour.
class StepDots : public QWidget {
    Q_OBJECT

public:
    static constexpr int widthPoints = 6 * 7 + 18 + 6 * 6;
    StepDots(const OnboardingStep& step, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const OnboardingStep& step_;
};

class OnboardingView : public QWidget {
    Q_OBJECT

public:
    OnboardingView(std::unique_ptr<GuideEngine> engine, Scheduler& scheduler,
        std::optional<double> frozenTime = std::nullopt, OnboardingStep step = OnboardingStep::welcome,
        QWidget* parent = nullptr);

    // The size the window opens at where the screen has room, and the
    // smallest it may be made; a lower window scrolls all but the buttons.
    static constexpr int openWidth = 760;
    static constexpr int openHeight = 560;
    static constexpr int smallestWidth = 680;
    static constexpr int smallestHeight = 420;
    // The troubles' symbol.
    static constexpr int markPixels = 18;
    // The room above the stage where the window has it.
    static constexpr int roomAboveStage = 30;

    OnboardingStep step() const { return step_; }
    void move(int by);
    GuideStage* stage() const { return stage_; }
    QPushButton* primaryButton() const { return primary_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* skipButton() const { return skip_; }
    QString dotsText() const;
    // What the guide reads, for the tests that change it between steps;
    // gives back the one it had.
    std::unique_ptr<GuideEngine> replaceEngine(std::unique_ptr<GuideEngine> engine);
    QLabel* frontText() const { return frontText_; }
    QPushButton* frontButton() const { return frontButton_; }
    QLabel* titleText() const { return title_; }
    QLabel* bodyText() const { return body_; }
    // The permission step's words, which the last step shows too while
    // something keeps the program from its work: "Allowed", or every trouble
    // with its remedy, one a line.
    QString accessWords() const;
    bool accessShown() const { return permissionLine_->isVisibleTo(this); }
    // The commands the troubles' remedies name, each set apart with a copy
    // button under the words; none while the box is hidden.
    std::vector<QString> commandsShown() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* backdrop_ = nullptr;
    // Whether the keyboard was put on the main button, as the guide first showed.
    bool focusPlaced_ = false;

    void showStep();
    void grantedChanged();
    void placeDots();
    // The stage as high as the window leaves it beside the step's words,
    // and the room above it.
    void fitStage();

    std::unique_ptr<GuideEngine> engine_;
    Scheduler& scheduler_;
    std::optional<double> frozenTime_;
    OnboardingStep step_;
    AccessState access_;
    Timer moveOn_;

    QWidget* stageHolder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QSpacerItem* aboveStage_ = nullptr;
    GuideStage* stage_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* body_ = nullptr;
    QWidget* permissionLine_ = nullptr;
    QLabel* permissionMark_ = nullptr;
    QLabel* permissionText_ = nullptr;
    QPushButton* permissionButton_ = nullptr;
    RemedyList* remedies_ = nullptr;
    QLabel* frontText_ = nullptr;
    QPushButton* frontButton_ = nullptr;
    StepDots* dots_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* primary_ = nullptr;
};

} // namespace quorlin
