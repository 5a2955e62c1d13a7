#pragma once
// The menu variants window "Варианты меню": the ordered list of variant names, with add, rename
// and delete. Every change is saved at once (keys Menu1.. of section Calc) and the names read
// back are handed to whoever keeps the program's list. A new or changed name must differ from
// every other (ignoring case and surrounding blanks), since saved menus are found by it.

#include "shell/SettingsStore.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;
class QToolButton;

namespace shell {

class MenuVariantsWindow : public QWidget
{
    Q_OBJECT

public:
    // Gets the names as read back after a change (the three defaults when none is left).
    using NamesSaved = std::function<void(const QStringList &names)>;

    explicit MenuVariantsWindow(SettingsStore &settings, NamesSaved namesSaved = {}, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QStringList names() const;

    // The commands of the Insert key ("+"), the Delete and Backspace keys ("-") and a double click.
    void addVariant();
    void deleteSelected();
    void renameSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();
    // Asks for a variant name until it is neither blank nor another variant's name (ignoring
    // case and surrounding blanks), each refusal with its message; the name without those
    // blanks, or nothing when the user cancels. `row`: the line being renamed, -1 for a new one.
    std::optional<QString> askName(const QString &prompt, const QString &proposed, int row) const;

    SettingsStore &m_settings;
    NamesSaved m_namesSaved;
    QListWidget *m_list = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
};

} // namespace shell
