#pragma once
// Esc closes a child window, as it closes a dialog, once nothing is being edited in it.

#include <functional>

class QWidget;

namespace widgets {

// Esc pressed anywhere in `window` closes it (its MDI sub-window when it has one, so that the
// window's own close handling runs). `cancelEdit`, when given, is asked first: it ends an edit in
// progress (typed names not stored, a new line...) and returns true when there was one; Esc then
// does nothing more. Editors that take Esc themselves (a grid's cell editor, an open drop-down
// list, a view's item editor) keep it.
void closeOnEscape(QWidget *window, std::function<bool()> cancelEdit = {});

} // namespace widgets
