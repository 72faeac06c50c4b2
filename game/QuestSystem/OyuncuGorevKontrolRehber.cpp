// The guidance half of the player's quest component: which quest the HUD shows, the target point
// and object, the beacon over it, the arrow's renderers, the camera turns, the indicator glow and
// the return-to-giver shortcut. Guidance never fails on a missing object: it skips what needs it.
#include <cmath>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/ColorHsv.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/Dungeon/DungeonPortal.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/QuestSystem/CollectablesSpawner.h"
#include "game/QuestSystem/QuestEnemySpawner.h"
#include "game/QuestSystem/QuestItemSpawner.h"
#include "game/QuestSystem/YeniToplanabilirItem.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/player/KameraCevir.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/XTweenAlpha.h"
#include "game/world/MapMarker2.h"
#include "game/world/Yoldas.h"

namespace {

using engine::Vector3;

// Fields a, a+1, a+2 of a "|" text as a point (0 where unreadable).
Vector3 PointOf(const std::string& text, size_t a) {
    // The list is padded to `a + 3` entries first, so a short text cannot index past its end; the
    // missing fields become empty strings. With `a` = 2, "0|5|100|3|-20" gives (100, 3, -20).
    std::vector<std::string> f = engine::Format::Split(text, '|');
    f.resize(std::max(f.size(), a + 3));
    return {OyuncuGorevKontrol::ParseFloatSafe(f[a]), OyuncuGorevKontrol::ParseFloatSafe(f[a + 1]),
            OyuncuGorevKontrol::ParseFloatSafe(f[a + 2])};
}

// Every scene other than the two realms counts as away from the open world; the guidance then
// leads to an exit portal before it looks at the quest's own target.
bool InOpenWorld() {
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    return scene == "Realm1" || scene == "Realm2";
}

// Looked up through the hub on every call instead of being kept, so it can be null at any time and
// each caller tests the result.
engine::Object* Beacon() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->HolyShine.Get() : nullptr;
}

// An empty name gives null without a search, so a quest that names no NPC ends up with no object.
engine::Object* Named(const std::string& name) { return name.empty() ? nullptr : engine::Runtime::Get().Find(name); }

// `find` with an empty needle returns position 0, which would read as a match. The first test
// stops an enemy or item without an id from matching every quest.
bool Contains(const std::string& haystack, const std::string& needle) {
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

// The tag an enemy reports to the quests: its spawner's type, else its dungeon spawner's, else its own.
std::string EffectiveTag(const HasarVer& enemy) {
    if (Spawner* sp = enemy.spawner.Get(); sp && !sp->mobTipi.empty()) return sp->mobTipi;
    if (DungeonSpawner* ds = enemy.dungeonSpawner.Get(); ds && !ds->mobTipi.empty()) return ds->mobTipi;
    return enemy.gameObject()->tag;
}

// The nearest enabled entry that passes the test, of a registry or of any list of components (the
// first found wins a tie).
template <class T, class List, class Pred>
T* NearestEntry(const List& list, const Vector3& from, Pred pass) {
    // Compares squared distances, which order the same way as real ones. Any entry type that
    // converts to `T*` will do, and null, disabled or rejected entries are passed over; the result
    // is null when nothing is left.
    T* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const auto& entry : list) {
        T* c = entry;
        if (!c || !c->isActiveAndEnabled() || !pass(*c)) continue;
        const Vector3 d = c->transform().position() - from;
        if (float score = glm::dot(d, d); score < bestScore) bestScore = score, best = c;
    }
    return best;
}

// The position of the nearest enabled entry of a registry that passes the test.
template <class T, class Pred>
std::optional<Vector3> NearestOf(const std::vector<engine::Ref<T>>& list, const Vector3& from, Pred pass) {
    if (T* c = NearestEntry<T>(list, from, pass)) return c->transform().position();
    return std::nullopt;
}

// Both health above 0 and the death flag are tested, so an enemy that fails either one is dropped
// as a target. Null is accepted and counts as not living.
bool Living(const HasarVer* h) { return h && h->isActiveAndEnabled() && h->Can > 0.f && !h->olduMu; }

}  // namespace

// ---------------------------------------------------------------- small writers

void OyuncuGorevKontrol::SetTitle(const std::string& text) {
    // An equal text is not assigned again, so repeated guidance passes leave the label untouched.
    if (engine::Text* t = gorevAdiText.Get(); t && t->text != text) t->text = text;
}

void OyuncuGorevKontrol::SetDescription(const std::string& text) {
    if (engine::Text* t = gorevKisaAciklamaText.Get(); t && t->text != text) t->text = text;
}

// The label is switched by its enabled state, its frame by activity and size. The zero size
// matters: `GuideNextAvailableLegacy` reads a size other than zero as the sign that the label
// still has to be hidden.
void OyuncuGorevKontrol::ShowReturnLabel(bool shown) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Text* label = hud->GorevVereneDonText.Get()) label->SetEnabled(shown);
    if (engine::RectTransform* frame = gorevVereneDonTextParentRectTransform.Get()) {
        frame->gameObject()->SetActive(shown);
        frame->SetSizeDelta(shown ? engine::Vector2(50.f, 40.f) : engine::Vector2(0.f, 0.f));
    }
}

// The flag is the inverse of `shown`. Hiding only sets the flag, while showing also calls
// `show()`.
void OyuncuGorevKontrol::ShowBeaconMarker(bool shown) {
    if (MapMarker2* m = holyShineMapMarker2.Get()) {
        m->markerGizlensinMi = !shown;
        if (shown) m->show();
    }
}

// The arrow's renderer and its child renderers childrenFrom..childrenTo (none for -1).
void OyuncuGorevKontrol::SetArrow(bool renderer, int childrenFrom, int childrenTo, bool childrenOn) {
    // The main renderer is set even when the hub has no arrow object; only the children depend on
    // it. The loop is also bounded by the child count, so a range of 0 to 1 is valid on an arrow
    // with a single child.
    if (engine::MeshRenderer* r = gorevOkuHakikiMeshRenderer.Get()) r->SetEnabled(renderer);
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* arrow = hub ? hub->GorevOkuHakiki.Get() : nullptr;
    if (!arrow) return;
    for (int c = childrenFrom; c <= childrenTo && c < arrow->transform().childCount(); ++c)
        if (auto* child = arrow->transform().GetChild(c)->gameObject()->GetComponent<engine::MeshRenderer>())
            child->SetEnabled(childrenOn);
}

