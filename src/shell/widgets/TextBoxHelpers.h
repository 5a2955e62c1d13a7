#pragma once
// What the windows do for their text boxes.

namespace widgets {

// Selects the whole text of the focused text box, if a text box has the focus; called when such
// a box receives the focus.
void selectAllText();

} // namespace widgets
