#pragma once
// The command line of sebestoy-mdb-reader, the program that reads an Access file for the
// importer (mdbdump::run in a process of its own):
//
//   sebestoy-mdb-reader [--probe] [--code-page N] [--sample-table NAME]...
//                       [--sample-list-column NAME] [--table POSITION]... [--] FILE
//
// The record stream goes to descriptor 3, which the caller opens; the library's messages go to
// the standard error. Plain C++ without Qt.

#include "importer/MdbDump.h"

#include <string>
#include <vector>

namespace importer::mdbdump {

// The arguments after the program name. Returns false with `error` set on anything it does
// not know or cannot take as a number.
bool parseArguments(const std::vector<std::string> &args, Request *request, std::string *error);

} // namespace importer::mdbdump
