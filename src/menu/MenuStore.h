#pragma once
// Saving composed menus into the menu table and reading them back, over the saved-menu
// repository. A saved menu is the rows of one (date, point of sale, variant name): one row per
// product line of each dish, with the dish number within the variant so that two identical
// dishes come back as two.

#include "menu/Notice.h"
#include "model/Composition.h"
#include "shell/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class SavedMenuRepository;
}

namespace menu {

// The date as the menu table stores it: "dd.MM.yyyy".
QString menuDateText(const QDate &d);

// Asked before a menu saved earlier is replaced, with the question's text; true replaces it.
// The window answers with its box, the command line with --replace.
using ReplaceQuestion = std::function<bool(const QString &question)>;
// Takes each notice of a save as it arises, between the questions.
using NoticeSink = std::function<void(const Notice &)>;

// "<variant> на <date>\n уже существует в базе.\n Удалить его?"
QString replaceQuestionText(const QString &variantName, const QDate &date);

enum class SaveOutcome {
    Saved,    // old rows (if any) replaced by the variant's rows
    Declined, // the menu saved earlier was kept; nothing written
};

// Saves variant `variant` of `c` for `date` (its day alone) and the point of sale. Asks before
// replacing a menu saved earlier, also one that another user saved while this save waited for
// his; the old rows go and the new ones come in one transaction, so that a failure leaves the
// earlier menu whole.
shell::Result<SaveOutcome> saveVariant(data::SavedMenuRepository &menus, const model::Composition &c,
                                       const QDate &date, int pointOfSaleId, int variant,
                                       const ReplaceQuestion &askReplace);

// Whether the variant names of `c` can be saved: none blank, no two alike ignoring case and
// surrounding blanks. A saved menu is found by its variant's name, so two such variants would
// overwrite each other's dishes (or be read back as one). The refusal names the duplicates.
shell::Status checkVariantNames(const model::Composition &c);

// What the save command did.
struct SaveReport
{
    int savedVariants = 0;
    int savedDishes = 0;      // in the variants saved
    int declinedVariants = 0; // kept as saved earlier, as the user answered
    int failedVariants = 0;   // not saved after a failure (reported)
    bool refused = false;     // nothing written: the variant names were refused (reported)
};

// The save command: first the variant names are checked (a refusal is reported and nothing is
// written); then every variant that holds dishes is saved, an empty one is reported ("В меню: "
// name, "нет рецептур"); a failure is reported and the next variants are still saved.
SaveReport saveMenuVariants(data::SavedMenuRepository &menus, const model::Composition &c, const QDate &date,
                            int pointOfSaleId, const ReplaceQuestion &askReplace, const NoticeSink &report);
// The same, returning the number of variants saved.
int saveMenu(data::SavedMenuRepository &menus, const model::Composition &c, const QDate &date, int pointOfSaleId,
             const ReplaceQuestion &askReplace, const NoticeSink &report);

// "Сохранено: 3 варианта, 42 блюда" ("Меню не сохранено" when no variant was saved).
QString saveStatusText(const SaveReport &report);
// "Загружено меню на 05.03.2026, Столовая № 1: 3 варианта, 42 блюда".
QString loadStatusText(const model::Composition &c, const QDate &date, const QString &pointOfSaleName);
// "На 05.03.2026 для «Столовая № 1» меню не сохранено": a load that found nothing.
QString nothingSavedText(const QDate &date, const QString &pointOfSaleName);

// True when saving `c` for the date and point of sale would write anything other than what is
// stored: a variant holding dishes whose saved rows differ from its own (or that has none).
// Variants without dishes do not count: saving leaves their rows alone.
shell::Result<bool> differsFromSaved(data::SavedMenuRepository &menus, const model::Composition &c,
                                     const QDate &date, int pointOfSaleId);

// Distinct variant names saved for the date and point of sale, in the order they were first
// written; one empty name when there are none.
shell::Result<QStringList> savedVariantNames(data::SavedMenuRepository &menus, const QDate &date, int pointOfSaleId);

// Appends the dishes of the saved variant `name` to the variant of that name in `c` (the one
// spelt exactly so, else the first alike ignoring case): grouped by recipe base in the order of
// each base's first row, lines in stored order. A menu beyond the slots the tree keys can number
// is cut short after a warning.
shell::Status loadVariant(data::SavedMenuRepository &menus, model::Composition &c, const QDate &date,
                          int pointOfSaleId, const QString &name, Notices &warnings);
// The same into variant `variant` of `c`.
shell::Status loadVariantInto(data::SavedMenuRepository &menus, model::Composition &c, const QDate &date,
                              int pointOfSaleId, const QString &name, int variant, Notices &warnings);

// What a load found.
struct LoadedMenu
{
    // The variant names saved for the date and point of sale; one empty name when none.
    QStringList savedVariantNames{QString()};
    bool loaded = false; // the composition was replaced by the saved menu
    Notices warnings;
    explicit operator bool() const { return loaded; }
};

// The load command's work: when a menu was saved for the date and point of sale, replaces the
// composition with it, each saved variant name becoming a variant of its own (names that differ
// only in case stay apart); otherwise, and on a failure, leaves the composition as it was.
shell::Result<LoadedMenu> loadMenu(data::SavedMenuRepository &menus, model::Composition &c, const QDate &date,
                                   int pointOfSaleId);

// The dates of the saved menus, once per point of sale having a menu on that date, in calendar
// order.
shell::Result<QStringList> savedMenuDates(data::SavedMenuRepository &menus);

// A saved menu's date and point of sale.
struct SavedMenuEntry
{
    QDate date;            // invalid for a stored date that does not read as dd.MM.yyyy
    QString dateText;      // as stored
    int pointOfSaleId = 0;
    bool hasPointOfSale = false; // false for a Null point of sale
};
// The same list with the point of sale of each entry.
shell::Result<QList<SavedMenuEntry>> savedMenuEntries(data::SavedMenuRepository &menus);

} // namespace menu
