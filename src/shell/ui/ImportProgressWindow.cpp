/*
 * Runs an import function on a worker thread behind a modal dialog, then turns the same dialog
 * into the display of its report. run() enters the event loop once while the thread works, which
 * the thread's finished signal ends, and a second time on success, until the user goes on.
 * Progress lines cross to the window's thread as queued calls, so the widgets and m_lines are
 * touched there only. m_running blocks closing during the first loop.
 */
#include "shell/ui/ImportProgressWindow.h"

#include "shell/ProgramTitle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace shell {

// Customised hints with the title alone leave out the close button.
ImportProgressWindow::ImportProgressWindow(const QString &sourceFolder, const QString &dataRoot, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_sourceFolder(sourceFolder), m_dataRoot(dataRoot)
{
    setObjectName(u"frmImportProgress"_s);
    setWindowTitle(programTitle() + u" — перенос старых баз"_s);
    setModal(true);

    m_heading = new QLabel(u"Перенос данных из папки %1…"_s.arg(QDir::toNativeSeparators(sourceFolder)), this);
    m_heading->setObjectName(u"lblHeading"_s);
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_current = new QLabel(u"Подготовка…"_s, this);
    m_current->setObjectName(u"lblProgress"_s);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"prgImport"_s);
    m_bar->setRange(0, 0); // the importer does not know the whole amount of work in advance
    m_bar->setTextVisible(false);

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(u"txtReport"_s);
    m_log->setReadOnly(true);
    m_log->setMinimumSize(720, 320);

    m_note = new QLabel(u"Импорт нельзя прервать. Старые файлы только читаются; пока импорт не закончен, "
                        u"корень данных не меняется, а при ошибке остаётся прежним."_s,
                        this);
    m_note->setObjectName(u"lblNote"_s);
    m_note->setWordWrap(true);

    m_continue = new QPushButton(u"Начать работу"_s, this);
    m_continue->setObjectName(u"cmdContinue"_s);
    m_continue->setDefault(true);
    // Hidden until showReport(), so the first loop offers no button that could end it.
    m_continue->hide();
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continue);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_current);
    layout->addWidget(m_bar);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
}

Result<QString> ImportProgressWindow::run(const ImportWork &work)
{
    std::optional<Result<QString>> outcome;
    auto progress = [this](const QString &line) {
        // The line is captured by value, because the queued call runs after the worker has moved
        // on.
        QMetaObject::invokeMethod(this, [this, line] { showProgress(line); }, Qt::QueuedConnection);
    };
    // The lambda refers to locals of run(), which stay valid because run() waits for the thread
    // before it returns.
    QThread *thread = QThread::create([&] { outcome = work(progress); });
    // With this window as context the slot is queued to its thread. Even work that ends before
    // exec() starts closes the loop, since the slot can run only inside it.
    connect(thread, &QThread::finished, this, [this] {
        m_running = false;
        done(QDialog::Accepted);
    });
    m_running = true;
    thread->start();
    exec();
    // The finished signal comes slightly before the thread has really ended, and a QThread must
    // not be deleted while running.
    thread->wait();
    delete thread;
    // The last lines were queued before the thread ended.
    QCoreApplication::sendPostedEvents(this);

    if (!outcome->ok())
        return *outcome;
    showReport(outcome->value());
    // m_running is false by now, so the button, Esc and closing all end this loop.
    exec();
    return *outcome;
}

void ImportProgressWindow::showProgress(const QString &line)
{
    m_lines.append(line);
    m_current->setText(line.trimmed());
    m_log->appendPlainText(line);
    emit progressShown(line);
}

void ImportProgressWindow::showReport(const QString &report)
{
    m_heading->setText(u"Данные перенесены."_s);
    m_current->setText(u"Что перенесено и что пропущено:"_s);
    m_bar->setRange(0, 1);
    m_bar->setValue(1);
    m_bar->hide();
    m_log->setPlainText(report);
    // Both folders are filled in by one arg() call, so a "%2" inside the first path is not
    // replaced by the second.
    m_note->setText(u"Проверьте в окне меню, что названия блюд читаются. Если русский текст искажён, повторите "
                    u"перенос из командной строки с параметром, который назван в замечаниях выше (например, "
                    u"--codepage 1251):\nsebestoy-cli import \"%1\" \"%2\" --force"_s.arg(
                        QDir::toNativeSeparators(m_sourceFolder), QDir::toNativeSeparators(m_dataRoot)));
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_continue->show();
    m_continue->setFocus();
}

void ImportProgressWindow::closeEvent(QCloseEvent *event)
{
    // Otherwise the base class goes through reject(), which accepts here.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ImportProgressWindow::reject()
{
    // Escape while the import runs would leave it running unseen.
    if (!m_running)
        accept();
}

} // namespace shell
