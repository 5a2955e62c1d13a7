#include "menu/MenuStore.h"

#include "data/Cursor.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"
#include "shell/Numbers.h"
#include "shell/WaitCursor.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace menu {

namespace {

QString menuTable()
{
    return data::quoteIdent(shell::appState().menuTable);
}

QSqlDatabase mainDb()
{
    data::DB_Select(data::kConnMain);
    return data::DB_Database(data::kConnMain);
}

// The engine's reason alone ("database is locked") does not say which file it means.
void reportFailure(const QString &what, const QSqlError &error)
{
    data::DB_Message(what + u'\n' + QStringLiteral("Файл базы: ")
                     + QDir::toNativeSeparators(shell::appState().mainBasePath()) + u'\n' + error.text());
}

bool hasNumBl(const QSqlDatabase &db)
{
    return db.record(shell::appState().menuTable).indexOf(QStringLiteral("NumBl")) >= 0;
}

// An index of the menu table that begins with Date, ID_Real (a file that could not be brought
// up to the schema may lack it).
bool hasDateIndex(const QSqlDatabase &db)
{
    QSqlQuery list(db);
    if (!list.exec(QStringLiteral("PRAGMA index_list(") + menuTable() + u')'))
        return false;
    QStringList names;
    while (list.next())
        names << list.value(1).toString();
    for (const QString &name : std::as_const(names)) {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA index_info(") + data::quoteIdent(name) + u')'))
            continue;
        QStringList columns;
        while (info.next())
            columns << info.value(2).toString().toLower();
        if (columns.size() >= 2 && columns[0] == u"date" && columns[1] == u"id_real")
            return true;
    }
    return false;
}

} // namespace

QString menuDateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

SaveResult SaveMenuToBase(const model::Composition &c, const QDate &datDate, int lngKodReal, int lngKodMenu)
{
    shell::WaitCursor wait;
    const QString date = menuDateText(datDate);
    const QString name = c.variantName(lngKodMenu);
    QSqlDatabase db = mainDb();
    const QString where = QStringLiteral(" WHERE ID_Real = ? AND Date = ? AND NameMenu = ?");

    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + menuTable() + where)) {
        reportFailure(QStringLiteral("Меню не сохранено."), q.lastError());
        return SaveResult::Failed;
    }
    q.addBindValue(lngKodReal);
    q.addBindValue(date);
    q.addBindValue(name);
    if (!q.exec() || !q.next()) {
        reportFailure(QStringLiteral("Меню не сохранено."), q.lastError());
        return SaveResult::Failed;
    }
    const bool exists = q.value(0).toInt() > 0;
    q.finish();
    if (exists) {
        const QString text = name + QStringLiteral(" на ") + date + u'\n' + QStringLiteral(" уже существует в базе.")
            + u'\n' + QStringLiteral(" Удалить его?");
        if (!platform::askYesNo(QStringLiteral("Удаление меню"), text))
            return SaveResult::Declined;
    }

    const bool withNumBl = hasNumBl(db);
    if (!db.transaction()) {
        reportFailure(QStringLiteral("Меню не сохранено."), db.lastError());
        return SaveResult::Failed;
    }
    auto fail = [&](const QSqlError &error) {
        db.rollback();
        reportFailure(QStringLiteral("Меню ") + name + QStringLiteral(" на ") + date
                          + QStringLiteral(" не сохранено, сохраненное ранее меню не изменено."),
                      error);
        return SaveResult::Failed;
    };

    QSqlQuery del(db);
    if (!del.prepare(QStringLiteral("DELETE FROM ") + menuTable() + where))
        return fail(del.lastError());
    del.addBindValue(lngKodReal);
    del.addBindValue(date);
    del.addBindValue(name);
    if (!del.exec())
        return fail(del.lastError());

    QString columns = QStringLiteral(
        "KodProd, Out, NameBl, Kol, Price, Brutto, Netto, SN, FN, BaseName, Date, ID_Real, NameMenu");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    if (withNumBl) {
        columns += QStringLiteral(", NumBl");
        marks += QStringLiteral(", ?");
    }
    QSqlQuery ins(db);
    if (!ins.prepare(QStringLiteral("INSERT INTO ") + menuTable() + QStringLiteral(" (") + columns
                     + QStringLiteral(") VALUES (") + marks + u')'))
        return fail(ins.lastError());

    const QList<model::MenuDish> &dishes = c.dishes(lngKodMenu);
    for (int d = 1; d <= dishes.size(); ++d) {
        const model::MenuDish &dish = dishes[d - 1];
        const double out = shell::parseNumber(dish.output);
        for (const model::DishLine &line : c.lines(dish.slot)) {
            ins.bindValue(0, line.productCode);
            ins.bindValue(1, out);
            ins.bindValue(2, dish.name);
            ins.bindValue(3, dish.markupPercent);
            ins.bindValue(4, line.cost);
            ins.bindValue(5, line.gross);
            ins.bindValue(6, line.net);
            ins.bindValue(7, line.shortName);
            ins.bindValue(8, line.fullName);
            ins.bindValue(9, line.recipeBaseName);
            ins.bindValue(10, date);
            ins.bindValue(11, lngKodReal);
            ins.bindValue(12, name);
            if (withNumBl)
                ins.bindValue(13, d);
            if (!ins.exec())
                return fail(ins.lastError());
        }
    }
    if (!db.commit())
        return fail(db.lastError());
    return SaveResult::Saved;
}

