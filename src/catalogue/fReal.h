#pragma once
// The points-of-sale window fReal ("Точки реализации"): the points of sale in stored order,
// added, renamed and deleted; a list position is the position of the row in the table.

#include <QWidget>

class QListWidget;
class QToolButton;

namespace catalogue {

class fReal : public QWidget
{
    Q_OBJECT
public:
    explicit fReal(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }

    void addReal();
    void renameSelected();
    void deleteSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedEntry() const;

    QToolButton *m_cmdAdd = nullptr;
    QToolButton *m_cmdDel = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace catalogue
