/*
 * Reads an Access file by starting a separate reader program and decoding the record stream it
 * writes. open() makes a probe run, which fills the table list, catalog positions, code page and
 * notes; read() looks up the wanted names in that state and makes a second run that hands rows to
 * the visitor. Both go through runReader(), which builds the command line, feeds the output to a
 * Run as it arrives and then judges the outcome from the child's status, the decoded records, the
 * exit code and libmdb's messages. open() has to come first, because read() depends on the
 * positions and the code page it stored. Rows reach the visitor before that final judgement, so a
 * failed read may already have delivered some.
 */
#include "importer/MdbSource.h"

#include "importer/ChildProcess.h"
#include "importer/MdbStream.h"
#include "importer/ReaderProgram.h"
#include "importer/Reasons.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

using namespace importer::stream;

// Access keeps dates from the year 100 to 9999.
constexpr double kFirstDay = -657434;
// Day 2958465 is 9999-12-31, so this is the first day past the range and the comparison with it is
// exclusive.
constexpr double kLastDay = 2958466;

// A kind without a case here becomes Other, which readTableHeader() turns into a skip reason for
// the column instead of an error for the file.
ColumnType columnType(uint8_t kind)
{
    switch (kind) {
    case KindBoolean: return ColumnType::Boolean;
    case KindByte: return ColumnType::Byte;
    case KindInteger: return ColumnType::Integer;
    case KindLongInteger: return ColumnType::LongInteger;
    case KindCurrency: return ColumnType::Currency;
    case KindSingle: return ColumnType::Single;
    case KindDouble: return ColumnType::Double;
    case KindDateTime: return ColumnType::DateTime;
    case KindText: return ColumnType::Text;
    case KindMemo: return ColumnType::Memo;
    case KindBinary: return ColumnType::Binary;
    case KindOle: return ColumnType::Ole;
    case KindGuid: return ColumnType::Guid;
    case KindDecimal: return ColumnType::Decimal;
    default: return ColumnType::Other;
    }
}

// Copies the bytes, so the result does not depend on the record the view points into.
QString utf8(std::string_view s)
{
    QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    // An empty text stays a text: a null QString would be stored as Null.
    return text.isNull() ? u""_s : text;
}

// Builds the braced upper-case form from 16 stored bytes: 00 11 22 33 44 55 66 77 88 99 AA BB CC
// DD EE FF becomes {33221100-5544-7766-8899-AABBCCDDEEFF}.
QString guidText(std::string_view b)
{
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise be formatted as a
    // negative number.
    auto byte = [&](int i) { return static_cast<uint8_t>(b[static_cast<size_t>(i)]); };
    QString s = u"{"_s;
    // Padding keeps two digits per byte, so 0x0A gives "0A" and the groups keep their fixed
    // lengths.
    auto hex = [&](int i) { s += QString::number(byte(i), 16).rightJustified(2, u'0').toUpper(); };
    // The first three groups are little-endian, the rest as stored.
    for (int i : {3, 2, 1, 0})
        hex(i);
    s += u'-';
    for (int i : {5, 4})
        hex(i);
    s += u'-';
    for (int i : {7, 6})
        hex(i);
    s += u'-';
    for (int i : {8, 9})
        hex(i);
    s += u'-';
    for (int i = 10; i < 16; ++i)
        hex(i);
    return s + u'}';
}

// Splits what the child wrote beside its records into trimmed, non-empty lines, each kept once at
// its first place. A message repeated for many pages or rows thus shows up once.
QStringList messageLines(const QByteArray &messages)
{
    QStringList lines;
    for (const QByteArray &raw : messages.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    return lines;
}

} // namespace

QVariant accessDateValue(double days)
{
    // NaN has to be caught by isfinite(), since it compares false with both bounds. The lower
    // bound lies one day below kFirstDay because a negative value's fraction runs away from zero:
    // -657434.75 is still the first day, at 18:00.
    if (!std::isfinite(days) || days <= kFirstDay - 1 || days >= kLastDay)
        return days;
    // Truncation, not floor, separates day and time: -1.25 gives day -1 and fraction 0.25, that is
    // 1899-12-29 06:00. Floor would give day -2.
    const double whole = std::trunc(days);
    // A fraction within half a second of midnight rounds to 86400, which QTime::addSecs() would
    // wrap to 00:00 of the same day, almost a day too early. It is held at 23:59:59 instead.
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    if (seconds >= 86400)
        seconds = 86399;
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}

