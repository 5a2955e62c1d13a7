#pragma once
// Column names of the tables of the main database file, exactly as they are stored. The
// table names themselves come from the settings (data::TableNames).

#include <QString>

namespace suppliers {
inline const QString kId = QStringLiteral("ID");
inline const QString kName = QStringLiteral("l1");
inline const QString kComment = QStringLiteral("l2");
} // namespace suppliers

// One table holds two kinds of rows of a product: delivery rows (a supplier's price, ID_Sel > 0)
// and mark-up rules (the mark-up at one point of sale, ID_Real set).
namespace prices {
inline const QString kId = QStringLiteral("ID");
inline const QString kProductCode = QStringLiteral("KodProd");
inline const QString kSupplierId = QStringLiteral("ID_Sel");
inline const QString kPointOfSaleId = QStringLiteral("ID_Real");
inline const QString kPrice = QStringLiteral("Price");       // price of one unit; Null counts as 0
inline const QString kQuantity = QStringLiteral("Kol");      // quantity delivered
inline const QString kMarkup = QStringLiteral("Nac");        // percent; may be Null
inline const QString kUnitId = QStringLiteral("EdI");        // may be Null
inline const QString kDate = QStringLiteral("Date");         // "dd.MM.yyyy"
} // namespace prices

namespace pointsOfSale {
inline const QString kId = QStringLiteral("ID");
inline const QString kName = QStringLiteral("l1");           // may be Null
} // namespace pointsOfSale

namespace deliveryNotes {
inline const QString kId = QStringLiteral("ID");
inline const QString kDate = QStringLiteral("Date");
inline const QString kSupplierId = QStringLiteral("ID_Sel");
} // namespace deliveryNotes

namespace units {
inline const QString kId = QStringLiteral("ID");
inline const QString kShortName = QStringLiteral("Pref");
inline const QString kFactor = QStringLiteral("Koef");       // relative to the base unit; empty counts as 1
} // namespace units

// One row per product line of every dish of every saved menu variant; a saved menu is the rows
// of one (Date, ID_Real, NameMenu).
namespace savedMenus {
inline const QString kId = QStringLiteral("ID");             // order of writing
inline const QString kDate = QStringLiteral("Date");         // "dd.MM.yyyy"
inline const QString kPointOfSaleId = QStringLiteral("ID_Real");
inline const QString kVariantName = QStringLiteral("NameMenu");
inline const QString kRecipeBaseName = QStringLiteral("BaseName");
inline const QString kDishName = QStringLiteral("NameBl");
inline const QString kOutput = QStringLiteral("Out");
inline const QString kMarkupPercent = QStringLiteral("Kol"); // the dish's own mark-up, not a quantity
inline const QString kProductCode = QStringLiteral("KodProd");
inline const QString kCost = QStringLiteral("Price");        // the line's cost, not a unit price
inline const QString kGross = QStringLiteral("Brutto");
inline const QString kNet = QStringLiteral("Netto");
inline const QString kShortName = QStringLiteral("SN");
inline const QString kFullName = QStringLiteral("FN");
inline const QString kDishNumber = QStringLiteral("NumBl");  // within the variant; Null on old rows
} // namespace savedMenus

// The numbers of the costing cards: one row per dish, output, point of sale and date, its ID
// the card's number (table data::cardNumbersTable()).
namespace cardNumbers {
inline const QString kId = QStringLiteral("ID");             // the number
inline const QString kDate = QStringLiteral("Date");         // the menu date, "dd.MM.yyyy"
inline const QString kPointOfSaleId = QStringLiteral("ID_Real");
inline const QString kDishName = QStringLiteral("NameBl");
inline const QString kOutput = QStringLiteral("Out");        // as the menu keeps it
} // namespace cardNumbers
