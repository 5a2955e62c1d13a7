#pragma once
// One export command while it runs: its session of the output folder, the files it wrote and
// what it has to tell the user. Shared by the card and the menu commands.

#include "costing/CostingCommands.h"

#include <QSet>

namespace costing {

class ExportRun
{
public:
    explicit ExportRun(const MenuExportContext &ctx);

    // Makes the output folder; false, with the message, when that is impossible.
    bool begin();
    ExportSession &session() { return m_session; }

    void say(const menu::Notice &message) { m_report.notices << message; }
    // Says `message` the first time `problem` comes up in this command.
    void sayOnce(const QString &problem, const menu::Notice &message);
    // A workbook written into the session's folder.
    void wrote(const QString &path);

    // With the context's pdf, a PDF beside every workbook written so far: what the session
    // opens in their place. Says so when LibreOffice is missing or a conversion fails.
    void addPdfs();

    // Ends the session (opening what was written) and gives the report.
    ExportReport finish();

private:
    const MenuExportContext &m_ctx;
    ExportSession m_session;
    ExportReport m_report;
    QSet<QString> m_said;
};

} // namespace costing
