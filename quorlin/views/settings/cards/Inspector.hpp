// The column beside the trackpad map: the selected gesture's name, the
// system's own gestures it collides with, its assignment cards and, for the
// kinds that have them, the sensitivity settings; for a tap whose double tap
// is assigned too, how long the tap now waits. One inspector serves one
// gesture: selecting another makes a new one, so what its cards remember
// starts afresh.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "QuorlinCore/Gestures/Shape.hpp"
#include "quorlin/views/settings/cards/AssignmentCards.hpp"
#include "quorlin/views/settings/cards/Knob.hpp"

class QLabel;

namespace quorlin {

// The sensitivity settings a gesture kind has, in the order shown.
std::vector<Knob::Kind> inspectorKnobs(Gesture::Kind kind);

// Whether the tap waits for a second tap: some assignment of the whole list
// (any application, on or off) is the double tap with its finger count.
bool tapWaitsForDoubleTap(const Gesture& gesture, const std::vector<Assignment>& assignments);

class Inspector : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        AssignmentCards::Inputs cards;
        std::function<Tuning()> tuning;
        std::function<std::vector<Shape>()> shapes;
        // The card of the system's gestures the selected one collides with;
        // none when it collides with none.
        std::function<QWidget*(const Gesture&)> systemGestures;
        // One knob's meter; none leaves its place empty.
        std::function<QWidget*(const Gesture&, Knob::Kind)> meter;
    };

    explicit Inspector(Inputs inputs, QWidget* parent = nullptr);

    const Gesture& gesture() const { return inputs_.cards.gesture; }
    AssignmentCards* cards() const { return cards_; }
    // Shows the draft as it is now, keeping the widgets being edited.
    void refresh();

private:
    Inputs inputs_;
    AssignmentCards* cards_ = nullptr;
    QWidget* tapWaits_ = nullptr;
    QLabel* tapWaitsText_ = nullptr;
};

} // namespace quorlin
