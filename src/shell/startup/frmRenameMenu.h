#pragma once
// The menu variants window "Варианты меню": the ordered list of variant names, with add,
// rename and delete; every change is saved at once and reloaded into the menu-variant names.

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace shell {

// Rewrites keys Menu1.. of section Calc with `names` in order (the keys of the old list are
// removed first) and reloads the menu-variant names.
void saveMenuVariants(const QStringList &names);

class frmRenameMenu : public QWidget
{
    Q_OBJECT

public:
    explicit frmRenameMenu(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QStringList names() const;

    // The commands of the Insert and Delete keys ("+" and "-").
    void addVariant();
    void deleteSelected();
    void renameSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();

    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_del = nullptr;
};

} // namespace shell
