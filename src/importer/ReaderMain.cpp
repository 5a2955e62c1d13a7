// sebestoy-mdb-reader: reads an Access file with libmdb for the importer, in a process of its
// own, since libmdb can hang or crash on a damaged file (ReaderArguments.h has the command
// line). The importer starts it with fork and exec, never a bare fork of its threaded self.
#include "importer/MdbDump.h"
#include "importer/ReaderArguments.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    // A crash of the reading library must not leave core files in the user's folder.
    const struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    importer::mdbdump::Request request;
    std::string error;
    if (!importer::mdbdump::parseArguments(std::vector<std::string>(argv + 1, argv + argc), &request, &error)) {
        std::fprintf(stderr, "sebestoy-mdb-reader: %s\n", error.c_str());
        return 2;
    }
    if (::fcntl(3, F_GETFD) < 0) {
        std::fprintf(stderr, "sebestoy-mdb-reader: descriptor 3 (for the records) is not open\n");
        return 2;
    }
    importer::mdbdump::run(request, 3);
    return 0;
}
