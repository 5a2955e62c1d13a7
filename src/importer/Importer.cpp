#include "importer/Importer.h"

#include "data/Cursor.h"
#include "importer/OffsetDetector.h"
#include "importer/Staging.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace importer {

namespace {

enum class Kind { Program, BlBases, Recipe };

struct Planned
{
    QString source; // as the source names it
    QString target;
    Kind kind = Kind::Program;
};

QString sqlType(ColumnType t)
{
    switch (t) {
    case ColumnType::Boolean:
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::LongInteger:
        return u"INTEGER"_s;
    case ColumnType::Currency:
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::Decimal:
        return u"REAL"_s;
    case ColumnType::Binary:
    case ColumnType::Ole:
        return u"BLOB"_s;
    default:
        return u"TEXT"_s;
    }
}

struct TargetColumn
{
    QString name;
    bool primaryKey = false;
};

QList<TargetColumn> targetColumns(QSqlDatabase &db, const QString &table)
{
    QList<TargetColumn> cols;
    QSqlQuery q(db);
    if (q.exec(u"PRAGMA table_info(%1)"_s.arg(data::quoteIdent(table)))) {
        while (q.next())
            cols.append({q.value(1).toString(), q.value(5).toInt() > 0});
    }
    return cols;
}

bool hasAutoIncrement(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
    q.addBindValue(table);
    return q.exec() && q.next() && q.value(0).toString().contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive);
}

bool tableExists(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s);
    q.addBindValue(table);
    return q.exec() && q.next();
}

QString dateText(const QDateTime &dt, bool dateOnly, bool *timeDropped)
{
    const QString date = dt.date().toString(u"dd.MM.yyyy"_s);
    if (dt.time() == QTime(0, 0))
        return date;
    if (dateOnly) {
        *timeDropped = true;
        return date;
    }
    return date + u' ' + dt.time().toString(u"HH:mm:ss"_s);
}

// A database file being written in the stage folder; closed and released on destruction.
class StageDb
{
public:
    explicit StageDb(const QString &path)
    {
        static std::atomic<int> counter{0};
        m_name = u"sebestoy-import-%1"_s.arg(++counter);
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        m_db.setDatabaseName(path);
    }
    ~StageDb()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Writes the tables of one source file into one stage database.
class FileWriter : public TableVisitor
{
public:
    FileWriter(QSqlDatabase &db, TableSource &source, const ImportOptions &options, ImportReport &report,
               ImportedFile &file, const QString &menuTable)
        : m_db(db), m_source(source), m_options(options), m_report(report), m_file(file), m_menuTable(menuTable)
    {
    }

    void expect(const QList<Planned> &plan)
    {
        m_plan = plan;
        m_next = 0;
    }

    OffsetDetector detector;
    QStringList recipeTables; // BD_Table of the recipe-base list, in order

    bool beginTable(const SourceTable &table, QString *error) override
    {
        if (m_next >= m_plan.size() || table.name.compare(m_plan.at(m_next).source, Qt::CaseInsensitive) != 0) {
            *error = where(table.name) + u"таблица прочитана не в том порядке, в каком её просили"_s;
            return false;
        }
        m_current = m_plan.at(m_next++);
        m_table = table;
        m_rows = 0;
        m_timesDropped = 0;
        if (m_current.kind == Kind::Recipe && !tableExists(m_db, m_current.target)
            && !data::createRecipeTable(m_db, m_current.target, error)) {
            *error = where(table.name) + *error;
            return false;
        }

        const QList<TargetColumn> targets = targetColumns(m_db, m_current.target);
        QStringList matched;
        QStringList extra;
        QStringList names;
        m_binds.clear();
        m_autoKeyColumn = -1;
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const SourceColumn &c = table.columns.at(i);
            if (!c.skipReason.isEmpty()) {
                m_report.skipped << u"%1: таблица «%2», столбец «%3» — %4"_s.arg(m_source.displayName(), table.name,
                                                                                  c.name, c.skipReason);
                continue;
            }
            qsizetype t = -1;
            for (qsizetype j = 0; j < targets.size(); ++j) {
                if (targets.at(j).name.compare(c.name, Qt::CaseInsensitive) == 0)
                    t = j;
            }
            QString targetName = c.name;
            if (t >= 0) {
                targetName = targets.at(t).name;
                matched << targetName.toLower();
                if (c.autoNumber && targets.at(t).primaryKey)
                    m_autoKeyColumn = i;
            } else {
                // Nothing is lost: a column the program does not know stays in the table.
                QSqlQuery q(m_db);
                if (!q.exec(u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(data::quoteIdent(m_current.target),
                                                                     data::quoteIdent(c.name), sqlType(c.type)))) {
                    *error = where(table.name) + q.lastError().text();
                    return false;
                }
                extra << c.name;
            }
            names << data::quoteIdent(targetName);
            m_binds.append({i, t >= 0});
        }
        if (!extra.isEmpty() && m_current.kind != Kind::Recipe) {
            m_report.notes << u"%1: в таблице «%2» сохранены столбцы, которые программа не использует: %3"_s.arg(
                m_source.displayName(), m_current.target, extra.join(u", "_s));
        }
        QStringList missing;
        for (const TargetColumn &t : targets) {
            // The dish number of the menu table came with this program; old rows have none.
            if (m_current.target == m_menuTable && t.name.compare(u"NumBl"_s, Qt::CaseInsensitive) == 0)
                continue;
            if (!matched.contains(t.name.toLower()))
                missing << t.name;
        }
        if (!missing.isEmpty()) {
            m_report.notes << u"%1: в таблице «%2» нет столбцов %3 — они остались пустыми"_s.arg(
                m_source.displayName(), table.name, missing.join(u", "_s));
        }

