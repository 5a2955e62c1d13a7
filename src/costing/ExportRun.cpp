/*
 * Carries one export command from making the folder to the final report. The command calls
 * begin(), then wrote() for each saved workbook, then addPdfs() and last finish(). keep() adds
 * each file to the session and to the report together, so both hold the same list.
 */
#include "costing/ExportRun.h"

#include "data/DataStore.h"
#include "platform/WorkbookConvert.h"
#include "shell/CountText.h"
#include "shell/SettingsStore.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

QString folderOf(const MenuExportContext &ctx)
{
    return ctx.outputFolder.isEmpty() ? outputFolder(ctx.settings, ctx.store.root().folder)
                                      : QDir::cleanPath(ctx.outputFolder);
}

} // namespace

QString exportStatusText(ExportedDocuments kind, int documents, int pdfs, const QString &place)
{
    if (documents == 0)
        return u"Ничего не записано"_s;
    const bool cards = kind == ExportedDocuments::Cards;
    const QString what = cards ? shell::countText(documents, u"калькуляция"_s, u"калькуляции"_s, u"калькуляций"_s)
                               : shell::countText(documents, u"меню"_s, u"меню"_s, u"меню"_s);
    // «Записана 1 калькуляция», «Записано 21 меню».
    const bool oneCard = cards && pdfs == 0 && documents % 10 == 1 && documents % 100 != 11;
    // 21 cards without PDFs give «Записана»; 11 cards, or 21 cards with PDFs, give «Записано».
    QString text = (oneCard ? u"Записана "_s : u"Записано "_s) + what;
    if (pdfs > 0)
        text += u" и %1 PDF"_s.arg(pdfs);
    return text + u" в "_s + QDir::toNativeSeparators(place);
}

// The context is kept by reference and must outlive the run. When opening is switched off the
// session gets an empty opener, so finish() opens nothing.
ExportRun::ExportRun(const MenuExportContext &ctx, ExportedDocuments kind)
    : m_ctx(ctx), m_kind(kind),
      m_session(folderOf(ctx), openingEnabled(ctx.settings) ? ctx.opener : DocumentOpener())
{
}

bool ExportRun::begin()
{
    if (shell::Status s = m_session.begin(); !s) {
        say(menu::programNotice(s.error().text, platform::Icon::Error));
        return false;
    }
    return true;
}

void ExportRun::sayOnce(const QString &problem, const menu::Notice &message)
{
    // The key decides, not the wording: a later message with the same `problem` is dropped even if
    // its text differs.
    if (m_said.contains(problem))
        return;
    m_said.insert(problem);
    say(message);
}

void ExportRun::wrote(const QString &path, int documents)
{
    // Files and documents are counted apart: one book of 35 cards adds one path but 35 documents.
    keep(path);
    m_documents += documents;
}

void ExportRun::keep(const QString &path)
{
    m_session.addWritten(path);
    m_report.written << path;
}

void ExportRun::addPdfs()
{
    // Taken as a copy before keep() adds PDFs to the same list. A second call would hand those
    // PDFs to the converter too, so call this once, after the last workbook.
    const QStringList workbooks = m_report.written;
    if (!m_ctx.pdf || workbooks.isEmpty())
        return;
    const platform::PdfConversion pdf = platform::convertToPdf(workbooks);
    if (pdf.noLibreOffice) {
        say(menu::programNotice(u"PDF не записаны: не установлен LibreOffice (программа soffice).\nКниги записаны в папку "_s
                                    + QDir::toNativeSeparators(m_session.folder()),
                                platform::Icon::Warning));
    } else if (!pdf.failures.isEmpty()) {
        say(menu::programNotice(u"Не удалось записать PDF:\n"_s + pdf.failures.join(u'\n'), platform::Icon::Error));
    }
    for (const QString &path : pdf.written)
        keep(path);
    m_pdfs += int(pdf.written.size());
    // If no PDF was written, the workbooks remain what the session opens.
    if (!pdf.written.isEmpty())
        m_session.openInstead(pdf.written);
}

ExportReport ExportRun::finish()
{
    // Also valid after a failed begin(): the inactive session opens nothing and the status says
    // that nothing was written.
    m_session.finish();
    // One file is named itself; several, by the folder they are in.
    const QString place = m_report.written.size() == 1 ? m_report.written.first() : m_session.folder();
    m_report.statusText = exportStatusText(m_kind, m_documents, m_pdfs, place);
    // The report is moved out, so this must be the last call on a run.
    return std::move(m_report);
}

} // namespace costing
