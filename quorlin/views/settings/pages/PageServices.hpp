// What the general, history, help and shapes pages need of the engine, the
// shell and the desktop, given to the settings window by whoever makes it.
#pragma once

#include "quorlin/views/settings/pages/GeneralPage.hpp"
#include "quorlin/views/settings/pages/HelpPage.hpp"
#include "quorlin/views/settings/pages/HistoryPage.hpp"
#include "quorlin/views/settings/pages/ShapesPage.hpp"

namespace quorlin {

class PageServices {
public:
    virtual ~PageServices() = default;
    virtual GeneralServices& general() = 0;
    virtual HistoryServices& history() = 0;
    virtual HelpServices& help() = 0;
    virtual DrawingCapture& drawingCapture() = 0;
    // The shape knob's threshold meter; none leaves its place empty.
    virtual QWidget* shapeMeter(Binding<double> minScore, std::optional<double> score, std::optional<bool> matched) = 0;
};

} // namespace quorlin
