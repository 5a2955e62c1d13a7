#include "shell/Settings.h"

#include "shell/AppState.h"
#include "shell/Numbers.h"

#include <QSettings>

namespace shell {

namespace {

const QString kApplication = QStringLiteral("Меновар");
bool g_restoring = false;

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication);
}

QString valueIn(const QString &section, const QString &key, const QString &defaultValue)
{
    if (section.isEmpty())
        return defaultValue;
    QSettings s = store();
    s.beginGroup(section);
    const QVariant v = s.value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

void saveIn(const QString &section, const QString &key, const QVariant &value)
{
    if (section.isEmpty())
        return;
    QSettings s = store();
    s.beginGroup(section);
    s.setValue(key, toSettingsText(value));
}

} // namespace

QString sectionName(int code)
{
    switch (code) {
    case SectionData: return QStringLiteral("Data");
    case SectionDocuments: return QStringLiteral("Documents");
    case SectionBl: return QStringLiteral("Bl");
    case SectionProd: return QStringLiteral("Prod");
    case SectionCalc: return QStringLiteral("Calc");
    case SectionLayout: return QStringLiteral("ШаблонМеню");
    default: return QString();
    }
}

QString Param_Get(int code, const QString &key, const QString &defaultValue)
{
    return valueIn(sectionName(code), key, defaultValue);
}

void Param_Save(int code, const QString &key, const QVariant &value)
{
    saveIn(sectionName(code), key, value);
}

void Param_Del(int code, const QString &key)
{
    const QString section = sectionName(code);
    if (section.isEmpty())
        return;
    QSettings s = store();
    s.beginGroup(section);
    if (s.contains(key))
        s.remove(key);
}

QString Param_GetIn(const QString &section, const QString &key, const QString &defaultValue)
{
    return valueIn(section, key, defaultValue);
}

void Param_SaveIn(const QString &section, const QString &key, const QVariant &value)
{
    saveIn(section, key, value);
}

double GetGlobalNac()
{
    const QString text = Param_Get(SectionCalc, QStringLiteral("GlobalNac"), QStringLiteral("0")).trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = parseNumber(text, &ok);
    return ok ? v : 0.0;
}

void ReadMenuVariants()
{
    QStringList &names = appState().menuVariantNames;
    for (;;) {
        names.clear();
        bool restart = false;
        for (int i = 1; i <= 100; ++i) {
            const QString key = QStringLiteral("Menu%1").arg(i);
            const QString value = Param_Get(SectionCalc, key, QString());
            if (!value.isEmpty()) {
                names.append(value);
            } else if (i == 1) {
                Param_Save(SectionCalc, QStringLiteral("Menu1"), QStringLiteral("Основное меню"));
                Param_Save(SectionCalc, QStringLiteral("Menu2"), QStringLiteral("Диетическое меню"));
                Param_Save(SectionCalc, QStringLiteral("Menu3"), QStringLiteral("Банкетное меню"));
                restart = true;
                break;
            }
        }
        if (!restart)
            return;
    }
}

QString settingsFilePath()
{
    return store().fileName();
}

void setSettingsFolder(const QString &folder)
{
    if (folder.isEmpty()) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
        return;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString toSettingsText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    default:
        return value.toString();
    }
}

bool isRestoringPlacement()
{
    return g_restoring;
}

void setRestoringPlacement(bool on)
{
    g_restoring = on;
}

} // namespace shell