void OyuncuGorevKontrol::MoveBeacon(const Vector3& p) {
    if (engine::Object* beacon = Beacon()) beacon->transform().SetPosition(p);
}

// Parking puts the beacon at y = -1000, below the -500 limit that the delayed camera turns test,
// so they do not turn the view to a cleared target. Point and object are reset together, so
// neither outlives the other.
void OyuncuGorevKontrol::ClearTarget() {
    ShowBeaconMarker(false);
    MoveBeacon(kParkedBeacon);
    DynamicQuestTarget.reset();
    DynamicTargetTransform = {};
}

// `lift` changes only the target point, not the beacon. For a portal at y = 10, a lift of 1 puts
// the point at 11 and the beacon at 13; a lift of 3 puts both at 13.
void OyuncuGorevKontrol::PointAtPortal(const DungeonPortal& portal, float lift) {
    const Vector3 at = portal.transform().position();
    DynamicTargetTransform = engine::Ref<engine::Object>(portal.gameObject());
    DynamicQuestTarget = at + Vector3(0.f, lift, 0.f);
    MoveBeacon(at + Vector3(0.f, 3.f, 0.f));
    ShowBeaconMarker(true);
}

// The coroutine is stopped before its handle is reset, because the handle is what stops it. The
// empty handle is also how `SyncObjectiveMarkerPosition` knows that a new tracker has to be
// started.
void OyuncuGorevKontrol::StopTracker() {
    if (trackClosestCollectableRoutine) StopCoroutine(trackClosestCollectableRoutine);
    trackClosestCollectableRoutine.Reset();
}

