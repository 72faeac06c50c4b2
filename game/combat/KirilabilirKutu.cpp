/*
 * Carries out the breaking of a crate in one pass: sound, broken pieces, a possible gold pile, the
 * achievement count, and last the crate's own end. Whether the direct parent carries a
 * CollectableSpawnerGorevsiz decides two things, the range the gold is drawn from and whether the
 * crate is flagged or destroyed.
 */
#include "game/combat/KirilabilirKutu.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/CollectableSpawnerGorevsiz.h"
#include "game/QuestSystem/ToplanabilirAltin.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(KirilabilirKutu) {
    t.Field("Oyuncu", &KirilabilirKutu::Oyuncu)
        .Field("KirilmisKutuParcalari", &KirilabilirKutu::KirilmisKutuParcalari)
        .Field("Altin", &KirilabilirKutu::Altin)
        .Field("AltinDegeri", &KirilabilirKutu::AltinDegeri)
        .Field("kutuKirilmaSesi", &KirilabilirKutu::kutuKirilmaSesi)
        .Method("KutuKirilmasiniBaslat", &KirilabilirKutu::KutuKirilmasiniBaslat)
        .Method("SesiSifirla", &KirilabilirKutu::SesiSifirla);
}

namespace {
// Count matches these by equality, which works because each broken crate raises the counter by
// exactly one.
constexpr int kRanks[] = {5, 10, 25, 50, 100};

// Keeps a player that is already set and asks the GameManager only when the reference is empty;
// without a GameManager it stays empty, so callers must check it.
void FindPlayer(engine::Ref<engine::Object>& player) {
    if (player) return;
    if (GameManager* hub = GameManager::Instance.Get()) player = hub->oyuncu;
}

CollectableSpawnerGorevsiz* OwningSpawner(engine::Transform& crate) {
    engine::Transform* parent = crate.parent();
    return parent ? parent->gameObject()->GetComponent<CollectableSpawnerGorevsiz>() : nullptr;
}
}  // namespace

void KirilabilirKutu::Start() { FindPlayer(Oyuncu); }

void KirilabilirKutu::KutuKirilmasiniBaslat() {
    // A spawner's crate stays in the scene after breaking, and this flag keeps later hits from
    // paying out again.
    if (kutuKirilmakUzereMi) return;
    KutuKirilsin();
}

void KirilabilirKutu::KutuKirilsin() {
    PlaySound();
    const engine::Vector3 at = transform().position();
    const engine::Quaternion turn = transform().rotation();
    if (KirilmisKutuParcalari.valid()) {
        yardimciObje_1 = engine::Instantiate(KirilmisKutuParcalari, at, turn);
        engine::Destroy(yardimciObje_1, 5.f);
    }
    // The upper bound is exclusive, so the draw is 0 or 1 and gold drops on 1.
    if (engine::Random::Range(0, 2) == 1) DropGold();
    Count();
    if (OwningSpawner(transform()))
        kutuKirilmakUzereMi = true;
    else
        engine::Destroy(gameObject());
}

// The source sits on the player's second child, not on the crate, which may be destroyed in this
// same call. The flag blocks a repeat until SesiSifirla clears it 0.2 s later.
void KirilabilirKutu::PlaySound() {
    if (kutuKirilmaSesiOynuyorMu) return;
    FindPlayer(Oyuncu);
    engine::Object* player = Oyuncu.Get();
    if (!player) return;
    engine::Transform* voice = player->transform().childCount() > 1 ? player->transform().GetChild(1) : nullptr;
    engine::AudioSource* source = voice ? voice->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
    if (source) {
        source->clip = nullptr;
        source->clip = kutuKirilmaSesi;
        source->Play();
    }
    kutuKirilmaSesiOynuyorMu = true;
    Invoke("SesiSifirla", 0.2f);
}

void KirilabilirKutu::DropGold() {
    if (!Altin.valid()) return;
    engine::Object* pile =
        engine::Instantiate(Altin, transform().position() + engine::Vector3(0.f, 0.2f, 0.f), transform().rotation());
    if (!pile) return;
    yardimciObje_2 = pile;
    if (ToplanabilirAltin* gold = pile->GetComponent<ToplanabilirAltin>()) {
        CollectableSpawnerGorevsiz* spawner = OwningSpawner(transform());
        // The added one makes the upper end reachable. A spawner's crate draws between its two
        // limits, both included; a lone crate with AltinDegeri 25 gives 15 to 35.
        gold->altinDegeri = spawner
                                ? engine::Random::Range(spawner->altinAralikDegeri_1, spawner->altinAralikDegeri_2 + 1)
                                : engine::Random::Range(AltinDegeri - 10, AltinDegeri + 11);
    }
    engine::Destroy(pile, 30.f);
}

// Every crate raises the stored count, but only a count listed in kRanks goes on to raise the rank
// and show the notice: the 10th crate does, the 11th returns early.
void KirilabilirKutu::Count() {
    AchievementsManager* achievements = AchievementsManager::Find();
    if (!achievements) return;
    int count = ++achievements->kirilanKutuMiktari;
    engine::ProgressStore::SetInt("KirilanKutuMiktari", count);
    if (std::find(std::begin(kRanks), std::end(kRanks), count) == std::end(kRanks)) return;
    engine::ProgressStore::SetInt("KirilabilirKutuAchiSeviyesi", ++achievements->kirilabilirKutuAchiSeviyesi);
    achievements->GosterUyariAchiKazanildi();
    // The caption is the first child of the box around the title, so reordering that box's
    // children in the scene would put the text elsewhere or nowhere.
    if (engine::Text* title = achievements->AchiKazanildiUyari.Get())
        if (engine::Transform* box = title->transform().parent(); box && box->childCount() > 0)
            if (auto* caption = box->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                caption->text = VyLocalization::Get("DefeatAchiIsimKutu");
    achievements->suAndaGosterilenAchiSayfaIndexi = 4;
}
