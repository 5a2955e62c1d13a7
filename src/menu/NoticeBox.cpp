/*
 * Passes notices to the platform's message box in list order; an empty list shows nothing.
 */
#include "menu/NoticeBox.h"

namespace menu {

void showNotice(const Notice &notice)
{
    platform::showMessage(notice.title, notice.text, notice.icon);
}

void showNotices(const Notices &notices)
{
    for (const Notice &n : notices)
        showNotice(n);
}

} // namespace menu
