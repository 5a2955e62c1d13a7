/*
 * Builds the settings window and keeps it in step with the settings store. The constructor creates
 * the widgets, connects them and then loads the stored values. A loading flag keeps loaded texts
 * from being saved as if typed. The recalculation box is set on activation instead, and turning it
 * on fills the unit list from the main connection. Unit choices are matched to database rows by
 * position, so the list and the query must agree.
 */
#include "costing/frmFeat.h"

#include "costing/CardSettings.h"
#include "costing/CostingCommands.h"
#include "costing/UpDown.h"
#include "data/Cursor.h"
#include "shell/AppState.h"
#include "shell/ErrorBox.h"
#include "shell/Helpers.h"
#include "shell/Numbers.h"
#include "shell/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace costing {

namespace {

const char *const kTag = "tag"; // the remembered unit ID of a unit list

QString unitsQuery()
{
    // cEDI_Click finds a unit by its row position in this result, so it and Show_EDI must run the
    // same query.
    return QStringLiteral("SELECT * FROM ") + data::quoteIdent(shell::appState().ediTable);
}

QString calcValue(const QString &key, const QString &def)
{
    return shell::Param_Get(shell::SectionCalc, key, def);
}

// A stored whole number; anything else counts as 0.
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

frmFeat::frmFeat(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFeat"));
    setWindowTitle(QStringLiteral("Настройки"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);

    m_chkBrutto = new QCheckBox(QStringLiteral("Использовать вместо сохранности массу &брутто в базе продуктов"), this);
    m_chkBrutto->setObjectName(QStringLiteral("chkBrutto"));
    layout->addWidget(m_chkBrutto);

    m_fraCalc = new QGroupBox(QStringLiteral("Шаблон калькуляции"), this);
    m_fraCalc->setObjectName(QStringLiteral("fraCalc"));
    auto *grid = new QGridLayout(m_fraCalc);
    // Each name serves as object name, as settings key and as the key of the default caption, so
    // renaming one detaches the text already stored under it.
    const struct { QString name; QString label; } boxes[] = {
        {QStringLiteral("summ100bl"), QStringLiteral("Строка - '&Общая стоимость 100 блюд':")},
        {QStringLiteral("sale1bl"), QStringLiteral("Строка '&Продажная цена 1 блюда':")},
        {QStringLiteral("out"), QStringLiteral("Строка - 'В&ыход в готовом виде':")},
        {QStringLiteral("ZavTit"), QStringLiteral("Строка - '&Зав. производством':")},
        {QStringLiteral("EconTit"), QStringLiteral("Строка - '&Экономист по ценам':")},
        {QStringLiteral("DirTit"), QStringLiteral("Строка - '&Директор':")},
    };
    int row = 0;
    for (const auto &b : boxes)
        m_captions << addCaptionBox(b.name, b.label, row++);
    grid->setColumnStretch(1, 1);
    layout->addWidget(m_fraCalc);

    auto *nacRow = new QHBoxLayout;
    auto *lblNac = new QLabel(QStringLiteral("Общая на&ценка"), this);
    lblNac->setObjectName(QStringLiteral("lblGlobalNac"));
    m_globalNac = new QLineEdit(this);
    m_globalNac->setObjectName(QStringLiteral("GlobalNac"));
    m_globalNac->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_globalNac->setMaximumWidth(100);
    lblNac->setBuddy(m_globalNac);
    m_upDown = new UpDown(this);
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    m_upDown->setRange(0, 10000);
    auto *lblPercent = new QLabel(QStringLiteral("%"), this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    auto *spinner = new QHBoxLayout;
    spinner->setSpacing(0);
    spinner->addWidget(m_globalNac);
    spinner->addWidget(m_upDown);
    nacRow->addWidget(lblNac);
    nacRow->addLayout(spinner);
    nacRow->addWidget(lblPercent);
    nacRow->addStretch(1);
    layout->addLayout(nacRow);

    m_chkReCalc = new QCheckBox(QStringLiteral("Пересчитывать стоимость"), this);
    m_chkReCalc->setObjectName(QStringLiteral("chkReCalc"));
    m_chkReCalc->setToolTip(QStringLiteral("Пересчитывать стоимость за 1 ед. в калькуляции из базовых единиц"));
    m_cEDI = new QComboBox(this);
    m_cEDI->setObjectName(QStringLiteral("cEDI"));
    m_cEDI->setEditable(false);
    m_cEDI->setEnabled(false);
    // Holds 0 until chkReCalc_Click puts the stored unit ID here.
    m_cEDI->setProperty(kTag, 0);
    auto *recalcRow = new QHBoxLayout;
    recalcRow->addWidget(m_chkReCalc);
    recalcRow->addWidget(m_cEDI, 1);
    layout->addLayout(recalcRow);
    layout->addWidget(buildDocumentBox());
    layout->addStretch(1);

    // The toggled signal also fires when code changes a box, which lets Form_Activate drive
    // chkReCalc_Click. The activated signal comes from the user's choice alone, so refilling the
    // unit list does not run cEDI_Click.
    connect(m_chkBrutto, &QCheckBox::toggled, this, [this] { chkBrutto_Click(); });
    connect(m_chkReCalc, &QCheckBox::toggled, this, [this] { chkReCalc_Click(); });
    connect(m_cEDI, &QComboBox::activated, this, [this](int index) { cEDI_Click(index); });
    connect(m_globalNac, &QLineEdit::textChanged, this, [this] { SaveParam(m_globalNac); });
    connect(m_upDown, &UpDown::stepped, this, [this](int delta) { UpDown1_Change(delta); });
    m_globalNac->installEventFilter(this);

    // Comes last, because it fills widgets that the lines above and buildDocumentBox create.
    Form_Load();
}

QGroupBox *frmFeat::buildDocumentBox()
{
    auto *box = new QGroupBox(QStringLiteral("Реквизиты документов"), this);
    box->setObjectName(QStringLiteral("fraDoc"));
    auto *grid = new QGridLayout(box);
    const struct { const char *key; QString label; } fields[] = {
        {"OrgName", QStringLiteral("Орган&изация:")},
        {"OrgOKPO", QStringLiteral("Код по О&КПО:")},
        {"DirName", QStringLiteral("&Руководитель (Ф. И. О.):")},
        {"ZavName", QStringLiteral("Зав. производс&твом (Ф. И. О.):")},
        {"EconName", QStringLiteral("Эконо&мист по ценам (Ф. И. О.):")},
    };
    int row = 0;
    for (const auto &f : fields) {
        const QString key = QString::fromLatin1(f.key);
        auto *lbl = new QLabel(f.label, box);
        lbl->setObjectName(QStringLiteral("lbl") + key);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("txt") + key);
        // The object name carries a txt prefix, so SaveParam and Form_Load take the settings key
        // from this property: txtOrgName is stored under OrgName.
        edit->setProperty("settingsKey", key);
        lbl->setBuddy(edit);
        grid->addWidget(lbl, row, 0);
        grid->addWidget(edit, row++, 1);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { SaveParam(edit); });
        m_requisites << edit;
    }
    m_chkOneBook = new QCheckBox(QStringLiteral("Все калькуляции — в одн&у книгу (лист на блюдо)"), box);
    m_chkOneBook->setObjectName(QStringLiteral("chkOneBook"));
    m_chkOneBook->setToolTip(QStringLiteral("«Экспорт всей калькуляции» пишет одну книгу «Калькуляции - <точка> - <дата>.xlsx»"));
    grid->addWidget(m_chkOneBook, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Saved here and not through SaveParam, which writes to section Calc and skips check boxes.
    connect(m_chkOneBook, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            shell::Param_Save(shell::SectionDocuments, oneBookKey(), on ? QStringLiteral("True") : QStringLiteral("False"));
    });
    return box;
}

QPlainTextEdit *frmFeat::addCaptionBox(const QString &name, const QString &label, int row)
{
    // The cast relies on the constructor having given m_fraCalc its grid before the first call.
    auto *grid = static_cast<QGridLayout *>(m_fraCalc->layout());
    auto *lbl = new QLabel(label, m_fraCalc);
    lbl->setObjectName(QStringLiteral("lbl") + name);
    auto *box = new QPlainTextEdit(m_fraCalc);
    box->setObjectName(name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 12);
    lbl->setBuddy(box);
    grid->addWidget(lbl, row, 0, Qt::AlignTop);
    grid->addWidget(box, row, 1);
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { SaveParam(box); });
    return box;
}

