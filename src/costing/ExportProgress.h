#pragma once
// Progress of an export of many workbooks, and the user's way to stop it. The window shows a
// progress dialog; the command line and the tests pass their own or none.

#include <QString>

namespace costing {

class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    virtual void begin(int total) = 0;
    // Before workbook number `done` + 1; false when the user cancelled (nothing more is made).
    virtual bool step(int done, const QString &what) = 0;
    virtual void end() = 0;
};

} // namespace costing
