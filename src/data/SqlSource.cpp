/*
 * Works out how to read a record source so that its rows can be edited. planSource splits the text
 * into tokens and checks that it is a plain SELECT over one table; a failed check ends in
 * readOnlyPlan with a reason for the user. When the checks pass, the rowid column is spliced into
 * the original text at token offsets, and a second statement is cut from it that reads one row by
 * rowid. This is not a full parser: it goes by words, quotes, punctuation and parenthesis depth.
 */
#include "data/SqlSource.h"

#include "data/Cursor.h"

#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace data {

namespace {

enum class Tok { Word, Quoted, String, Number, Param, Punct };

struct Token
{
    Tok kind;
    QString text; // a word upper-cased; a quoted identifier without its quotes
    // Offsets into the source, end exclusive, so that planSource can cut and splice the text as it
    // was written.
    qsizetype begin;
    qsizetype end;
    int depth; // parenthesis depth at the token
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Enough of the SQL lexicon to see the top-level structure of a SELECT.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    int depth = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype e = s.indexOf(u"*/"_s, i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        const qsizetype begin = i;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            ++i;
            while (i < n) {
                if (s.at(i) == close) {
                    // A doubled closing quote stands for one character inside the text, so 'it''s'
                    // gives it's; a bracketed name has no such form and ends at the first ].
                    if (close != u']' && i + 1 < n && s.at(i + 1) == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            out.append({c == u'\'' ? Tok::String : Tok::Quoted, text, begin, i, depth});
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (isWordChar(s.at(i)) || s.at(i) == u'.'))
                ++i;
            out.append({Tok::Number, s.mid(begin, i - begin), begin, i, depth});
            continue;
        }
        if (isWordChar(c)) {
            while (i < n && isWordChar(s.at(i)))
                ++i;
            out.append({Tok::Word, s.mid(begin, i - begin).toUpper(), begin, i, depth});
            continue;
        }
        if (c == u'?') {
            ++i;
            while (i < n && s.at(i).isDigit())
                ++i;
            out.append({Tok::Param, s.mid(begin, i - begin), begin, i, depth});
            continue;
        }
        if (c == u'(') {
            out.append({Tok::Punct, QString(c), begin, ++i, depth});
            ++depth;
            continue;
        }
        if (c == u')') {
            // Depth drops before the token is added, so both parentheses carry the depth outside
            // them; the floor of 0 keeps a stray one from making it negative.
            depth = qMax(0, depth - 1);
            out.append({Tok::Punct, QString(c), begin, ++i, depth});
            continue;
        }
        out.append({Tok::Punct, QString(c), begin, ++i, depth});
    }
    return out;
}

// Words are stored upper-cased, so the argument must be upper case; a quoted name such as "from"
// never matches.
bool isWord(const Token &t, QStringView word)
{
    return t.kind == Tok::Word && t.text == word;
}

const QSet<QString> &statementWords()
{
    static const QSet<QString> words{u"SELECT"_s, u"WITH"_s,   u"VALUES"_s, u"PRAGMA"_s,
                                     u"EXPLAIN"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s,
                                     u"REPLACE"_s, u"CREATE"_s, u"DROP"_s,   u"ALTER"_s};
    return words;
}

// Words that end a table reference in FROM, or show that more than one table takes part.
const QSet<QString> &clauseWords()
{
    static const QSet<QString> words{u"WHERE"_s,  u"ORDER"_s,   u"LIMIT"_s,   u"GROUP"_s,   u"HAVING"_s,
                                     u"JOIN"_s,   u"INNER"_s,   u"LEFT"_s,    u"RIGHT"_s,   u"FULL"_s,
                                     u"CROSS"_s,  u"NATURAL"_s, u"OUTER"_s,   u"UNION"_s,   u"EXCEPT"_s,
                                     u"INTERSECT"_s, u"WINDOW"_s, u"ON"_s,    u"USING"_s,   u"INDEXED"_s,
                                     u"NOT"_s};
    return words;
}

const QSet<QString> &aggregateWords()
{
    static const QSet<QString> words{u"COUNT"_s, u"SUM"_s,   u"AVG"_s,          u"MIN"_s,
                                     u"MAX"_s,   u"TOTAL"_s, u"GROUP_CONCAT"_s, u"STRING_AGG"_s};
    return words;
}

const QString kSeveralTables = u"запрос объединяет несколько таблиц"_s;

} // namespace

QString hiddenRowidColumn()
{
    return u"__sebestoy_rowid"_s;
}

// Leading comments are skipped, and an empty text or one that opens with a parenthesis or quote
// counts as a table name.
bool isStatement(const QString &source)
{
    const QList<Token> t = tokenize(source);
    return !t.isEmpty() && t.first().kind == Tok::Word && statementWords().contains(t.first().text);
}

SourcePlan readOnlyPlan(const QString &text, const QString &reason)
{
    QString source = text.trimmed();
    while (source.endsWith(u';'))
        source = source.chopped(1).trimmed();
    SourcePlan p;
    p.selectSql = isStatement(source) ? source : u"SELECT * FROM "_s + quoteIdent(source.trimmed());
    p.readOnlyReason = reason;
    return p;
}

SourcePlan planSource(const QString &text)
{
    // A closing semicolon would end the statement inside the wrappers of a find.
    QString source = text.trimmed();
    while (source.endsWith(u';'))
        source = source.chopped(1).trimmed();
    const QString rowidCol = u"rowid AS "_s + quoteIdent(hiddenRowidColumn());
    if (!isStatement(source)) {
        SourcePlan p;
        p.table = source.trimmed();
        const QString head = u"SELECT %1, * FROM %2"_s.arg(rowidCol, quoteIdent(p.table));
        p.selectSql = head;
        p.rowSql = head + u" WHERE rowid = ?"_s;
        p.updatable = true;
        return p;
    }

    const QList<Token> t = tokenize(source);
    // isStatement has already found a first word, so the list is not empty.
    if (!isWord(t.first(), u"SELECT"))
        return readOnlyPlan(source, u"это не запрос на выборку"_s);

    qsizetype k = 1;
    // A rowid in the list would make every row distinct and change the result.
    if (k < t.size() && (isWord(t[k], u"DISTINCT")))
        return readOnlyPlan(source, u"запрос с DISTINCT"_s);
    if (k < t.size() && isWord(t[k], u"ALL"))
        ++k;
    // The hidden column goes right after SELECT, or after ALL, which must stay next to SELECT.
    const qsizetype insertAt = t[k - 1].end;

    // The select list, up to FROM at the top level.
    qsizetype from = -1;
    for (qsizetype j = k; j < t.size(); ++j) {
        // Depth 0 passes over the FROM of a subquery in the select list.
        if (t[j].depth == 0 && isWord(t[j], u"FROM")) {
            from = j;
            break;
        }
        // The parenthesis is required, so a column named count does no harm. Depth is not looked
        // at: an aggregate within a subquery here also makes the set read-only.
        if (t[j].kind == Tok::Word && j + 1 < t.size() && t[j + 1].text == u"("_s
            && aggregateWords().contains(t[j].text))
            return readOnlyPlan(source, u"итоговый запрос"_s);
        if (isWord(t[j], u"OVER"))
            return readOnlyPlan(source, u"итоговый запрос"_s);
    }
    if (from < 0 || from + 1 >= t.size())
        return readOnlyPlan(source, u"запрос не читает таблицу"_s);

    const Token &tableTok = t[from + 1];
    if (tableTok.kind != Tok::Word && tableTok.kind != Tok::Quoted)
        return readOnlyPlan(source, kSeveralTables);
    if (tableTok.kind == Tok::Word && clauseWords().contains(tableTok.text))
        return readOnlyPlan(source, kSeveralTables);
    qsizetype j = from + 2;
    if (j < t.size() && t[j].text == u"."_s)
        return readOnlyPlan(source, kSeveralTables); // schema-qualified: not ours to change
    // Optional alias.
    if (j < t.size() && isWord(t[j], u"AS"))
        j += 2;
    else if (j < t.size() && (t[j].kind == Tok::Quoted || (t[j].kind == Tok::Word && !clauseWords().contains(t[j].text))))
        ++j;
    const qsizetype fromEnd = j < t.size() ? t[j].begin : source.size();
    // Past the table and its alias only WHERE, ORDER, LIMIT, a semicolon or the end may follow; a
    // comma or JOIN brings in another table.
    if (j < t.size() && !(t[j].kind == Tok::Punct && t[j].text == u";"_s) && !isWord(t[j], u"WHERE")
        && !isWord(t[j], u"ORDER") && !isWord(t[j], u"LIMIT")) {
        if (isWord(t[j], u"GROUP") || isWord(t[j], u"HAVING"))
            return readOnlyPlan(source, u"итоговый запрос"_s);
        return readOnlyPlan(source, kSeveralTables);
    }
    for (; j < t.size(); ++j) {
        // Grouping inside a subquery of WHERE leaves each outer row tied to a single table row.
        if (t[j].depth != 0)
            continue;
        if (isWord(t[j], u"GROUP") || isWord(t[j], u"HAVING") || isWord(t[j], u"WINDOW"))
            return readOnlyPlan(source, u"итоговый запрос"_s);
        if (isWord(t[j], u"UNION") || isWord(t[j], u"EXCEPT") || isWord(t[j], u"INTERSECT"))
            return readOnlyPlan(source, kSeveralTables);
    }

    SourcePlan p;
    p.updatable = true;
    // A word token's text is upper-cased, so the name is cut from the source to keep its case.
    p.table = tableTok.kind == Tok::Word ? source.mid(tableTok.begin, tableTok.end - tableTok.begin)
                                         : tableTok.text;
    const QString inserted = u" "_s + rowidCol + u","_s;
    p.selectSql = source.left(insertAt) + inserted + source.mid(insertAt);
    // insertAt lies before fromEnd, so the cut moves by the inserted length. For SELECT a FROM T
    // WHERE b = 1 the cut is at 16 in the source, and the new WHERE replaces the old one. The line
    // break ends a trailing line comment that would otherwise hide the condition.
    p.rowSql = p.selectSql.left(fromEnd + inserted.size()) + u"\nWHERE rowid = ?"_s;
    // Only placeholders up to the table name survive in rowSql: SELECT a + ? FROM T WHERE b = ?
    // gives 1, so the first bind is passed and then the rowid.
    for (qsizetype x = 0; x <= from + 1 && x < t.size(); ++x)
        p.rowSqlBinds += t[x].kind == Tok::Param ? 1 : 0;
    return p;
}

} // namespace data
