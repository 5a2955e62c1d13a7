#pragma once
// What the workbook tests share: the package read back part by part, a hand-made template with
// the awkward features real templates have, and the default templates in a temporary folder.

#include "platform/WorkbookZip.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <map>
#include <string>

namespace wbtest {

// Every part of a saved package by name; empty when the file is not a zip package.
std::map<std::string, QByteArray> readParts(const QString &path);
// A part parsed (whitespace kept); the document is empty when the part is missing or broken.
bool parsePart(const std::map<std::string, QByteArray> &parts, const std::string &name,
               pugi::xml_document &doc);

// A template as another program may have written it: two sheets (the second with a formula and
// a merged area), no shared-strings part, a calculation chain, a shared-formula group with
// cached values, rows and cells without r and out of order, spans, a print area, column
// widths and page set-up.
QByteArray handMadeTemplate();
std::string handMadePart(const std::string &name);

// The shipped template `name` written into dir.
QString defaultTemplateIn(const QTemporaryDir &dir, const QString &name);

// Structure every saved sheet must have; returns the faults found (empty when sound).
std::string sheetFaults(const pugi::xml_document &sheet);

} // namespace wbtest
