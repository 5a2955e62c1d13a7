/*
 * Edits the program's settings and stores each change as it is made, with no confirming button.
 * The constructor builds the controls, connects their signals and only then calls load, whose
 * m_loading flag keeps most handlers from writing back the values being filled in. The
 * recalculation choice is not part of load: it is read whenever the window becomes active, and
 * ticking its box fills the unit list. That list carries no ids, so a chosen row is matched by
 * position against the units table read afresh.
 */
#include "costing/ui/SettingsWindow.h"

#include "costing/CardSettings.h"
#include "costing/ui/UpDown.h"
#include "data/UnitRepository.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/DecimalInput.h"
#include "shell/widgets/ErrorBox.h"
#include "shell/widgets/TextBoxHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

// The units table in stored order; empty when it cannot be read.
QList<data::Unit> unitsOf(data::UnitRepository &units)
{
    const shell::Result<QList<data::Unit>> all = units.all();
    return all ? *all : QList<data::Unit>();
}

} // namespace

SettingsWindow::SettingsWindow(shell::SettingsStore &settings, data::UnitRepository &units, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_units(units)
{
    setObjectName(u"frmFeat"_s);
    setWindowTitle(u"Настройки"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    widgets::closeOnEscape(this); // every change is stored at once: nothing is in progress

    auto *layout = new QVBoxLayout(this);

    m_grossMassCheck = new QCheckBox(u"Использовать вместо сохранности массу &брутто в базе продуктов"_s, this);
    m_grossMassCheck->setObjectName(u"chkBrutto"_s);
    layout->addWidget(m_grossMassCheck);

    m_captionFrame = new QGroupBox(u"Шаблон калькуляции"_s, this);
    m_captionFrame->setObjectName(u"fraCalc"_s);
    auto *grid = new QGridLayout(m_captionFrame);
    const QString labels[] = {
        u"Строка - '&Общая стоимость 100 блюд':"_s, u"Строка '&Продажная цена 1 блюда':"_s,
        u"Строка - 'В&ыход в готовом виде':"_s,     u"Строка - '&Зав. производством':"_s,
        u"Строка - '&Экономист по ценам':"_s,       u"Строка - '&Директор':"_s,
    };
    // Labels and keys are paired by position, so a key added to or moved in the store's list needs
    // the same change in `labels`, which must not be the shorter of the two.
    const QStringList keys = shell::SettingsStore::editableCaptionKeys();
    for (int row = 0; row < keys.size(); ++row)
        m_captionBoxes << addCaptionBox(keys[row], labels[row], row);
    grid->setColumnStretch(1, 1);
    layout->addWidget(m_captionFrame);

    auto *markupRow = new QHBoxLayout;
    auto *markupLabel = new QLabel(u"Общая на&ценка"_s, this);
    markupLabel->setObjectName(u"lblGlobalNac"_s);
    m_globalMarkupEdit = new QLineEdit(this);
    m_globalMarkupEdit->setObjectName(u"GlobalNac"_s);
    m_globalMarkupEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_globalMarkupEdit->setMaximumWidth(100);
    widgets::makeDecimalInput(m_globalMarkupEdit);
    markupLabel->setBuddy(m_globalMarkupEdit);
    m_globalMarkupSpinner = new UpDown(this);
    m_globalMarkupSpinner->setObjectName(u"UpDown1"_s);
    m_globalMarkupSpinner->setRange(0, 10000);
    auto *percentLabel = new QLabel(u"%"_s, this);
    percentLabel->setObjectName(u"lblPercent"_s);
    auto *spinner = new QHBoxLayout;
    spinner->setSpacing(0);
    spinner->addWidget(m_globalMarkupEdit);
    spinner->addWidget(m_globalMarkupSpinner);
    markupRow->addWidget(markupLabel);
    markupRow->addLayout(spinner);
    markupRow->addWidget(percentLabel);
    markupRow->addStretch(1);
    layout->addLayout(markupRow);

    m_recalculateCheck = new QCheckBox(u"Пересчитывать стоимость"_s, this);
    m_recalculateCheck->setObjectName(u"chkReCalc"_s);
    m_recalculateCheck->setToolTip(u"Пересчитывать стоимость за 1 ед. в калькуляции из базовых единиц"_s);
    m_unitList = new QComboBox(this);
    m_unitList->setObjectName(u"cEDI"_s);
    m_unitList->setEditable(false);
    // Stays disabled until applyRecalculationChoice finds the box ticked.
    m_unitList->setEnabled(false);
    auto *recalcRow = new QHBoxLayout;
    recalcRow->addWidget(m_recalculateCheck);
    recalcRow->addWidget(m_unitList, 1);
    layout->addLayout(recalcRow);
    layout->addWidget(buildDocumentBox());
    layout->addStretch(1);

    connect(m_grossMassCheck, &QCheckBox::toggled, this, [this] { storeGrossMassChoice(); });
    connect(m_recalculateCheck, &QCheckBox::toggled, this, [this] { applyRecalculationChoice(); });
    // activated is emitted for the user's choice only, so setting the index from code does not
    // store a unit.
    connect(m_unitList, &QComboBox::activated, this, [this](int index) { storeChosenUnit(index); });
    // textChanged also fires for setText from code, which is why storeGlobalMarkup has to check
    // m_loading.
    connect(m_globalMarkupEdit, &QLineEdit::textChanged, this, [this] { storeGlobalMarkup(); });
    connect(m_globalMarkupSpinner, &UpDown::stepped, this, [this](int delta) { stepGlobalMarkup(delta); });
    m_globalMarkupEdit->installEventFilter(this);

    // Comes after the connections because load relies on the handler of the gross mass box
    // running.
    load();
}

QGroupBox *SettingsWindow::buildDocumentBox()
{
    auto *box = new QGroupBox(u"Реквизиты документов"_s, this);
    box->setObjectName(u"fraDoc"_s);
    auto *grid = new QGridLayout(box);
    const QString labels[] = {
        u"Орган&изация:"_s, u"Код по О&КПО:"_s, u"&Руководитель (Ф. И. О.):"_s,
        u"Зав. производс&твом (Ф. И. О.):"_s, u"Эконо&мист по ценам (Ф. И. О.):"_s,
    };
    // As with the captions, `labels` above must match this list in order and hold at least as many
    // entries.
    const QStringList keys = shell::SettingsStore::requisiteKeys();
    for (int row = 0; row < keys.size(); ++row) {
        const QString key = keys[row];
        auto *label = new QLabel(labels[row], box);
        label->setObjectName(u"lbl"_s + key);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(u"txt"_s + key);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        // The edit and key are captured by value, since both variables end with this pass of the
        // loop.
        connect(edit, &QLineEdit::textChanged, this, [this, edit, key] { storeRequisite(edit, key); });
        // load walks this list to fill the boxes, so an edit left out of it would never show its
        // stored value.
        m_requisiteEdits.append({edit, key});
    }
    m_oneBookCheck = new QCheckBox(u"Все калькуляции — в одн&у книгу (лист на блюдо)"_s, box);
    m_oneBookCheck->setObjectName(u"chkOneBook"_s);
    m_oneBookCheck->setToolTip(u"«Экспорт всей калькуляции» пишет одну книгу «Калькуляции - <точка> - <дата>.xlsx»"_s);
    // Takes the row below the last requisite and spans both columns: five keys fill rows 0 to 4,
    // and the check box goes to row 5.
    grid->addWidget(m_oneBookCheck, int(keys.size()), 0, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(m_oneBookCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_settings.setOneBook(on);
    });
    return box;
}

QPlainTextEdit *SettingsWindow::addCaptionBox(const QString &key, const QString &label, int row)
{
    // The cast is unchecked, so the frame must already have its QGridLayout; the constructor
    // creates it before the first call.
    auto *grid = static_cast<QGridLayout *>(m_captionFrame->layout());
    auto *caption = new QLabel(label, m_captionFrame);
    caption->setObjectName(u"lbl"_s + key);
    auto *box = new QPlainTextEdit(m_captionFrame);
    box->setObjectName(key); // the box is named like the key it edits
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of entering a tab character into the caption.
    box->setTabChangesFocus(true);
    // Room for two lines of text plus the frame and margins: a line spacing of 16 gives a height
    // of 44.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 2 + 12);
    caption->setBuddy(box);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(box, row, 1);
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { storeCaption(box); });
    return box;
}

void SettingsWindow::load()
{
    // While this is set, the caption, markup, requisite and one-book handlers store nothing, so
    // opening the window does not rewrite those settings.
    m_loading = true;
    // Ticking it runs its handler, which writes "False" back: a value other than "True" is
    // thus normalised.
    m_grossMassCheck->setChecked(!m_settings.lossesArePreservation());
    for (QPlainTextEdit *box : std::as_const(m_captionBoxes))
        box->setPlainText(m_settings.caption(box->objectName()));
    m_globalMarkupEdit->setText(shell::formatAmount(m_settings.globalMarkup()));
    for (const auto &[edit, key] : std::as_const(m_requisiteEdits))
        edit->setText(m_settings.requisite(key));
    m_oneBookCheck->setChecked(m_settings.oneBook());
    m_loading = false;
}

void SettingsWindow::showRecalculationChoice()
{
    // toggled is emitted only if the state really changes. A stored "on" therefore ticks a fresh
    // box and runs applyRecalculationChoice, which fills the unit list; if the box already agrees
    // with the store, the list is left as it is.
    m_recalculateCheck->setChecked(m_settings.recalculatePrice());
}

bool SettingsWindow::event(QEvent *e)
{
    // Covers the window standing on its own; the setting is read again on each activation, so a
    // value stored elsewhere in the meantime shows up.
    if (e->type() == QEvent::WindowActivate)
        showRecalculationChoice();
    return QWidget::event(e);
}

void SettingsWindow::showEvent(QShowEvent *e)
{
    // showEvent comes each time the widget is shown, so m_watchingSubWindow makes sure the
    // sub-window is connected only once.
    QWidget::showEvent(e);
    // Inside the main window the sub-window, not this widget, becomes active.
    if (!m_watchingSubWindow) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            m_watchingSubWindow = true;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                        // Reacts only to the step from inactive to active; maximising an already
                        // active sub-window changes its state too but is ignored.
                        if (newState.testFlag(Qt::WindowActive) && !oldState.testFlag(Qt::WindowActive))
                            showRecalculationChoice();
                    });
            // A sub-window that was active before the connection was made sends no change for it,
            // so that case is handled here.
            if (sub->windowState().testFlag(Qt::WindowActive))
                showRecalculationChoice();
        }
    }
}

