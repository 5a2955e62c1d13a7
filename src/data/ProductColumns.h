#pragma once
// Column names of the products table, exactly as they are stored.

#include <QString>

namespace products {
inline const QString kCode = QStringLiteral("Код");
inline const QString kName = QStringLiteral("Имя");          // short name; may be Null
inline const QString kFullName = QStringLiteral("Имя2");     // may be Null
inline const QString kStandardLoss = QStringLiteral("Out");  // preservation percent without named variants
inline const QString kSeasonal = QStringLiteral("l72");      // 1: the twelve loss values are the months

// Up to twelve processing-loss variants (or, for a seasonal product, the twelve months).
inline constexpr int kLossSlots = 12;
inline QString lossNameColumn(int n) { return QStringLiteral("Список") + QString::number(n); }
inline QString lossValueColumn(int n) { return QStringLiteral("Потери") + QString::number(n); }
} // namespace products