int Save_All_Menus(const model::Composition &c, const QDate &datDate, int lngKodReal)
{
    int saved = 0;
    for (int m = 1; m <= c.variantCount(); ++m) {
        if (!c.dishes(m).isEmpty()) {
            if (SaveMenuToBase(c, datDate, lngKodReal, m) == SaveResult::Saved)
                ++saved;
        } else {
            platform::showMessage(QStringLiteral("Меню"),
                                  QStringLiteral("В меню: ") + c.variantName(m) + u'\n' + QStringLiteral("нет рецептур"),
                                  platform::Icon::Information);
        }
    }
    return saved;
}

QStringList MenuReadNames(const QDate &datDate, int lngKodReal)
{
    QSqlDatabase db = mainDb();
    QSqlQuery q(db);
    QStringList names;
    if (q.prepare(QStringLiteral("SELECT NameMenu FROM ") + menuTable()
                  + QStringLiteral(" WHERE Date = ? AND ID_Real = ? GROUP BY NameMenu ORDER BY MIN(ID)"))) {
        q.addBindValue(menuDateText(datDate));
        q.addBindValue(lngKodReal);
        if (q.exec()) {
            while (q.next())
                names.append(q.value(0).toString());
        } else {
            reportFailure(QStringLiteral("Не удалось прочитать сохраненное меню."), q.lastError());
        }
    } else {
        reportFailure(QStringLiteral("Не удалось прочитать сохраненное меню."), q.lastError());
    }
    if (names.isEmpty())
        names.append(QString());
    return names;
}

void ReadMenuFromBase(model::Composition &c, const QDate &datDate, int lngKodReal, const QString &strName)
{
    const int m = c.findVariant(strName);
    if (m < 1)
        return;
    QSqlDatabase db = mainDb();
    const bool withNumBl = hasNumBl(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT BaseName, NameBl, Out, Kol, KodProd, Price, Brutto, Netto, SN, FN")
                   + (withNumBl ? QStringLiteral(", NumBl") : QStringLiteral(", NULL"))
                   + QStringLiteral(" FROM ") + menuTable()
                   + QStringLiteral(" WHERE Date = ? AND ID_Real = ? AND NameMenu = ? ORDER BY ID"))) {
        reportFailure(QStringLiteral("Не удалось прочитать сохраненное меню."), q.lastError());
        return;
    }
    q.addBindValue(menuDateText(datDate));
    q.addBindValue(lngKodReal);
    q.addBindValue(strName);
    if (!q.exec()) {
        reportFailure(QStringLiteral("Не удалось прочитать сохраненное меню."), q.lastError());
        return;
    }

    // Rows grouped by base (in the order of each base's first row), then by dish: the dish
    // number where it was stored, else the name, output and mark-up; lines in stored order.
    struct Dish
    {
        QString name;
        double out = 0;
        double kol = 0;
        QList<model::DishLine> lines;
    };
    struct Base
    {
        QString name;
        QList<Dish> dishes;
        QHash<QString, int> index; // dish identity -> position in dishes
    };
    QList<Base> bases;
    QHash<QString, int> baseIndex;
    while (q.next()) {
        const QString baseName = q.value(0).toString();
        const QString dishName = q.value(1).toString();
        const double out = q.value(2).toDouble();
        const double kol = q.value(3).toDouble();
        const QVariant numBl = q.value(10);

        auto b = baseIndex.constFind(baseName);
        if (b == baseIndex.constEnd()) {
            b = baseIndex.insert(baseName, int(bases.size()));
            bases.append(Base{baseName, {}, {}});
        }
        Base &base = bases[*b];
        const QString identity = (numBl.isNull() ? QStringLiteral("-") : numBl.toString()) + u'\x1f' + dishName
            + u'\x1f' + QString::number(out, 'g', 17) + u'\x1f' + QString::number(kol, 'g', 17);
        auto d = base.index.constFind(identity);
        if (d == base.index.constEnd()) {
            d = base.index.insert(identity, int(base.dishes.size()));
            base.dishes.append(Dish{dishName, out, kol, {}});
        }
        model::DishLine line;
        line.productCode = q.value(4).toString();
        line.cost = q.value(5).toDouble();
        line.gross = q.value(6).toDouble();
        line.net = q.value(7).toDouble();
        line.shortName = q.value(8).toString();
        line.fullName = q.value(9).toString();
        line.dishName = dishName;
        line.output = shell::formatNumber(out);
        line.recipeBaseName = baseName;
        base.dishes[*d].lines.append(line);
    }

    for (const Base &base : std::as_const(bases)) {
        for (const Dish &dish : base.dishes) {
            // Slot 10000's key would be taken for slot 1's: the rest is left in the table.
            if (c.isFull()) {
                platform::showMessage(QStringLiteral("Меню"),
                                      QStringLiteral("В меню ") + strName + QStringLiteral(" на ") + menuDateText(datDate)
                                          + QStringLiteral(" больше ") + QString::number(model::Composition::kMaxSlots)
                                          + QStringLiteral(" блюд: загружены только первые"),
                                      platform::Icon::Warning);
                return;
            }
            model::MenuDish entry;
            entry.name = dish.name;
            entry.output = shell::formatNumber(dish.out);
            entry.markupPercent = dish.kol;
            c.addDish(m, entry, dish.lines);
        }
    }
}

