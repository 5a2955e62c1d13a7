/*
 * Tries the focused widget against three Qt text classes in turn and selects all its text; without
 * a focused widget each cast yields null and nothing happens.
 */
#include "shell/widgets/TextBoxHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace widgets {

void selectAllText()
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focused))
        line->setSelection(0, int(line->text().size()));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(focused))
        rich->selectAll();
}

} // namespace widgets
