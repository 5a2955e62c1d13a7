#pragma once
// The settings window "Настройки": captions of the costing card, the global mark-up, the unit
// price recalculation of the card, the choice between preservation and gross mass in the
// products base, the organisation and the names under the signatures, and whether all cards go
// into one workbook. Every change is stored at once (section Calc; the one-book choice in
// section Documents); there is no OK button.

#include <QList>
#include <QWidget>

#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace data {
class UnitRepository;
}
namespace shell {
class SettingsStore;
}

namespace costing {

class UpDown;

class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    SettingsWindow(shell::SettingsStore &settings, data::UnitRepository &units, QWidget *parent = nullptr);

    // What the window does each time it becomes active: the recalculation box follows the
    // stored choice (running its tick handler when that changes it).
    void showRecalculationChoice();
    // Fills the unit list with the units table in stored order; with selectRemembered, selects
    // the unit whose ID is the remembered one (none when the list has no such unit).
    void showUnits(bool selectRemembered);

    bool isLoading() const { return m_loading; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void load();
    QPlainTextEdit *addCaptionBox(const QString &key, const QString &label, int row);
    QGroupBox *buildDocumentBox();

    void storeGrossMassChoice();
    void applyRecalculationChoice();
    void storeChosenUnit(int index);
    void stepGlobalMarkup(int delta);
    void storeCaption(QPlainTextEdit *box);
    void storeGlobalMarkup();
    void storeRequisite(QLineEdit *edit, const QString &key);
    void formatGlobalMarkup();

    shell::SettingsStore &m_settings;
    data::UnitRepository &m_units;

    QCheckBox *m_grossMassCheck;                         // chkBrutto
    QGroupBox *m_captionFrame;                           // fraCalc
    QList<QPlainTextEdit *> m_captionBoxes;              // named like their keys
    QLineEdit *m_globalMarkupEdit;                       // GlobalNac
    UpDown *m_globalMarkupSpinner;                       // UpDown1
    QCheckBox *m_recalculateCheck;                       // chkReCalc
    QComboBox *m_unitList;                               // cEDI
    QList<std::pair<QLineEdit *, QString>> m_requisiteEdits; // txtOrgName... and their keys
    QCheckBox *m_oneBookCheck = nullptr;                 // chkOneBook

    bool m_loading = false;       // while the window fills itself nothing is stored
    int m_rememberedUnitId = 0;   // the unit the list selects when it is filled
    bool m_watchingSubWindow = false;
};

} // namespace costing
