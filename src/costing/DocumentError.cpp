/*
 * Turns the reason a document step failed into an error notice.
 */
#include "costing/DocumentError.h"

using namespace Qt::StringLiterals;

namespace costing {

menu::Notice documentError(const QString &why)
{
    return menu::programNotice(u"Возникла ошибка: "_s + why, platform::Icon::Error);
}

} // namespace costing
