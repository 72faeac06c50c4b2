#include "game/progression/AchievementsManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(AchievementsManager) {
    t.Field("travelAchiGerekliMiktarlar", &AchievementsManager::travelAchiGerekliMiktarlar)
        .Field("AchiKazanildiUyari", &AchievementsManager::AchiKazanildiUyari)
        .Field("defeatAchiKeyleri", &AchievementsManager::defeatAchiKeyleri)
        .Field("defeatAchiIsimKeyleri", &AchievementsManager::defeatAchiIsimKeyleri)
        .Field("tamamlananDefeatAchiSeviyesiKeyler", &AchievementsManager::tamamlananDefeatAchiSeviyesiKeyler)
        .Method("GosterUyariAchiKazanildi", &AchievementsManager::GosterUyariAchiKazanildi);
}

AchievementsManager* AchievementsManager::Find() {
    if (AchievementsManager* a = Instance.Get()) return a;
    // An awake manager claims the instance, so this only finds one left unclaimed. Callers ask
    // every frame; a scene without a manager is searched at most once a second of frames.
    static int64_t searchedFrame = -1000;
    static engine::Ref<AchievementsManager> found;
    const int64_t frame = engine::Time::frameCount;
    if (!found && (frame < searchedFrame || frame - searchedFrame >= 60)) {
        searchedFrame = frame;
        found = engine::Runtime::Get().FindObjectOfType<AchievementsManager>();
    }
    return found.Get();
}

void AchievementsManager::Awake() {
    if (!Instance) Instance = this;
    travelAchiSeviyesi = engine::ProgressStore::GetInt("TravelAchiSeviyesi", 0);
    gorevAchiSeviyesi = engine::ProgressStore::GetInt("GorevAchiSeviyesi", 0);
    kirilanKutuMiktari = engine::ProgressStore::GetInt("KirilanKutuMiktari", 0);
    kirilabilirKutuAchiSeviyesi = engine::ProgressStore::GetInt("KirilabilirKutuAchiSeviyesi", 0);
    size_t kinds = defeatAchiKeyleri.size();
    yenilenDusmanMiktarlari.assign(kinds, 0);
    tamamlananDefeatAchiSeviyeleri.assign(kinds, 0);
    for (size_t i = 0; i < kinds; ++i) {
        yenilenDusmanMiktarlari[i] = engine::ProgressStore::GetInt(defeatAchiKeyleri[i], 0);
        if (i < tamamlananDefeatAchiSeviyesiKeyler.size())
            tamamlananDefeatAchiSeviyeleri[i] = engine::ProgressStore::GetInt(tamamlananDefeatAchiSeviyesiKeyler[i], 0);
    }
}

void AchievementsManager::DefeatAchiKontrolEt(int i) {
    if (i < 0 || i >= static_cast<int>(yenilenDusmanMiktarlari.size()) ||
        i >= static_cast<int>(tamamlananDefeatAchiSeviyeleri.size()))
        return;
    static constexpr int kRanks[] = {5, 10, 25, 50, 100};
    int count = yenilenDusmanMiktarlari[static_cast<size_t>(i)];
    for (int needed : defeatAchiGerekenMiktarlar) {
        if (needed != count) continue;
        for (int r = 0; r < 5; ++r) {
            if (kRanks[r] != count) continue;
            tamamlananDefeatAchiSeviyeleri[static_cast<size_t>(i)] = r + 1;
            if (i < static_cast<int>(tamamlananDefeatAchiSeviyesiKeyler.size()))
                engine::ProgressStore::SetInt(tamamlananDefeatAchiSeviyesiKeyler[static_cast<size_t>(i)], r + 1);
        }
    }
}

void AchievementsManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void AchievementsManager::GosterUyariAchiKazanildi() {
    engine::Text* label = AchiKazanildiUyari.Get();
    if (!label) return;
    engine::Transform* box = label->transform().parent();
    if (box) {
        box->gameObject()->SetActive(true);
        if (auto* rect = box->gameObject()->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({500.f, 65.f});
    }
    label->SetEnabled(true);
    if (box && box->childCount() > 0)
        if (auto* first = box->GetChild(0)->gameObject()->GetComponent<engine::Text>()) first->SetEnabled(true);
}