// Hiding switches off renderers and lights but leaves the object active, so the beacon can still
// be moved and its position read while it is invisible. The `true` arguments include children on
// inactive objects.
void OyuncuGorevKontrol::SetHolyShineVisualsActive(bool active) {
    engine::Object* beacon = Beacon();
    if (!beacon) return;
    if (!beacon->activeSelf()) beacon->SetActive(true);
    for (auto* r : beacon->GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(active);
    for (auto* l : beacon->GetComponentsInChildren<engine::Light>(true)) l->SetEnabled(active);
}

// ---------------------------------------------------------------- portals

namespace {

// The nearest portal that passes the test: among the listed (enabled) portals, else, when none of
// them passes, among every active portal of the scene (one whose switching on is still under way is
// not listed yet).
template <class Pred>
DungeonPortal* NearestPortal(const Vector3& from, Pred pass) {
    // The fallback goes through the same enabled test in `NearestEntry`, so it adds portals that
    // are not listed yet but never a disabled one.
    if (DungeonPortal* listed = NearestEntry<DungeonPortal>(DungeonPortal::AllPortals, from, pass)) return listed;
    return NearestEntry<DungeonPortal>(DungeonPortal::Existing(), from, pass);
}

}  // namespace

// Null when no enabled exit exists. `SyncObjectiveMarkerPosition` and `TrackClosestObjective` then
// carry on with the quest's ordinary target, even away from the realms.
DungeonPortal* OyuncuGorevKontrol::GetClosestExitPortal() const {
    return NearestPortal(transform().position(), [](const DungeonPortal& p) { return p.isExit; });
}

DungeonPortal* OyuncuGorevKontrol::GetPortalToScene(const std::string& targetScene) const {
    return NearestPortal(transform().position(),
                         [&](const DungeonPortal& p) { return p.targetSceneName == targetScene; });
}

// ---------------------------------------------------------------- HUD texts

void OyuncuGorevKontrol::WriteTrackedHudTexts(const DTOGorev& row) {
    // The journal's tracked id takes precedence over this component's copy, which serves only when
    // there is no journal. Nothing is written for another row or while a newer quest is tracked,
    // so a table quest cannot overwrite that quest's texts.
    GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get();
    const int tracked = journal ? journal->trackedQuestID : trackedQuestID;
    if ((journal && !journal->trackedNewQuestID.empty()) || row.GorevID != tracked) return;
    SetTitle("-" + row.GorevAdi + "-");
    if (row.GorevTipi == "defeat" || row.GorevTipi == "collect") {
        // The first two fields follow the description, and the resize turns missing ones into
        // empty strings. "Hunt wolves" with a parameter of "3|10|100|3|-20" shows as "Hunt wolves
        // 3-10".
        std::vector<std::string> p = engine::Format::Split(row.GorevParametresi2, '|');
        p.resize(std::max<size_t>(p.size(), 2));
        SetDescription(row.GorevKisaAciklama + " " + p[0] + "-" + p[1]);
    } else {
        SetDescription(row.GorevKisaAciklama);
    }
}

// ---------------------------------------------------------------- pointing at a table quest

void OyuncuGorevKontrol::SyncObjectiveMarkerPosition(const DTOGorev& quest) {
    // A row with id 0 and no type is an empty one; it leaves beacon, target and tracker as they
    // are.
    if (quest.GorevID == 0 && quest.GorevTipi.empty()) return;
    // Away from the realms every target of the table lies back in a realm: the way is the exit.
    if (!InOpenWorld())
        if (DungeonPortal* exit = GetClosestExitPortal()) {
            // The tracker is stopped first because it writes the same target point, object and
            // beacon on its own timer.
            StopTracker();
            PointAtPortal(*exit, 1.f);
            ShowReturnLabel(false);
            return;
        }
    Vector3 point{0.f};
    if (quest.GorevTipi == "goto") {
        // A tracker left from an earlier "collect" or "defeat" quest would move the beacon away
        // again on its next pass, so it has to end before a fixed point is set.
        StopTracker();
        DynamicQuestTarget.reset();
        DynamicTargetTransform = {};
        ShowReturnLabel(false);
        // The place of a "goto" quest is in the first parameter. "120|4|-35" gives the point (120,
        // 4, -35), and the beacon ends up 10 m higher, at y = 14.
        point = PointOf(quest.GorevParametresi1, 0);
    } else if (quest.GorevTipi == "returnto") {
        StopTracker();
        DynamicQuestTarget.reset();
        DynamicTargetTransform = {};
        // For "returnto" the first parameter is the name of the receiving NPC and the second holds
        // the point. The scene search runs only while the handle is empty.
        if (!GorevinTeslimEdilecegiNPC)
            GorevinTeslimEdilecegiNPC = engine::Ref<engine::Object>(Named(quest.GorevParametresi1));
        ShowReturnLabel(true);
        point = PointOf(quest.GorevParametresi2, 0);
    } else if (quest.GorevTipi == "collect" || quest.GorevTipi == "defeat") {
        // These quests have moving or changing targets, so the beacon serves as the anchor of the
        // map marker only: the tracker keeps moving it while its renderers and lights stay off.
        SetHolyShineVisualsActive(false);
        ShowReturnLabel(false);
        // Repeated calls for the same quest keep the running tracker, and with it the object it
        // holds on to. Another id stops it and starts a new one; the same id with an empty handle,
        // as after `StopTracker`, also starts one. Calls for quests 12, 12, 13 therefore start two
        // trackers, one after the other.
        if (quest.GorevID != _lastSyncedQuestID) {
            StopTracker();
        } else if (trackClosestCollectableRoutine) {
            ShowBeaconMarker(true);
            return;
        }
        _lastSyncedQuestID = quest.GorevID;
        trackClosestCollectableRoutine = StartCoroutine(TrackClosestObjective(quest, quest.GorevTipi));
        ShowBeaconMarker(true);
        return;
    } else {
        // A row of another type has no rule for its place, so the marker is shown wherever the
        // beacon already is.
        ShowBeaconMarker(true);
        return;
    }
    MoveBeacon(point + Vector3(0.f, 10.f, 0.f));
    SetHolyShineVisualsActive(true);
    ShowBeaconMarker(true);
}

// Runs until it is stopped and picks the target afresh on every pass: a matching object first,
// then a spawner, then a place from other spawners or from the row itself. The row is taken by
// value because the coroutine outlives the call that started it; a later change of the cached row
// is therefore not seen by a tracker that is already running.
engine::Routine OyuncuGorevKontrol::TrackClosestObjective(DTOGorev quest, std::string type) {
    // Bonuses taken off the squared distance of the current choice, so the target does not flip
    // between near equals. 10,000,000 is about 3162 m squared, so in practice an object is kept
    // until it drops out. 10,000 is 100 m squared: a tracked spawner at 120 m scores 14400 - 10000
    // = 4400, so one at 80 m (6400) loses and one at 60 m (3600) wins.
    constexpr float kStickyObject = 10000000.f, kStickySpawner = 10000.f;
    for (;;) {
        if (type.empty()) co_return;
        if (!InOpenWorld())
            if (DungeonPortal* exit = GetClosestExitPortal()) {
                // Outside the realms the exit replaces the whole search. The loop keeps running at
                // a slower pace, so the normal search resumes by itself once the player is back in
                // a realm.
                PointAtPortal(*exit, 1.f);
                co_await engine::WaitForSeconds(0.5f);
                continue;
            }
        const Vector3 me = transform().position();
        auto score = [&](engine::Object* o, engine::Object* sticky, float bonus) {
            Vector3 d = o->transform().position() - me;
            float s = glm::dot(d, d);
            return o == sticky ? s - bonus : s;
        };
        engine::Object* best = nullptr;
        float bestScore = std::numeric_limits<float>::infinity();
        engine::Object* bestSpawner = nullptr;
        float bestSpawnerScore = std::numeric_limits<float>::infinity();
        std::optional<Vector3> fallback;
        auto offer = [&](engine::Object* o) {
            // The strict comparison makes it harmless to offer an object twice, as happens with an
            // enemy that is in a spawner's list and in `AllEnemies`.
            float s = score(o, _trackedObject.Get(), kStickyObject);
            if (s < bestScore) bestScore = s, best = o;
        };
        auto offerSpawner = [&](engine::Object* o) {
            float s = score(o, _trackedSpawner.Get(), kStickySpawner);
            if (s < bestSpawnerScore) bestSpawnerScore = s, bestSpawner = o;
        };
        if (type == "defeat") {
            // Both parameters are joined and searched for ids and tags as substrings: an enemy
            // tagged "Wolf" is found in "Wolf" + "0|5".
            const std::string key = quest.GorevParametresi1 + quest.GorevParametresi2;
            for (size_t n = Spawner::ActiveSpawners.size(); n-- > 0;) {
                // Mobs of a spawner assigned to this quest count whatever their id or tag is. The
                // loop over `AllEnemies` below then adds living enemies that match by text,
                // wherever they came from.
                Spawner* sp = Spawner::ActiveSpawners[n].Get();
                if (!sp || !sp->isActiveAndEnabled() || !sp->goreveHasSpawnerMi ||
                    sp->aitOlduguGorevID != quest.GorevID)
                    continue;
                for (size_t m = sp->moblar.size(); m-- > 0;)
                    if (engine::Object* mob = sp->moblar[m].Get(); mob && mob->activeInHierarchy())
                        if (Living(mob->GetComponent<HasarVer>())) offer(mob);
            }
            for (size_t n = HasarVer::AllEnemies.size(); n-- > 0;) {
                HasarVer* h = HasarVer::AllEnemies[n].Get();
                if (!Living(h)) continue;
                if (Contains(key, h->TargetID) || Contains(key, EffectiveTag(*h))) offer(h->gameObject());
            }
            for (size_t n = Spawner::ActiveSpawners.size(); n-- > 0;) {
                Spawner* sp = Spawner::ActiveSpawners[n].Get();
                if (!sp || !sp->isActiveAndEnabled()) continue;
                // A spawner qualifies by assignment to the quest or by its mob type. Its place is
                // used when no living enemy was found, for example between two waves.
                if ((sp->goreveHasSpawnerMi && sp->aitOlduguGorevID == quest.GorevID) || Contains(key, sp->mobTipi))
                    offerSpawner(sp->gameObject());
            }
            // These sources are tried in order, and only while neither a spawner nor an earlier
            // source has given a place: dungeon spawners, quest enemy spawners, then the row's own
            // coordinates.
            if (!bestSpawner)
                fallback = NearestOf(DungeonSpawner::AllSpawners, me,
                                     [&](const DungeonSpawner& d) { return Contains(key, d.mobTipi); });
            if (!bestSpawner && !fallback)
                fallback = NearestOf(QuestEnemySpawner::AllSpawners, me,
                                     [&](const QuestEnemySpawner& q) { return Contains(key, q.TargetID); });
            // The coordinates are fields 2 to 4 of the second parameter, so at least five fields
            // are needed: "0|5|100|3|-20" yields (100, 3, -20), while "0|5" yields no place.
            if (!bestSpawner && !fallback && quest.GorevParametresi2.find('|') != std::string::npos &&
                engine::Format::Split(quest.GorevParametresi2, '|').size() >= 5)
                fallback = PointOf(quest.GorevParametresi2, 2);
        } else if (type == "collect") {
            const std::string& p1 = quest.GorevParametresi1;
            // Items of spawners assigned to the quest are offered without an id test. The spawner
            // itself is offered too, so there is a place to go while all of its items are
            // inactive.
            for (size_t n = CollectablesSpawner::ActiveSpawners.size(); n-- > 0;) {
                CollectablesSpawner* sp = CollectablesSpawner::ActiveSpawners[n].Get();
                if (!sp || !sp->isActiveAndEnabled() || sp->aitOlduguGorevID != quest.GorevID) continue;
                for (size_t m = sp->toplanabilirItemler.size(); m-- > 0;)
                    if (engine::Object* o = sp->toplanabilirItemler[m].Get(); o && o->activeInHierarchy()) offer(o);
                offerSpawner(sp->gameObject());
            }
            if (!p1.empty())
                for (size_t n = YeniToplanabilirItem::AllItems.size(); n-- > 0;)
                    if (YeniToplanabilirItem* it = YeniToplanabilirItem::AllItems[n].Get();
                        it && it->isActiveAndEnabled() && Contains(p1, it->ItemID))
                        offer(it->gameObject());
            // The same order of fallbacks as for "defeat", but here the id and the coordinates
            // both come from the first parameter.
            if (!bestSpawner)
                fallback = NearestOf(QuestItemSpawner::AllSpawners, me,
                                     [&](const QuestItemSpawner& q) { return Contains(p1, q.ItemID); });
            if (!bestSpawner && !fallback && p1.find('|') != std::string::npos &&
                engine::Format::Split(p1, '|').size() >= 5)
                fallback = PointOf(p1, 2);
        }
        // The other sources run only without a spawner, so this assignment never discards a place
        // they found.
        if (bestSpawner) fallback = bestSpawner->transform().position();

        // An object wins over any place. With neither, the target point becomes empty while the
        // beacon stays where it was.
        std::optional<Vector3> target = best ? std::optional<Vector3>(best->transform().position()) : fallback;
        if (target) MoveBeacon(*target + Vector3(0.f, 2.f, 0.f));
        DynamicQuestTarget = target;
        // The glow and the camera turn come only when the object changes, not on every pass. The
        // comparison must stand before `_trackedObject` is overwritten below, or it would never
        // find a difference.
        if (best && best != _trackedObject.Get()) {
            TriggerQuestIndicatorBlink();
            FocusCameraOnObjective(best->transform().position());
        }
        // Kept for the next pass, which gives these two their bonuses. They are stored as handles,
        // since the objects can disappear during the wait. `DynamicTargetTransform` is empty when
        // only a place was found.
        _trackedObject = engine::Ref<engine::Object>(best);
        DynamicTargetTransform = _trackedObject;
        _trackedSpawner = engine::Ref<engine::Object>(bestSpawner);
        co_await engine::WaitForSeconds(0.1f);
    }
}

// ---------------------------------------------------------------- which quest the HUD shows

void OyuncuGorevKontrol::GuideInProgress() {
    // Dropping the cached row makes `GuideNextAvailableLegacy` read the table again the next time
    // it runs.
    _nextAvailableGorev.reset();
    _lastNextAvailableQuestID = -1;
    ShowBeaconMarker(true);
    // The giver's marker was made visible from everywhere while the quest was on offer; that is
    // undone here once, and the handle is cleared. This call then ends, so the pointing itself
    // starts with the next one.
    if (engine::Object* giver = AnaGorevNPCsi.Get()) {
        if (auto* m = giver->GetComponentInChildren<MapMarker2>(true)) m->herYerdenGorunsunMu = false;
        AnaGorevNPCsi = {};
        return;
    }
    std::string newer = TrackedNewQuestID();
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    // An active newer quest has precedence, so the beacon is not moved to the table quest as well.
    if (!newer.empty() && manager && manager->IsQuestActive(newer)) return;
    if (yardimciListOkuGorevGorevIDIle.GorevID == 0 && yardimciListOkuGorevGorevIDIle.GorevTipi.empty()) {
        engine::Log::Info("NULL mış");
        return;
    }
    SyncObjectiveMarkerPosition(yardimciListOkuGorevGorevIDIle);
}

// Guides to the giver of the next table quest that can be taken. The row and the giver are kept
// between calls, so most of the work is done only after a refresh or when one of them is absent;
// the beacon and the texts are brought up to date on each call that gets that far.
void OyuncuGorevKontrol::GuideNextAvailableLegacy() {
    if (gorevVereneDonTextParentRectTransform &&
        gorevVereneDonTextParentRectTransform->sizeDelta() != engine::Vector2(0.f))
        ShowReturnLabel(false);
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene != "Realm1" && scene != "Realm2") return;
    const bool realm2 = scene == "Realm2";
    const bool storyDone = (realm2 ? anaGorevTamamlandiMi_2 : anaGorevTamamlandiMi) == 1;

    // The flag is set in the component and in the store under the key of the same realm, so both
    // agree after a restart.
    auto allQuestsDone = [&] {
        int& flag = realm2 ? tumGorevlerTamamlandiMi_2 : tumGorevlerTamamlandiMi;
        flag = 1;
        engine::PlainStore::SetInt(realm2 ? "tumGorevlerTamamlandiMi_2" : "tumGorevlerTamamlandiMi", 1);
        SetTitle("");
        SetDescription(VyLocalization::Get("NoQuestRightNow"));
    };

    bool lookup = false;
    // The table is read only without a cached row or during a refresh window. With a row but no
    // giver only the scene search is repeated; with both, `lookup` stays false and the branches
    // below are skipped.
    if (!_nextAvailableGorev || cachelerGuncellensinMi) {
        // While the main story is open only the main quests are asked for; afterwards the wider
        // query is used.
        _nextAvailableGorev = storyDone ? EntityGorev::OkuGorevAvailable() : EntityGorev::OkuAnaGorevAvailable();
        lookup = true;
    } else if (!AnaGorevNPCsi && _nextAvailableGorev->GorevID != 0) {
        lookup = true;
    } else if (!AnaGorevNPCsi) {
        return;  // no row at all
    }
    const DTOGorev& row = *_nextAvailableGorev;
    if (lookup) {
        if (row.GorevID != 0) {
            AnaGorevNPCsi = engine::Ref<engine::Object>(Named(row.GorevVerenNPC));
            if (engine::Object* giver = AnaGorevNPCsi.Get()) {
                // Pairs with `GuideInProgress`, which switches this off again once a quest is in
                // progress.
                if (auto* m = giver->GetComponentInChildren<MapMarker2>(true)) m->herYerdenGorunsunMu = true;
                if (storyDone) {
                    SetArrow(true, 0, 1, true);
                    if (MapMarker2* m = holyShineMapMarker2.Get()) m->herYerdenGorunsunMu = true;
                }
            } else if (storyDone) {
                ShowReturnLabel(false);
                SetArrow(false, 0, 1, false);
                if (!realm2) ShowBeaconMarker(false);
                allQuestsDone();
            } else {
                CompleteMainStory(realm2 ? 2 : 1);
            }
        } else if (storyDone) {
            ShowReturnLabel(false);
            SetArrow(false, 0, 1, false);
            allQuestsDone();
        } else {
            CompleteMainStory(realm2 ? 2 : 1);
        }
    }
    if (row.GorevID != 0) {
        if (engine::Object* giver = AnaGorevNPCsi.Get()) {
            Vector3 over = giver->transform().position() + Vector3(0.f, 10.f, 0.f);
            // Compared on every call, so the beacon follows a giver that moves and is left alone
            // otherwise.
            if (engine::Object* beacon = Beacon(); beacon && beacon->transform().position() != over) MoveBeacon(over);
        }
        SetTitle("-" + row.GorevAdi + "-");
        SetDescription(VyLocalization::GetTalkTo(row.GorevVerenNPC));
    }
    // Before the story is complete only the arrow's main renderer is switched on here; its
    // children are left as they are.
    if (!storyDone && AnaGorevNPCsi)
        if (engine::MeshRenderer* r = gorevOkuHakikiMeshRenderer.Get(); r && !r->enabled()) r->SetEnabled(true);
}

