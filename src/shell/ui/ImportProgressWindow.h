#pragma once
// The window of an import of old Access files: the lines of progress as they come while the
// import runs on a thread of its own (the window stays drawn and cannot be closed: the import
// cannot be stopped half-way), then the import's report until the user goes on.

#include "shell/Result.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace shell {

class ImportProgressWindow : public QDialog
{
    Q_OBJECT

public:
    // Gets the function that reports each line of progress; may call it from its own thread.
    using ImportWork = std::function<Result<QString>(const std::function<void(const QString &)> &progress)>;

    ImportProgressWindow(const QString &sourceFolder, const QString &dataRoot, QWidget *parent = nullptr);

    // Runs `work` on a thread while the window shows its progress. On success the window then
    // shows the report and returns once the user goes on; on failure it closes at once.
    Result<QString> run(const ImportWork &work);

    // Every line of progress shown so far.
    const QStringList &progressLines() const { return m_lines; }

signals:
    void progressShown(const QString &line);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showProgress(const QString &line);
    void showReport(const QString &report);

    QLabel *m_heading = nullptr;
    QLabel *m_current = nullptr;
    QProgressBar *m_bar = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_continue = nullptr;
    QString m_sourceFolder;
    QString m_dataRoot;
    QStringList m_lines;
    bool m_running = false;
};

} // namespace shell
