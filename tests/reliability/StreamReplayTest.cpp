// The importer's side of the record stream from the Access reading process, fed streams that
// a reader gone wrong could write: tables nested, cut short, missing or one too many. The
// reading program is replaced (SEBESTOY_MDB_READER) by a script that writes the stream the
// test sets. Each damaged stream must end the reading with the message naming the file, never
// with a table taken as read.

#include "Kitchen.h"

#include "importer/MdbSource.h"
#include "importer/MdbStream.h"
#include "importer/ReaderProgram.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace importer::stream;
using namespace Qt::StringLiterals;

namespace {

// Builds record streams in memory and plays them to the importer's source through a shell script
// put in place of the reading program. One stream answers the probe made on opening and another
// answers each reading, both from files that the script copies out. The test opens the source
// once, reads an intact stream to show that the setup works, then swaps in one damaged stream
// after another. The script finds its files by name at run time, so both streams must be set
// before the call that starts it.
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
    // Describes a table with a single text column, which is why a row carries exactly one value.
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
    // The count is written as given and not tallied from row(), so a test can claim two rows after
    // writing one.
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
    // Returns a copy, so the bytes outlive the temporary writer at the end of a call chain.
    std::string bytes() const { return m_e.buffer(); }

private:
    Encoder m_e;
};

// Accepts everything it is handed, so a reading that fails was refused by the source and not by
// the visitor.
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

// A reading program that writes the file `listing` when asked to probe and `reading`
// otherwise, to the descriptor of the records.
class ReplayingReader
{
public:
    ReplayingReader()
    {
        // The spaces around $* let --probe match as a whole word at any position, first and last
        // included. Descriptor 3 is where the records go.
        const QByteArray script = "#!/bin/sh\ncase \" $* \" in *\" --probe \"*) exec cat '" + file("listing")
                                  + "' >&3;; esac\nexec cat '" + file("reading") + "' >&3\n";
        QFile f(QString::fromUtf8(file("reader")));
        if (f.open(QIODevice::WriteOnly) && f.write(script) == script.size())
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_saved = qgetenv(importer::kMdbReaderVariable);
        qputenv(importer::kMdbReaderVariable, file("reader"));
    }
    ~ReplayingReader()
    {
        // A null value means the variable was not set before; it is removed then, since putting
        // back an empty value would leave it set.
        if (m_saved.isNull())
            qunsetenv(importer::kMdbReaderVariable);
        else
            qputenv(importer::kMdbReaderVariable, m_saved);
    }
    void setListing(const std::string &bytes) { put("listing", bytes); }
    void setReading(const std::string &bytes) { put("reading", bytes); }

private:
    QByteArray file(const char *name) const { return QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))); }
    // Replaces the whole file, so a short stream keeps no tail of a longer one before it. It
    // returns void because the ASSERT_ macros need that.
    void put(const char *name, const std::string &bytes)
    {
        QFile f(QString::fromUtf8(file(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace

TEST(ReaderStream, DamagedStreamsEndTheReadingNamingTheFile)
{
    ReplayingReader reader;
    // The listing names the tables but holds no rows or table ends; the readings below carry no
    // file record.
    reader.setListing(StreamWriter().file().table(0, "A").table(1, "B").done().bytes());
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
    // Nothing has to exist here, as the script looks at its arguments only for --probe. The path
    // matters as text: it must appear whole in each error.
    const QString path = u"/nonexistent/Старые базы/db101.mdb"_s;

    importer::MdbSource source(path);
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    ASSERT_EQ(source.tables().size(), 2);
    {
        // The intact stream goes first: if it reads well, the failures below come from the damage
        // and not from the script or the listing.
        reader.setReading(whole);
        CountingVisitor v;
        ASSERT_TRUE(source.read({u"A"_s, u"B"_s}, v, &error)) << error.toStdString();
        EXPECT_EQ(v.begun, (QStringList{u"A"_s, u"B"_s}));
        EXPECT_EQ(v.ended, 2);
    }
    for (const auto &k : damaged) {
        SCOPED_TRACE(k.what);
        reader.setReading(k.reading);
        CountingVisitor v;
        // Cleared so that the path found below cannot be left over from the case before.
        error.clear();
        EXPECT_FALSE(source.read({u"A"_s, u"B"_s}, v, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}
