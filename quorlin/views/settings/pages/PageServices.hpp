// What the general, history, help and shapes pages need of the engine, the
// shell and the desktop, given to the settings window by whoever makes it.
#pragma once

#include "quorlin/views/settings/pages/GeneralPage.hpp"
#include "quorlin/views/settings/pages/HelpPage.hpp"
#include "quorlin/views/settings/pages/HistoryPage.hpp"
#include "quorlin/views/settings/pages/ShapesPage.hpp"

namespace quorlin {

struct PageServices {
    GeneralServices general;
    HistoryServices history;
    HelpServices help;
    DrawingCapture drawingCapture;
    // The shape knob's threshold meter; none leaves its place empty.
    std::function<QWidget*(Binding<double> minScore, std::optional<double> score, std::optional<bool> matched)>
        shapeMeter;
};

} // namespace quorlin
