// The shapes page of the settings window: the trigger row, the list of drawn
// shapes and the selected shape's detail (name, reliability, assignments,
// samples, a try with the threshold meter). It edits the draft's drawing
// settings and assignments through bindings and borrows the engine's drawing
// capture for samples and tries.
#pragma once

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/views/settings/pages/ShapesModel.hpp"

class QLineEdit;
class QListWidget;
class QScrollArea;
class QVBoxLayout;

namespace quorlin {

// The small drawing of one stroke, or a dashed placeholder without one.
class ShapeThumbnail : public QWidget {
    Q_OBJECT

public:
    ShapeThumbnail(std::optional<Stroke> points, int size, QWidget* parent = nullptr);
    // Draws the thumbnail into a square of `size` at the painter's origin.
    static void draw(QPainter& painter, const std::optional<Stroke>& points, double size, const QWidget& styleFrom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Stroke> points_;
    int size_;
};

// The three small menus of a signal gesture: kind, fingers, variant.
class SignalPicker : public QWidget {
    Q_OBJECT

public:
    explicit SignalPicker(Binding<Gesture> gesture, QWidget* parent = nullptr);

private:
    Binding<Gesture> gesture_;
    QComboBox* kind_ = nullptr;
    QComboBox* fingers_ = nullptr;
    QComboBox* variant_ = nullptr;
};

// How a drawing starts: the mode menu, and the signal for afterGesture.
class TriggerRow : public QWidget {
    Q_OBJECT

public:
    explicit TriggerRow(Binding<DrawingSettings> drawing, QWidget* parent = nullptr);

private:
    QComboBox* mode_ = nullptr;
};

struct ShapesServices {
    // The engine's capture; none: nothing is drawn.
    DrawingCapture* capture = nullptr;
    // The cards of a gesture's assignments, as the assignments page shows them.
    std::function<QWidget*(const Gesture&)> assignmentCards;
    // The threshold meter of the shape knob; none, or none made, leaves its
    // place empty.
    std::function<QWidget*(Binding<double> minScore, std::optional<double> score, std::optional<bool> matched)> meter;
};

class ShapesPage : public QWidget {
    Q_OBJECT

public:
    ShapesPage(Binding<DrawingSettings> drawing, Binding<std::vector<Assignment>> assignments, ShapesServices services,
        QWidget* parent = nullptr);
    ~ShapesPage() override;

    ShapesModel& model() { return model_; }
    // Draws the page again from the draft and the page's state.
    void refresh();
    // The engine's capture stopped.
    void captureEnded() { model_.captureEnded(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshList();
    void refreshDetail();
    QWidget* detailOf(const Shape& shape);
    void askDelete();

    Binding<DrawingSettings> drawing_;
    ShapesServices services_;
    ShapesModel model_;
    QWidget* trigger_ = nullptr;
    QVBoxLayout* triggerHolder_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* listBox_ = nullptr;
    QWidget* addButton_ = nullptr;
    QWidget* removeButton_ = nullptr;
    QVBoxLayout* detailHolder_ = nullptr;
    QWidget* detail_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    std::optional<std::string> detailShape_;
    bool asking_ = false;
};

} // namespace quorlin
