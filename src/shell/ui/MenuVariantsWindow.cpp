/*
 * Edits an ordered list of names whose rows are the working copy. The buttons, a double click and
 * the list's key releases lead to the same three commands; each one asks the user, changes the
 * rows and ends in save(). askName() checks a new or changed name against the other rows before it
 * reaches the list. A cancelled question leaves both the rows and the store untouched.
 */
#include "shell/ui/MenuVariantsWindow.h"

#include "platform/Dialogs.h"
#include "shell/ProgramTitle.h"
#include "shell/VariantNames.h"
#include "shell/widgets/CommandIcons.h"
#include "shell/widgets/CloseOnEscape.h"
#include "shell/widgets/SquareButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

MenuVariantsWindow::MenuVariantsWindow(SettingsStore &settings, NamesSaved namesSaved, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_namesSaved(std::move(namesSaved))
{
    setObjectName(u"frmRenameMenu"_s);
    setWindowTitle(u"Варианты меню"_s);
    setWindowIcon(widgets::commandIcon(widgets::CommandIcon::MenuVariants));
    widgets::closeOnEscape(this); // every change is saved at once: nothing is in progress

    m_addButton = widgets::squareButton(this, u"cmdAdd"_s, u"+"_s, u"Добавить новую позицию"_s, u"list-add"_s);
    m_deleteButton = widgets::squareButton(this, u"cmdDel"_s, u"-"_s, u"Удалить выделенное"_s, u"list-remove"_s);
    for (QToolButton *b : {m_addButton, m_deleteButton})
        b->setFocusPolicy(Qt::NoFocus); // the list keeps the keys

    m_list = new QListWidget(this);
    m_list->setObjectName(u"lMenu"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing in place would get round the check in askName() and the call of save().
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list has the focus and receives the keys first, so they are caught there.
    m_list->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    connect(m_addButton, &QToolButton::clicked, this, &MenuVariantsWindow::addVariant);
    connect(m_deleteButton, &QToolButton::clicked, this, &MenuVariantsWindow::deleteSelected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { renameSelected(); });

    m_list->addItems(m_settings.menuVariantNames());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    resize(320, 240);
    setFocusProxy(m_list); // the keys of the window are the keys of its list
}

QStringList MenuVariantsWindow::names() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out.append(m_list->item(i)->text());
    return out;
}

// Writes all rows in their order, so a row's position is stored too. The names are read back
// because the store may return others than it was given, as it does for an empty list.
void MenuVariantsWindow::save()
{
    m_settings.setMenuVariantNames(names());
    const QStringList saved = m_settings.menuVariantNames();
    if (m_namesSaved)
        m_namesSaved(saved);
}

std::optional<QString> MenuVariantsWindow::askName(const QString &prompt, const QString &proposed, int row) const
{
    QStringList others = names();
    // The row is left out by position, so a name may keep its text or change only its case. With
    // rows A and B, renaming row 1 compares with A alone: "b" passes, "a" is refused.
    if (row >= 0)
        others.removeAt(row);
    QString text = proposed;
    for (;;) {
        const std::optional<QString> name = platform::dialogs().input(u"Меню"_s, prompt, text);
        if (!name)
            return std::nullopt;
        const std::optional<QString> refusal = variantNameRefusal(*name, others);
        if (!refusal)
            return name->trimmed();
        platform::showMessage(u"Варианты меню"_s, *refusal, platform::Icon::Warning);
        // A refused text is offered again for correction; after a blank one the previous proposal
        // stays.
        if (!name->trimmed().isEmpty())
            text = *name;
    }
}

void MenuVariantsWindow::addVariant()
{
    const std::optional<QString> name = askName(u"Введите наименование:"_s, u"(наименование меню)"_s, -1);
    if (!name)
        return;
    m_list->addItem(*name);
    m_list->setCurrentRow(m_list->count() - 1);
    save();
}

void MenuVariantsWindow::deleteSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    // A row can be current without being selected, for example after Ctrl+click; nothing is
    // deleted then.
    if (!item || !item->isSelected())
        return;
    if (!platform::askToDelete(programTitle(), u"Удалить - '"_s + item->text() + u"' ?"_s))
        return;
    const int row = m_list->row(item);
    // takeItem() hands the item over to the caller, who must delete it.
    delete m_list->takeItem(row);
    // The row that moves up becomes current, or the new last one. Of three rows, deleting row 2
    // leaves two and selects min(2, 1) = 1; deleting row 0 selects 0 again.
    if (m_list->count() > 0)
        m_list->setCurrentRow(qMin(row, m_list->count() - 1));
    save();
}

void MenuVariantsWindow::renameSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const std::optional<QString> name = askName(u"Введите новое название:"_s, item->text(), m_list->row(item));
    if (!name)
        return;
    item->setText(*name);
    save();
}

bool MenuVariantsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key sends repeated releases marked as auto-repeat. Only the real release counts,
        // so holding Delete asks once.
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