void SettingsWindow::storeGrossMassChoice()
{
    // The setting is the opposite of the box: ticked stores false. There is no m_loading test,
    // because load counts on this write.
    m_settings.setLossesArePreservation(!m_grossMassCheck->isChecked());
}

void SettingsWindow::applyRecalculationChoice()
{
    const bool on = m_recalculateCheck->isChecked();
    // Only a change is stored: a fresh store keeps its defaults until the user chooses.
    if (m_settings.recalculatePrice() != on)
        m_settings.setRecalculatePrice(on);
    m_unitList->setEnabled(on);
    if (!on)
        return;
    // The unit is looked up each time the choice is switched on, before showUnits, which needs it
    // to find the row to select.
    m_rememberedUnitId = recalculationUnitId(m_settings, m_units);
    showUnits(true);
}

// Refills the list from the units table and selects the remembered unit by its row: with ids 3, 7,
// 9 and 7 remembered, row 1 is chosen. The previous value of m_loading is put back at the end, not
// plain false, so a call made during loading would not lift the block early.
void SettingsWindow::showUnits(bool selectRemembered)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    m_unitList->clear();
    int chosen = -1;
    for (const data::Unit &unit : unitsOf(m_units)) {
        m_unitList->addItem(unit.shortName);
        if (selectRemembered && unit.id == m_rememberedUnitId)
            chosen = m_unitList->count() - 1;
    }
    // A list that holds no remembered unit shows no choice.
    m_unitList->setCurrentIndex(chosen);
    m_loading = wasLoading;
}

