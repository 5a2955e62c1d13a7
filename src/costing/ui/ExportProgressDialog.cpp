/*
 * Shows a window-modal progress dialog during a larger export: begin opens it, step moves it and
 * tells the exporter whether to go on, and end or the destructor removes it.
 */
#include "costing/ui/ExportProgressDialog.h"

#include "shell/ProgramTitle.h"

#include <QApplication>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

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
    // A begin that follows another without an end drops the earlier dialog first.
    end();
    if (total <= kManyWorkbooks)
        return;
    m_dialog = new QProgressDialog(u"Запись документов..."_s, u"Отмена"_s, 0, total, m_parent);
    m_dialog->setObjectName(u"ExportProgress"_s);
    m_dialog->setWindowTitle(shell::programTitle());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(300);
    // Without these two settings the dialog would reset and hide itself on reaching `total`,
    // before end is called.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

bool ExportProgressDialog::step(int done, const QString &what)
{
    // Small exports have no dialog and so cannot be cancelled.
    if (!m_dialog)
        return true;
    m_dialog->setValue(done);
    m_dialog->setLabelText(what);
    // Lets the new label be painted and a click on the cancel button arrive before wasCanceled is
    // read.
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void ExportProgressDialog::end()
{
    delete m_dialog;
    m_dialog = nullptr;
}

} // namespace costing
