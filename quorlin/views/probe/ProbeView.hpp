// The touch-check window's content: the fingers on a drawing of the pad, the
// finger counts seen, the permissions and the tap in use, the newest
// gestures, the diagnostic counters, and buttons that save a recording,
// reveal the probe log and reset the gesture counts. It only reads the
// touch-check model, and asks for those three things.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPalette>
#include <QWidget>

#include "quorlin/engine/AccessState.hpp"
#include "quorlin/views/common/TrackpadSlab.hpp"

class QFormLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quorlin {

class ProbeModel;
class RemedyList;

// What the touch-check window reads of the engine and asks of it. The
// program implements it over the running engine; the checks over a model of
// their own.
class ProbeEngine {
public:
    virtual ~ProbeEngine() = default;
    // The touch check's figures and the touch source they come from, read
    // only; the model must outlive the window.
    virtual const ProbeModel& probe() const = 0;
    // Calls `changed` at every change of the figures or of the touch source
    // while `context` lives.
    virtual void follow(QObject* context, std::function<void()> changed) = 0;
    virtual void saveRecording() = 0;
    virtual void resetCounts() = 0;
    // Shows the probe log selected in the desktop's file manager; the window
    // itself never calls the platform layer.
    virtual void revealLog() = 0;
    // Puts a remedy's command on the clipboard.
    virtual void copyText(const std::string& text) = 0;
};

// The local time as the history shows it (clockTime), or "—" for no date.
QString clockText(const std::optional<std::chrono::system_clock::time_point>& date);

class PadView : public QWidget {
    Q_OBJECT

public:
    explicit PadView(const ProbeModel& model, QWidget* parent = nullptr);
    // The pad's rectangle inside the widget, and points per millimetre.
    QRectF padRect() const;
    double scale() const;
    // The words in the pad's corner while no finger counts: why the fingers
    // shown are ignored, else the invitation to touch it.
    QString cornerText(bool padFound) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ProbeModel& model_;
    SlabPicture slab_;
};

class ProbeView : public QWidget {
    Q_OBJECT

public:
    explicit ProbeView(std::unique_ptr<ProbeEngine> engine, QWidget* parent = nullptr);

    // The size the window opens at where the screen has room, and the
    // smallest it may be made.
    static constexpr int openWidth = 900;
    static constexpr int openHeight = 600;
    static constexpr int smallestWidth = 720;
    static constexpr int smallestHeight = 420;
    // The right-hand column of finger counts, state and recent gestures.
    static constexpr int columnWidth = 370;
    // The most it takes, in a wide window, while troubles are shown.
    static constexpr int troubledColumnWidth = 480;

    PadView* padView() const { return pad_; }
    QToolButton* detailsButton() const { return details_; }
    QWidget* detailRows() const { return detailRows_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* statusLabel() const { return status_; }
    // The text a diagnostic row shows, by its label; empty when it is hidden.
    QString detailValue(const QString& label) const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitColumn();

    std::unique_ptr<ProbeEngine> engine_;
    const ProbeModel& model_;
    QWidget* backdrop_ = nullptr;
    PadView* pad_ = nullptr;
    QScrollArea* column_ = nullptr;
    QWidget* chips_ = nullptr;
    QLabel* accessibility_ = nullptr;
    QLabel* receiving_ = nullptr;
    QWidget* accessWords_ = nullptr;
    RemedyList* remedies_ = nullptr;
    QVBoxLayout* recentColumn_ = nullptr;
    QToolButton* details_ = nullptr;
    QWidget* detailRows_ = nullptr;
    QFormLayout* form_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace quorlin
