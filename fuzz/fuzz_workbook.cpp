// The workbook layer on arbitrary bytes: a damaged or hostile template package.
#include "WorkbookExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::exerciseWorkbook(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
