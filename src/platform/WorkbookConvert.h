#pragma once
// What LibreOffice does for the workbook layer when it is installed: the one-time conversion
// of a legacy binary template ("calc.xlt") into the OOXML template the layer fills, and the
// PDF of written workbooks, the print the user hands on.

#include <QString>
#include <QStringList>

namespace platform {

// LibreOffice's soffice on the PATH; empty when it is not installed. The environment variable
// SEBESTOY_SOFFICE names another program (set but empty: none, as on a machine without it).
QString libreOfficeProgram();

struct PdfConversion
{
    QStringList written;  // the PDFs, in the order of the workbooks
    QStringList failures; // one text per workbook without a PDF, naming it and the reason
    bool noLibreOffice = false;
};

// A PDF beside each workbook, named like it (" (2)", ... when that name is taken; an
// existing file is never replaced), every page as the workbook prints: LibreOffice headless
// with a private profile and the Russian locale, in one child process per folder that is
// killed after `timeoutMs` (0: 60 seconds and 20 more per workbook).
PdfConversion convertToPdf(const QStringList &workbooks, int timeoutMs = 0);

// Converts source (an .xlt, .xls or any sheet LibreOffice reads) to an .xltx template at
// target: headless, with a private profile, killed after timeoutMs. The result must open as a
// workbook before it replaces target; on failure nothing is left at target.
bool convertToXltx(const QString &source, const QString &target, QString *error = nullptr,
                   int timeoutMs = 60000);

} // namespace platform
