/*
 * Shows a progress dialog with a cancel button for exports of more than five workbooks; for fewer,
 * step() simply lets the export go on. The dialog lives from begin() to end(), which the
 * destructor and a new begin() call as well.
 */
#include "costing/ExportProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>

namespace costing {

namespace {
constexpr int kManyWorkbooks = 5;
}

ExportProgressDialog::~ExportProgressDialog()
{
    end();
}

void ExportProgressDialog::begin(int total)
{
    end();
    if (total <= kManyWorkbooks)
        return;
    m_dialog = new QProgressDialog(QStringLiteral("Запись документов..."), QStringLiteral("Отмена"), 0, total, m_parent);
    m_dialog->setObjectName(QStringLiteral("ExportProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Себестой"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(300);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

bool ExportProgressDialog::step(int done, const QString &what)
{
    if (!m_dialog)
        return true;
    m_dialog->setValue(done);
    m_dialog->setLabelText(what);
    // The export loop holds the GUI thread, so pending events are handled here; this lets a click
    // on the cancel button be seen below.
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void ExportProgressDialog::end()
{
    delete m_dialog;
    m_dialog = nullptr;
}

} // namespace costing