        m_l2 = m_l13 = m_l15 = m_bdTable = -1;
        if (m_current.kind == Kind::Recipe) {
            m_l2 = findColumn(table.columns, u"l2"_s);
            m_l13 = findColumn(table.columns, u"l13"_s);
            m_l15 = findColumn(table.columns, u"l15"_s);
        } else if (m_current.kind == Kind::BlBases) {
            m_bdTable = findColumn(table.columns, u"BD_Table"_s);
        }

        m_insert = QSqlQuery(m_db);
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << u"?"_s;
        const QString sql = names.isEmpty()
            ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(data::quoteIdent(m_current.target))
            : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(data::quoteIdent(m_current.target), names.join(u", "_s),
                                                        marks.join(u", "_s));
        if (!m_insert.prepare(sql)) {
            *error = where(table.name) + m_insert.lastError().text();
            return false;
        }
        if (m_options.progress && table.declaredRows > m_options.progressStep)
            m_options.progress(u"  %1: %2…"_s.arg(table.name, rowsText(table.declaredRows)));
        return true;
    }

    bool row(const SourceRow &values, QString *error) override
    {
        if (values.size() != m_table.columns.size()) {
            *error = where(m_table.name) + u"в строке %1 не то число значений"_s.arg(m_rows + 1);
            return false;
        }
        for (qsizetype i = 0; i < m_binds.size(); ++i) {
            const QVariant &v = values.at(m_binds.at(i).source);
            if (v.typeId() == QMetaType::QDateTime) {
                bool dropped = false;
                m_insert.bindValue(int(i), dateText(v.toDateTime(), m_binds.at(i).programColumn, &dropped));
                if (dropped)
                    ++m_timesDropped;
            } else {
                m_insert.bindValue(int(i), v);
            }
        }
        if (!m_insert.exec()) {
            *error = where(m_table.name) + u"строка %1: %2"_s.arg(m_rows + 1).arg(m_insert.lastError().text());
            return false;
        }
        if (m_current.kind == Kind::Recipe && m_l2 >= 0 && m_l13 >= 0)
            detector.addRow(values.at(m_l2), values.at(m_l13), m_l15 >= 0 ? values.at(m_l15) : QVariant());
        if (m_bdTable >= 0) {
            const QString name = values.at(m_bdTable).toString();
            if (!name.trimmed().isEmpty())
                recipeTables << name;
        }
        ++m_rows;
        if (m_options.progress && m_options.progressStep > 0 && m_rows % m_options.progressStep == 0
            && m_table.declaredRows > m_options.progressStep) {
            m_options.progress(u"  %1: %2 из %3"_s.arg(m_table.name, QString::number(m_rows),
                                                         QString::number(m_table.declaredRows)));
        }
        return true;
    }

    bool endTable(qint64 rowsRead, QString *error) override
    {
        m_insert = QSqlQuery();
        if (m_autoKeyColumn >= 0 && m_table.lastAutoNumber > 0 && hasAutoIncrement(m_db, m_current.target)
            && !keepNextKey(error)) {
            *error = where(m_table.name) + *error;
            return false;
        }
        if (m_timesDropped > 0) {
            m_report.notes << u"%1: в таблице «%2» отброшено время суток (программа хранит только даты), значений: %3"_s.arg(
                m_source.displayName(), m_table.name, QString::number(m_timesDropped));
        }
        m_file.tables.append({m_current.target, rowsRead});
        return true;
    }

private:
    struct Bind
    {
        qsizetype source;
        bool programColumn;
    };

