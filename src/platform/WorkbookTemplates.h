#pragma once
// The default workbook templates shipped with the program (made by templates/MakeTemplates.cpp
// and built into the sebestoy_templates library): "calc.xltx", the costing card, and
// "menucalc.xltx", the menu.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

QStringList defaultTemplateNames();
// The bytes of a shipped template; empty for a name that is not one.
QByteArray defaultTemplate(const QString &name);
// Writes a shipped template to destPath, whole or not at all (an existing file is replaced);
// the folder is created when missing.
bool writeDefaultTemplate(const QString &name, const QString &destPath, QString *error = nullptr);
// Writes the bytes of a template to destPath in the same way.
bool writeTemplateFile(const QByteArray &data, const QString &destPath, QString *error = nullptr);

} // namespace platform
