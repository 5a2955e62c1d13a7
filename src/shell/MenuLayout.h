#pragma once
// Where the menu workbook's list goes on the sheet (section ШаблонМеню of the settings).

namespace shell {

struct MenuLayout
{
    int firstRow = 10;      // ПерваяСтрока
    int firstColumn = 1;    // ПерваяКолонка
    int nameColumn = 2;     // КолонкаИмя
    int outColumn = 9;      // КолонкаВыход
    int priceColumn = 10;   // КолонкаЦена
    bool boldGroups = true; // ВыделятьЖГруппы
};

} // namespace shell
