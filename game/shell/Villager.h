#pragma once
// Developer aid: a prototype villager dialogue drawn with the immediate-mode layer in the screen area
// (500, 600) of 400 × 400. Within 5 units of the test player (`Player`) the key F opens it; beyond,
// it closes. It offers the prototype quest in two phases; taking it sets the player's
// `villager1ToElderQuest` and shows the player's `Quest1Taken` notice for 5 s of game time.
// Developer builds only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Player;

class Villager : public engine::Component {
    ENGINE_COMPONENT(Villager)
public:
    engine::Ref<::Player> Player;
    std::vector<std::string> answerButtons;  // 0 go on, 1 take the quest, 2 leave
    std::vector<std::string> Questions;      // 0 the first phase, 1 the second, 2 after the quest is taken
    bool displayDialog = false;
    bool ikinciFaz = false;
    float sayac = 0.f;
    bool goreviGoster1 = false;

    static constexpr float kTalkDistance = 5.f;
    static constexpr float kNoticeSeconds = 5.f;

    void Update() override;

private:
    void DrawDialogue();
    void ShowNotice(bool shown);
};
