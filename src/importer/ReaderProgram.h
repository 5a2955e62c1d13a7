#pragma once
// Where the program that reads Access files (sebestoy-mdb-reader) lies: the path in the
// environment variable SEBESTOY_MDB_READER if it is set; else beside the running program (a
// build folder); else in lib/sebestoy/ of the installation the running program belongs to.

#include <QString>

namespace importer {

inline constexpr char kMdbReaderVariable[] = "SEBESTOY_MDB_READER";

// The reader's path; empty, with `error` naming the places looked at, if there is none.
QString mdbReaderProgram(QString *error);

} // namespace importer