    QString where(const QString &table) const
    {
        return u"%1, таблица «%2»: "_s.arg(m_source.displayName(), table);
    }

    // Keys given out and deleted in the old file stay unused here too.
    bool keepNextKey(QString *error)
    {
        QSqlQuery q(m_db);
        q.prepare(u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s);
        q.addBindValue(m_current.target);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
        const bool present = q.next();
        if (present && q.value(0).toLongLong() >= m_table.lastAutoNumber)
            return true;
        QSqlQuery w(m_db);
        w.prepare(present ? u"UPDATE sqlite_sequence SET seq = ? WHERE name = ?"_s
                          : u"INSERT INTO sqlite_sequence (seq, name) VALUES (?, ?)"_s);
        w.addBindValue(m_table.lastAutoNumber);
        w.addBindValue(m_current.target);
        if (!w.exec()) {
            *error = w.lastError().text();
            return false;
        }
        return true;
    }

    QSqlDatabase &m_db;
    TableSource &m_source;
    const ImportOptions &m_options;
    ImportReport &m_report;
    ImportedFile &m_file;
    QString m_menuTable;
    QList<Planned> m_plan;
    qsizetype m_next = 0;
    Planned m_current;
    SourceTable m_table;
    QList<Bind> m_binds;
    QSqlQuery m_insert;
    qint64 m_rows = 0;
    qint64 m_timesDropped = 0;
    qsizetype m_autoKeyColumn = -1;
    qsizetype m_l2 = -1, m_l13 = -1, m_l15 = -1, m_bdTable = -1;
};

struct Importer
{
    const ImportTarget &target;
    const ImportOptions &options;
    ImportReport &report;
    QString stage;

    void reportUnused(TableSource &source, const QList<SourceTable> &tables, const QStringList &used)
    {
        for (const SourceTable &t : tables) {
            bool isUsed = false;
            for (const QString &u : used)
                isUsed = isUsed || u.compare(t.name, Qt::CaseInsensitive) == 0;
            if (!isUsed)
                report.skipped << u"%1: таблица «%2» — не используется программой"_s.arg(source.displayName(), t.name);
        }
    }

    // Plans the program's tables of a file: those the source has are read, the others stay empty.
    bool plan(TableSource &source, const QStringList &programTables, QList<Planned> *planned, QString *error)
    {
        const QList<SourceTable> tables = source.tables();
        bool any = false;
        for (const QString &name : programTables)
            any = any || findTable(tables, name) >= 0;
        if (!any) {
            report.notes << u"%1: в файле нет ни одной таблицы программы (%2) — проверьте, тот ли это файл"_s.arg(
                source.displayName(), programTables.join(u", "_s));
            return true;
        }
        for (const QString &name : programTables) {
            const qsizetype i = findTable(tables, name);
            if (i < 0) {
                report.notes << u"%1: в файле нет таблицы «%2» — она создана пустой"_s.arg(source.displayName(), name);
                continue;
            }
            if (!tables.at(i).unreadable.isEmpty()) {
                *error = u"%1: таблица «%2» не читается (%3)."_s.arg(source.displayName(), tables.at(i).name,
                                                                     tables.at(i).unreadable);
                return false;
            }
            planned->append({tables.at(i).name, name, Kind::Program});
        }
        return true;
    }

    bool readPlanned(TableSource &source, FileWriter &writer, const QList<Planned> &planned, QString *error)
    {
        QStringList names;
        for (const Planned &p : planned)
            names << p.source;
        writer.expect(planned);
        return source.read(names, writer, error);
    }

    bool begin(StageDb &stageDb, data::DbFile kind, QString *error)
    {
        QSqlDatabase &db = stageDb.db();
        if (!db.open()) {
            *error = db.lastError().text();
            return false;
        }
        if (!data::createSchema(db, kind, target.tables, error))
            return false;
        if (!db.transaction()) {
            *error = db.lastError().text();
            return false;
        }
        return true;
    }

    bool finish(StageDb &stageDb, const QString &file, QString *error)
    {
        if (!stageDb.db().commit()) {
            *error = u"%1: %2"_s.arg(file, stageDb.db().lastError().text());
            stageDb.db().rollback();
            return false;
        }
        return true;
    }

