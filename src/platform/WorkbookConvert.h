#pragma once
// One-time conversion of a legacy binary template ("calc.xlt") into the OOXML template the
// workbook layer fills, by LibreOffice when it is installed. Never needed per card.

#include <QString>

namespace platform {

// LibreOffice's soffice on the PATH; empty when it is not installed.
QString libreOfficeProgram();

// Converts source (an .xlt, .xls or any sheet LibreOffice reads) to an .xltx template at
// target: headless, with a private profile, killed after timeoutMs. The result must open as a
// workbook before it replaces target; on failure nothing is left at target.
bool convertToXltx(const QString &source, const QString &target, QString *error = nullptr,
                   int timeoutMs = 60000);

} // namespace platform
