// The base under a window's content: it fills the window with its background
// colour, and a drag on it (on any part no control takes) moves the window,
// as the window's chrome does not let the background move it otherwise.
#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

class WindowDragArea : public QWidget {
    Q_OBJECT

public:
    // `background` is windowBackground, or sidebarBackground for the sidebar.
    explicit WindowDragArea(const AdaptiveColour& background = Theme::windowBackground, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const AdaptiveColour& background_;
    // Where a press that may become a move began.
    std::optional<QPoint> pressedAt_;
};

} // namespace quorlin