    bool importSimple(TableSource &source, data::DbFile kind, const QString &fileName, const QStringList &programTables,
                      QString *error)
    {
        ImportedFile file{source.displayName(), fileName, {}};
        StageDb stageDb(stage + u'/' + fileName);
        QString err;
        if (!begin(stageDb, kind, &err)) {
            *error = u"%1: %2"_s.arg(fileName, err);
            return false;
        }
        FileWriter writer(stageDb.db(), source, options, report, file, target.tables.menu);
        QList<Planned> planned;
        if (!plan(source, programTables, &planned, error) || !readPlanned(source, writer, planned, error))
            return false;
        if (!finish(stageDb, fileName, error))
            return false;
        reportUnused(source, source.tables(), programTables);
        report.files.append(file);
        return true;
    }

    bool decideOffset(const OffsetDetector &d, QString *error)
    {
        QStringList votes;
        for (auto it = d.votes().cbegin(); it != d.votes().cend(); ++it)
            votes << u"%1 — %2"_s.arg(it.key()).arg(rowsText(it.value()));
        QString found;
        switch (d.outcome()) {
        case OffsetDetector::Outcome::Agreeing:
            found = u"заголовки рецептур (%1) дают %2"_s.arg(rowsText(d.headerRows()), QString::number(d.offset()));
            break;
        case OffsetDetector::Outcome::Disagreeing:
            found = u"строки-заголовки рецептур расходятся: %1"_s.arg(votes.join(u"; "_s));
            break;
        case OffsetDetector::Outcome::None:
            found = u"в таблицах рецептур нет строк-заголовков (с выходом в l2 и закодированным «0» в l13)"_s;
            break;
        }
        if (options.offset) {
            report.offset = *options.offset;
            report.offsetText = u"задано параметром --offset"_s;
            if (d.outcome() != OffsetDetector::Outcome::Agreeing || d.offset() != *options.offset)
                report.offsetText += u"; "_s + found;
            return true;
        }
        if (d.outcome() == OffsetDetector::Outcome::Agreeing) {
            report.offset = d.offset();
            report.offsetText = u"определено по рецептурам: "_s + found;
            return true;
        }
        *error = u"Смещение кодировки рецептур не определено: %1. Укажите его параметром --offset K (0…999)."_s.arg(found);
        return false;
    }

    bool importBlList(TableSource &source, QString *error)
    {
        ImportedFile file{source.displayName(), target.blFile, {}};
        StageDb stageDb(stage + u'/' + target.blFile);
        QString err;
        if (!begin(stageDb, data::DbFile::BlList, &err)) {
            *error = u"%1: %2"_s.arg(target.blFile, err);
            return false;
        }
        FileWriter writer(stageDb.db(), source, options, report, file, target.tables.menu);
        QList<Planned> planned;
        if (!plan(source, {target.tables.blBases}, &planned, error))
            return false;
        for (Planned &p : planned)
            p.kind = Kind::BlBases;
        if (!readPlanned(source, writer, planned, error))
            return false;

        // The recipe tables, each once, as the list names them.
        const QList<SourceTable> tables = source.tables();
        QList<Planned> recipes;
        QStringList used{target.tables.blBases};
        for (const QString &name : std::as_const(writer.recipeTables)) {
            bool seen = false;
            for (const QString &u : used)
                seen = seen || u.compare(name, Qt::CaseInsensitive) == 0;
            if (name.compare(data::installTable(), Qt::CaseInsensitive) == 0
                || name.compare(target.tables.blBases, Qt::CaseInsensitive) == 0) {
                report.skipped << u"%1: база рецептур с таблицей «%2» — имя совпадает со служебной таблицей"_s.arg(
                    source.displayName(), name);
                continue;
            }
            if (seen)
                continue;
            used << name;
            const qsizetype i = findTable(tables, name);
            if (i < 0) {
                QString e;
                if (!data::createRecipeTable(stageDb.db(), name, &e)) {
                    *error = u"%1: %2"_s.arg(target.blFile, e);
                    return false;
                }
                file.tables.append({name, 0});
                report.notes << u"%1: в файле нет таблицы рецептур «%2», названной в списке баз — она создана пустой"_s.arg(
                    source.displayName(), name);
                continue;
            }
            if (!tables.at(i).unreadable.isEmpty()) {
                *error = u"%1: таблица «%2» не читается (%3)."_s.arg(source.displayName(), tables.at(i).name,
                                                                     tables.at(i).unreadable);
                return false;
            }
            recipes.append({tables.at(i).name, name, Kind::Recipe});
        }
        if (!readPlanned(source, writer, recipes, error))
            return false;
        if (!decideOffset(writer.detector, error))
            return false;
        if (!finish(stageDb, target.blFile, error))
            return false;
        if (!data::writeCodeOffset(stageDb.db(), report.offset, &err)) {
            *error = u"%1: %2"_s.arg(target.blFile, err);
            return false;
        }
        for (const Planned &p : std::as_const(recipes))
            used << p.source;
        reportUnused(source, tables, used);
        report.files.append(file);
        return true;
    }
};

