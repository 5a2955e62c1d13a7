#pragma once
// The menu's notices shown as the boxes of the program, one after another.

#include "menu/Notice.h"

namespace menu {

void showNotice(const Notice &notice);
void showNotices(const Notices &notices);

} // namespace menu
