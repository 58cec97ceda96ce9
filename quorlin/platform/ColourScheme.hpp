// Whether the desktop asks applications for a dark or a light look, watched
// while the program runs: the "system" appearance follows it.
#pragma once

#include <QObject>

namespace quorlin {

class ColourScheme : public QObject {
    Q_OBJECT

public:
    enum class Preference { none, dark, light };

    ~ColourScheme() override = default;

    // What the desktop asks for now; none where it says nothing.
    virtual Preference preference() const = 0;

signals:
    // On the main loop, after the desktop changed its mind.
    void changed();
};

} // namespace quorlin
