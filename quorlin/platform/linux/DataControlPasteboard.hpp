// The clipboard as the Wayland compositor holds it, read and set through its
// data control (the standard ext_data_control_manager_v1, else wlroots'
// zwlr_data_control_manager_v1): the way for a program without the
// keyboard's focus, whose own clipboard requests the compositor ignores, and
// whose toolkit's read-back only returns its own copy. A Wayland connection
// of its own, as the foreign-toplevel list has; what it puts on the clipboard
// it hands out from Qt's event loop for as long as it holds the clipboard.
// Each read or write waits for the compositor and the clipboard's owner on
// the calling thread, a few seconds at most.
#pragma once

#include <memory>
#include <string>

#include "quorlin/platform/Pasteboard.hpp"

namespace quorlin {

class DataControlPasteboard final : public Pasteboard {
public:
    // Longest a read or a write waits for the compositor and the owner.
    static constexpr int patienceMS = 5000;

    // None when no compositor answers at `display` (empty for
    // $WAYLAND_DISPLAY) or it offers no data control. `own` is the
    // program's own clipboard through Qt, read instead while Qt holds the
    // compositor's clipboard: Qt serves it on the thread that would wait.
    static std::unique_ptr<DataControlPasteboard> connect(
        const Pasteboard* own = nullptr, const std::string& display = {});
    ~DataControlPasteboard() override;
    DataControlPasteboard(const DataControlPasteboard&) = delete;
    DataControlPasteboard& operator=(const DataControlPasteboard&) = delete;

    // Moves on each of our own writes and whenever another program sets the
    // clipboard.
    std::int64_t changeCount() const override;
    // The compositor's clipboard as its owner hands it over, every type;
    // none when the compositor or the owner did not answer in time.
    std::optional<std::vector<Item>> items() const override;
    void clear() override;
    // Offers the items' types, plain text also under the names other
    // programs ask for; false when the compositor did not take the request.
    bool write(const std::vector<Item>& items) override;

    class Session;

private:
    DataControlPasteboard(std::unique_ptr<Session> session, const Pasteboard* own);

    std::unique_ptr<Session> session_;
    const Pasteboard* own_;
};

} // namespace quorlin
