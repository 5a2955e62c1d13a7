#pragma once
// What the import reads from: the tables of one old database file, their columns and rows.
// The Access reader implements it; the tests fill one by hand, since nothing on this system
// writes Access files.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace importer {

enum class ColumnType {
    Boolean,
    Byte,
    Integer,     // 16 bits
    LongInteger, // 32 bits
    Currency,
    Single,
    Double,
    DateTime,
    Text,
    Memo,
    Binary,
    Ole,
    Guid,
    Decimal,
    Other,
};

struct SourceColumn
{
    QString name;
    ColumnType type = ColumnType::Text;
    bool autoNumber = false;
    // Non-empty: the column's values are not read (a calculated column, a type the import
    // cannot store); the reason is reported.
    QString skipReason;
};

struct SourceTable
{
    QString name;
    QList<SourceColumn> columns;
    // The row count the file's own table header states (may differ from the rows read).
    qint64 declaredRows = 0;
    // The last value the auto-number column gave out, so that deleted keys stay unused.
    qint64 lastAutoNumber = 0;
    // Non-empty: the table is in the file but cannot be read (why); reading it fails.
    QString unreadable;
};

// Values of one row, one per column of the table in order:
//   invalid QVariant          Null (and the value of a skipped column)
//   QString (never null)      Text, Memo, Guid
//   qint64                    Boolean (0/1), Byte, Integer, LongInteger
//   double                    Currency, Single, Double, Decimal
//   QDateTime (UTC)           DateTime; a stored number that is no date stays a double
//   QByteArray                Binary, Ole
using SourceRow = QList<QVariant>;

// Receives the tables asked for, one after the other. A false return (with *error set) stops
// the reading.
class TableVisitor
{
public:
    virtual ~TableVisitor() = default;
    virtual bool beginTable(const SourceTable &table, QString *error) = 0;
    virtual bool row(const SourceRow &values, QString *error) = 0;
    virtual bool endTable(qint64 rowsRead, QString *error) = 0;
};

class TableSource
{
public:
    virtual ~TableSource() = default;

    // The file's name for messages ("db101.mdb").
    virtual QString displayName() const = 0;
    // Reads the list of tables. False with a message that names the file when it cannot be read.
    virtual bool open(QString *error) = 0;
    // After open(): the tables of the file with their columns (no rows).
    virtual QList<SourceTable> tables() const = 0;
    // Reads the named tables (as tables() names them) in the order given.
    virtual bool read(const QStringList &tableNames, TableVisitor &visitor, QString *error) = 0;
    // What the reader wants the user to know: how the text encoding was chosen, objects it
    // left out, messages of the reading library.
    virtual QStringList notes() const = 0;
};

// The table of `tables` named `name`, compared as the old engine did (case-insensitively);
// -1 when there is none.
qsizetype findTable(const QList<SourceTable> &tables, const QString &name);
qsizetype findColumn(const QList<SourceColumn> &columns, const QString &name);

} // namespace importer