LoadedMenu LoadMenu(model::Composition &c, const QDate &datDate, int lngKodReal)
{
    LoadedMenu result;
    result.savedVariantNames = MenuReadNames(datDate, lngKodReal);
    const QStringList &names = result.savedVariantNames;
    if (names.size() == 1 && names.first().isEmpty())
        return result;
    c.reset(names);
    for (const QString &name : names)
        ReadMenuFromBase(c, datDate, lngKodReal, name);
    result.loaded = true;
    return result;
}

QStringList Load_Menu_Dates()
{
    QSqlDatabase db = mainDb();
    QSqlQuery q(db);
    QStringList dates;
    // The (Date, ID_Real) pairs of GROUP BY Date, ID_Real. With the index on (Date, ID_Real, ...)
    // they are found by seeking from one pair to the next instead of reading every row of years
    // of menus: the dates, the points of sale of each date, pairs whose point is Null and rows
    // without a date. Date is the text dd.mm.yyyy: calendar order is year, month, day.
    const QString t = menuTable();
    QString pairs = QStringLiteral("SELECT Date, ID_Real FROM %1 GROUP BY Date, ID_Real").arg(t);
    if (hasDateIndex(db)) {
        pairs = QStringLiteral(
                    "WITH RECURSIVE"
                    " dates(d) AS (SELECT MIN(Date) FROM %1"
                    "  UNION ALL SELECT (SELECT MIN(Date) FROM %1 WHERE Date > dates.d) FROM dates"
                    "  WHERE dates.d IS NOT NULL),"
                    " pairs(d, r) AS (SELECT d, (SELECT MIN(ID_Real) FROM %1 WHERE Date = dates.d) FROM dates"
                    "  WHERE d IS NOT NULL"
                    "  UNION ALL SELECT d, (SELECT MIN(ID_Real) FROM %1 WHERE Date = pairs.d AND ID_Real > pairs.r)"
                    "  FROM pairs WHERE r IS NOT NULL)"
                    " SELECT d AS Date, r AS ID_Real FROM pairs WHERE r IS NOT NULL"
                    " UNION ALL SELECT d, NULL FROM dates"
                    " WHERE d IS NOT NULL AND EXISTS (SELECT 1 FROM %1 WHERE Date = dates.d AND ID_Real IS NULL)"
                    " UNION ALL SELECT Date, ID_Real FROM %1 WHERE Date IS NULL GROUP BY Date, ID_Real")
                    .arg(t);
    }
    if (!q.exec(QStringLiteral("SELECT Date FROM (") + pairs
                + QStringLiteral(") ORDER BY substr(Date, 7, 4), substr(Date, 4, 2), substr(Date, 1, 2), ID_Real, Date"))) {
        reportFailure(QStringLiteral("Не удалось прочитать список сохраненных меню."), q.lastError());
        return dates;
    }
    while (q.next())
        dates.append(q.value(0).toString());
    return dates;
}

} // namespace menu
