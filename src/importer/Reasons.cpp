/*
 * Translates errors from three sources into Russian sentences. SQLite errors are chosen by result
 * code first and by the engine's English text when the code says nothing; constraint failures from
 * both ways meet in constraintReason(). Lines from libmdb run through a table of patterns whose
 * first match wins, with callbacks from the caller turning printed names into familiar ones. What
 * no rule recognizes is quoted, so that no message gets lost.
 */
#include "importer/Reasons.h"

#include "importer/CodePage.h"
#include "importer/ErrnoText.h"
#include "shell/Cp1251.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

// SQLite's primary result codes (the low byte of an extended one).
enum SqliteCode {
    kBusy = 5,
    kLocked = 6,
    kNoMem = 7,
    kReadOnly = 8,
    kIoErr = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kTooBig = 18,
    kConstraint = 19,
    kMismatch = 20,
    kNotADb = 26,
};

// Picks the column out of SQLite's message, which names it as table.column. Other constraints,
// such as CHECK or a foreign key, keep the engine's text in brackets.
QString constraintReason(const QString &text)
{
    // The capture ends at a comma or a space, so for a key of several columns, "UNIQUE constraint
    // failed: t.a, t.b", only "a" is named.
    static const QRegularExpression unique(u"UNIQUE constraint failed: ([^ ,]+)"_s);
    static const QRegularExpression notNull(u"NOT NULL constraint failed: ([^ ,]+)"_s);
    auto column = [](const QString &qualified) { return qualified.section(u'.', -1); };
    if (const auto m = unique.match(text); m.hasMatch())
        return u"значение столбца «%1» повторяется, а в таблице программы оно должно быть единственным"_s.arg(
            column(m.captured(1)));
    if (const auto m = notNull.match(text); m.hasMatch())
        return u"в столбце «%1» нет значения, а без него строку записать нельзя"_s.arg(column(m.captured(1)));
    return u"значение не подходит таблице программы (%1)"_s.arg(text);
}

// One kind of libmdb line and the way to say it; `say` receives the match with its captured
// numbers and names.
struct Pattern
{
    QRegularExpression re;
    // Builds the sentence from the match; an empty result leaves the line out.
    std::function<QString(const QRegularExpressionMatch &, const LibmdbNames &)> say;
};

// The callbacks in LibmdbNames may be unset, and calling an empty std::function would throw; the
// printed name is then used as it is.
QString tableOf(const LibmdbNames &names, const QString &printed)
{
    return names.table ? names.table(printed) : printed;
}

