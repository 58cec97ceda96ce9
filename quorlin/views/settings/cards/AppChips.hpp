// The chips of an assignment's applications and groups, each with a remove
// button, wrapping into rows, and a plus menu that adds a group, a running
// application or one chosen from the disk. It edits the two lists in place
// through their bindings; the caller owns them.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"

class QLabel;
class QMenu;
class QToolButton;

namespace quorlin {

class FlowLayout;

// How many of a list's applications are the defaults' alternatives that are
// not installed, in the secondary style, their names on pointing at it; none
// when there are none.
QLabel* notInstalledNote(const std::vector<AppLookup::Application>& notInstalled);

class AppChips : public QWidget {
    Q_OBJECT

public:
    AppChips(Binding<std::vector<std::string>> bundleIDs, std::optional<Binding<std::vector<std::string>>> groupIDs,
        std::vector<AppGroup> groups, AppScope::Mode mode, AppLookup apps, QWidget* parent = nullptr);

    // Draws the chips again from the lists.
    void rebuild();
    // The add menu, filled as it is when it opens.
    QMenu* addMenu();
    QToolButton* addButton() const { return add_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void fillMenu();
    QWidget* groupChip(const std::string& groupID);
    QWidget* appChip(const AppLookup::Application& application);

    Binding<std::vector<std::string>> bundleIDs_;
    std::optional<Binding<std::vector<std::string>>> groupIDs_;
    std::vector<AppGroup> groups_;
    AppScope::Mode mode_;
    AppLookup apps_;
    FlowLayout* flow_ = nullptr;
    QToolButton* add_ = nullptr;
    QMenu* menu_ = nullptr;
    // Where Tab stops among the chips, in order, the add button last.
    std::vector<QPointer<QWidget>> stops_;
};

} // namespace quorlin
