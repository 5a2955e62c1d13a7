#pragma once
// One record class for two roles: a dish entry of a menu variant and a product line of a dish.
// Values start empty (texts ""), zero (numbers) or Null (Kod). The nutrient values of the
// record are never used by the program and are left out.

#include <QString>
#include <QVariant>

namespace model {

class clsProds
{
public:
    // Always 0.
    qint16 Form_Num() const { return 0; }

    qint16 Expand() const { return m_Expand; }
    void setExpand(qint16 v) { m_Expand = v; }

    // Dish entry: the recipe table the dish came from, or the base name read from a saved menu.
    const QString &ID_Prod() const { return m_ID_Prod; }
    void setID_Prod(const QString &v) { m_ID_Prod = v; }

    // Dish entry: its product slot number as decimal text; product line: display name of the
    // recipe base.
    const QString &ID() const { return m_ID; }
    void setID(const QString &v) { m_ID = v; }

    // Product line: name of the dish it belongs to.
    const QString &NameND() const { return m_NameND; }
    void setNameND(const QString &v) { m_NameND = v; }

    // Output of one portion as the text of a number (dish entry and each of its lines).
    const QString &out() const { return m_out; }
    void setOut(const QString &v) { m_out = v; }

    // Product line: cost of the line (unit price for the point of sale x gross quantity).
    double En() const { return m_En; }
    void setEn(double v) { m_En = v; }

    // Dish entry: individual mark-up percent (0 = none).
    double SV() const { return m_SV; }
    void setSV(double v) { m_SV = v; }

    double Netto() const { return m_Netto; }
    void setNetto(double v) { m_Netto = v; }

    double Brutto() const { return m_Brutto; }
    void setBrutto(double v) { m_Brutto = v; }

    // Product line: product code; the decoded recipe text when the line was added, the stored
    // number when it was read from a saved menu.
    const QVariant &Kod() const { return m_Kod; }
    void setKod(const QVariant &v) { m_Kod = v; }

    const QString &FullName() const { return m_FullName; }
    void setFullName(const QString &v) { m_FullName = v; }

    const QString &ShortName() const { return m_ShortName; }
    void setShortName(const QString &v) { m_ShortName = v; }

    friend bool operator==(const clsProds &, const clsProds &) = default;

private:
    qint16 m_Expand = 0;
    QString m_ID_Prod;
    QString m_ID;
    QString m_NameND;
    QString m_out;
    double m_En = 0;
    double m_SV = 0;
    double m_Netto = 0;
    double m_Brutto = 0;
    QVariant m_Kod;
    QString m_FullName;
    QString m_ShortName;
};

} // namespace model
