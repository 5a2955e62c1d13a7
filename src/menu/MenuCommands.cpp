#include "menu/MenuCommands.h"

#include "menu/TreeKeys.h"
#include "platform/Dialogs.h"
#include "shell/Helpers.h"

namespace menu {

bool Clear_Menu(model::Composition &c, bool ask, const QStringList &variantNames)
{
    if (ask) {
        const platform::Answer a = platform::dialogs().message(
            QStringLiteral("Разработка меню"),
            QStringLiteral("Активное меню удалится,") + u'\n' + QStringLiteral("продолжить?"),
            platform::Icon::Information, platform::Buttons::YesNo);
        if (a != platform::Answer::Yes)
            return false;
    }
    c.reset(variantNames);
    return true;
}

bool RemoveDish(model::Composition &c, const QString &nodeKey, const QString &variantName)
{
    const QString title = QStringLiteral("Меню");
    if (nodeKey.isEmpty() || !isBl(nodeKey)) {
        platform::showMessage(title, QStringLiteral("Удалить можно только блюдо"), platform::Icon::Error);
        return false;
    }
    const int m = c.findVariant(variantName);
    const int s = shell::LastNumOfKey(nodeKey);
    const int position = c.findDishBySlot(m, s);
    if (position == 0) {
        platform::showMessage(title, QStringLiteral("Не удалось идентифицировать рецептуру"),
                              platform::Icon::Error);
        return false;
    }
    return c.removeDish(m, position);
}

} // namespace menu
