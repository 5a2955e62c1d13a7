#pragma once
// The processing-loss grid of the product card ("&Мех. обработка", sgrMeh): the standard
// preservation, the named variants or the twelve months of a seasonal product, in the display
// mode of the setting boolProcUseInBase; variants added, deleted, made default and edited in
// place, each change stored at once.

#include "catalogue/LossVariants.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

namespace widgets {
class CharFilter;
class EditGrid;
class PopupMenu;
} // namespace widgets

namespace catalogue {

class LossGrid : public QObject
{
    Q_OBJECT
public:
    // `loss`: the current product's loss data (nullptr when none); `productCode`: its code.
    LossGrid(QWidget *host, std::function<LossData *()> loss, std::function<int()> productCode);

    widgets::EditGrid *grid() const { return m_grid; }
    widgets::PopupMenu *popup() const { return m_popup; }
    QLineEdit *editor() const { return m_txt; }

    void Form_SGR();
    void Show_Meh();
    void clear();
    void Meh_Obr_Add();
    void Del_Meh_Obr();
    void Def_Meh_Obr();

    // "Выход, г" instead of "Сохранность".
    static bool yieldMode();

private:
    void onEditRequested(int row, int col, bool *cancel);
    void onEditEnding(int row, int col);
    void onPopup(const QPoint &pos, bool byKey);
    void onPopupClicked(int number);
    bool store();
    bool seasonal() const;

    std::function<LossData *()> m_loss;
    std::function<int()> m_code;
    widgets::EditGrid *m_grid = nullptr;
    widgets::PopupMenu *m_popup = nullptr;
    QLineEdit *m_txt = nullptr;
    widgets::CharFilter *m_filter = nullptr;
    bool m_numericEdit = false;
    QList<LossLine> m_lines;
};

} // namespace catalogue