// A row number means something only while the list and the table have the same number of entries,
// so the table is read again and the counts compared. If 12 units are listed and 13 are read,
// nothing is stored, the message ends in "13-12" and the list is refilled with the remembered unit
// selected. An empty or unreadable table ends the call without a message.
void SettingsWindow::storeChosenUnit(int index)
{
    if (m_loading || index < 0)
        return;
    const QList<data::Unit> units = unitsOf(m_units);
    if (units.isEmpty())
        return;
    const int items = m_unitList->count();
    if (units.size() == items) {
        const int id = units[index].id;
        m_settings.setRecalculationUnitId(id);
        // A later refill keeps the unit just chosen.
        m_rememberedUnitId = id;
        return;
    }
    widgets::showErrorBox(u"База ед. измерений была модифицирована!"_s + u'\n' + u"Повторите действие"_s + u'\n'
                              + QString::number(units.size()) + u'-' + QString::number(items),
                          QString(), QString(), 0);
    showUnits(true);
}

void SettingsWindow::storeCaption(QPlainTextEdit *box)
{
    // The object name is the settings key, given in addCaptionBox; renaming the box would store
    // its text under another key.
    if (!m_loading)
        m_settings.setCaption(box->objectName(), box->toPlainText());
}

void SettingsWindow::storeGlobalMarkup()
{
    if (!m_loading)
        m_settings.setGlobalMarkup(m_globalMarkupEdit->text());
}

