#include "catalogue/WindowSupport.h"

#include "platform/Dialogs.h"
#include "shell/widgets/PopupMenu.h"

using namespace Qt::StringLiterals;

namespace catalogue {

QString productsSection()
{
    return u"Продукты"_s;
}

void showFailure(const shell::Error &error)
{
    platform::showMessage(programTitle(), error.text);
}

void applyPopupLook(widgets::PopupMenu &popup, const shell::PopupLook &look)
{
    popup.setOfficeXpStyle(look.officeXpStyle);
    popup.setGradientHighlight(look.gradientHighlight);
    popup.setButtonHighlight(look.buttonHighlight);
    popup.setHeaderStyle(look.headerStyle);
}

} // namespace catalogue
