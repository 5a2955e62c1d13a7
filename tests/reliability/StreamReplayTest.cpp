// The importer's side of the record stream from the Access reading process, fed streams that
// a reader gone wrong could write: tables nested, cut short, missing or one too many. The
// reading process is replaced (this file defines importer::mdbdump::run, so this executable
// does not link the real one) by one that writes the stream the test sets. Each damaged
// stream must end the reading with the message naming the file, never with a table taken as
// read.

#include "Kitchen.h"

#include "importer/MdbDump.h"
#include "importer/MdbSource.h"
#include "importer/MdbStream.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace importer::stream;
using namespace Qt::StringLiterals;

namespace {

std::string g_listing;
std::string g_reading;

class StreamWriter
{
public:
    StreamWriter &file()
    {
        m_e.begin(TagFile);
        m_e.u8(1);
        m_e.u16(1252);
        m_e.u16(0);
        m_e.u8(ChoiceUnicode);
        m_e.u64(0);
        m_e.u64(0);
        m_e.u64(0);
        m_e.end();
        return *this;
    }
    StreamWriter &table(int position, const char *name)
    {
        m_e.begin(TagTable);
        m_e.i32(position);
        m_e.str(name);
        m_e.u32(0);
        m_e.i64(0);
        m_e.u16(1);
        m_e.str("Имя");
        m_e.u8(KindText);
        m_e.u8(10);
        m_e.i32(50);
        m_e.u8(0);
        m_e.end();
        return *this;
    }
    StreamWriter &row(const char *text)
    {
        m_e.begin(TagRow);
        m_e.u8(ValueText);
        m_e.str(text);
        m_e.end();
        return *this;
    }
    StreamWriter &tableEnd(uint64_t rows)
    {
        m_e.begin(TagTableEnd);
        m_e.u64(rows);
        m_e.u64(0);
        m_e.end();
        return *this;
    }
    StreamWriter &done()
    {
        m_e.begin(TagDone);
        m_e.end();
        return *this;
    }
    std::string bytes() const { return m_e.buffer(); }

private:
    Encoder m_e;
};

class CountingVisitor : public importer::TableVisitor
{
public:
    bool beginTable(const importer::SourceTable &t, QString *) override
    {
        begun << t.name;
        return true;
    }
    bool row(const importer::SourceRow &, QString *) override { return true; }
    bool endTable(qint64, QString *) override
    {
        ++ended;
        return true;
    }
    QStringList begun;
    int ended = 0;
};

} // namespace

namespace importer::mdbdump {

void run(const Request &request, int fd)
{
    const std::string &s = request.probe ? g_listing : g_reading;
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t w = ::write(fd, s.data() + done, s.size() - done);
        if (w <= 0)
            return;
        done += size_t(w);
    }
}

} // namespace importer::mdbdump

TEST(ReaderStream, DamagedStreamsEndTheReadingNamingTheFile)
{
    g_listing = StreamWriter().file().table(0, "A").table(1, "B").done().bytes();
    const std::string whole = StreamWriter().table(0, "A").row("щи").tableEnd(1).table(1, "B").row("борщ").tableEnd(1).done().bytes();
    const struct
    {
        const char *what;
        std::string reading;
    } damaged[] = {
        // Found by fuzz_import_stream: a table began before the one before it ended.
        {"tables nested", StreamWriter().table(0, "A").row("щи").table(1, "B").row("борщ").tableEnd(1).done().bytes()},
        {"the end inside a table", StreamWriter().table(0, "A").row("щи").tableEnd(1).table(1, "B").row("борщ").done().bytes()},
        {"a table missing", StreamWriter().table(0, "A").row("щи").tableEnd(1).done().bytes()},
        {"a table too many",
         StreamWriter().table(0, "A").tableEnd(0).table(1, "B").tableEnd(0).table(1, "B").tableEnd(0).done().bytes()},
        {"cut in a record", whole.substr(0, whole.size() / 2)},
        {"rows miscounted", StreamWriter().table(0, "A").row("щи").tableEnd(2).table(1, "B").tableEnd(0).done().bytes()},
    };
    const QString path = u"/nonexistent/Старые базы/db101.mdb"_s;

    importer::MdbSource source(path);
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    ASSERT_EQ(source.tables().size(), 2);
    {
        g_reading = whole;
        CountingVisitor v;
        ASSERT_TRUE(source.read({u"A"_s, u"B"_s}, v, &error)) << error.toStdString();
        EXPECT_EQ(v.begun, (QStringList{u"A"_s, u"B"_s}));
        EXPECT_EQ(v.ended, 2);
    }
    for (const auto &k : damaged) {
        SCOPED_TRACE(k.what);
        g_reading = k.reading;
        CountingVisitor v;
        error.clear();
        EXPECT_FALSE(source.read({u"A"_s, u"B"_s}, v, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}
