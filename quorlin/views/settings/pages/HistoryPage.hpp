// The history page of the settings window: the engine's most recent gestures,
// newest first, with their time, gesture, application and outcome. It only
// reads; the engine keeps the list.
#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "QuorlinCore/Gestures/Shape.hpp"
#include "quorlin/engine/Engine.hpp"

class QTreeWidget;
class QVBoxLayout;

namespace quorlin {

// What the page reads of the engine.
class HistoryServices {
public:
    virtual ~HistoryServices() = default;
    virtual std::vector<FiredGesture> recent() const = 0;
    // The drawn shapes of the settings in use, to name shape gestures.
    virtual std::vector<Shape> shapes() const = 0;
};

namespace HistoryWords {

// The time of day only, in the system locale's short style with seconds.
std::string timeText(std::chrono::system_clock::time_point date);

} // namespace HistoryWords

class HistoryPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;
    // Room beside a cell's text: the item's own margins and the column gap.
    static constexpr int cellPadding = 24;

    explicit HistoryPage(HistoryServices& services, QWidget* parent = nullptr);

    void refresh();
    // The table, or nullptr while the history is empty.
    QTreeWidget* table() const { return table_; }

private:
    HistoryServices& services_;
    QVBoxLayout* column_ = nullptr;
    QWidget* card_ = nullptr;
    QTreeWidget* table_ = nullptr;
};

} // namespace quorlin
