#pragma once
// The progress of an export of many workbooks in a dialog with a cancel button. Shown only for
// more than five workbooks, and only when the export takes a moment.

#include "costing/ExportProgress.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace costing {

class ExportProgressDialog : public ExportProgress
{
public:
    explicit ExportProgressDialog(QWidget *parent) : m_parent(parent) {}
    ~ExportProgressDialog() override;

    void begin(int total) override;
    bool step(int done, const QString &what) override;
    void end() override;

private:
    QPointer<QWidget> m_parent;
    QProgressDialog *m_dialog = nullptr;
};

} // namespace costing
