/*
 * Update opens and closes the dialogue by distance and key and runs the notice timer, while Draw
 * picks the page and handles its buttons. The stage of the talk is split between two flags on the
 * player and ikinciFaz here.
 */
#include "game/QuestSystem/NPC/Elder.h"

#include <glm/geometric.hpp>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/DebugGui.h"
#include "game/player/Player.h"

ENGINE_REGISTER(Elder) {
    t.Field("Player", &Elder::Player)
        .Field("answerButtons", &Elder::answerButtons)
        .Field("Questions", &Elder::Questions);
}

// An index past the end of a list gives an empty text instead of an out-of-range read.
std::string Elder::At(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : ""; }

void Elder::Update() {
    if (!engine::Application::isDebugBuild) return;
    ::Player* player = Player.Get();
    if (!player) return;
    const float d = glm::distance(player->transform().position(), transform().position());
    if (d <= kTalkDistance && engine::Input::GetKeyDown(engine::KeyCode::F)) displayDialog = true;
    // Walking off leaves ikinciFaz alone, so the talk resumes at the same page.
    if (d > kTalkDistance) displayDialog = false;
    if (goreviGoster2) {
        if (engine::Object* notice = player->Quest2Taken.Get()) notice->SetActive(true);
        sayac += engine::Time::deltaTime;
        if (sayac >= kNoticeSeconds) {
            if (engine::Object* notice = player->Quest2Taken.Get()) notice->SetActive(false);
            goreviGoster2 = false;
            sayac = 0.f;
        }
    }
    if (displayDialog) Draw(*player);
}

void Elder::Draw(::Player& player) {
    engine::DebugGui::BeginArea({700.f, 600.f, 400.f, 400.f});
    // The finished stage is tested first, then the second page, then the first question.
    if (player.villager1ToElderQuestP2) {
        engine::DebugGui::Label(At(Questions, 3));
    } else if (ikinciFaz) {
        engine::DebugGui::Label(At(Questions, 2));
        if (engine::DebugGui::Button(At(answerButtons, 1))) {
            player.villager1ToElderQuest = false;
            player.villager1ToElderQuestP2 = true;
            goreviGoster2 = true;
            sayac = 0.f;
            ikinciFaz = false;
        } else if (engine::DebugGui::Button(At(answerButtons, 2))) {
            // The dialogue stays open and falls back to the first question while
            // villager1ToElderQuest is set.
            ikinciFaz = false;
        }
    } else if (player.villager1ToElderQuest) {
        engine::DebugGui::Label(At(Questions, 1));
        if (engine::DebugGui::Button(At(answerButtons, 0))) {
            ikinciFaz = true;
            // The second page appears when F is pressed again within range.
            displayDialog = false;
        } else if (engine::DebugGui::Button(At(answerButtons, 3))) {
            displayDialog = false;
        }
    } else {
        engine::DebugGui::Label(At(Questions, 0));
    }
    engine::DebugGui::EndArea();
}
