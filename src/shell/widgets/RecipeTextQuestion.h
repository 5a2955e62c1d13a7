#pragma once
// How a window answers a recipe text that does not decode (a shell::BadRecipeTextHandler).

namespace widgets {

// Asks shell::badRecipeTextQuestion under the program title, with the error icon and Yes/No.
// "Yes" goes on (true); "No" ends the program.
bool askToGoOnAfterBadRecipeText(int errorNumber);

} // namespace widgets
