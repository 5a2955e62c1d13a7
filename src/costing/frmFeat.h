#pragma once
// The settings window "Настройки": captions of the costing card, the global mark-up, the unit
// price recalculation of the card, the choice between preservation and gross mass in the
// products base, the organisation and the names under the signatures, and whether all cards go
// into one workbook. Every change is stored at once (section Calc; the one-book choice in
// section Documents); there is no OK button.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace costing {

class UpDown;

class frmFeat : public QWidget
{
    Q_OBJECT
public:
    explicit frmFeat(QWidget *parent = nullptr);

    // Fills cTarget with the units (connection 1); with bTestDef, selects the unit whose ID is
    // the list's remembered unit ID.
    void Show_EDI(QComboBox *cTarget, bool bTestDef);
    // Stores the text of `box` under its name (or the key its "settingsKey" property names);
    // nothing while loading or for check boxes.
    void SaveParam(QWidget *box);
    // What the window does each time it becomes active.
    void Form_Activate();

    bool isLoading() const { return m_loading; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void Form_Load();
    void chkBrutto_Click();
    void chkReCalc_Click();
    void cEDI_Click(int index);
    void UpDown1_Change(int delta);
    QPlainTextEdit *addCaptionBox(const QString &name, const QString &label, int row);
    QGroupBox *buildDocumentBox();

    QCheckBox *m_chkBrutto;
    QGroupBox *m_fraCalc;
    QList<QPlainTextEdit *> m_captions;
    QLineEdit *m_globalNac;
    UpDown *m_upDown;
    QCheckBox *m_chkReCalc;
    QComboBox *m_cEDI;
    QList<QLineEdit *> m_requisites;
    QCheckBox *m_chkOneBook = nullptr;
    bool m_loading = false;
    bool m_watchingSubWindow = false;
};

} // namespace costing