void frmFeat::Form_Load()
{
    // The signals are already connected, so a setText below that changes a text reaches SaveParam;
    // the flag makes it return before it writes the loaded text back.
    m_loading = true;
    // The box shows the opposite of the stored flag: stored True, also the default, leaves it
    // unchecked, and any other text checks it.
    m_chkBrutto->setChecked(calcValue(QStringLiteral("boolProcUseInBase"), QStringLiteral("True"))
                            != u"True");
    const CardCaptions defaults;
    for (QPlainTextEdit *box : std::as_const(m_captions))
        box->setPlainText(calcValue(box->objectName(), defaults.defaultFor(box->objectName())));
    m_globalNac->setText(shell::formatAmount(shell::GetGlobalNac()));
    for (QLineEdit *edit : std::as_const(m_requisites))
        edit->setText(calcValue(edit->property("settingsKey").toString(), QString()));
    m_chkOneBook->setChecked(oneBookSetting());
    m_loading = false;
}

void frmFeat::Form_Activate()
{
    // Read anew at each activation. setChecked emits toggled just when the state changes, so
    // chkReCalc_Click and its refill of the unit list run when the stored flag differs from the
    // box, and a repeated activation with the same flag does nothing more.
    m_chkReCalc->setChecked(wholeNumber(recalcFlagText()) != 0);
}

