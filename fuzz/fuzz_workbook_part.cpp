// The workbook layer on a template whose package is whole but one of its XML parts is hostile:
// the first byte picks the part of the costing template that the rest of the input replaces
// (a part name that the template lacks is added). Reaches the XML readers far more often than
// mutating the deflated package does.
#include "WorkbookExercise.h"

#include "platform/WorkbookTemplates.h"
#include "platform/WorkbookZip.h"

namespace {

const std::vector<platform::workbookzip::Entry> &templateEntries()
{
    static const std::vector<platform::workbookzip::Entry> entries = [] {
        std::vector<platform::workbookzip::Entry> e;
        QString error;
        if (!platform::workbookzip::readZip(platform::defaultTemplate(QStringLiteral("calc.xltx")), &e, &error)) {
            std::fprintf(stderr, "the built-in template does not open: %s\n", qPrintable(error));
            std::abort();
        }
        return e;
    }();
    return entries;
}

const char *const kExtraParts[] = {"xl/sharedStrings.xml", "xl/calcChain.xml", "docProps/app.xml"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<platform::workbookzip::Entry> entries = templateEntries();
    const size_t choices = entries.size() + std::size(kExtraParts);
    const size_t pick = data[0] % choices;
    const QByteArray part(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if (pick < entries.size()) {
        entries[pick].data = part;
    } else {
        const std::string name = kExtraParts[pick - entries.size()];
        bool found = false;
        for (auto &e : entries) {
            if (e.name == name) {
                e.data = part;
                found = true;
            }
        }
        if (!found)
            entries.push_back({name, part});
    }
    QByteArray package;
    QString error;
    FUZZ_CHECK(platform::workbookzip::writeZip(entries, &package, &error), "a package can always be written");
    fuzz::exerciseWorkbook(package);
    return 0;
}