// The table is built on the first call and kept, so the expressions are not made anew for each
// line. libmdbReasons() stops at the first match, so a pattern that covers a narrower case must
// stand before a broader one. Patterns without ^ find their words anywhere in the line.
const QList<Pattern> &patterns()
{
    using M = QRegularExpressionMatch;
    using N = LibmdbNames;
    auto re = [](const QString &p) { return QRegularExpression(p, QRegularExpression::CaseInsensitiveOption); };
    static const QList<Pattern> list = {
        {re(u"^offset (\\d+) is beyond EOF"_s),
         [](const M &m, const N &) { return u"обращение за конец файла (смещение %1): файл обрезан"_s.arg(m.captured(1)); }},
        {re(u"^error: reading page (\\d+) failed"_s),
         [](const M &m, const N &) { return u"не читается страница %1"_s.arg(m.captured(1)); }},
        {re(u"^Unable to seek to page (\\d+)"_s),
         [](const M &m, const N &) { return u"не удаётся перейти к странице %1"_s.arg(m.captured(1)); }},
        {re(u"^Unable to seek to end of file"_s), [](const M &, const N &) { return u"не удаётся найти конец файла"_s; }},
        {re(u"^mdb_read_table: Unable to read page (\\d+)"_s),
         [](const M &m, const N &) { return u"не читается страница %1 с описанием таблицы"_s.arg(m.captured(1)); }},
        {re(u"^mdb_read_table: Page (\\d+).*not a valid table definition page"_s),
         [](const M &m, const N &) { return u"страница %1 должна описывать таблицу, но не описывает"_s.arg(m.captured(1)); }},
        {re(u"^mdb_read_table: Unable to find page row (\\d+)"_s),
         [](const M &m, const N &) { return u"не найдено описание таблицы (строка %1 страницы)"_s.arg(m.captured(1)); }},
        {re(u"^Unable to read columns of table (.+)$"_s),
         [](const M &m, const N &n) { return u"не читаются столбцы таблицы «%1»"_s.arg(tableOf(n, m.captured(1))); }},
        {re(u"^Unable to read table (.+)$"_s),
         [](const M &m, const N &n) { return u"не читается таблица «%1»"_s.arg(tableOf(n, m.captured(1))); }},
        {re(u"^Unable to bind column"_s), [](const M &, const N &) { return u"не читаются значения таблицы"_s; }},
        {re(u"^Unknown Jet version: (.*)$"_s),
         [](const M &m, const N &) { return u"неизвестная версия формата Access (%1)"_s.arg(m.captured(1).trimmed()); }},
        {re(u"^Couldn't open file"_s), [](const M &, const N &) { return u"файл не открывается"_s; }},
        {re(u"Invalid data location detected in mdb_crack_row\\. Table:(.*) Column:(\\d+)"_s),
         [](const M &m, const N &n) {
             // The column callback gets the table name as tableOf() returns it, not as libmdb
             // printed it.
             const QString table = tableOf(n, m.captured(1));
             const int column = m.captured(2).toInt();
             const QString name = n.column ? n.column(table, column) : QString();
             // Positions count from 0 and the user's numbers from 1: "Column:4" without a known
             // name becomes column № 5.
             return name.isEmpty()
                 ? u"в таблице «%1» повреждена строка (столбец № %2)"_s.arg(table).arg(column + 1)
                 : u"в таблице «%1» повреждена строка (столбец «%2»)"_s.arg(table, name);
         }},
        {re(u"unrecognized usage map type: (\\d+)"_s),
         [](const M &m, const N &) { return u"повреждена карта страниц таблицы (тип %1)"_s.arg(m.captured(1)); }},
        {re(u"^warning: page (\\d+) from map doesn't match"_s),
         [](const M &m, const N &) {
             return u"страница %1 из карты таблицы принадлежит не ей и пропущена"_s.arg(m.captured(1));
         }},
        {re(u"defaulting to brute force read"_s),
         [](const M &, const N &) { return u"страницы таблицы найдены перебором всего файла"_s; }},
        {re(u"incorrect memo length"_s), [](const M &, const N &) { return u"неверная длина длинного текста"_s; }},
        {re(u"^Unrecognized format"_s), [](const M &, const N &) { return u"не разбираются свойства объекта"_s; }},
        {re(u"^Unknown record type (\\d+)"_s),
         [](const M &m, const N &) { return u"неизвестный вид записи в свойствах объекта (%1)"_s.arg(m.captured(1)); }},
        {re(u"mdb_col_to_string called on unsupported data type (-?\\d+)"_s),
         [](const M &m, const N &) { return u"значение столбца неизвестного типа (%1)"_s.arg(m.captured(1)); }},
        {re(u"No translation available"_s),
         [](const M &, const N &) { return u"в тексте есть символы, которых нет в его кодировке"_s; }},
        {re(u"can't find (index|column with internal id)|maximum index depth"_s),
         [](const M &, const N &) { return u"повреждено описание индекса"_s; }},
        // The bytes of an object whose properties do not parse: nothing the user can read.
        {re(u"^[0-9a-f]{4}x?\\s"_s), [](const M &, const N &) { return QString(); }},
    };
    return list;
}

} // namespace

QString systemReason(int error)
{
    return QString::fromUtf8(errnoText(error));
}

QString sqlReason(const QSqlError &error)
{
    bool ok = false;
    // The low byte of an extended code is the primary one: 2067, a UNIQUE violation, is 8 * 256 +
    // 19 and gives kConstraint. A code that is no number leaves ok false, and the switch then goes
    // to its default.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // The database's own text is preferred because constraintReason() and the word search look for
    // the engine's wording; the general text stands in when it is empty.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (ok ? code : -1) {
    case kBusy:
    case kLocked: return u"файл базы занят другой программой"_s;
    case kNoMem: return u"не хватает памяти"_s;
    case kReadOnly: return u"файл базы доступен только для чтения"_s;
    case kIoErr: return u"ошибка записи на диск (диск заполнен, отказал или недоступен)"_s;
    case kCorrupt:
    case kNotADb: return u"файл базы повреждён"_s;
    case kFull: return u"на диске нет места"_s;
    case kCantOpen: return u"файл базы не открывается (нет папки или прав доступа)"_s;
    case kTooBig: return u"значение слишком велико для базы"_s;
    case kConstraint: return constraintReason(text);
    case kMismatch: return u"значение не того типа, что столбец"_s;
    // For a code without a sentence here, the engine's words may still say what happened.
    default: return sqlReason(text);
    }
}

