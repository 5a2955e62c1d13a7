#pragma once
// The reasons behind a failure, in the Russian sentences the import shows: a system call's
// error number, a SQLite error, the messages libmdb writes to its standard error.

#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

namespace importer {

QString systemReason(int error);

// What the engine refused, in words: "на диске нет места", "значение столбца «ID» повторяется…";
// an error without words of our own keeps the engine's text.
QString sqlReason(const QSqlError &error);
// The same from the engine's text alone (its fixed English words for each kind of error).
QString sqlReason(const QString &engineText);

// How a table and a column appear in libmdb's messages and how the user knows them: libmdb may
// print a name decoded byte for byte; `column` is the column's position (from 0).
struct LibmdbNames
{
    std::function<QString(const QString &printed)> table;
    std::function<QString(const QString &table, int column)> column;
};

// libmdb's lines as sentences; lines that only dump bytes are left out, lines without a meaning
// of our own are quoted.
QStringList libmdbReasons(const QStringList &lines, const LibmdbNames &names = {});

// True for the two messages that come with files which read whole.
bool isHarmlessLibmdbMessage(const QString &line);

// A name libmdb decoded byte for byte (Latin-1) as text of the code page the file's text is
// in (`codePage`; 0: not known, decided from the name itself).
QString undoByteForByte(const QString &printed, int codePage);

} // namespace importer