// Guides one quest of the newer system in a fixed order: texts first, then the place to go, then
// the way there if it lies in another scene. The texts are therefore written even when there is
// nothing to point at.
void OyuncuGorevKontrol::GuideNewerQuest(const std::string& id) {
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    QuestDefinitionPtr def = manager ? manager->GetQuestByID(id) : nullptr;
    // An id that cannot be resolved is dropped from the journal and the store together; left in
    // either one, it would keep table quests from being shown or pointed at. A missing manager
    // also leaves `def` null, so `manager` can be used unchecked below.
    if (!def) {
        if (GorevGunlukEkraniKontrol* journal = GorevGunlukEkraniKontrol::Instance.Get())
            journal->trackedNewQuestID.clear();
        engine::PlainStore::SetString("TrackedNewQuestID", "");
        return;
    }
    SetTitle("-" + VyLocalization::Get(def->Title) + "-");
    SetDescription(manager->GetQuestProgressString(id));
    const QuestSaveData* record = nullptr;
    // `record` points into this local copy, so the vector must stay alive and unchanged until the
    // function ends.
    std::vector<QuestSaveData> active = manager->GetActiveQuests();
    for (const QuestSaveData& q : active)
        if (q.QuestID == id) record = &q;
    // A quest that is defined but not active gets its texts and no target.
    if (!record) return;

    const std::string scene = engine::SceneManager::GetActiveScene().name;
    Vector3 point{0.f};
    std::string targetScene;
    const QuestObjective* objective = nullptr;
    const bool ready = record->State == QuestState::ReadyToTurnIn;
    if (ready) {
        point = def->TurnInPosition;
        targetScene = def->TurnInScene;
        // A hand-in position of (0, 0, 0) counts as not set; the receiving NPC's place, raised by
        // 10 m, is taken instead when it is in the scene.
        if (point == Vector3(0.f))
            if (engine::Object* npc = Named(def->TeslimEdilecekNPC))
                point = npc->transform().position() + Vector3(0.f, 10.f, 0.f);
        // The shortcut finds the NPC by name in the current scene, so the label is offered only
        // there; `BtnGorevVereneDon_OnClick` makes the same scene test.
        ShowReturnLabel(scene == targetScene);
    } else {
        ShowReturnLabel(false);
        for (size_t n = 0; n < def->Objectives.size(); ++n) {
            // Objectives are guided in their listed order, and a missing progress entry counts as
            // 0. With required amounts 5 and 3 and stored progress of just {5}, the second
            // objective is chosen at 0 of 3.
            int progress = n < record->ObjectiveProgresses.size() ? record->ObjectiveProgresses[n] : 0;
            if (progress < def->Objectives[n].RequiredAmount) {
                objective = &def->Objectives[n];
                break;
            }
        }
        // All amounts are reached but the quest is not ready to hand in yet, so there is no place
        // to show.
        if (!objective) {
            ClearTarget();
            return;
        }
        point = objective->TargetPosition;
        targetScene = objective->TargetScene;
    }
    if (scene != targetScene) {
        // The target lies in another scene: the way there is a portal, out of a dungeon or to it.
        DungeonPortal* portal = InOpenWorld() ? GetPortalToScene(targetScene) : GetClosestExitPortal();
        if (portal)
            PointAtPortal(*portal, 3.f);
        else
            ClearTarget();
        return;
    }
    if (ready) {
        // The handle may come back empty when the NPC is not found; the point and the beacon still
        // guide the player.
        DynamicTargetTransform = engine::Ref<engine::Object>(Named(def->TeslimEdilecekNPC));
        DynamicQuestTarget = point;
        MoveBeacon(point);
        ShowBeaconMarker(true);
        return;
    }
    UpdateDynamicNewQuestObjectiveTarget(*def, *objective, point);
}