bool frmFeat::event(QEvent *e)
{
    // Covers activation of the window that contains the widget; switching between sub-windows is
    // caught in showEvent.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmFeat::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Inside the main window the sub-window, not this widget, becomes active.
    if (!m_watchingSubWindow) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            // Connected once, at the first show inside a sub-window; the flag keeps later shows
            // from adding a second connection.
            m_watchingSubWindow = true;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                        // Counts the change from inactive to active alone; maximising an active
                        // sub-window has the flag in both states and passes by.
                        if (newState.testFlag(Qt::WindowActive) && !oldState.testFlag(Qt::WindowActive))
                            Form_Activate();
                    });
            // The sub-window may have become active before the connection existed, and that change
            // would go unnoticed.
            if (sub->windowState().testFlag(Qt::WindowActive))
                Form_Activate();
        }
    }
}

void frmFeat::chkBrutto_Click()
{
    shell::Param_Save(shell::SectionCalc, QStringLiteral("boolProcUseInBase"),
                      m_chkBrutto->isChecked() ? QStringLiteral("False") : QStringLiteral("True"));
}

void frmFeat::chkReCalc_Click()
{
    const bool on = m_chkReCalc->isChecked();
    // Only a change is stored: a fresh store keeps its defaults until the user chooses.
    const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
    // When Form_Activate sets the box from a stored 1, both sides are true and nothing is written.
    if ((wholeNumber(recalcFlagText()) != 0) != on)
        shell::Param_Save(shell::SectionCalc, QStringLiteral("bReCalcPrice"), flag);
    m_cEDI->setEnabled(on);
    if (!on)
        return;
    // The remembered ID has to be in place before Show_EDI, which compares each row with it.
    m_cEDI->setProperty(kTag, recalcUnitText(data::DB_Database(data::kConnMain)));
    Show_EDI(m_cEDI, true);
}

void frmFeat::Show_EDI(QComboBox *cTarget, bool bTestDef)
{
    // Keeps the caller's flag and restores it at the end, so a call made during a load does not
    // end the loading state early.
    const bool wasLoading = m_loading;
    m_loading = true;
    data::DB_Select(data::kConnMain);
    const bool ok = data::DB_Query(unitsQuery());
    cTarget->clear();
    int chosen = -1;
    if (ok) {
        const int remembered = wholeNumber(cTarget->property(kTag).toString());
        data::DB_MoveFirst();
        while (!data::DB_EOF()) {
            cTarget->addItem(data::DB_Field(QStringLiteral("Pref")).toString());
            if (bTestDef && data::DB_Field(QStringLiteral("ID")).toInt() == remembered)
                chosen = cTarget->count() - 1;
            data::DB_MoveNext();
        }
    }
    // A list that holds no remembered unit shows no choice.
    cTarget->setCurrentIndex(chosen);
    m_loading = wasLoading;
}

