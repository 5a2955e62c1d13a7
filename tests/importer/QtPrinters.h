/*
 * Lets GoogleTest show a QVariant with its type, such as int(5), so values that differ only in
 * type can be told apart.
 */
#pragma once
// Readable test failures for Qt values.

#include "fixtures/QStringPrinter.h"

#include <QDateTime>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid()) {
        *os << "<invalid>";
        return;
    }
    *os << v.typeName() << '(';
    // Tested before the types, so a null QString prints as QString(null).
    if (v.isNull())
        *os << "null";
    else if (v.typeId() == QMetaType::QDateTime)
        *os << v.toDateTime().toString(Qt::ISODate).toStdString();
    else if (v.typeId() == QMetaType::QByteArray)
        *os << v.toByteArray().size() << " bytes";
    else
        *os << v.toString().toStdString();
    *os << ')';
}
