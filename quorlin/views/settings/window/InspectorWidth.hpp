// Keeps the inspector beside the map as wide as its rows need, from its
// usual width to a limit: a row's control stays whole beside its title, and
// the map gives up the room.
#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

namespace quorlin {

class InspectorWidth : public QObject {
public:
    static constexpr int usual = 340;
    static constexpr int widest = 380;

    // Owned by the scroll area, whose width it sets.
    explicit InspectorWidth(QScrollArea* scroll);

    // Follows the content the scroll area now shows.
    void follow();
    // Under the map rather than beside it, the inspector takes the page's
    // width; beside it again, the width its rows need.
    void setBelow(bool below);
    bool below() const { return below_; }
    // The width that content asks for, within the usual and the widest.
    int wanted() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Cleared when the scroll area says it is destroyed: a widget says so
    // before it deletes its children, and the content's last events then
    // must not reach an area that is no longer one.
    QScrollArea* scroll_;
    // Cleared when the content says it is destroyed, for the same reason.
    QWidget* followed_ = nullptr;
    bool below_ = false;

    void stopFollowing();
    void fit();
};

} // namespace quorlin
