/*
 * Presents the lines of a PriceListImport as an editable table without keeping a copy: data()
 * reads the line from the import again at each call, so what a cell shows follows the import's
 * state. The user's choice travels the other way, through setData() to the import's pick(), and on
 * success the row is announced as changed and productChosen() is emitted. Colours, the bold font
 * and the notes rest on two facts, whether the line will be written and whether its price moved
 * too far. setImport() makes the table editable again, so setReadOnly(true) has to come after it.
 */
#include "catalogue/PriceListPreviewModel.h"

#include "catalogue/DeliveryHistory.h"
#include "catalogue/PriceListImport.h"
#include "data/StoredValue.h"
#include "shell/Numbers.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <cmath>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

const QColor kNotWritten(255, 243, 205); // a line that gives no delivery row
const QColor kJumped(255, 218, 218);     // a price that moved by more than the limit

QString percentText(double percent)
{
    return (percent >= 0 ? u"+"_s : u"−"_s) + shell::ruLocale().toString(std::abs(percent), 'f', 1) + u" %"_s;
}

} // namespace

PriceListPreviewModel::PriceListPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

void PriceListPreviewModel::setImport(PriceListImport *import)
{
    beginResetModel();
    // The pointer is swapped between the begin and end of the reset because the row count and all
    // cells change with it.
    m_import = import;
    m_readOnly = false;
    endResetModel();
}

void PriceListPreviewModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // An empty table is passed over, since its last row would be -1 and give no valid index.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int PriceListPreviewModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children, so both counts are
    // 0 below one.
    return parent.isValid() || !m_import ? 0 : int(m_import->lines().size());
}

int PriceListPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceListPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow the Column enum, because the section number is used as the position in
    // this list. A section beyond the list gives an empty caption.
    static const QStringList captions = {u"Строка"_s, u"Код"_s,    u"Наименование в прайс-листе"_s, u"Ед."_s,
                                         u"Цена"_s,   u"Продукт"_s, u"Ед. изм."_s, u"Было"_s, u"Изменение"_s,
                                         u"Примечание"_s};
    return captions.value(section);
}

Qt::ItemFlags PriceListPreviewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Product && !m_readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant PriceListPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!m_import || !index.isValid() || index.row() >= rowCount())
        return {};
    const qsizetype row = index.row();
    const ImportLine &line = m_import->lines()[row];
    // A flagged change counts only on a line that will be written; an unwritten line already
    // stands out through its own colour.
    const bool jumped = line.isWritten() && line.change == PriceChange::Flagged;
    switch (role) {
    case NeedsAttentionRole:
        return !line.isWritten() || jumped;
    case ProductCodeRole:
        return line.match.productCode;
    case Qt::BackgroundRole:
        if (!line.isWritten())
            return QBrush(kNotWritten);
        if (jumped)
            return QBrush(kJumped);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == Line || index.column() == Price || index.column() == Before || index.column() == Change)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (jumped && index.column() == Change) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        if (index.column() == Product && !m_readOnly)
            return u"Двойной щелчок или F2 — выбрать продукт для строки"_s;
        // The tooltip repeats the cell, so that a long name or note can be read when the column is
        // too narrow.
        if (index.column() == Note || index.column() == Name)
            return data(index, Qt::DisplayRole);
        return {};
    case Qt::EditRole:
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }

    switch (index.column()) {
    case Line:
        return line.source.line;
    case Code:
        return line.source.code;
    case Name:
        return line.source.name;
    case FileUnit:
        return line.source.unit;
    case Price:
        return priceText(line.source.price);
    case Product:
        // Without a product the text tells two cases apart: no candidates at all, or some
        // candidates of which the user has to choose one.
        if (!line.hasProduct())
            return line.match.candidates.isEmpty() ? u"— не найден —"_s : u"— выберите —"_s;
        return u"%1 (код %2)"_s.arg(m_import->productName(line.match.productCode), QString::number(line.match.productCode));
    case Unit:
        return m_import->unitName(line.unitId);
    case Before: {
        const std::optional<double> before = m_import->currentPrice(row);
        if (!before)
            return QString();
        // This relies on currentPrice() giving a value only when line.current is set.
        const int unit = data::storedInt(line.current->unitId).value_or(0);
        const QString text = priceText(*before);
        // The old price names its unit only when that differs from the line's unit and has a name;
        // otherwise the two prices read as being for the same unit.
        return unit != line.unitId && !m_import->unitName(unit).isEmpty() ? text + u" за "_s + m_import->unitName(unit)
                                                                          : text;
    }
    case Change:
        if (!line.isWritten())
            return QString();
        switch (line.change) {
        case PriceChange::New: return u"новая"_s;
        case PriceChange::Unchanged: return u"без изменений"_s;
        case PriceChange::Changed: return percentText(line.changePercent);
        case PriceChange::Flagged:
            // The percentage is NaN when the price before was 0, so words stand in for a number
            // that cannot be computed.
            return std::isnan(line.changePercent) ? u"было 0"_s : percentText(line.changePercent);
        }
        return QString();
    case Note: {
        // One main note is chosen in this order: the import's problem, the price jump, the manual
        // choice. The remark about a newer delivery is added after it with a semicolon, or stands
        // alone.
        QString note = m_import->problem(row);
        if (note.isEmpty() && jumped)
            note = u"цена изменилась больше чем на %1 %"_s.arg(shell::formatNumber(kFlaggedChangePercent));
        if (note.isEmpty() && line.match.kind == MatchKind::Picked)
            note = u"продукт выбран вручную"_s;
        if (line.isWritten() && line.current && deliveryDate(*line.current) > m_import->date())
            note = (note.isEmpty() ? QString() : note + u"; "_s) + u"есть поставка новее даты прайс-листа"_s;
        return note;
    }
    default:
        return {};
    }
}

bool PriceListPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only ProductCodeRole is taken, so an editor that commits its text with EditRole changes
    // nothing. This early return leaves m_lastError as it was; only a refusal by pick() sets it.
    if (!m_import || m_readOnly || !index.isValid() || index.column() != Product || role != ProductCodeRole)
        return false;
    const shell::Status s = m_import->pick(index.row(), value.toInt());
    if (!s) {
        m_lastError = s.error().text;
        return false;
    }
    // The whole row is announced, because the unit, the old price, the change and the note depend
    // on the product too.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit productChosen(index.row());
    return true;
}

} // namespace catalogue