// One run of the reading process: decodes its records as they arrive.
struct MdbSource::Run
{
    Run(MdbSource &s, bool p, TableVisitor *v) : source(s), probe(p), visitor(v) {}

    MdbSource &source;
    bool probe;
    TableVisitor *visitor;
    RecordSplitter splitter;
    QString error;
    bool done = false;
    // The latest table header. Its column list tells readRow() how many values a row has, so it
    // must stay unchanged until the table ends.
    SourceTable table;
    bool inTable = false;
    qint64 rows = 0;
    // Reading: the tables asked for; each must come whole, one after the other.
    qsizetype tablesWanted = 0;
    // Compared with tablesWanted twice: a table beyond the number asked for is refused when it
    // begins, and a missing one when the stream claims to be done.
    qsizetype tablesEnded = 0;

    // Keeps the first error, as later ones may only follow from it. Returns false so that a record
    // handler can fail and stop in one statement.
    bool fail(const QString &text)
    {
        if (error.isEmpty())
            error = text;
        return false;
    }

    // Takes output in pieces of whatever size: a piece may end inside a record, and the splitter
    // holds the rest until more arrives. One piece may also complete several records, hence the
    // loop. False asks for the reading to stop, with the reason left in error.
    bool feed(const char *data, qsizetype size)
    {
        splitter.append(data, static_cast<size_t>(size));
        std::string payload;
        while (splitter.next(&payload)) {
            if (!record(payload))
                return false;
        }
        if (splitter.bad())
            return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
        return true;
    }

    // Fields are read in the order they were written, so even unused ones must be consumed.
    // Skipped columns stay in the list, because a row still carries a value for each of them. The
    // ok() test in the loop ends it early when a damaged count promises more columns than the
    // record holds.
    bool readTableHeader(Decoder &d, int *position)
    {
        table = SourceTable{};
        *position = d.i32();
        table.name = utf8(d.str());
        table.declaredRows = d.u32();
        table.lastAutoNumber = d.i64();
        const int count = d.u16();
        for (int i = 0; i < count && d.ok(); ++i) {
            SourceColumn c;
            c.name = utf8(d.str());
            const uint8_t kind = d.u8();
            const int libType = d.u8();
            d.i32(); // declared size: not needed
            const uint8_t flags = d.u8();
            c.type = columnType(kind);
            c.autoNumber = flags & ColumnAutoNumber;
            // Tested before the type, so a calculated column is skipped even when its type is
            // supported.
            if (flags & ColumnCalculated)
                c.skipReason = u"вычисляемый столбец (его значения вычисляет Access; libmdb читает их неверно)"_s;
            else if (c.type == ColumnType::Other)
                c.skipReason = u"тип столбца не поддерживается (код %1)"_s.arg(libType);
            table.columns.append(c);
        }
        return d.ok();
    }

