#include "costing/CardSettings.h"

#include "data/Cursor.h"
#include "shell/AppState.h"
#include "shell/Numbers.h"
#include "shell/Settings.h"

namespace costing {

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

std::optional<double> readRecalcKoef()
{
    const QString on = shell::Param_Get(shell::SectionCalc, QStringLiteral("bReCalcPrice"), QStringLiteral("0"));
    const QString code = shell::Param_Get(shell::SectionCalc, QStringLiteral("lCodeReCalc"), QStringLiteral("0"));
    if (on == u"0" || code == u"0")
        return std::nullopt;
    bool ok = false;
    const int id = code.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;

    data::DB_Select(data::kConnMain);
    if (!data::DB_Query(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(data::quoteIdent(shell::appState().ediTable)),
                        {id}))
        return std::nullopt;
    if (data::DB_RecordCount() != 1)
        return std::nullopt;
    const QVariant koef = data::DB_Field(QStringLiteral("Koef"));
    if (koef.isNull() || koef.toString().trimmed().isEmpty())
        return 1.0;
    bool numeric = false;
    const double v = koef.typeId() == QMetaType::QString ? shell::parseNumber(koef.toString(), &numeric)
                                                         : koef.toDouble(&numeric);
    return numeric ? std::optional<double>(v) : std::optional<double>(1.0);
}

CardSettings readCardSettings()
{
    CardSettings s;
    s.captions = CardCaptions::read();
    s.recalcKoef = readRecalcKoef();
    return s;
}

} // namespace costing
