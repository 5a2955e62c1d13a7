/*
 * Serves the settings as free functions over one INI file. A numeric code becomes a section name
 * through sectionName; valueIn and saveIn then open a short-lived QSettings object for a single
 * access, so no file handle or group state lives between calls. Functions that change the file
 * notify SettingsStore afterwards, once their own QSettings object is gone. The menu variant names
 * go into the shared list of appState(), and the restoring flag is the only mutable state kept
 * here.
 */
#include "shell/Settings.h"

#include "shell/AppState.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"

#include <QSettings>

namespace shell {

namespace {

const QString kApplication = QStringLiteral("Меновар");
bool g_restoring = false;

// The object is built in the return statement because QSettings cannot be copied. Building it anew
// for every access also makes it follow the folder last set with setSettingsFolder.
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication);
}

QString valueIn(const QString &section, const QString &key, const QString &defaultValue)
{
    // An unknown code arrives here as an empty section. Without this test the key would be looked
    // up outside the named groups.
    if (section.isEmpty())
        return defaultValue;
    QSettings s = store();
    s.beginGroup(section);
    const QVariant v = s.value(key);
    if (!v.isValid())
        return defaultValue;
    // A value edited by hand with an unquoted comma ("GlobalNac=12,5") is read by the INI
    // parser as a list; it is still the one text the user wrote.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

void saveIn(const QString &section, const QString &key, const QVariant &value)
{
    if (section.isEmpty())
        return;
    {
        // The inner block destroys the QSettings object, which writes pending changes out, before
        // forgetCached is called.
        QSettings s = store();
        s.beginGroup(section);
        s.setValue(key, toSettingsText(value));
    }
    SettingsStore::forgetCached(section, key);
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
    // Codes jump from 3 to 15, so unlisted numbers are possible. The empty name makes reads return
    // their default and makes saving and deleting do nothing.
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
    {
        QSettings s = store();
        s.beginGroup(section);
        // An empty key must not reach remove: inside a group QSettings takes it as the whole
        // group. The contains test stops it.
        if (s.contains(key))
            s.remove(key);
    }
    SettingsStore::forgetCached(section, key);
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
    const QStringList defaults = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                  QStringLiteral("Банкетное меню")};
    QStringList &names = appState().menuVariantNames;
    // The first pass may find Menu1 empty, write the defaults and ask for a restart; the second
    // pass reads them back. Empty keys after Menu1 are merely skipped, so Menu1, Menu3 and Menu4
    // filled gives three names.
    for (int attempt = 0; attempt < 2; ++attempt) {
        names.clear();
        bool restart = false;
        for (int i = 1; i <= 100; ++i) {
            const QString value = Param_Get(SectionCalc, QStringLiteral("Menu%1").arg(i), QString());
            if (!value.isEmpty()) {
                names.append(value);
            } else if (i == 1) {
                for (int d = 0; d < defaults.size(); ++d)
                    Param_Save(SectionCalc, QStringLiteral("Menu%1").arg(d + 1), defaults.at(d));
                restart = true;
                break;
            }
        }
        if (!restart)
            return;
    }
    // The store would not keep the defaults (read-only file): the list is never empty all the same.
    names = defaults;
}

void SaveColOrder(const QString &section, const QString &gridName, const QList<int> &displayPositions)
{
    if (displayPositions.size() < 2)
        return;
    {
        QSettings s = store();
        s.beginGroup(section);
        // Positions {2, 1} for grid "sgrNac" become sgrNacCol1Order=2 and sgrNacCol2Order=1.
        for (int col = 0; col < displayPositions.size(); ++col)
            s.setValue(gridName + QStringLiteral("Col") + QString::number(col + 1) + QStringLiteral("Order"),
                       QString::number(displayPositions.at(col)));
    }
    SettingsStore::forgetAllCached();
}

QString settingsFilePath()
{
    return store().fileName();
}

void setSettingsFolder(const QString &folder)
{
    SettingsStore::useFolder(folder);
}

QString toSettingsText(const QVariant &value)
{
    switch (value.typeId()) {
    // Booleans need their own case because QVariant would spell them "true" and "false" in lower
    // case.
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

// A plain flag, not a counter: the first call with false ends the state, even if true was set
// twice.
void setRestoringPlacement(bool on)
{
    g_restoring = on;
}

} // namespace shell