void frmFeat::cEDI_Click(int index)
{
    if (m_loading || index < 0)
        return;
    // The list holds just the unit texts, so the ID is fetched by running the query again and
    // walking index rows from the start: index 2 takes two steps to the third row. The row count
    // must equal the item count, or positions no longer correspond.
    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(unitsQuery()))
        return;
    const int rows = data::DB_RecordCount();
    if (rows == 0)
        return;
    const int items = m_cEDI->count();
    if (rows == items) {
        data::DB_MoveFirst();
        for (int i = 0; i < index && !data::DB_EOF(); ++i)
            data::DB_MoveNext();
        const QVariant id = data::DB_Field(QStringLiteral("ID"));
        shell::Param_Save(shell::SectionCalc, QStringLiteral("lCodeReCalc"), id.toString());
        // A later refill keeps the unit just chosen.
        m_cEDI->setProperty(kTag, id.toString());
        return;
    }
    // The counts differ: the message ends with the rows now in the table and the items in the
    // list, such as 12-11, and the refill brings the list up to date for another try.
    shell::ShowErr(QStringLiteral("База ед. измерений была модифицирована!") + u'\n'
                       + QStringLiteral("Повторите действие") + u'\n' + QString::number(rows) + u'-'
                       + QString::number(items),
                   QString(), QString(), 0);
    Show_EDI(m_cEDI, true);
}

void frmFeat::SaveParam(QWidget *box)
{
    if (m_loading || !box)
        return;
    // An explicit settingsKey wins over the object name; the caption boxes and GlobalNac have none
    // and are stored under their object names.
    const QString name = box->property("settingsKey").isValid() ? box->property("settingsKey").toString()
                                                                 : box->objectName();
    if (box->objectName().startsWith(u"chk", Qt::CaseInsensitive))
        return;
    QString text;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        text = plain->toPlainText();
    else if (auto *line = qobject_cast<QLineEdit *>(box))
        text = line->text();
    else
        return;
    shell::Param_Save(shell::SectionCalc, name, text);
}

void frmFeat::UpDown1_Change(int delta)
{
    bool ok = false;
    double v = shell::parseNumber(m_globalNac->text(), &ok);
    if (!ok)
        v = 0;
    m_globalNac->setText(QString::number(m_upDown->stepFrom(v, delta)));
    m_globalNac->setFocus(Qt::OtherFocusReason);
    shell::SelectAllText();
    SaveParam(m_globalNac);
}

bool frmFeat::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_globalNac) {
        switch (e->type()) {
        case QEvent::FocusIn:
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, this, [this] {
                // The focus may have moved on by the time the timer fires, and another field's
                // text must not be selected.
                if (m_globalNac->hasFocus())
                    shell::SelectAllText();
            });
            break;
        case QEvent::FocusOut: {
            const QString text = m_globalNac->text();
            bool ok = false;
            const double v = shell::parseNumber(text, &ok);
            // On leaving the field a number is put into the standard amount format; empty text and
            // text that does not parse stay as typed.
            if (!text.isEmpty() && ok) {
                const QString formatted = shell::formatAmount(v);
                if (formatted != text)
                    m_globalNac->setText(formatted);
            }
            break;
        }
        case QEvent::KeyPress: {
            const auto *ke = static_cast<QKeyEvent *>(e);
            const QString typed = ke->text();
            // Keys without text, such as the arrows, pass. Otherwise the first character decides:
            // Delete, which arrives as 0x7f, is let through, and a character IsNumKey refuses is
            // swallowed by returning true.
            if (!typed.isEmpty()) {
                const int code = typed.front().unicode();
                if (code != 0x7f && !shell::IsNumKey(code))
                    return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace costing