// Makes one choice per call and keeps no coroutine. The object chosen last time is remembered only
// through `DynamicTargetTransform`, which is why it may be overwritten only after the comparisons.
// The order is a matching object, then a spawner's place, then the objective's own position.
void OyuncuGorevKontrol::UpdateDynamicNewQuestObjectiveTarget(const QuestDefinition& def, const QuestObjective& obj,
                                                              const Vector3& fallbackPos) {
    engine::Object* found = nullptr;
    std::optional<Vector3> spawnerFallback;
    if (obj.Type == ObjectiveType::KillEnemy) {
        const Vector3 me = transform().position();
        float bestScore = std::numeric_limits<float>::infinity();
        for (size_t n = HasarVer::AllEnemies.size(); n-- > 0;) {
            HasarVer* h = HasarVer::AllEnemies[n].Get();
            if (!Living(h)) continue;
            const std::string tag = EffectiveTag(*h);
            // Ids and tags are looked for inside the objective's text, so "Wolf|Bear" accepts an
            // enemy with the id "Bear". The name test goes the other way: an object called
            // "Wolf(Clone)" contains the target "Wolf". Empty values match nothing.
            bool match =
                (!h->TargetID.empty() && (h->TargetID == obj.TargetID || Contains(obj.TargetID, h->TargetID))) ||
                (!tag.empty() && (tag == obj.TargetID || Contains(obj.TargetID, tag))) ||
                Contains(h->gameObject()->name, obj.TargetID);
            if (!match) continue;
            Vector3 d = h->transform().position() - me;
            float s = glm::dot(d, d);
            // The same holding bonus as in `TrackClosestObjective`, about 3162 m squared, so the
            // current enemy stays chosen until it no longer qualifies.
            if (h->gameObject() == DynamicTargetTransform.Get()) s -= 10000000.f;
            if (s < bestScore) bestScore = s, found = h->gameObject();
        }
    }
    if (obj.Type == ObjectiveType::GatherItem) {
        const Vector3 me = transform().position();
        float bestScore = std::numeric_limits<float>::infinity();
        auto consider = [&](engine::Object* o) {
            Vector3 d = o->transform().position() - me;
            float s = glm::dot(d, d);
            if (o == DynamicTargetTransform.Get()) s -= 10000000.f;
            if (s < bestScore) bestScore = s, found = o;
        };
        for (size_t n = YeniToplanabilirItem::AllItems.size(); n-- > 0;) {
            YeniToplanabilirItem* it = YeniToplanabilirItem::AllItems[n].Get();
            // A collected item can still be enabled, so it is excluded separately.
            if (!it || !it->isActiveAndEnabled() || it->IsCollected()) continue;
            const bool idMatch =
                !it->ItemID.empty() && (it->ItemID == obj.TargetID || Contains(obj.TargetID, it->ItemID));
            if (idMatch || Contains(it->gameObject()->name, obj.TargetID)) consider(it->gameObject());
        }
        // The items held by spawners are searched only when no loose item matched, so a loose item
        // is preferred even if it is farther away.
        if (!found)
            for (size_t n = CollectablesSpawner::ActiveSpawners.size(); n-- > 0;) {
                CollectablesSpawner* sp = CollectablesSpawner::ActiveSpawners[n].Get();
                if (!sp || !sp->isActiveAndEnabled()) continue;
                for (size_t m = sp->toplanabilirItemler.size(); m-- > 0;)
                    if (engine::Object* o = sp->toplanabilirItemler[m].Get(); o && o->activeInHierarchy())
                        if (Contains(o->name, obj.TargetID) || o->tag == obj.TargetID) consider(o);
            }
        // Used when there is no item to point at. A spawner qualifies by item id or by the quest
        // it requires, and among several matches the last one in the list is taken.
        if (!found)
            for (const auto& r : QuestItemSpawner::AllSpawners)
                if (const QuestItemSpawner* q = r.Get();
                    q && q->isActiveAndEnabled() && (q->ItemID == obj.TargetID || q->GerekliGorevID == def.QuestID))
                    spawnerFallback = q->transform().position();
    }
    // With no living enemy, a place where one may appear is used: dungeon spawners first, and
    // quest enemy spawners only when none of those match. Within each list the last match is
    // taken.
    if (obj.Type == ObjectiveType::KillEnemy && !found) {
        for (const auto& r : DungeonSpawner::AllSpawners)
            if (const DungeonSpawner* d = r.Get();
                d && d->isActiveAndEnabled() &&
                (d->mobTipi == obj.TargetID || Contains(d->prefabToSpawn.path, obj.TargetID)))
                spawnerFallback = d->transform().position();
        if (!spawnerFallback)
            for (const auto& r : QuestEnemySpawner::AllSpawners)
                if (const QuestEnemySpawner* q = r.Get();
                    q && q->isActiveAndEnabled() && (q->TargetID == obj.TargetID || q->GerekliGorevID == def.QuestID))
                    spawnerFallback = q->transform().position();
    }
    if (obj.Type == ObjectiveType::TalkToNPC) {
        // The NPC is only the target object; the point and the beacon come from the objective's
        // position, without any lift.
        DynamicTargetTransform = engine::Ref<engine::Object>(Named(obj.TargetID));
        DynamicQuestTarget = fallbackPos;
        MoveBeacon(fallbackPos);
    } else if (found) {
        // `DynamicTargetTransform` still holds the earlier choice here, so the glow and the turn
        // happen once per new object.
        if (found != DynamicTargetTransform.Get()) {
            TriggerQuestIndicatorBlink();
            FocusCameraOnObjective(found->transform().position());
        }
        DynamicTargetTransform = engine::Ref<engine::Object>(found);
        DynamicQuestTarget = found->transform().position();
        MoveBeacon(found->transform().position() + Vector3(0.f, 2.f, 0.f));
    } else if (obj.Type == ObjectiveType::KillEnemy || obj.Type == ObjectiveType::GatherItem) {
        // Without an object the handle is cleared, so the next one found counts as new and
        // triggers the glow and the camera turn.
        const Vector3 at = spawnerFallback.value_or(fallbackPos);
        DynamicTargetTransform = {};
        DynamicQuestTarget = at;
        MoveBeacon(at + Vector3(0.f, 2.f, 0.f));
    } else {
        DynamicTargetTransform = {};
        DynamicQuestTarget = fallbackPos;
        MoveBeacon(fallbackPos);
    }
    ShowBeaconMarker(true);
}