void SettingsWindow::storeRequisite(QLineEdit *edit, const QString &key)
{
    if (!m_loading)
        m_settings.setRequisite(key, edit->text());
}

// Steps from the number now in the box; empty text or text that is not a number counts as 0.
void SettingsWindow::stepGlobalMarkup(int delta)
{
    bool ok = false;
    double v = shell::parseNumber(m_globalMarkupEdit->text(), &ok);
    if (!ok)
        v = 0;
    m_globalMarkupEdit->setText(shell::formatNumber(m_globalMarkupSpinner->stepFrom(v, delta)));
    // selectAllText is given no widget, so the edit must have the focus before it is called.
    m_globalMarkupEdit->setFocus(Qt::OtherFocusReason);
    widgets::selectAllText();
    // A changed text has already been stored through textChanged; this call also stores it when
    // the step left the text as it was.
    storeGlobalMarkup();
}

// On leaving the box its text is shown as an amount ("12" becomes "12,00"); an empty box stays
// empty.
void SettingsWindow::formatGlobalMarkup()
{
    const QString text = m_globalMarkupEdit->text();
    bool ok = false;
    const double v = shell::parseNumber(text, &ok);
    // Text that does not parse is left as typed. Setting the text only when it differs avoids a
    // needless textChanged, and with it another write to the store.
    if (!text.isEmpty() && ok) {
        const QString formatted = shell::formatAmount(v);
        if (formatted != text)
            m_globalMarkupEdit->setText(formatted);
    }
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_globalMarkupEdit) {
        switch (e->type()) {
        case QEvent::FocusIn:
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, this, [this] {
                // The focus may have moved on by the time the timer fires, and the selection must
                // then not touch another control.
                if (m_globalMarkupEdit->hasFocus())
                    widgets::selectAllText();
            });
            break;
        case QEvent::FocusOut:
            formatGlobalMarkup();
            break;
        default:
            break;
        }
    }
    // The event is passed on, so the edit still does its own focus handling.
    return QWidget::eventFilter(watched, e);
}

} // namespace costing
