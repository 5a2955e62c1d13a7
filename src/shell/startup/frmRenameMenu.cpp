/*
 * Keeps a list widget and the stored Menu keys in step. The constructor rereads the settings and
 * fills the list from appState(); after that each command changes the list first, and save() then
 * writes the whole list through saveMenuVariants(). Buttons, a double click and the key releases
 * caught by the event filter all lead to the same three commands, so a change takes one path
 * whatever started it.
 */
#include "shell/startup/frmRenameMenu.h"

#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

namespace {
constexpr int kMaxVariantKeys = 100;

QString variantKey(int i)
{
    return u"Menu"_s + QString::number(i);
}
} // namespace

void saveMenuVariants(const QStringList &names)
{
    // The old keys go first, so that a shorter list leaves no tail: after a cut from four names to
    // three, Menu4 would still be there. The loop runs over the whole range instead of stopping at
    // the first empty key, so a gap in the numbering hides nothing.
    for (int i = 1; i <= kMaxVariantKeys; ++i) {
        if (!Param_Get(SectionCalc, variantKey(i), QString()).isEmpty())
            Param_Del(SectionCalc, variantKey(i));
    }
    // Rows count from 0 and keys from 1: names.at(0) goes to Menu1.
    for (int i = 0; i < names.size(); ++i)
        Param_Save(SectionCalc, variantKey(i + 1), names.at(i));
    ReadMenuVariants();
}

frmRenameMenu::frmRenameMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"frmRenameMenu"_s);
    setWindowTitle(u"Варианты меню"_s);

    m_add = new QPushButton(u"+"_s, this);
    m_add->setObjectName(u"cmdAdd"_s);
    m_add->setToolTip(u"Добавить новую позицию"_s);
    m_add->setFixedSize(24, 24);
    m_del = new QPushButton(u"-"_s, this);
    m_del->setObjectName(u"cmdDel"_s);
    m_del->setToolTip(u"Удалить выделенное"_s);
    m_del->setFixedSize(24, 24);
    for (QPushButton *b : {m_add, m_del})
        b->setFocusPolicy(Qt::NoFocus); // the list keeps the keys

    m_list = new QListWidget(this);
    m_list->setObjectName(u"lMenu"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing in place: a name changes only through renameSelected(), which also saves it.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the focus on the list, key events go there and not to this window, which sees them only
    // through eventFilter().
    m_list->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(m_add);
    buttons->addWidget(m_del);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    connect(m_add, &QPushButton::clicked, this, &frmRenameMenu::addVariant);
    connect(m_del, &QPushButton::clicked, this, &frmRenameMenu::deleteSelected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { renameSelected(); });

    ReadMenuVariants();
    m_list->addItems(appState().menuVariantNames);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    resize(320, 240);
    setFocusProxy(m_list); // the keys of the window are the keys of its list
}

QStringList frmRenameMenu::names() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out.append(m_list->item(i)->text());
    return out;
}

void frmRenameMenu::save()
{
    saveMenuVariants(names());
}

void frmRenameMenu::addVariant()
{
    const std::optional<QString> name =
        platform::dialogs().input(u"Меню"_s, u"Введите наименование:"_s, u"(наименование меню)"_s);
    // An empty name is refused like a missing answer: saveMenuVariants() takes an empty value for
    // a key that is not there.
    if (!name || name->isEmpty())
        return;
    m_list->addItem(*name);
    m_list->setCurrentRow(m_list->count() - 1);
    save();
}

void frmRenameMenu::deleteSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    // The current row can be left without a selection (Ctrl+click takes it away); nothing is
    // deleted then.
    if (!item || !item->isSelected())
        return;
    if (!platform::askYesNo(u"Себестой"_s, u"Удалить - '"_s + item->text() + u"' ?"_s))
        return;
    // The row is read while the item still exists, and takeItem() hands the item over, so it is
    // deleted here. The selection stays at the same place or moves to the new last row: deleting
    // row 2 of 3 leaves two rows, and qMin(2, 1) selects row 1.
    const int row = m_list->row(item);
    delete m_list->takeItem(row);
    if (m_list->count() > 0)
        m_list->setCurrentRow(qMin(row, m_list->count() - 1));
    save();
}

void frmRenameMenu::renameSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const std::optional<QString> name =
        platform::dialogs().input(u"Меню"_s, u"Введите новое название:"_s, item->text());
    if (!name || name->isEmpty())
        return;
    item->setText(*name);
    save();
}

bool frmRenameMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Holding a key down sends repeated releases; skipping them makes one press ask one
        // question. A handled key returns true and goes no further.
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
                deleteSelected();
                return true;
            case Qt::Key_Insert:
                addVariant();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace shell