// Guides to the giver of the next newer quest: out of a dungeon first, then to the giver, then to
// an object that stands for the way to another scene. The texts do not depend on any of these
// being found.
void OyuncuGorevKontrol::GuideNextAvailableNewer() {
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    if (!manager) {
        SetTitle(" ");
        SetDescription(" ");
        return;
    }
    QuestDefinitionPtr def = manager->GetNextAvailableQuest();
    if (!def) {
        if (gorevAdiText && !gorevAdiText->text.empty()) SetTitle("");
        SetDescription(VyLocalization::Get("NoQuestRightNow"));
        ShowBeaconMarker(false);
        SetArrow(false, 0, 1, false);
        return;
    }
    SetTitle("-" + VyLocalization::Get(def->Title) + "-");
    SetDescription(VyLocalization::GetTalkTo(def->GorevVerenNPC));
    engine::Object* beacon = Beacon();
    if (beacon && !InOpenWorld())
        if (DungeonPortal* exit = GetClosestExitPortal()) {
            // From a dungeon the giver is not searched for at all as long as there is an exit;
            // just the first child of the arrow is lit along with its main renderer.
            PointAtPortal(*exit, 3.f);
            SetArrow(true, 0, 0, true);
            return;
        }
    engine::Object* giver = Named(def->GorevVerenNPC);
    if (giver && beacon) {
        Vector3 over = giver->transform().position() + Vector3(0.f, 10.f, 0.f);
        if (beacon->transform().position() != over) MoveBeacon(over);
        DynamicTargetTransform = engine::Ref<engine::Object>(giver);
        // The target point is the raised one, 10 m above the giver, so it coincides with the
        // beacon.
        DynamicQuestTarget = over;
        ShowBeaconMarker(true);
        SetArrow(true, 0, 1, true);
    } else if (beacon) {
        // The giver stands in another scene: the scene's object named for the way there, "PortalTo"
        // and the scene, else "Portal" and the scene. A quest without a hand-in scene names no way
        // (a bare "Portal" would be any object of that name).
        const std::string& scene = def->TurnInScene;
        engine::Object* way = nullptr;
        if (!scene.empty()) {
            // In Realm1 with the hand-in scene "Realm2", "PortalToRealm2" is tried and then
            // "PortalRealm2". When the player is already in Realm2, only "PortalRealm2" is.
            if (scene != engine::SceneManager::GetActiveScene().name) way = Named("PortalTo" + scene);
            if (!way) way = Named("Portal" + scene);
        }
        if (way) {
            const Vector3 at = way->transform().position();
            MoveBeacon(at + Vector3(0.f, 5.f, 0.f));
            DynamicTargetTransform = engine::Ref<engine::Object>(way);
            DynamicQuestTarget = at;
            ShowBeaconMarker(true);
            // The upper bound of -1 leaves the child renderers as they were; only the main one is
            // switched.
            SetArrow(true, 0, -1, false);
        } else {
            ClearTarget();
            SetArrow(false, 0, -1, false);
        }
    }
}