// Works without a result code, by looking for the engine's fixed phrases inside the text, so words
// around them do no harm. Its sentences repeat those of the overload for QSqlError; a change to
// one has to be made in both.
QString sqlReason(const QString &engineText)
{
    struct Words
    {
        const char16_t *engine;
        const char16_t *ours;
    };
    // "database table is locked" needs an entry of its own, since it does not contain "database is
    // locked".
    static const Words words[] = {
        {u"database or disk is full", u"на диске нет места"},
        {u"disk I/O error", u"ошибка записи на диск (диск заполнен, отказал или недоступен)"},
        {u"attempt to write a readonly database", u"файл базы доступен только для чтения"},
        {u"database is locked", u"файл базы занят другой программой"},
        {u"database table is locked", u"файл базы занят другой программой"},
        {u"unable to open database file", u"файл базы не открывается (нет папки или прав доступа)"},
        {u"file is not a database", u"файл базы повреждён"},
        {u"database disk image is malformed", u"файл базы повреждён"},
        {u"out of memory", u"не хватает памяти"},
        {u"string or blob too big", u"значение слишком велико для базы"},
    };
    for (const Words &w : words) {
        if (engineText.contains(QStringView(w.engine), Qt::CaseInsensitive))
            return QString::fromUtf16(w.ours);
    }
    // SQLite's constraint messages share these words, whatever the kind of constraint.
    if (engineText.contains(u"constraint failed"_s, Qt::CaseInsensitive))
        return constraintReason(engineText);
    return u"ошибка SQLite: %1"_s.arg(engineText.trimmed());
}

// Handles each line by itself and returns the sentences in the order of their first appearance.
QStringList libmdbReasons(const QStringList &lines, const LibmdbNames &names)
{
    QStringList out;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QString said;
        // An empty sentence alone would not tell a line left out on purpose from one no pattern
        // matched; only the latter is quoted.
        bool known = false;
        for (const Pattern &p : patterns()) {
            const QRegularExpressionMatch m = p.re.match(line);
            if (m.hasMatch()) {
                said = p.say(m, names);
                known = true;
                break;
            }
        }
        if (!known)
            said = u"libmdb: «%1»"_s.arg(line);
        // Sentences are compared after translation, so lines that differ only in details the
        // sentence omits are shown once.
        if (!said.isEmpty() && !out.contains(said))
            out << said;
    }
    return out;
}

bool isHarmlessLibmdbMessage(const QString &line)
{
    // The line is lowered first, so the phrases looked for must be written in lower case.
    const QString l = line.toLower();
    return l.contains(u"from map doesn't match"_s) || l.contains(u"defaulting to brute force read"_s);
}

// Takes each character back to the byte it came from and reads the bytes as Windows-1251 if that
// is the code page: "Öåíà" stands for the bytes D6 E5 ED E0, which are «Цена». For other code
// pages the name is returned as printed.
QString undoByteForByte(const QString &printed, int codePage)
{
    QByteArray bytes;
    bytes.reserve(printed.size());
    bool high = false;
    for (const QChar c : printed) {
        // A character above 0xFF cannot come from a single Latin-1 byte, so the name was decoded
        // properly already.
        if (c.unicode() > 0xff)
            return printed; // not a byte-for-byte decoding
        high = high || c.unicode() >= 0x80;
        bytes.append(static_cast<char>(c.unicode()));
    }
    // Bytes below 0x80 mean the same in Latin-1 and Windows-1251, so a purely ASCII name needs no
    // conversion.
    if (!high)
        return printed;
    // With no known code page the name's own bytes are the only evidence, and 1252 is passed as
    // the page to start from.
    if (codePage == 0) {
        TextStats stats;
        stats.add(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<size_t>(bytes.size()));
        codePage = chooseJet3CodePage(1252, stats);
    }
    return codePage == 1251 ? shell::fromCp1251(bytes) : printed;
}

} // namespace importer
