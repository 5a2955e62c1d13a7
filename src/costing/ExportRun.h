#pragma once
// One export command while it runs: its session of the output folder, the files it wrote and
// what it has to tell the user. Shared by the card and the menu commands.

#include "costing/CostingCommands.h"

#include <QSet>

namespace costing {

// What a command writes: costing cards or menus.
enum class ExportedDocuments { Cards, Menus };

// The status line after an export: «Записано 35 калькуляций в <place>», with «и 35 PDF» when
// PDFs were written beside them; «Ничего не записано» when none was.
QString exportStatusText(ExportedDocuments kind, int documents, int pdfs, const QString &place);

class ExportRun
{
public:
    ExportRun(const MenuExportContext &ctx, ExportedDocuments kind);

    // Makes the output folder; false, with the message, when that is impossible.
    bool begin();
    ExportSession &session() { return m_session; }

    void say(const menu::Notice &message) { m_report.notices << message; }
    // Says `message` the first time `problem` comes up in this command.
    void sayOnce(const QString &problem, const menu::Notice &message);
    // A workbook written into the session's folder, holding that many cards or menus.
    void wrote(const QString &path, int documents = 1);

    // With the context's pdf, a PDF beside every workbook written so far: what the session
    // opens in their place. Says so when LibreOffice is missing or a conversion fails.
    void addPdfs();

    // Ends the session (opening what was written) and gives the report.
    ExportReport finish();

private:
    void keep(const QString &path);

    const MenuExportContext &m_ctx;
    const ExportedDocuments m_kind;
    ExportSession m_session;
    ExportReport m_report;
    QSet<QString> m_said;
    int m_documents = 0;
    int m_pdfs = 0;
};

} // namespace costing
