// The control that sets a shortcut: at rest a menu button titled with the
// shortcut, whose menu starts a recording or picks a modifier key by side;
// while recording, the next key combination typed into the window, or a
// modifier key pressed and released alone, becomes the shortcut. At most one
// recording runs in the process.
#pragma once

#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/settings/RecorderLogic.hpp"

namespace quorlin {

class ShortcutRecorder : public QToolButton {
    Q_OBJECT

public:
    // Set true on an ancestor, it draws every recorder below in the
    // recording look without recording (the window snapshots show it so).
    static constexpr const char* showsRecordingProperty = "showsRecording";

    ShortcutRecorder(Binding<Shortcut> shortcut, bool placeholder, std::optional<QString> placeholderTitle,
        std::function<void()> onRecorded, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    // Ends the active recording, if any; its finish runs once.
    static void stopRecording();
    // How recorded keys are named, from the keyboard layouts of whoever
    // builds the windows; until it is given (or after it is taken back with
    // an empty one) no key is named, so nothing is recorded.
    static void nameKeysWith(RecorderLogic::KeyNamer namer);
    // The recording in progress belongs to some recorder.
    static bool isRecordingAnywhere();

    void startRecording();
    // The binding holds a real shortcut from now on, or no longer does. A
    // recording of this recorder ends when it gets one.
    void setPlaceholder(bool placeholder);
    // Draws the title again from the binding.
    void showShortcut() { showLook(); }
    void choose(ModifierKey key);
    bool isRecording() const { return recording_; }
    // Hands a key event of the recording window to the recording, as the
    // application's event filter does; true when it is swallowed.
    bool handleKey(const RecorderLogic::KeyEvent& event);

    // In the recording look its words may take two lines where a row has
    // no room for them on one; the row asks its height for the width it
    // gives.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showLook();
    bool looksRecording() const;
    // The room left and right of the words, as the button's size gives it.
    int wordsPadding() const;
    void finishRecording();

    Binding<Shortcut> shortcut_;
    bool placeholder_;
    std::optional<QString> placeholderTitle_;
    std::function<void()> onRecorded_;
    bool recording_ = false;
    std::unique_ptr<RecorderLogic> logic_;
    Lifeline<ShortcutRecorder> lifeline_ { this };
};

} // namespace quorlin
