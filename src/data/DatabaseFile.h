#pragma once
// What a database file is before the program opens it: a usable SQLite file, a file of the old
// Access format, or something the engine refuses (with its reason). Used by the opening of a
// data root, which ends the start-up with this message when a file cannot be opened.

#include <QString>

namespace data {

struct ProbeResult
{
    bool ok = false;
    bool isAccess = false; // begins with a Jet/ACE header ("Standard Jet DB", "Standard ACE DB")
    QString reason;        // why it cannot be opened (the engine's words where it has them)
};

// Reads the header and asks the engine to read the schema; changes nothing in the file.
ProbeResult probeDatabaseFile(const QString &path);

// The message shown when `path` cannot be opened: for an Access file it names the import command,
// with `dataRoot` as the example of where the converted files would go.
QString openFailureText(const QString &path, const ProbeResult &probe, const QString &dataRoot);

// The command that converts old Access files.
QString importCommandText();

} // namespace data
