#pragma once
// The points-of-sale window (fReal, "Точки реализации"): the points of sale in stored order,
// added, renamed and deleted; a list position is the position of the row in the table. Names are
// never empty and never repeat another point of sale's.

#include <QWidget>

class QListWidget;
class QToolButton;

namespace data {
class PointOfSaleRepository;
}

namespace catalogue {

class PointsOfSaleWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PointsOfSaleWindow(data::PointOfSaleRepository &pointsOfSale, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // Without the right to edit the catalogue the points of sale are only listed.
    void setReadOnly(bool readOnly);

    void addPointOfSale();
    void renameSelected();
    void deleteSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedEntry() const;
    // True when `name` may name the point of sale at `position` (0: a new one); otherwise says why.
    bool nameIsFree(const QString &name, int position);

    data::PointOfSaleRepository &m_pointsOfSale;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QListWidget *m_list = nullptr;
    bool m_readOnly = false;
};

} // namespace catalogue
