// Shortcuts suggested for an assignment still waiting for its key, each with
// the reason it suits the gesture; choosing a row hands its action back. Which
// suggestions there are and which another assignment already uses is
// decided by Suggestions::offers; this list only shows them.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/views/common/BesideOrBelow.hpp"

namespace quorlin {

// The words of one suggestion row, all made from the pick and the gesture
// that already uses its keys.
struct SuggestionTexts {
    std::string label;
    std::string shortcut;
    std::string reason;
    std::string reach;
    // "Already on …", only when another assignment uses the keys.
    std::optional<std::string> inUse;
    // "Use … (…)": the accessibility hint.
    std::string use;
    // The tooltip.
    std::string help;
    std::string accessibleName;
};

SuggestionTexts suggestionTexts(const Suggestions::Pick& pick, const std::optional<Gesture>& usedBy);

// Taking a suggestion, one field at a time: the suggestion's keys as the
// action, the action's name as the note when the note holds only blanks and
// tabs, no longer waiting for a key, switched on. A list that writes each
// change on its own writes them in this order.
using SuggestionStep = void (*)(Assignment&, Suggestions::Action);
const std::array<SuggestionStep, 4>& suggestionSteps();

// The assignment after its suggestion was chosen: every step at once.
Assignment withSuggestion(Assignment assignment, Suggestions::Action action);

class SuggestionRow : public QWidget {
    Q_OBJECT

public:
    SuggestionRow(
        Suggestions::Pick pick, std::optional<Gesture> usedBy, std::function<void()> choose, QWidget* parent = nullptr);

    const Suggestions::Pick& pick() const { return pick_; }
    bool hovering() const { return hovering_; }
    // Whether the shortcut's keycap stands under the name: it does when
    // beside it the words would have too little room.
    bool keycapBelow() const { return placement_.below(); }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovering(bool on);
    // The row's room besides the words when the keycap stands beside them.
    int besideRoom() const;
    bool wantsKeycapBelow(int width) const;
    void placeKeycap(bool below);

    Suggestions::Pick pick_;
    std::function<void()> choose_;
    bool hovering_ = false;
    QLabel* plus_ = nullptr;
    QLabel* name_ = nullptr;
    QHBoxLayout* badgeLine_ = nullptr;
    QWidget* keycap_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* words_ = nullptr;
    BesideOrBelow placement_;
};

// Draws nothing at all when there are no offers.
class SuggestionList : public QWidget {
    Q_OBJECT

public:
    SuggestionList(const std::vector<Suggestions::Offer>& offers, std::function<void(Suggestions::Action)> choose,
        QWidget* parent = nullptr);

    const std::vector<SuggestionRow*>& rows() const { return rows_; }

private:
    std::vector<SuggestionRow*> rows_;
};

} // namespace quorlin
