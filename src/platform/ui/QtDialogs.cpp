/*
 * Shows the program's questions as modal Qt boxes and translates between the platform enums and
 * Qt's. The toQt overloads, picked by argument type, turn icon, buttons and default answer into Qt
 * values, and the result of exec() is mapped back. Both dialogs live on the stack and block the
 * caller until the user closes them.
 */
#include "platform/ui/QtDialogs.h"

#include "shell/widgets/DecimalInput.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace platform {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQt(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

} // namespace

Answer QtDialogs::message(const QString &title, const QString &text, Icon icon, Buttons buttons,
                          std::optional<Answer> defaultButton)
{
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(toQt(icon), title, text, toQt(buttons), QApplication::activeWindow());
    box.setObjectName(QStringLiteral("msgBox"));
    if (defaultButton)
        box.setDefaultButton(toQt(*defaultButton));
    // Escape on a box with a Cancel button arrives here as Cancel. The default branch takes Ok.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
    }
}

// An accepted empty line returns an empty string, while a cancelled box returns nullopt, so
// callers can tell them apart.
std::optional<QString> QtDialogs::input(const QString &title, const QString &prompt, const QString &proposed,
                                        InputKind kind)
{
    QInputDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("inputBox"));
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(proposed);
    // The search comes after the text mode and value are set, because QInputDialog creates its
    // editor on demand. The text is returned as typed, not converted to a number.
    if (kind == InputKind::Decimal) {
        if (auto *edit = box.findChild<QLineEdit *>())
            widgets::makeDecimalInput(edit);
    }
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

} // namespace platform
