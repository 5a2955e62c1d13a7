/*
 * Puts a Yes/No error question to the user and turns the answer into a bool; any answer but Yes
 * calls endProgram(1), with false returned if that call comes back.
 */
#include "shell/widgets/RecipeTextQuestion.h"

#include "platform/Dialogs.h"
#include "shell/EndProgram.h"
#include "shell/ProgramTitle.h"
#include "shell/RecipeText.h"

namespace widgets {

bool askToGoOnAfterBadRecipeText(int errorNumber)
{
    const platform::Answer answer = platform::dialogs().message(
        shell::programTitle(), shell::badRecipeTextQuestion(errorNumber), platform::Icon::Error, platform::Buttons::YesNo);
    if (answer == platform::Answer::Yes)
        return true;
    shell::endProgram(1);
    return false;
}

} // namespace widgets
