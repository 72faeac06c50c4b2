/*
 * Polls a small dialogue state machine each frame. displayDialog decides whether anything is
 * drawn, ikinciFaz picks the phase, and the player's villager1ToElderQuest takes precedence over
 * both phases. Accepting the quest raises goreviGoster1, which Update turns into a timed notice.
 */
#include "game/shell/Villager.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/DebugGui.h"
#include "game/player/Player.h"

ENGINE_REGISTER(Villager) {
    t.Field("Player", &Villager::Player)
        .Field("answerButtons", &Villager::answerButtons)
        .Field("Questions", &Villager::Questions)
        .Field("displayDialog", &Villager::displayDialog)
        .Field("ikinciFaz", &Villager::ikinciFaz)
        .Field("sayac", &Villager::sayac)
        .Field("goreviGoster1", &Villager::goreviGoster1);
}

namespace {
// An index past the end yields an empty text, so short lists still draw. The fallback is static
// because a reference to it is returned.
const std::string& Entry(const std::vector<std::string>& list, size_t i) {
    static const std::string none;
    return i < list.size() ? list[i] : none;
}
}  // namespace

void Villager::Update() {
    if (!engine::Application::isDebugBuild) return;
    ::Player* player = Player.Get();
    if (player) {
        const float distance = glm::length(player->transform().position() - transform().position());
        if (distance < kTalkDistance && engine::Input::GetKey(engine::KeyCode::F)) displayDialog = true;
        // At exactly 5 units neither test holds, and the dialogue stays as it was.
        if (distance > kTalkDistance) displayDialog = false;
    }
    if (displayDialog && player) DrawDialogue();
    // Runs apart from the dialogue, so the notice is timed out even after the player has walked
    // away.
    if (goreviGoster1) {
        ShowNotice(true);
        sayac += engine::Time::deltaTime;
        if (sayac >= kNoticeSeconds) {
            ShowNotice(false);
            goreviGoster1 = false;
            sayac = 0.f;
        }
    }
}

void Villager::DrawDialogue() {
    ::Player* player = Player.Get();
    engine::DebugGui::BeginArea({500.f, 600.f, 400.f, 400.f});
    if (player->villager1ToElderQuest) {
        engine::DebugGui::Label(Entry(Questions, 2));
    } else if (!ikinciFaz) {
        engine::DebugGui::Label(Entry(Questions, 0));
        // Nothing here sets this back, so a dialogue that is closed and reopened resumes at the
        // second phase.
        if (engine::DebugGui::Button(Entry(answerButtons, 0))) ikinciFaz = true;
        if (engine::DebugGui::Button(Entry(answerButtons, 2))) displayDialog = false;
    } else {
        engine::DebugGui::Label(Entry(Questions, 1));
        if (engine::DebugGui::Button(Entry(answerButtons, 1))) {
            player->villager1ToElderQuest = true;
            goreviGoster1 = true;
            // Cleared so that the notice gets its full 5 s whatever value the registered field
            // held.
            sayac = 0.f;
            displayDialog = false;
        }
        if (engine::DebugGui::Button(Entry(answerButtons, 2))) displayDialog = false;
    }
    engine::DebugGui::EndArea();
}

void Villager::ShowNotice(bool shown) {
    if (::Player* player = Player.Get())
        if (engine::Object* notice = player->Quest1Taken.Get()) notice->SetActive(shown);
}