// ---------------------------------------------------------------- camera and glow

void OyuncuGorevKontrol::FocusCameraOnObjective(const Vector3& objectivePos) {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* rig = hub ? hub->KameraCark.Get() : nullptr;
    KameraCevir* orbit = rig ? rig->GetComponent<KameraCevir>() : nullptr;
    if (!orbit) return;
    Vector3 d = objectivePos - transform().position();
    d.y = 0.f;
    // Closer than 0.1 m on the ground (0.01 squared) there is no usable direction, and `atan2(0,
    // 0)` would turn the view to heading 0.
    if (glm::dot(d, d) <= 0.01f) return;
    // With x as the first argument the angle is measured from +z towards +x: an offset of (1, 0,
    // 0) gives 90. An offset of (-1, 0, 0) gives -90, which the next line turns into 270, so the
    // heading stays within 0 to 360.
    float heading = glm::degrees(std::atan2(d.x, d.z));
    if (heading < 0.f) heading += 360.f;
    orbit->BaslatSmoothRotasyon(heading);
}

engine::Routine OyuncuGorevKontrol::YeniGorevOdaklanKamera() {
    co_await engine::WaitForSeconds(0.4f);
    // The beacon is read after the wait, so a move made in the meantime is taken into account.
    if (engine::Object* beacon = Beacon()) FocusCameraOnObjective(beacon->transform().position());
}

// The view turns to the tracked quest of the table only while it is in progress: the stored id of
// a quest not taken yet (the start quest of a fresh game) names no target of the player's.
bool OyuncuGorevKontrol::TrackedRowInProgress() const {
    return yardimciListOkuGorevGorevIDIle.GorevID != 0 && yardimciListOkuGorevGorevIDIle.GorevDurum == "3";
}

engine::Routine OyuncuGorevKontrol::FocusQuestAtStart() {
    co_await engine::WaitForSeconds(0.5f);
    if (!InOpenWorld()) co_return;
    if (TrackedRowInProgress()) {
        // The sync comes before the beacon is read below, so that for a fixed place the view turns
        // to the quest's position and not to an older one.
        SyncObjectiveMarkerPosition(yardimciListOkuGorevGorevIDIle);
    } else if (!NewQuestManager::Instance || engine::PlainStore::GetString("TrackedNewQuestID", "").empty()) {
        co_return;
    }
    // Leaves out the parked beacon at y = -1000, which stands for no target.
    if (engine::Object* beacon = Beacon(); beacon && beacon->transform().position().y > -500.f)
        FocusCameraOnObjective(beacon->transform().position());
}

// In a realm the quest data is read again; in any other scene the cached row is enough, because it
// only has to lead to the exit.
void OyuncuGorevKontrol::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    sahneAdi = scene.name;
    if (sahneAdi == "Realm1" || sahneAdi == "Realm2")
        StartCoroutine(GecikmeliMarkerGuncelle());
    else
        StartCoroutine(GecikmeliZindanMarkerGuncelle());
}

engine::Routine OyuncuGorevKontrol::GecikmeliMarkerGuncelle() {
    // The rows are read from the database, so nothing below may run before it is ready.
    co_await engine::WaitUntil([] { return VeritabaniOnyukleyici::isDatabaseReady; });
    co_await engine::WaitForSeconds(0.2f);
    ReloadInProgress();
    // Each realm has its own key, so the tracked quest of one does not carry over to the other; 1
    // is used when nothing is stored.
    trackedQuestID = engine::PlainStore::GetInt(ActiveRealm() == "Realm1" ? "TrackedQuestID" : "TrackedQuestID_2", 1);
    const bool newer = !engine::PlainStore::GetString("TrackedNewQuestID", "").empty() && NewQuestManager::Instance;
    // While a newer quest is tracked, the table row is neither read nor pointed at, which leaves
    // the beacon to that quest.
    if (!newer) {
        yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(trackedQuestID);
        SyncObjectiveMarkerPosition(yardimciListOkuGorevGorevIDIle);
    }
    co_await engine::WaitForSeconds(0.1f);
    // The camera turns for a newer quest, or for a table quest that has been taken; otherwise the
    // beacon may be set but the view is left alone.
    if (!newer && !TrackedRowInProgress()) co_return;
    if (engine::Object* beacon = Beacon(); beacon && beacon->transform().position().y > -500.f)
        FocusCameraOnObjective(beacon->transform().position());
}

engine::Routine OyuncuGorevKontrol::GecikmeliZindanMarkerGuncelle() {
    co_await engine::WaitForSeconds(0.2f);
    if (yardimciListOkuGorevGorevIDIle.GorevID != 0) SyncObjectiveMarkerPosition(yardimciListOkuGorevGorevIDIle);
}

