// The desktop's clipboard through Qt. It holds one item; its change count
// moves on each of our own writes and whenever another program takes the
// clipboard over, but not when the desktop later confirms a write of ours.
// Only the running program makes one: the checks and the snapshots keep
// their clipboard in memory.
#pragma once

#include <QObject>

#include "quorlin/platform/Pasteboard.hpp"

class QClipboard;

namespace quorlin {

class QtPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    // Needs a QGuiApplication.
    QtPasteboard();

    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::vector<Item>> items() const override;
    void clear() override;
    bool write(const std::vector<Item>& items) override;

private:
    void changed();

    QClipboard* clipboard_ = nullptr;
    std::int64_t changeCount_ = 0;
    // Qt tells some platforms' listeners of our own write from inside it.
    bool writing_ = false;
};

} // namespace quorlin
