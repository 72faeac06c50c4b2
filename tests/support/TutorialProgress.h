#pragma once
// Every test starts as a player who has been through the tutorial (TestWorld::SetUp calls
// FinishTutorial): its steps dim the screen, slow the game and swallow clicks that tests of other
// parts do not expect. The tutorial's own tests forget it first.
#include <string>

namespace testing_support {

void FinishTutorial();
void ForgetTutorial();
// The same for a game the runner boots from a script: its `plain` header lines.
std::string FinishedTutorialScriptLines();

}  // namespace testing_support
