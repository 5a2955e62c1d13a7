#include "costing/CardSettings.h"

#include "data/Cursor.h"
#include "shell/AppState.h"
#include "shell/Numbers.h"
#include "shell/Settings.h"

#include <QSqlQuery>
#include <QVariant>

namespace costing {

namespace {

const QString kRecalcFlag = QStringLiteral("bReCalcPrice");
const QString kRecalcUnit = QStringLiteral("lCodeReCalc");

// A value a settings key never holds: tells a missing key from a stored one.
const QString kMissing = QStringLiteral("\x1f");

QString unitsTable()
{
    return data::quoteIdent(shell::appState().ediTable);
}

} // namespace

QString CardCaptions::defaultFor(const QString &key) const
{
    if (key == u"summ100bl")
        return summ100bl;
    if (key == u"Nac")
        return Nac;
    if (key == u"sale1bl")
        return sale1bl;
    if (key == u"out")
        return out;
    if (key == u"ZavTit")
        return ZavTit;
    if (key == u"EconTit")
        return EconTit;
    if (key == u"DirTit")
        return DirTit;
    return QString();
}

CardCaptions CardCaptions::read()
{
    const CardCaptions d;
    auto get = [&d](const QString &key) {
        return shell::Param_Get(shell::SectionCalc, key, d.defaultFor(key));
    };
    CardCaptions c;
    c.summ100bl = get(QStringLiteral("summ100bl"));
    c.Nac = get(QStringLiteral("Nac"));
    c.sale1bl = get(QStringLiteral("sale1bl"));
    c.out = get(QStringLiteral("out"));
    c.ZavTit = get(QStringLiteral("ZavTit"));
    c.EconTit = get(QStringLiteral("EconTit"));
    c.DirTit = get(QStringLiteral("DirTit"));
    return c;
}

QStringList CardRequisites::keys()
{
    return {QStringLiteral("OrgName"), QStringLiteral("OrgOKPO"), QStringLiteral("DirName"),
            QStringLiteral("ZavName"), QStringLiteral("EconName")};
}

CardRequisites CardRequisites::read()
{
    auto get = [](const char *key) {
        return shell::Param_Get(shell::SectionCalc, QString::fromLatin1(key)).trimmed();
    };
    CardRequisites r;
    r.OrgName = get("OrgName");
    r.OrgOKPO = get("OrgOKPO");
    r.DirName = get("DirName");
    r.ZavName = get("ZavName");
    r.EconName = get("EconName");
    return r;
}

int kilogramUnitId(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT \"ID\", \"Pref\" FROM %1 ORDER BY \"ID\"").arg(unitsTable())))
        return 0;
    while (q.next())
        if (q.value(1).toString().trimmed().compare(u"кг", Qt::CaseInsensitive) == 0)
            return q.value(0).toInt();
    return 0;
}

QString recalcFlagText()
{
    return shell::Param_Get(shell::SectionCalc, kRecalcFlag, QStringLiteral("1"));
}

QString recalcUnitText(QSqlDatabase db)
{
    const QString stored = shell::Param_Get(shell::SectionCalc, kRecalcUnit, kMissing);
    return stored == kMissing ? QString::number(kilogramUnitId(db)) : stored;
}

RecalcChoice readRecalcChoice(QSqlDatabase db)
{
    RecalcChoice c;
    c.on = recalcFlagText() != u"0";
    if (!c.on)
        return c;
    bool ok = false;
    const int id = recalcUnitText(db).trimmed().toInt(&ok);
    c.unitId = ok ? id : 0;
    return c;
}

CardUnit readCardUnit(QSqlDatabase db, QString *problem)
{
    const RecalcChoice choice = readRecalcChoice(db);
    if (!choice.on || choice.unitId == 0)
        return CardUnit::grams();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"Koef\", \"Pref\" FROM %1 WHERE \"ID\" = ?").arg(unitsTable()));
    q.addBindValue(choice.unitId);
    if (!q.exec() || !q.next())
        return CardUnit::grams();
    const QVariant koef = q.value(0);
    const QString name = q.value(1).toString().trimmed();
    if (q.next()) // several rows: no unit
        return CardUnit::grams();
    double factor = 1;
    if (!koef.isNull() && !koef.toString().trimmed().isEmpty()) {
        bool numeric = false;
        factor = koef.typeId() == QMetaType::QString ? shell::parseNumber(koef.toString(), &numeric)
                                                     : koef.toDouble(&numeric);
        if (!numeric)
            factor = 1;
    }
    if (factor <= 0) {
        if (problem)
            *problem = QStringLiteral("деление на ноль: коэффициент единицы измерения «%1» равен нулю, "
                                      "цены показаны за базовую единицу")
                           .arg(name);
        return CardUnit::grams();
    }
    return CardUnit::recalculated(factor, name.isEmpty() ? QStringLiteral("ед.") : name);
}

CardSettings readCardSettings(QSqlDatabase db)
{
    CardSettings s;
    s.captions = CardCaptions::read();
    s.requisites = CardRequisites::read();
    s.unit = readCardUnit(db, &s.unitProblem);
    return s;
}

CardSettings readCardSettings()
{
    return readCardSettings(data::DB_Database(data::kConnMain));
}

} // namespace costing
