#pragma once
// Reads an Access file with libmdb and writes its tables as a record stream (MdbStream.h) to a
// file descriptor. Meant to run in a child process, since libmdb can hang or crash on a
// damaged file. Plain C++ without Qt.
//
// What libmdb gets wrong is read here from the row bytes instead: the null bit of every value
// (NULL and the empty text look alike through the bind interface), fixed-size numbers and dates
// as stored (libmdb prints them in the process's C locale, rounds singles and mis-formats dates
// before 1899-12-30), memo and OLE values by following their page chain (the bind interface
// cuts long ones). Text is converted by the handle's own converter: the chosen code page for
// Jet 3, UTF-16 for Jet 4 and later.

#include <string>
#include <vector>

namespace importer::mdbdump {

struct Request
{
    std::string path;
    // List the tables and their columns (no rows), and choose the code page of Jet 3 text.
    bool probe = false;
    // Jet 3 text: read with this Windows code page; 0 chooses it in a probe and takes the
    // header's otherwise.
    int codePage = 0;
    // Probe: the tables whose names and text decide the code page; empty: all user tables.
    std::vector<std::string> sampleTables;
    // Probe: a column of the sample tables whose text values name further tables to sample.
    std::string sampleListColumn;
    // Positions in the catalog (as the probe reports them) of the tables to read, in order.
    std::vector<int> tables;
};

// Never fails silently: a file that cannot be read ends the stream with a failure record.
void run(const Request &request, int fd);

} // namespace importer::mdbdump
