#pragma once
// Saving composed menus into the menu table of the main database (connection 1) and reading
// them back. A saved menu is the rows of one (Date, ID_Real, NameMenu): one row per product
// line of each dish, with the dish number within the variant (NumBl) so that two identical
// dishes come back as two. Tables without NumBl, or rows where it is Null, are still read.

#include "model/Composition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace menu {

// The date as the menu table stores it: "dd.MM.yyyy".
QString menuDateText(const QDate &d);

enum class SaveResult {
    Saved,    // old rows (if any) replaced by the variant's rows
    Declined, // the user kept the menu saved earlier; nothing written
    Failed,   // the database refused; the earlier menu is whole (after a message)
};

// Saves variant `lngKodMenu` for `datDate` and point of sale `lngKodReal`. Asks before
// replacing a menu saved earlier; the delete of the old rows and the writing of the new ones are
// one transaction.
SaveResult SaveMenuToBase(const model::Composition &c, const QDate &datDate, int lngKodReal, int lngKodMenu);

// The save command: every variant that holds dishes is saved, an empty one is reported
// ("В меню: " name, "нет рецептур"). Returns the number of variants saved.
int Save_All_Menus(const model::Composition &c, const QDate &datDate, int lngKodReal);

// Distinct variant names saved for the date and point of sale, in the order they were first
// written; one empty name when there are none.
QStringList MenuReadNames(const QDate &datDate, int lngKodReal);

// Appends the dishes of the saved variant `strName` to the variant of that name in `c`.
void ReadMenuFromBase(model::Composition &c, const QDate &datDate, int lngKodReal, const QString &strName);

// What the load command found.
struct LoadedMenu
{
    // The variant names saved for the date and point of sale; one empty name when none.
    QStringList savedVariantNames{QString()};
    bool loaded = false; // the composition was replaced by the saved menu
    explicit operator bool() const { return loaded; }
};

// The load command's work: when a menu was saved for the date and point of sale, replaces the
// composition with it; otherwise leaves the composition unchanged.
LoadedMenu LoadMenu(model::Composition &c, const QDate &datDate, int lngKodReal);

// The dates of the saved menus, once per point of sale having a menu on that date, in calendar
// order.
QStringList Load_Menu_Dates();

} // namespace menu
