#pragma once
// The zip package under a workbook: every entry read into memory, and a new package written
// from a list of entries. Used by the workbook layer and by the template generator.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace platform::workbookzip {

struct Entry
{
    std::string name; // as stored in the package, without a leading '/'
    QByteArray data;  // uncompressed
};

// Reads every entry of the zip package in bytes, in stored order.
bool readZip(const QByteArray &bytes, std::vector<Entry> *entries, QString *error);

// Writes the entries, deflated, in the given order. Reproducible output gives every entry the
// same fixed time stamp, so the same entries always make the same bytes.
bool writeZip(const std::vector<Entry> &entries, QByteArray *out, QString *error,
              bool reproducible = false);

} // namespace platform::workbookzip
