#include "costing/ExportRun.h"

#include "data/DataStore.h"
#include "platform/WorkbookConvert.h"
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

ExportRun::ExportRun(const MenuExportContext &ctx)
    : m_ctx(ctx), m_session(folderOf(ctx), openingEnabled(ctx.settings) ? ctx.opener : DocumentOpener())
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
    if (m_said.contains(problem))
        return;
    m_said.insert(problem);
    say(message);
}

void ExportRun::wrote(const QString &path)
{
    m_session.addWritten(path);
    m_report.written << path;
}

void ExportRun::addPdfs()
{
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
        wrote(path);
    if (!pdf.written.isEmpty())
        m_session.openInstead(pdf.written);
}

ExportReport ExportRun::finish()
{
    m_session.finish();
    return std::move(m_report);
}

} // namespace costing
