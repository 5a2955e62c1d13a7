/*
 * Reads and edits the products table through the data layer's cursor calls, which work on the
 * selected connection and its current record. That cursor is shared state, so moves and writes
 * first select the products connection, query the table again and find the product by its code. A
 * write then goes through DB_Edit or DB_AddNew, DB_SetField and DB_Update, with DB_CancelUpdate
 * when the update fails. readCurrentProduct, productCount and currentProductPosition take the
 * record set as it stands and need one of the positioning calls before them.
 */
#include "catalogue/ProductStore.h"

#include "catalogue/StoredValues.h"
#include "data/Cursor.h"
#include "shell/AppState.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

QString productsTable()
{
    return data::quoteIdent(shell::appState().productsTable);
}

QString listColumn(int n)
{
    return u"Список"_s + QString::number(n);
}

QString lossColumn(int n)
{
    return u"Потери"_s + QString::number(n);
}

// Starts editing product `code`; false when it is gone.
bool editProduct(int code)
{
    if (!positionOnProduct(code))
        return false;
    return data::DB_Edit();
}

} // namespace

bool queryProducts()
{
    data::DB_Select(data::kConnProducts);
    return data::DB_Query(u"SELECT * FROM %1"_s.arg(productsTable()));
}

bool positionOnProduct(int code)
{
    if (!queryProducts() || data::DB_RecordCount() <= 0)
        return false;
    // The query leaves the first product current, so that one is recognised without a search.
    if (storedInt(data::DB_Field(u"Код"_s)) == code)
        return true;
    return data::DB_FindFirst(u"\"Код\" = ?"_s, {code}) && !data::DB_NoMatch();
}

bool hasCurrentProduct()
{
    data::DB_Select(data::kConnProducts);
    // A cursor standing before the first or past the last record has no product under it, even
    // when the table has rows.
    return data::DB_RecordCount() > 0 && data::DB_AbsolutePosition() >= 0 && !data::DB_EOF() && !data::DB_BOF();
}

ProductRow readCurrentProduct()
{
    data::DB_Select(data::kConnProducts);
    ProductRow p;
    p.code = storedInt(data::DB_Field(u"Код"_s)).value_or(0);
    p.name = storedText(data::DB_Field(u"Имя"_s));
    p.fullName = storedText(data::DB_Field(u"Имя2"_s));
    // Only a stored 1 means seasonal; Null and other numbers read as false.
    p.loss.seasonal = storedInt(data::DB_Field(u"l72"_s)) == 1;
    p.loss.out = storedNumber(data::DB_Field(u"Out"_s));
    for (int n = 1; n <= kLossSlots; ++n) {
        // The columns are numbered from 1 and the arrays from 0, so slot 0 comes from Список1 and
        // Потери1.
        p.loss.names[n - 1] = storedText(data::DB_Field(listColumn(n)));
        p.loss.values[n - 1] = storedNumber(data::DB_Field(lossColumn(n)));
    }
    return p;
}

int productCount()
{
    data::DB_Select(data::kConnProducts);
    return std::max(0, data::DB_RecordCount());
}

int currentProductPosition()
{
    data::DB_Select(data::kConnProducts);
    return std::max(0, data::DB_Position());
}

bool moveProducts(int fromCode, ProductMove move)
{
    // The second query runs only when the product was not found; it makes the first product
    // current again, so Next then lands on the second. After a successful find it must not run, as
    // it would lose the place.
    if (!positionOnProduct(fromCode) && !queryProducts())
        return false;
    if (data::DB_RecordCount() <= 0)
        return false;
    switch (move) {
    case ProductMove::First:
        data::DB_MoveFirst();
        break;
    case ProductMove::Previous:
        data::DB_MovePrevious();
        // A step before the first record leaves no current product, so the cursor is brought back
        // and the move stays on the end. Next does the same at the other end.
        if (data::DB_BOF())
            data::DB_MoveFirst();
        break;
    case ProductMove::Next:
        data::DB_MoveNext();
        if (data::DB_EOF())
            data::DB_MoveLast();
        break;
    case ProductMove::Last:
        data::DB_MoveLast();
        break;
    }
    return hasCurrentProduct();
}

