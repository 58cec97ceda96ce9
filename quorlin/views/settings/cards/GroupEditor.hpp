// The small editor of one application group that the target strip opens
// under the group's edit button: its name, its applications as chips, how
// many assignments use it, and deleting it after a confirmation. Every edit
// goes at once into the window's draft through the group's binding.
#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"

class QLineEdit;

namespace quorlin {

class GroupEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 320;

    GroupEditor(Binding<AppGroup> group, std::size_t uses, std::function<void()> deleteGroup, AppLookup apps,
        QWidget* parent = nullptr);

    // The name as typed, kept to its first 100 characters.
    void setName(const std::string& typed);
    // Asks, and deletes the group when the destructive button is chosen.
    void askToDelete();
    // The confirmation: gives true for the destructive button.
    std::function<bool(QWidget* parent, const std::string& title, const std::string& message,
        const std::string& destructive, const std::string& cancel)>
        confirm;

    QLineEdit* nameField() const { return name_; }

private:
    Binding<AppGroup> group_;
    std::size_t uses_;
    std::function<void()> delete_;
    QLineEdit* name_ = nullptr;
};

} // namespace quorlin
