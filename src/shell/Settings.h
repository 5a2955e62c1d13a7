#pragma once
// Transitional: the settings as free functions, for the code that still calls them. Remove when
// every area reads and writes through the typed accessors of SettingsStore.
//
// Access to the per-user settings store of application "Меновар" (INI file, user scope).
// Sections are chosen by a numeric code (Data, Documents, Bl, Prod, Calc, ШаблонМеню) or, for
// the windows, by name (the window caption, "UserInterface").

#include "shell/SettingsStore.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSettings;

namespace shell {

enum SectionCode : int {
    SectionData = 0,
    SectionDocuments = 1,
    SectionBl = 2,
    SectionProd = 3,
    SectionCalc = 15,
    SectionLayout = 16, // ШаблонМеню
};

// Section name of a code; empty for an unknown code.
QString sectionName(int code);

QString Param_Get(int code, const QString &key, const QString &defaultValue = QString());
void Param_Save(int code, const QString &key, const QVariant &value);
void Param_Del(int code, const QString &key);

// Window sections, addressed by name.
QString Param_GetIn(const QString &section, const QString &key, const QString &defaultValue = QString());
void Param_SaveIn(const QString &section, const QString &key, const QVariant &value);

// The global mark-up percent: `GlobalNac` of section Calc; empty or not a number counts as 0.
double GetGlobalNac();

// Writes the display position of every column of a grid into the section of its window, under
// gridName + "Col" + column number (1-based) + "Order"; nothing for fewer than two columns.
void SaveColOrder(const QString &section, const QString &gridName, const QList<int> &displayPositions);

// Rebuilds appState().menuVariantNames from keys Menu1..Menu100 of section Calc; writes the three
// defaults when Menu1 is empty.
void ReadMenuVariants();

// The settings file in use (for the README and the tests).
QString settingsFilePath();

// SettingsStore::useFolder.
void setSettingsFolder(const QString &folder);

// Converts a value to its stored text: numbers with a decimal comma, booleans as "True"/"False".
QString toSettingsText(const QVariant &value);

// A process-wide flag raised while a window applies its stored placement, so that the resize
// events this causes do not write the placement back (widgets::WindowPlacementKeeper keeps it
// per window).
bool isRestoringPlacement();
void setRestoringPlacement(bool on);

} // namespace shell
