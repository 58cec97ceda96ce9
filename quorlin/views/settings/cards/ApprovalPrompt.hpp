// The question put when an assignment that reached the settings file from
// outside the window fires for the first time: what it would do and where,
// word for word, with "Don't use" as the answer Return gives. One question
// at a time; the window that was in front gets the focus back afterwards.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/platform/FrontWindow.hpp"

class QPlainTextEdit;
class QPushButton;

namespace quorlin {

// What the prompt reads of the engine and tells it. The program implements
// it over the running engine; gestures keep coming while the dialog runs its
// own loop, and an answer that comes after the engine is gone goes nowhere.
class ApprovalEngine {
public:
    virtual ~ApprovalEngine() = default;
    // The drawn shapes, which name a drawing gesture.
    virtual std::vector<Shape> shapes() const = 0;
    virtual void answered(const Assignment& assignment, const std::vector<AppGroup>& groups, bool use) = 0;
    // The question was not put (another was open).
    virtual void dropped(const UUID& id) = 0;
};

// A read-only text in the fixed-width font, 440 by 200, always with its
// vertical scroll bar.
QPlainTextEdit* approvalTextView(const std::string& text);

class ApprovalDialog : public QDialog {
    Q_OBJECT

public:
    ApprovalDialog(const std::string& gestureWords, const std::string& details, QWidget* parent = nullptr);

    QPushButton* dontUseButton() const { return dontUse_; }
    QPushButton* useButton() const { return use_; }
    QPlainTextEdit* details() const { return details_; }
    // Whether the dialog ended with the use button; any other close is don't use.
    bool answeredUse() const { return answeredUse_; }

    // Runs it modally in front of everything: gives whether to use.
    static bool runModal(ApprovalDialog& dialog);

private:
    QPushButton* dontUse_ = nullptr;
    QPushButton* use_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    bool answeredUse_ = false;
};

class ApprovalPrompt {
public:
    explicit ApprovalPrompt(FrontWindow& front);

    // True while a prompt is open anywhere in the process.
    static bool showing();

    // Puts the question for the assignment (already in the engine's asking
    // set) and hands the answer to the engine; with a prompt already open
    // the question is dropped, to be asked at the assignment's next firing.
    void ask(const Assignment& assignment, const std::vector<AppGroup>& groups, ApprovalEngine& engine);

    // The modal run; the checks answer in its place.
    std::function<bool(ApprovalDialog&)> run = ApprovalDialog::runModal;
    // Whether a window is one of the program's own.
    std::function<bool(FrontWindow::WindowID)> isOwnWindow;

private:
    FrontWindow& front_;
};

} // namespace quorlin