bool moveToProductPosition(int p)
{
    if (!queryProducts())
        return false;
    const int count = data::DB_RecordCount();
    if (count <= 0)
        return false;
    // With 20 products, p = 0 goes to the first and p = 50 to the twentieth.
    data::DB_Move(std::clamp(p, 1, count), 1);
    return hasCurrentProduct();
}

int nextProductCode()
{
    int largest = 0;
    data::DB_Select(data::kConnProducts);
    // MAX over an empty table is Null, which counts as 0. Largest codes 57 here and 60 in the
    // price table give 61; two empty tables give 1.
    if (data::DB_Query(u"SELECT MAX(\"Код\") AS Expr1000 FROM %1"_s.arg(productsTable())) && data::DB_RecordCount() > 0)
        largest = std::max(largest, storedInt(data::DB_Field(u"Expr1000"_s)).value_or(0));
    data::DB_Select(data::kConnMain);
    if (data::DB_Query(u"SELECT MAX(KodProd) AS Expr1000 FROM %1"_s.arg(data::quoteIdent(shell::appState().priceTable)))
        && data::DB_RecordCount() > 0)
        largest = std::max(largest, storedInt(data::DB_Field(u"Expr1000"_s)).value_or(0));
    return largest + 1;
}

std::optional<int> appendProduct(const QString &name, const QString &fullName)
{
    // The code has to be fetched first: nextProductCode replaces the products record set with its
    // MAX query and leaves the main connection selected. queryProducts then restores both for
    // DB_AddNew.
    const int code = nextProductCode();
    if (!queryProducts())
        return std::nullopt;
    if (!data::DB_AddNew())
        return std::nullopt;
    data::DB_SetField(u"Код"_s, code);
    data::DB_SetField(u"Out"_s, 100.0);
    data::DB_SetField(u"Имя"_s, name);
    data::DB_SetField(u"Имя2"_s, fullName);
    if (!data::DB_Update()) {
        data::DB_CancelUpdate();
        return std::nullopt;
    }
    // Queries the whole table again and finds the new product by its code, so callers can read it
    // as the current one.
    if (!positionOnProduct(code))
        return std::nullopt;
    return code;
}

bool storeProductNames(int code, const QString &name, const QString &fullName)
{
    if (!editProduct(code))
        return false;
    data::DB_SetField(u"Имя"_s, name);
    data::DB_SetField(u"Имя2"_s, fullName);
    if (data::DB_Update())
        return true;
    data::DB_CancelUpdate();
    return false;
}

bool storeSeasonal(int code, bool seasonal)
{
    if (!editProduct(code))
        return false;
    data::DB_SetField(u"l72"_s, seasonal ? 1 : 0);
    if (data::DB_Update())
        return true;
    data::DB_CancelUpdate();
    return false;
}

bool storeLoss(int code, const LossData &loss)
{
    if (!editProduct(code))
        return false;
    // A missing figure is written as an empty QVariant and not as 0, so "not given" stays distinct
    // from a real zero.
    data::DB_SetField(u"Out"_s, loss.out ? QVariant(*loss.out) : QVariant());
    // Every slot is written, filled or not, so names and values that are no longer in `loss` are
    // cleared from the row.
    for (int n = 1; n <= kLossSlots; ++n) {
        const QString &nm = loss.names[n - 1];
        data::DB_SetField(listColumn(n), nm.isEmpty() ? QVariant() : QVariant(nm));
        const auto &v = loss.values[n - 1];
        data::DB_SetField(lossColumn(n), v ? QVariant(*v) : QVariant());
    }
    if (data::DB_Update())
        return true;
    data::DB_CancelUpdate();
    return false;
}

bool deleteProduct(int code)
{
    if (!positionOnProduct(code))
        return false;
    return data::DB_Delete();
}

QStringList productFullNames()
{
    QStringList names;
    if (!queryProducts())
        return names;
    if (data::DB_RecordCount() > 0) {
        data::DB_MoveFirst();
        while (!data::DB_EOF()) {
            // A product without a name still adds an empty text, which keeps list index i on the
            // product at position i + 1.
            names.append(storedText(data::DB_Field(u"Имя2"_s)));
            data::DB_MoveNext();
        }
        data::DB_MoveFirst();
    }
    return names;
}

} // namespace catalogue