    // Decodes one tagged value per column of the current table. The row is good only if the record
    // ends exactly after the last value; leftover bytes mean that header and row disagree. An
    // unreadable value becomes Null and is counted in bad, so the loss gets reported when the
    // table ends.
    bool readRow(Decoder &d, SourceRow *row, qint64 *bad)
    {
        row->clear();
        row->reserve(table.columns.size());
        for (qsizetype i = 0; i < table.columns.size() && d.ok(); ++i) {
            switch (d.u8()) {
            case ValueNull:
            case ValueSkipped:
                row->append(QVariant());
                break;
            case ValueBad:
                ++*bad;
                row->append(QVariant());
                break;
            case ValueInt:
                row->append(static_cast<qint64>(d.i64()));
                break;
            case ValueReal:
                row->append(d.f64());
                break;
            case ValueMoney:
                // Money comes as a whole number of ten-thousandths: 12345 becomes 1.2345.
                row->append(static_cast<double>(d.i64()) / 10000.0);
                break;
            case ValueDate:
                row->append(accessDateValue(d.f64()));
                break;
            case ValueText:
                row->append(utf8(d.str()));
                break;
            case ValueBytes: {
                const std::string_view b = d.str();
                row->append(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
                break;
            }
            case ValueGuid:
                row->append(guidText(d.bytes(16)));
                break;
            case ValueDecimal: {
                const QString text = utf8(d.str());
                bool ok = false;
                const double v = text.toDouble(&ok); // always with a point, whatever the locale
                // Text that does not parse as a number is passed on as it is rather than lost.
                row->append(ok ? QVariant(v) : QVariant(text));
                break;
            }
            default:
                return false;
            }
        }
        return d.ok() && d.atEnd();
    }

    // Bad values met while decoding the current table's rows; the count sent by the child is added
    // at the table's end.
    qint64 badValues = 0;

    // Handles one complete record. In a probe, table headers go into the source's lists and
    // inTable stays false, so a row or a table end there counts as a damaged stream. In a reading
    // run the expected order is header, rows, end, for each table in turn.
    bool record(const std::string &payload)
    {
        Decoder d(payload.data(), payload.size());
        const uint8_t tag = d.u8();
        switch (tag) {
        case TagFile: {
            const int jetVersion = d.u8();
            const int header = d.u16();
            const int codePage = d.u16();
            const uint8_t choice = d.u8();
            if (!d.ok())
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            // Reading runs are given the probe's choice; only the probe tells how it was made.
            if (probe) {
                source.m_jetVersion = jetVersion;
                source.m_headerCodePage = header;
                source.m_textCodePage = codePage;
                source.m_detected = choice == ChoiceDetected;
                source.noteCodePage(choice);
            }
            return true;
        }
        case TagTable: {
            int position = -1;
            if (!readTableHeader(d, &position))
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            if (probe) {
                source.m_tables.append(table);
                // Appended together with m_tables here and for unreadable objects, so one index
                // serves both lists.
                source.m_positions.append(position);
                return true;
            }
            // A table that begins before the last one ended, or one more than was asked for.
            if (inTable || tablesEnded >= tablesWanted)
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            inTable = true;
            rows = 0;
            badValues = 0;
            QString err;
            // The visitor's own message is passed on without the file prefix. If it is empty,
            // runReader() falls back to a general text.
            if (visitor && !visitor->beginTable(table, &err))
                return fail(err);
            return true;
        }
        case TagRow: {
            if (!inTable)
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            SourceRow row;
            if (!readRow(d, &row, &badValues))
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            ++rows;
            QString err;
            if (visitor && !visitor->row(row, &err))
                return fail(err);
            return true;
        }
        case TagTableEnd: {
            const qint64 read = static_cast<qint64>(d.u64());
            const qint64 bad = static_cast<qint64>(d.u64()) + badValues;
            // The child's row count must match the rows received here, which catches records lost
            // on the way.
            if (!d.ok() || !inTable || read != rows)
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            inTable = false;
            ++tablesEnded;
            // The header's count may be too low (seen in ACE files), never too high.
            if (rows < table.declaredRows) {
                return fail(source.fail(u"в таблице «%1» прочитано %2 строк из %3 — файл повреждён"_s.arg(
                    table.name, QString::number(rows), QString::number(table.declaredRows))));
            }
            if (bad > 0) {
                source.m_notes << u"таблица «%1»: %2 значений не прочитаны (повреждены) и записаны как пустые"_s.arg(
                    table.name, QString::number(bad));
            }
            QString err;
            if (visitor && !visitor->endTable(rows, &err))
                return fail(err);
            return true;
        }
        case TagObject: {
            const uint8_t kind = d.u8();
            const QString name = utf8(d.str());
            const QString reason = utf8(d.str());
            // An unreadable table stays listed with its reason, so read() can refuse it by name;
            // -1 fills its place in the positions. Other skipped objects leave only a note.
            if (kind == ObjectUnreadable) {
                SourceTable t;
                t.name = name;
                t.unreadable = reason;
                source.m_tables.append(t);
                source.m_positions.append(-1);
            } else {
                source.m_notes << u"таблица «%1» пропущена: %2"_s.arg(name, reason);
            }
            return true;
        }
        case TagWarning:
            source.m_notes << utf8(d.str());
            return true;
        case TagFailure:
            return fail(source.fail(utf8(d.str())));
        // Carries nothing to decode. Its arrival is output in itself, and the silence limit waits
        // only for output.
        case TagAlive:
            return true;
        case TagDone:
            // The end of the reading, with a table cut short or missing, is no end.
            if (inTable || (!probe && tablesEnded != tablesWanted))
                return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
            done = true;
            return true;
        default:
            return fail(source.fail(u"поток данных процесса чтения повреждён"_s));
        }
    }
};

// The returned functions capture this and look at the tables when called, so they must not outlive
// the source. They serve to put readable names into libmdb's messages.
LibmdbNames MdbSource::libmdbNames() const
{
    LibmdbNames names;
    // Before the probe has told the code page, the reading process still has every name decoded
    // byte for byte.
    names.table = [this](const QString &printed) {
        // A name already known, or one from Jet 4 or later, needs no repair. Otherwise the
        // byte-for-byte decoding is undone with the code page known so far.
        if (findTable(m_tables, printed) >= 0 || m_jetVersion > 0)
            return printed;
        return undoByteForByte(printed, m_textCodePage);
    };
    names.column = [this](const QString &table, int column) {
        const qsizetype t = findTable(m_tables, table);
        if (t < 0 || column < 0 || column >= m_tables.at(t).columns.size())
            return QString();
        return m_tables.at(t).columns.at(column).name;
    };
    return names;
}

MdbSource::MdbSource(const QString &path, const MdbReadOptions &options) : m_path(path), m_options(options) {}

QString MdbSource::displayName() const
{
    return QFileInfo(m_path).fileName();
}

// Adds the path in front and the full stop behind, so texts passed in carry no final stop.
QString MdbSource::fail(const QString &text) const
{
    return u"Файл %1: %2."_s.arg(QDir::toNativeSeparators(m_path), text);
}

// Before a successful probe the version is -1, which gives the general name, as does a version not
// listed.
QString MdbSource::formatName() const
{
    switch (m_jetVersion) {
    case 0: return u"Jet 3 (Access 97)"_s;
    case 1: return u"Jet 4 (Access 2000–2003)"_s;
    case 2: return u"ACE 12 (Access 2007)"_s;
    case 3: return u"ACE 14 (Access 2010)"_s;
    case 4: return u"ACE 15 (Access 2013)"_s;
    case 5: return u"ACE 16 (Access 2016)"_s;
    case 6: return u"ACE 17 (Access 2019)"_s;
    default: return u"Access"_s;
    }
}

// Tells the user how the Jet 3 code page was settled. A choice without a case adds no note.
void MdbSource::noteCodePage(unsigned char choice)
{
    switch (choice) {
    case ChoiceHeader:
        if (m_textCodePage == 1251) {
            m_notes << u"текст в кодировке Windows-1251 (по заголовку файла)"_s;
        } else {
            m_notes << u"текст прочитан в кодировке Windows-%1, как указано в заголовке файла; если русский текст "
                       u"выглядит искажённым, повторите импорт с --codepage 1251"_s.arg(m_textCodePage);
        }
        break;
    case ChoiceDetected:
        m_notes << u"в заголовке файла указана кодировка Windows-%1, но текст в нём — в Windows-%2 (определено по "
                   u"тексту; задать явно: --codepage)"_s.arg(m_headerCodePage).arg(m_textCodePage);
        break;
    case ChoiceForced:
        m_notes << u"текст прочитан в кодировке Windows-%1, заданной параметром --codepage"_s.arg(m_textCodePage);
        break;
    default:
        break;
    }
}

bool MdbSource::runReader(bool probe, const QList<int> &positions, TableVisitor *visitor, QString *error)
{
    QString notFound;
    const QString reader = mdbReaderProgram(&notFound);
    if (reader.isEmpty()) {
        *error = fail(notFound);
        return false;
    }
    // The command line of ReaderArguments.h; the file last, after "--", whatever its name.
    QStringList args;
    if (probe)
        args << u"--probe"_s;
    // A probe gets the user's setting, a reading run the code page the probe settled on, so names
    // and rows are decoded alike. Zero is left out, leaving the choice to the reader.
    const int codePage = probe ? m_options.codePage : m_textCodePage;
    if (codePage != 0)
        args << u"--code-page"_s << QString::number(codePage);
    for (const QString &t : m_options.sampleTables)
        args << u"--sample-table"_s << t;
    if (!m_options.sampleListColumn.isEmpty())
        args << u"--sample-list-column"_s << m_options.sampleListColumn;
    for (int p : positions)
        args << u"--table"_s << QString::number(p);
    args << u"--"_s << m_path;

    Run run(*this, probe, visitor);
    run.tablesWanted = positions.size();
    const ChildResult child = runProgram(reader, args, m_options.silenceLimitMs,
                                         [&run](const char *data, qsizetype size) { return run.feed(data, size); });
    // libmdb reports damage only on its standard error: a page it cannot read, a row it cannot
    // take apart, a catalog row it skips (and with it a table). Only two messages are known to
    // come with files that read whole; anything else means the file did not read whole.
    const QStringList messages = messageLines(child.messages);
    // Built after the run, so that messages from a probe can use the table names it has just
    // collected.
    const QStringList reasons = libmdbReasons(messages, libmdbNames());
    auto withMessages = [&](QString text) {
        if (!reasons.isEmpty())
            text += u"\nПодробности (библиотека чтения libmdb): "_s + reasons.join(u"; "_s) + u'.';
        return text;
    };

    // The order of the checks decides which message the user sees: first how the process ended,
    // then an error found in the records, then an incomplete stream, and last libmdb's complaints.
    switch (child.status) {
    case ChildResult::StartFailed:
        *error = fail(u"не удалось запустить процесс чтения: "_s + child.error);
        return false;
    case ChildResult::Silent:
        *error = withMessages(fail(u"чтение не продвигается %1 с — файл, видимо, повреждён (предел времени: "
                                   u"--time-limit)"_s.arg(m_options.silenceLimitMs / 1000)));
        return false;
    case ChildResult::Crashed:
        *error = withMessages(fail(u"процесс чтения аварийно завершился (сигнал %1) — файл, видимо, повреждён"_s.arg(
            child.signal)));
        return false;
    case ChildResult::Stopped:
        *error = run.error.isEmpty() ? fail(u"чтение прервано"_s) : withMessages(run.error);
        return false;
    case ChildResult::Finished:
        break;
    }
    // The child may finish by itself although a record was refused or reported a failure, so the
    // error is checked here too.
    if (!run.error.isEmpty()) {
        *error = withMessages(run.error);
        return false;
    }
    // Both are required: a zero exit code without the final record is as incomplete as the
    // reverse.
    if (!run.done || child.exitCode != 0) {
        *error = withMessages(fail(u"процесс чтения завершился, не дочитав файл"_s));
        return false;
    }
    // One message not known to be harmless fails the run, even though all its rows may already be
    // with the visitor. A caller must not keep them when false is returned.
    for (const QString &line : messages) {
        if (!isHarmlessLibmdbMessage(line)) {
            *error = withMessages(fail(u"библиотека чтения сообщила об ошибке — файл, видимо, повреждён"_s));
            return false;
        }
    }
    for (const QString &reason : reasons)
        m_notes << u"libmdb: "_s + reason;
    return true;
}

bool MdbSource::open(QString *error)
{
    // The probe appends to these lists, so opening again without clearing them would list every
    // table twice.
    m_tables.clear();
    m_positions.clear();
    m_notes.clear();
    return runReader(true, {}, nullptr, error);
}

QList<SourceTable> MdbSource::tables() const
{
    return m_tables;
}

// All names are checked before a process is started, so an unknown or unreadable table fails
// before the visitor sees anything. Tables are then read in the order of tableNames.
bool MdbSource::read(const QStringList &tableNames, TableVisitor &visitor, QString *error)
{
    QList<int> positions;
    for (const QString &name : tableNames) {
        const qsizetype i = findTable(m_tables, name);
        if (i < 0) {
            *error = fail(u"нет таблицы «%1»"_s.arg(name));
            return false;
        }
        if (!m_tables.at(i).unreadable.isEmpty()) {
            *error = fail(u"таблица «%1»: %2 — файл, видимо, повреждён"_s.arg(name, m_tables.at(i).unreadable));
            return false;
        }
        positions << m_positions.at(i);
    }
    // Nothing asked for is a success and needs no process.
    if (positions.isEmpty())
        return true;
    return runReader(false, positions, &visitor, error);
}

} // namespace importer
