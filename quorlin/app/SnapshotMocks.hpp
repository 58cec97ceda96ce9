// What the snapshots draw of the things that are not windows: a menu from
// lines of text, the tray icon in all its states, several notices at once,
// the hold-key menu laid over the settings window, and the sample lines and
// notices they show.
#pragma once

#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "quorlin/engine/Notice.hpp"

namespace quorlin::Snapshots {

// The sample text action's words: a sign-off of two lines.
inline constexpr std::string_view sampleSignOff = "Best regards,\nAlex";

// A menu drawn from lines: "-" is a separator, "[x] " and "[ ] " start a
// line with or without a check mark, "~" a dimmed line; any other line is
// plain text. The menu sits at the top-left, 20 in from both edges.
class MenuMock : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 260;
    static constexpr int margin = 20;

    explicit MenuMock(std::vector<std::string> lines, QWidget* parent = nullptr);

    const std::vector<std::string>& lines() const { return lines_; }
    // The panel's height for these lines.
    int panelHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Form { separator, marked, unmarked, dimmed, plain };
    struct Row {
        Form form;
        QString text;
        int height;
    };
    std::vector<Row> rows() const;
    static int heightOf(const std::vector<Row>& rows);

    std::vector<std::string> lines_;
};

// The tray icon in its five states (plain, paused, trying, needing
// attention, both), each at its own size and enlarged, on a light strip
// above a dark one, its symbol in each strip's text colour.
class StatusIconMock : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSize = 18;
    static constexpr int enlargedSize = 36;
    static constexpr int pairSpacing = 10;
    static constexpr int stateSpacing = 22;

    struct State {
        bool paused;
        bool attention;
        bool trying;
    };
    static constexpr State states[] = { { false, false, false }, { true, false, false }, { false, false, true },
        { false, true, false }, { false, true, true } };

    explicit StatusIconMock(QWidget* parent = nullptr);

    // Where state `index` of strip `dark` draws its icon and its enlarged
    // copy, for the widget's current size.
    QRect iconRect(bool dark, int index) const;
    QRect enlargedRect(bool dark, int index) const;
    QRect stripRect(bool dark) const;
    static QColor stripColour(bool dark);
    static QColor stripInk(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Several notices at once, each the notice panel's own view, overlapping a
// little, over a coloured backdrop.
class NoticeMock : public QWidget {
    Q_OBJECT

public:
    static constexpr int widthLimit = 620;
    static constexpr int overlap = 22;

    explicit NoticeMock(std::vector<Notice> notices, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
};

// The hold-key menu: record a shortcut, then each modifier key alone, the
// `checked` one marked.
std::vector<std::string> keyMenuLines(std::optional<ModifierKey> checked);

// The language menu: following the system, a separator, the eight languages;
// `code` is marked only when the interface language resolves to it.
std::vector<std::string> languageMenuLines(std::optional<std::string> code);

// The nine sample notices, built as the engine builds them; a drawn shape is
// named by the first of `shapes` with its id.
std::vector<Notice> sampleNotices(const std::vector<Shape>& shapes);

// The settings view at the top-left and the hold-key menu (left Alt marked)
// over it, its frame ending at the right edge.
std::unique_ptr<QWidget> keyMenuScene(std::unique_ptr<QWidget> settingsView, QSize size);

} // namespace quorlin::Snapshots
