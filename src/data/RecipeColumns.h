#pragma once
// Column names of the recipe-base list file: the list of bases, the installation offset of the
// recipe-text encoding, and the recipe tables (28 text columns l1..l28, every value encoded).

#include <QString>

namespace recipeBases {
inline const QString kName = QStringLiteral("BD_Name");      // display name of the base
inline const QString kTable = QStringLiteral("BD_Table");    // its recipe table, in the same file
} // namespace recipeBases

namespace install {
inline const QString kTable = QStringLiteral("Install");
inline const QString kCodeOffset = QStringLiteral("CodeOffset");
} // namespace install

namespace recipe {
inline const QString kDishName = QStringLiteral("l1");       // on every row of the dish
inline const QString kOutput = QStringLiteral("l2");         // "150/50": parts that add up
inline const QString kOutputMark = QStringLiteral("l13");    // the encoded "0" on the row carrying the output
inline const QString kProductCode = QStringLiteral("l14");   // product rows
inline const QString kRowKind = QStringLiteral("l15");       // encoded "bld" on dish rows, "pro…" on product rows
inline const QString kGross = QStringLiteral("l17");         // product rows, for the recipe's own output
inline const QString kNet = QStringLiteral("l18");
inline const QString kShortName = QStringLiteral("l20");
inline const QString kFullName = QStringLiteral("l21");

// Row kinds and the output mark, before encoding.
inline const QString kDishRowKind = QStringLiteral("bld");
inline const QString kProductRowKind = QStringLiteral("pro");
inline const QString kOutputMarkText = QStringLiteral("0");

inline constexpr int kColumnCount = 28;
} // namespace recipe