void OyuncuGorevKontrol::TriggerQuestIndicatorBlink() {
    // The earlier coroutine and its tween are both ended first, because the two blinks would write
    // the colour of the same image and the old one would end the new tween when its own wait ran
    // out.
    if (indicatorBlinkCoroutine) StopCoroutine(indicatorBlinkCoroutine);
    indicatorBlinkTween.Kill();
    indicatorBlinkCoroutine = StartCoroutine(QuestIndicatorParlamasiRoutine());
}

engine::Routine OyuncuGorevKontrol::QuestIndicatorParlamasiRoutine() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Object* indicator = hud ? hud->QuestIndicator.Get() : nullptr;
    engine::Image* image = indicator ? indicator->GetComponent<engine::Image>() : nullptr;
    if (!image) co_return;
    image->SetEnabled(true);
    const engine::Color own = image->color;
    float h = 0.f, s = 0.f, v = 0.f;
    engine::Colors::RGBToHSV(own, h, s, v);
    engine::Ref<engine::Image> target(image);
    // Only the saturation moves, from 1 to 0.3 and back in 0.8 s; hue, brightness and alpha are
    // held. That makes ten cycles in the 8 s below. The loop count of -1 has no end of its own, so
    // the `Kill` after the wait is what stops it.
    indicatorBlinkTween = engine::Tweens::Virtual(1.f, 0.3f, 0.4f,
                                                  [target, h, v, a = own.a](float sat) {
                                                      if (engine::Image* img = target.Get())
                                                          img->color = engine::Colors::HSVToRGB(h, sat, v, a);
                                                  })
                              .SetLoops(-1, engine::LoopType::Yoyo)
                              .SetUpdate(true)
                              .SetLink(indicator);
    co_await engine::WaitForSecondsRealtime(8.f);
    indicatorBlinkTween.Kill();
    if (engine::Image* img = target.Get()) img->color = own;
}

// ---------------------------------------------------------------- return to the giver

void OyuncuGorevKontrol::BtnGorevVereneDon_OnClick() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    // The fade image is enabled for the 2 s of `GorevVereneDon`, so it doubles as a lock: a second
    // click during that time does nothing.
    if (hud && hud->EkranKararmasiGorevVereneDon && hud->EkranKararmasiGorevVereneDon->enabled()) return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get(); actions && actions->oyuncuKavgadaMi) {
        if (FeedbackManager* feedback = FeedbackManager::Instance.Get()) {
            std::string text = VyLocalization::Get("UI_Warn_InCombatNoExcl");
            // A result equal to the key is taken as a missing translation and replaced by the
            // English text.
            if (text == "UI_Warn_InCombatNoExcl") text = "You are in combat";
            feedback->ShowGlobalFloatingText(text, engine::Color(1.f, 0.f, 0.f, 1.f), 3.f, 36);
        }
        return;
    }
    const std::string newer = TrackedNewQuestID();
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    if (!newer.empty() && manager && manager->IsQuestActive(newer)) {
        QuestDefinitionPtr def = manager->GetQuestByID(newer);
        // The NPC is searched for in the loaded scene, so the shortcut works only where the quest
        // is handed in.
        if (!def || def->TurnInScene != engine::SceneManager::GetActiveScene().name) return;
        GorevinTeslimEdilecegiNPC = engine::Ref<engine::Object>(Named(def->TeslimEdilecekNPC));
        if (!GorevinTeslimEdilecegiNPC) {
            engine::Log::Warning("GorevinTeslimEdilecegiNPC (" + def->TeslimEdilecekNPC +
                                 ") not found in scene. Returning.");
            return;
        }
        StartCoroutine(GorevVereneDon());
        return;
    }
    // In a realm the row is read again under the stored id, so the click acts on the current
    // quest; elsewhere the cached row is used.
    if (InOpenWorld()) yardimciListOkuGorevGorevIDIle = EntityGorev::OkuGorevGorevIDIle(StoredTrackedQuestID());
    const DTOGorev& row = yardimciListOkuGorevGorevIDIle;
    if (row.GorevID == 0) {
        engine::Log::Info("yardimciListOkuGorevGorevIDIle null, returning.");
        return;
    }
    // The name is resolved anew on each click, replacing a giver left from another quest. The
    // first parameter is an NPC name in "returnto" rows, the type for which
    // `SyncObjectiveMarkerPosition` shows the label.
    GorevinTeslimEdilecegiNPC = engine::Ref<engine::Object>(Named(row.GorevParametresi1));
    if (!GorevinTeslimEdilecegiNPC) {
        engine::Log::Warning("GorevinTeslimEdilecegiNPC (" + row.GorevParametresi1 +
                             ") not found in scene. Returning.");
        return;
    }
    StartCoroutine(GorevVereneDon());
}

engine::Routine OyuncuGorevKontrol::GorevVereneDon() {
    Vector3 arrival{0.f};
    engine::Object* npc = GorevinTeslimEdilecegiNPC.Get();
    if (npc) {
        if (auto* giver = npc->GetComponent<GorevVerenManager>()) arrival = giver->gorevVereneDonmeKonumu;
        // (0, 0, 0) means that the giver sets no arrival point. The player then lands 2.5 m in
        // front of the NPC: at (10, 0, 20) facing +z that is (10, 0, 22.5), moved to the nearest
        // navigation mesh point within 5 m if there is one.
        if (arrival == Vector3(0.f)) {
            arrival = npc->transform().position() + npc->transform().forward() * 2.5f;
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(arrival, hit, 5.f, -1)) arrival = hit.position;
        }
    }
    // Still the origin when the NPC has gone, in which case nobody is moved and only the fade
    // runs.
    if (arrival != Vector3(0.f)) {
        if (GameManager* hub = GameManager::Instance.Get())
            hub->TeleportPlayerToPosition(arrival, transform().rotation());
        else
            transform().SetPosition(arrival);
        if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) Yoldas::BringTravellersTo(*actions, arrival);
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Image* fade = hud->EkranKararmasiGorevVereneDon.Get()) {
            fade->SetEnabled(true);
            if (auto* tween = fade->GetComponent<XTweenAlpha>()) {
                tween->SetEnabled(false);  // a fresh fade each time
                tween->SetEnabled(true);
            }
        }
    // Comes after the move, because the heading is worked out from the player's own position.
    if (npc) FocusCameraOnObjective(npc->transform().position());
    co_await engine::WaitForSeconds(2.f);
    // The screen is looked up again, since it may have been replaced or destroyed during the wait.
    // Switching the image off also lets the button accept clicks again.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Image* fade = hud->EkranKararmasiGorevVereneDon.Get()) fade->SetEnabled(false);
}
