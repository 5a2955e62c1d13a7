#pragma once
// One materialised record set: the rows of a query held in memory with a cursor over them, like
// an updatable dynaset of the old engine. A set over one table keeps the rowid of every row, so
// a record can be edited or deleted by it and re-read after it was stored. Reports failures as
// texts; the cursor layer shows them.

#include "data/SqlSource.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

namespace data {

// Drops the prepared statements kept for a connection; before the connection closes.
void forgetKeptStatements(const QString &connectionName);

class RecordSet
{
public:
    enum class At { Record, Bof, Eof, Deleted };
    enum class Mode { None, Edit, Add, Refused };

    // Reads the rows of `source`; false (with the engine's reason) leaves the object unusable.
    bool load(const QSqlDatabase &db, const QString &source, const QVariantList &binds, QString *error);

    // True when running `source` again would give exactly these rows: the same query without
    // values, and the file unchanged since it was read (no change through this connection, no
    // commit by another one, no schema change). Reading a whole table again on every move of a
    // window is then saved.
    bool holdsResultOf(const QString &source, const QVariantList &binds) const;
    // The state a fresh load leaves: on the first record, nothing pending, no find result.
    void rewind();

    int count() const { return m_count; }
    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int column) const { return m_fields.value(column); }
    // Column of a field name (case-insensitive, Cyrillic too; "table.column" too); -1 when none.
    int fieldIndex(const QString &name) const;
    bool updatable() const { return m_plan.updatable; }
    QString readOnlyReason() const { return m_plan.readOnlyReason; }
    QString table() const { return m_plan.table; }

    // Cursor.
    At at() const { return m_at; }
    bool hasCurrent() const { return m_at == At::Record; }
    int absolutePosition() const { return m_at == At::Record ? m_pos : -1; }
    bool bof() const { return m_count == 0 || m_at == At::Bof; }
    bool eof() const { return m_count == 0 || m_at == At::Eof; }
    bool noMatch() const { return m_noMatch; }
    qint64 lastInsertId() const { return m_lastInsertId; }

    void moveFirst();
    void moveLast();
    bool moveNext();     // false: no record to move from (at the end already)
    bool movePrevious(); // false: at the beginning already
    bool moveTo(int index);
    bool moveBy(int offset);
    // Positions on the first record of the set that satisfies `criteria`; no match: at the end.
    bool findFirst(const QString &criteria, const QVariantList &binds, QString *error);

    // The value of the current record (with a pending change) or Null.
    QVariant value(int column) const;
    QVariant valueAt(int row, int column) const { return m_cells.at(qsizetype(row) * m_columns + column); }

    // Changes.
    Mode mode() const { return m_mode; }
    bool beginEdit(QString *error);
    bool beginAdd(QString *error);
    void refuse() { m_mode = Mode::Refused; m_changes.clear(); }
    bool setField(const QString &name, const QVariant &value, QString *error);
    bool update(QString *error);
    void cancelUpdate();
    bool deleteCurrent(QString *error);

private:
    // Real column of the table for a field name (empty when the name is not a column of it).
    QString tableColumn(const QString &name);
    bool loadTableColumns(QString *error);
    bool readRow(qint64 rowid, QVariantList *row, QString *error);
    int positionOfRowid(qint64 rowid);

    // What the file looked like when the rows were read.
    struct FileStamp
    {
        qint64 changes = -1;       // total_changes() of this connection
        qint64 dataVersion = -1;   // PRAGMA data_version: commits by other connections
        qint64 schemaVersion = -1; // PRAGMA schema_version
        bool operator==(const FileStamp &) const = default;
    };
    static std::optional<FileStamp> readStamp(const QSqlDatabase &db);

    QSqlDatabase m_db;
    SourcePlan m_plan;
    QString m_source;
    std::optional<FileStamp> m_stamp;
    QVariantList m_binds;
    QStringList m_fields;
    QStringList m_fieldTables;
    QHash<QString, int> m_index; // lower-cased name -> column
    mutable QHash<QString, int> m_asked; // names as asked for -> column (or -1)
    int m_columns = 0;
    int m_count = 0;
    QList<QVariant> m_cells; // m_count rows of m_columns values
    std::vector<qint64> m_rowids;
    QHash<qint64, int> m_posByRowid; // built on demand, dropped when rows move
    bool m_posIndexValid = false;

    At m_at = At::Bof;
    int m_pos = -1;
    bool m_noMatch = false;
    qint64 m_lastInsertId = 0;

    Mode m_mode = Mode::None;
    QList<QPair<QString, QVariant>> m_changes; // table column -> new value, in order of setting
    QHash<QString, QString> m_tableColumns;    // lower-cased -> real name, loaded on first change
    QString m_rowidAlias;                      // the INTEGER PRIMARY KEY column, if any
};

} // namespace data
