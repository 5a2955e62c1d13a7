#pragma once
// The price of one unit of a product as the costing uses it, and the coefficient of a unit of
// measure. Both read the main database (connection 1) through the cursor and never write; after
// a call connection 1 is current and its record set holds the lookup's last query.
// Remove once nothing calls it (the menu prices through catalogue/UnitPriceLookup.h).

namespace catalogue {

// Price of one unit of `productCode` (0 means product 1) from its newest delivery row of a
// supplier that still exists: of `supplier`, or of any supplier when `supplier` is 0. No row or a
// query the engine rejects give 0. The row's own mark-up is applied when `applyRowNac` is set, the rule of
// point of sale `realId` when it is not 0 and the product has exactly one rule there, the unit's
// coefficient when `applyKoef` is set, and the global mark-up always.
double GetPriceProd(int supplier, int productCode, bool applyRowNac, int realId, bool applyKoef);

// Coefficient of unit `ediId`: its Koef when exactly one unit row has that ID, else 1.
// An empty Koef counts as 1.
double GetKoefEDI(int ediId);

} // namespace catalogue
