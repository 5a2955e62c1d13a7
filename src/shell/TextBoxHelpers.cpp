// The text-box helpers of Helpers.h that need widgets.
#include "shell/Helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace shell {

// Acts on whichever widget has the keyboard focus. With no focus or another kind of widget, every
// cast gives null and nothing happens. The two editors need separate casts.
void SelectAllText()
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focused))
        line->setSelection(0, int(line->text().size()));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(focused))
        rich->selectAll();
}

} // namespace shell