// The folders of `path` that do not exist yet, deepest first.
QStringList missingFolders(const QString &path)
{
    QStringList missing;
    QString p = QDir::cleanPath(path);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        missing << p;
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    return missing;
}

} // namespace

QString rowsText(qint64 n)
{
    const qint64 mod100 = n % 100;
    const qint64 mod10 = n % 10;
    QString word = u"строк"_s;
    if (mod10 == 1 && mod100 != 11)
        word = u"строка"_s;
    else if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
        word = u"строки"_s;
    return u"%1 %2"_s.arg(n).arg(word);
}

bool checkTarget(const ImportTarget &target, bool force, QString *error)
{
    QStringList present;
    for (const QString &name : target.fileNames()) {
        if (QFileInfo::exists(target.dbFolder() + u'/' + name))
            present << name;
    }
    if (present.isEmpty() || force)
        return true;
    *error = u"В папке %1 уже есть файлы баз (%2). Импорт их не перезаписывает; чтобы заменить их, добавьте --force."_s
                 .arg(QDir::toNativeSeparators(target.dbFolder()), present.join(u", "_s));
    return false;
}

bool runImport(TableSource &main, TableSource &products, TableSource &blList, const ImportTarget &target,
               const ImportOptions &options, ImportReport *report, QString *error)
{
    *report = ImportReport{};
    if (options.offset && (*options.offset < 0 || *options.offset > 999)) {
        *error = u"Смещение кодировки должно быть от 0 до 999."_s;
        return false;
    }
    if (!checkTarget(target, options.force, error))
        return false;
    for (TableSource *s : {&blList, &main, &products}) {
        if (options.progress)
            options.progress(u"Чтение %1…"_s.arg(s->displayName()));
        if (!s->open(error))
            return false;
    }

    const QStringList created = missingFolders(target.dataRoot);
    if (!QDir().mkpath(target.dataRoot)) {
        *error = u"Не удалось создать папку %1."_s.arg(QDir::toNativeSeparators(target.dataRoot));
        return false;
    }
    bool ok = false;
    {
        QTemporaryDir stage(target.dataRoot + u"/.sebestoy-import-XXXXXX"_s);
        if (!stage.isValid()) {
            *error = u"Не удалось создать временную папку в %1: %2"_s.arg(QDir::toNativeSeparators(target.dataRoot),
                                                                          stage.errorString());
        } else {
            Importer imp{target, options, *report, stage.path()};
            const data::TableNames &n = target.tables;
            ok = imp.importBlList(blList, error)
                && imp.importSimple(main, data::DbFile::Main, target.mainFile,
                                    {n.suppliers, n.price, n.real, n.nakl, n.edi, n.menu}, error)
                && imp.importSimple(products, data::DbFile::Products, target.productsFile, {n.products}, error);
            if (ok) {
                bool keepStage = false;
                QString err;
                ok = commitFiles(stage.path(), target.dbFolder(), target.fileNames(),
                                 options.mover ? *options.mover : defaultFileMover(), &err, &keepStage);
                if (!ok) {
                    *error = u"Файлы баз не перенесены в %1: %2."_s.arg(QDir::toNativeSeparators(target.dbFolder()), err);
                    stage.setAutoRemove(!keepStage);
                }
            }
        }
    }
    if (!ok) {
        // Leave no folder behind that the import made.
        for (const QString &dir : created)
            QDir().rmdir(dir);
        return false;
    }
    // The recipe-base list is read first (its offset may stop the import early); the summary
    // lists the files in their usual order.
    std::rotate(report->files.begin(), report->files.begin() + 1, report->files.end());
    for (TableSource *s : {&main, &products, &blList}) {
        for (const QString &note : s->notes())
            report->notes << u"%1: %2"_s.arg(s->displayName(), note);
    }
    return true;
}

} // namespace importer
