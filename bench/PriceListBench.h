#pragma once
// The import of a supplier's price list of 20,000 lines into the large data root.

namespace bench {

// Registers price_list/{program,sql}/full (a CSV list) and price_list_xlsx/program/full.
void registerPriceListBenchmarks();

} // namespace bench
