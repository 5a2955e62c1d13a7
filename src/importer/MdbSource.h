#pragma once
// An Access file (.mdb, .accdb) as a table source. Every reading runs in a child process
// (MdbDump.h) under a limit on silence, so a damaged file ends with a message naming it and
// never hangs or crashes the importer. The file is only ever opened for reading.

#include "importer/TableSource.h"

#include <QVariant>

namespace importer {

struct LibmdbNames;

struct MdbReadOptions
{
    // Jet 3 text: read with this Windows code page; 0 detects it (the header, or the text).
    int codePage = 0;
    // The reading process is given up when it writes nothing for this long.
    int silenceLimitMs = 60000;
    // The tables whose names and text decide the Jet 3 code page; empty: all of them.
    QStringList sampleTables;
    // A column of those tables whose values name further tables to sample (the recipe-base
    // list's column of recipe tables); empty: none.
    QString sampleListColumn;
};

class MdbSource : public TableSource
{
public:
    MdbSource(const QString &path, const MdbReadOptions &options = {});

    QString displayName() const override;
    bool open(QString *error) override;
    QList<SourceTable> tables() const override;
    bool read(const QStringList &tableNames, TableVisitor &visitor, QString *error) override;
    QStringList notes() const override { return m_notes; }

    // After open().
    int jetVersion() const { return m_jetVersion; }
    QString formatName() const;
    int headerCodePage() const { return m_headerCodePage; }
    // The code page Jet 3 text is read with; 0 for the Unicode text of later formats.
    int textCodePage() const { return m_textCodePage; }
    bool codePageDetected() const { return m_detected; }

private:
    struct Run;
    LibmdbNames libmdbNames() const;
    void noteCodePage(unsigned char choice);
    bool runReader(bool probe, const QList<int> &positions, TableVisitor *visitor, QString *error);
    QString fail(const QString &text) const;

    QString m_path;
    MdbReadOptions m_options;
    QList<SourceTable> m_tables;
    QList<int> m_positions; // catalog position of each table
    QStringList m_notes;
    int m_jetVersion = -1;
    int m_headerCodePage = 0;
    int m_textCodePage = 0;
    bool m_detected = false;
};

// The value of an Access date: whole days from 1899-12-30 (toward zero), the fraction's
// absolute value the time of day. A QDateTime in UTC; the number itself when it is no date.
QVariant accessDateValue(double days);

} // namespace importer
