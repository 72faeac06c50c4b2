/*
 * Plays the game from outside as a player would, through pointer, key and stick input and the text
 * on screen. The plain commands act at once, while HuntStep, LootStep and PickStep each take one
 * small decision per call and are meant to be called repeatedly, returning false when there is
 * nothing left to do. What they remember between calls lives in function-local statics, so there
 * is one hunt and one lock at a time. StopMoving drops that memory and lifts the fingers it holds;
 * held keys are separate and stay down until ReleaseKeys.
 */
#include "app/runner/Driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/Screen.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/Inventory/Loot.h"
#include "game/Inventory/TreasureChest.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

namespace ashgrove::driver {

// Tries the target as a button label first, then as an object path, and last as a label in the
// debug interface. The error is written only when the result is false.
bool Click(const std::string& target, std::string& error) {
    engine::Button* b = engine::UI::FindButtonByLabel(target);
    if (!b) {
        engine::Object* o = engine::Runtime::Get().Find(target);
        if (o) b = o->GetComponent<engine::Button>();
        if (!b && o) {
            if (auto* rt = o->GetComponent<engine::RectTransform>()) {
                // An object without a button is tapped at its centre. Whatever lies there gets the
                // tap, so true means the tap was sent, not that anything reacted.
                engine::UI::Tap(engine::UI::ScreenRect(*rt).center());
                return true;
            }
        }
    }
    // Developer aids draw their buttons through the immediate-mode layer.
    if (!b && engine::DebugGui::PressLabel(target)) return true;
    if (!b) {
        error = "no visible button or object with that label or path";
        return false;
    }
    if (!engine::UI::ClickButton(*b)) {
        error = "the button is covered by another element";
        return false;
    }
    return true;
}

void Tap(float x, float y) { engine::UI::Tap({x, y}); }
void SetAxis(const std::string& name, float x, float y) { engine::TouchControls::SetAxis(name, x, y); }
void ReleaseAxis(const std::string& name) { engine::TouchControls::ReleaseAxis(name); }

namespace {
// A set, so a key pressed twice is still released once.
std::set<engine::KeyCode>& Held() {
    static std::set<engine::KeyCode> h;
    return h;
}
}  // namespace

// The key stays down after this returns, until ReleaseKeys lets go of all held keys together.
bool PressKey(const std::string& name, std::string& error) {
    engine::KeyCode k = engine::KeyCodeFromName(name);
    if (k == engine::KeyCode::None) {
        error = "unknown key";
        return false;
    }
    engine::Input::KeyDown(k);
    Held().insert(k);
    return true;
}

void ReleaseKeys() {
    for (auto k : Held()) engine::Input::KeyUp(k);
    Held().clear();
}

// Looks for the text as a case-sensitive part of anything shown, in the game's interface or the
// debug one. An empty text matches as soon as anything is shown.
bool TextVisible(const std::string& text) {
    for (auto& t : engine::UI::VisibleTexts())
        if (t.shown.find(text) != std::string::npos) return true;
    for (auto& i : engine::DebugGui::Shown())
        if (i.text.find(text) != std::string::npos) return true;
    return false;
}

namespace {

// The selected object must be visible, carry a field and have that field focused. A selection left
// on a hidden window gives null, so typing can't reach it.
engine::InputField* FocusedField() {
    engine::Object* selected = engine::UI::SelectedObject();
    auto* field = selected && engine::UI::IsVisible(selected) ? selected->GetComponent<engine::InputField>() : nullptr;
    return field && field->isFocused() ? field : nullptr;
}

}  // namespace

bool TextFieldFocused() { return FocusedField() != nullptr; }

bool TypeText(const std::string& text, std::string& error) {
    engine::InputField* field = FocusedField();
    if (!field) {
        error = "no visible text field has the focus";
        return false;
    }
    // Typing goes at the end of the text, wherever a caret might be.
    field->SetText(field->text() + text);
    return true;
}

bool EraseText(std::string& error) {
    engine::InputField* field = FocusedField();
    if (!field) {
        error = "no visible text field has the focus";
        return false;
    }
    std::string text = field->text();
    // Nothing to erase counts as success. The check also keeps size() - 1 below from wrapping
    // around.
    if (text.empty()) return true;
    // For "ağ", the bytes 61 C4 9F, cut starts at 2 on a continuation byte, moves back to 1, and
    // the erase leaves "a".
    size_t cut = text.size() - 1;
    // Back over the continuation bytes to the start of the last character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
    field->SetText(text);
    return true;
}

// ---------------------------------------------------------------- steering

namespace {

constexpr int kAttackFinger = 7;  // clear of the fingers a script taps and drags with
constexpr float kStrikeReach = 2.2f;
constexpr int kRepathFrames = 15;
const char* const kAttackButton = "InterfaceRealm/GamePanel/Buttons/TemelSaldiriButton";

// Kept between HuntStep calls. The corners belong to the way found for the quarry at the last
// search. attackPoint remembers where the finger went down, so it can be lifted there even if the
// button has since moved or vanished.
struct Hunt {
    engine::Ref<HasarVer> quarry;
    std::vector<engine::Vector3> corners;
    int framesToRepath = 0;
    bool attackHeld = false;
    engine::Vector2 attackPoint{0.f};
};

Hunt& TheHunt() {
    static Hunt h;
    return h;
}

// Gives null when there is no hero to steer: no manager, an inactive object, or olduMu set.
// Callers treat that as a reason to let go of the stick.
engine::Object* Hero() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* hero = hub ? hub->oyuncu.Get() : nullptr;
    if (!hero || !hero->activeInHierarchy()) return nullptr;
    if (const OyuncuUI* stats = hero->GetComponent<OyuncuUI>(); stats && stats->olduMu) return nullptr;
    return hero;
}

// Distance on the ground; height is ignored.
float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The stick toward a ground direction, turned by the camera's view (its forward, levelled).
void Steer(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 f3 = cam->transform().forward();
    float fx = f3.x, fz = f3.z;
    const float fl = std::hypot(fx, fz);
    // A camera looking straight down has no heading on the ground, and dividing by its length
    // would blow up, so the stick stays as it was.
    if (fl < 1e-4f) return;
    fx /= fl;
    fz /= fl;
    float dx = to.x - from.x, dz = to.z - from.z;
    const float dl = std::hypot(dx, dz);
    if (dl < 1e-4f) return;
    dx /= dl;
    dz /= dl;
    // The camera's right on the ground is (fz, -fx).
    SetAxis("Joystick", dx * fz - dz * fx, dx * fx + dz * fz);
}

// Can be called on each step: a finger event is sent only when the state changes, so a held attack
// isn't pressed again.
void HoldAttack(bool held) {
    Hunt& h = TheHunt();
    if (held == h.attackHeld) return;
    if (held) {
        engine::Object* o = engine::Runtime::Get().Find(kAttackButton);
        auto* rt = o && engine::UI::IsVisible(o) ? o->GetComponent<engine::RectTransform>() : nullptr;
        // With the button absent or hidden attackHeld stays false, so the next call tries again.
        if (!rt) return;
        h.attackPoint = engine::UI::ScreenRect(*rt).center();
        engine::UI::PointerDown(kAttackFinger, h.attackPoint);
    } else {
        engine::UI::PointerUp(kAttackFinger, h.attackPoint);
    }
    h.attackHeld = held;
}

// The nearest living enemy by the length of a complete walkable way, with that way.
bool FindQuarry(const engine::Vector3& from, Hunt& h) {
    struct Candidate {
        HasarVer* enemy;
        float straight;
    };
    std::vector<Candidate> near;
    for (const engine::Ref<HasarVer>& r : HasarVer::AllEnemies) {
        HasarVer* e = r.Get();
        if (!e || e->olduMu || !e->gameObject()->activeInHierarchy()) continue;
        near.push_back({e, Flat(from, e->transform().position())});
    }
    // The order matters to the early exit below as well as to the cut to eight, which limits the
    // number of path searches per call.
    std::sort(near.begin(), near.end(), [](const Candidate& a, const Candidate& b) { return a.straight < b.straight; });
    if (near.size() > 8) near.resize(8);  // the way is never shorter than the straight line
    float best = std::numeric_limits<float>::infinity();
    engine::NavMeshPath path;
    for (const Candidate& c : near) {
        // A way is at least as long as the straight line. With a best way of 10, a candidate 12
        // away can't win, nor can those sorted after it.
        if (c.straight >= best) break;
        // Enemies without a complete way, such as those behind a shut door, are passed over.
        if (!engine::NavMesh::CalculatePath(from, c.enemy->transform().position(), engine::NavMesh::AllAreas, path) ||
            path.status != engine::NavMeshPathStatus::PathComplete)
            continue;
        float length = 0.f;
        for (size_t i = 1; i < path.corners.size(); ++i) length += Flat(path.corners[i - 1], path.corners[i]);
        if (length < best) {
            best = length;
            h.quarry = c.enemy;
            h.corners = path.corners;
        }
    }
    // Still infinite when no candidate could be reached; the quarry and corners in h are then
    // untouched.
    return std::isfinite(best);
}

// The first corner not yet reached of the walkable way to `target` (the target itself when the
// way is straight or there is none).
engine::Vector3 NextCorner(const engine::Vector3& from, const engine::Vector3& target,
                           const std::vector<engine::Vector3>& corners) {
    // Corner 0 is where the path began, so the search starts at 1. A corner within 0.5 counts as
    // reached.
    for (size_t i = 1; i < corners.size(); ++i)
        if (Flat(from, corners[i]) > 0.5f) return corners[i];
    return target;
}

// Searches a fresh path on each call, unlike the hunt, which reuses its corners between searches.
engine::Vector3 NextCorner(const engine::Vector3& from, const engine::Vector3& target) {
    engine::NavMeshPath path;
    // Up to a shut door the way is not whole: the player then heads straight for it.
    if (!engine::NavMesh::CalculatePath(from, target, engine::NavMesh::AllAreas, path) ||
        path.status != engine::NavMeshPathStatus::PathComplete)
        return target;
    return NextCorner(from, target, path.corners);
}

}  // namespace

// Returns true while still walking. False means either arrived within reach or no hero to move,
// and the stick is released in both cases.
bool WalkToward(float x, float z, float reach) {
    engine::Object* hero = Hero();
    const engine::Vector3 at = hero ? hero->transform().position() : engine::Vector3(0.f);
    // The caller gives only a ground position, so the hero's own height completes the point for
    // the path search.
    const engine::Vector3 target{x, at.y, z};
    if (!hero || Flat(at, target) <= reach) {
        ReleaseAxis("Joystick");
        return false;
    }
    Steer(at, NextCorner(at, target));
    return true;
}

bool HuntStep() {
    Hunt& h = TheHunt();
    engine::Object* hero = Hero();
    if (!hero) {
        StopMoving();
        return false;
    }
    const engine::Vector3 at = hero->transform().position();
    HasarVer* quarry = h.quarry.Get();
    // A missing or dead quarry brings a new search at once. Otherwise the counter runs down from
    // 15, so the way is renewed on each fifteenth call, which follows a moving enemy without a
    // search every time.
    if (!quarry || quarry->olduMu || --h.framesToRepath <= 0) {
        h.quarry.Reset();
        h.framesToRepath = kRepathFrames;
        if (!FindQuarry(at, h)) {
            StopMoving();
            return false;
        }
        quarry = h.quarry.Get();
    }
    if (Flat(at, quarry->transform().position()) <= kStrikeReach) {
        // In reach, the hero stands still and keeps the attack button held until the enemy dies or
        // moves away.
        ReleaseAxis("Joystick");
        HoldAttack(true);
        return true;
    }
    // The attack finger is lifted before walking on, or the button would stay pressed through the
    // chase.
    HoldAttack(false);
    Steer(at, NextCorner(at, quarry->transform().position(), h.corners));
    return true;
}

bool LootStep() {
    engine::Object* hero = Hero();
    if (!hero) {
        ReleaseAxis("Joystick");
        return false;
    }
    const engine::Vector3 at = hero->transform().position();
    constexpr float kInSight = 30.f;
    const Loot* nearest = nullptr;
    // Starting at the limit instead of infinity means bags 30 or more away are never chosen.
    float best = kInSight;
    for (const Loot* bag : engine::Runtime::Get().FindObjectsOfType<Loot>()) {
        // A chest is opened where it stands, not walked onto.
        if (bag->gameObject()->GetComponent<TreasureChest>()) continue;
        if (const float d = Flat(at, bag->transform().position()); d < best) {
            best = d;
            nearest = bag;
        }
    }
    if (!nearest) {
        ReleaseAxis("Joystick");
        return false;
    }
    const engine::Vector3 bag = nearest->transform().position();
    // Being within 0.5 of the nearest bag gives false, the same as having no bag in sight.
    return WalkToward(bag.x, bag.z, 0.5f);
}

// ---------------------------------------------------------------- lock picking

namespace {

constexpr int kDragFinger = 8, kTensionFinger = 9;
const char* const kTensionButton = "LockpickMinigame/LockpickPanel/BtnTension";

// A player's way with a lock: the cylinder turns the farther the nearer the pick is to the sweet
// spot (it stops short by the pick's distance from it), so one try at the middle tells how far
// off it is, and at most two more which side.
struct Picking {
    // One try runs Aim, Tension, Watch, Rest and back to Aim with the next angle.
    enum class Phase { Aim, Tension, Watch, Rest } phase = Phase::Aim;
    float target = 180.f;
    int step = 0;  // 0 the middle, 1 the first side, 2 a second look close to the middle, 3 the last guess
    // tried is the angle under test and otherSide its mirror, kept for when the first side proves
    // wrong.
    float tried = 0.f, lastTurn = -1.f, otherSide = 0.f;
    int still = 0;
    bool dragging = false;
    engine::Vector2 dragAt{0.f}, tensionAt{0.f};
};

Picking& ThePicking() {
    static Picking p;
    return p;
}

// Lifts only the fingers that are down; the tension finger is down only during Watch. The reset
// makes the next lock start from the middle again, and a call with nothing held sends no input.
void LetGoOfLock(Picking& p) {
    if (p.dragging) engine::UI::PointerUp(kDragFinger, p.dragAt);
    if (p.phase == Picking::Phase::Watch) engine::UI::PointerUp(kTensionFinger, p.tensionAt);
    p = Picking{};
}

// Where the cylinder stopped at `angle`, the next angle to try.
void Decide(Picking& p, float turn, float maxTurn) {
    // Say maxTurn is 90 and the cylinder stops at 40 with the pick at 180. Then off is 50, and the
    // spot is at 230 or 130; 230 is tried first and 130 kept for the next step.
    const float off = maxTurn - turn;                   // the stop falls short by the distance in degrees
    // Inside 15 degrees the stop no longer shows the distance. The 0.01 absorbs float error.
    const bool close = turn >= maxTurn - 15.f - 0.01f;  // the stop is capped within 15 degrees
    switch (p.step) {
        case 0:
            if (close) {
                // Moving 30 away makes the distance readable again and settles the side. With the
                // spot at 172, the try at 150 falls short by 22, and 150 + 22 hits it. If that try
                // is close too, the spot is about 15 above it, at 165.
                p.target = p.tried - 30.f, p.step = 2;
            } else {
                p.target = p.tried + off, p.otherSide = p.tried - off, p.step = 1;
                if (p.target > 270.f) p.target = p.otherSide, p.step = 3;
            }
            break;
        case 1:
            p.target = p.otherSide, p.step = 3;
            break;
        case 2:
            p.target = close ? p.tried + 15.f : p.tried + off, p.step = 3;
            break;
        default:
            // The last guess failed, so the search begins again from the middle.
            p.target = 180.f, p.step = 0;
            break;
    }
    p.target = std::clamp(p.target, 90.f, 270.f);
}

}  // namespace

bool PickStep() {
    Picking& p = ThePicking();
    LockpickMinigameUI* game = LockpickMinigameUI::Instance.Get();
    engine::Object* tension = engine::Runtime::Get().Find(kTensionButton);
    auto* tensionRect =
        tension && engine::UI::IsVisible(tension) ? tension->GetComponent<engine::RectTransform>() : nullptr;
    // When the game ends, pauses for its tutorial or hides the button, the fingers are lifted and
    // the search is forgotten.
    if (!game || !game->isPlaying() || game->isTutorialPaused() || !tensionRect) {
        LetGoOfLock(p);
        return false;
    }
    switch (p.phase) {
        case Picking::Phase::Aim: {
            const float angle = game->pickAngle();
            if (std::fabs(angle - p.target) > 0.01f) {
                // The pick follows a sideways drag, 0.6 degrees a pixel, to the left for more.
                const engine::Vector2 next{p.dragAt.x + (angle - p.target) / 0.6f, p.dragAt.y};
                if (!p.dragging) {
                    // The first call only puts the finger down; dragging starts on the next one,
                    // measured from this point.
                    p.dragAt = {engine::Screen::width() * 0.15f, engine::Screen::height() * 0.5f};
                    engine::UI::PointerDown(kDragFinger, p.dragAt);
                    p.dragging = true;
                } else {
                    engine::UI::PointerMove(kDragFinger, next);
                    p.dragAt = next;
                }
                return true;
            }
            // If the pick already stands at the target no drag was begun, and there is no finger
            // to lift.
            if (p.dragging) engine::UI::PointerUp(kDragFinger, p.dragAt);
            p.dragging = false;
            p.tried = p.target;
            p.phase = Picking::Phase::Tension;
            return true;
        }
        case Picking::Phase::Tension:
            p.tensionAt = engine::UI::ScreenRect(*tensionRect).center();
            engine::UI::PointerDown(kTensionFinger, p.tensionAt);
            // No resting or turned cylinder reads -1, so the first reading in Watch does not count
            // as still.
            p.lastTurn = -1.f;
            p.still = 0;
            p.phase = Picking::Phase::Watch;
            return true;
        case Picking::Phase::Watch: {
            const float turn = game->cylinderRotation();
            p.still = turn == p.lastTurn ? p.still + 1 : 0;
            p.lastTurn = turn;
            // Two repeats, so three equal readings in a row, show that the cylinder has stopped
            // and not merely paused for a step.
            if (p.still < 2) return true;
            // Must happen before the phase leaves Watch, since LetGoOfLock lifts this finger only
            // in that phase.
            engine::UI::PointerUp(kTensionFinger, p.tensionAt);
            Decide(p, turn, game->maxTensionRotation);
            p.phase = Picking::Phase::Rest;
            return true;
        }
        case Picking::Phase::Rest:
            // The cylinder has to turn back to zero before the next try.
            if (game->cylinderRotation() <= 0.f) p.phase = Picking::Phase::Aim;
            return true;
    }
    return true;
}

// Setting the counter to 0 makes the next HuntStep search at once instead of following an old way.
void StopMoving() {
    ReleaseAxis("Joystick");
    HoldAttack(false);
    Hunt& h = TheHunt();
    h.quarry.Reset();
    h.corners.clear();
    h.framesToRepath = 0;
    LetGoOfLock(ThePicking());
}

void DumpScreen(std::ostream& out) {
    out << "panels:\n";
    for (auto& p : engine::UI::VisiblePanels()) out << "  " << p << "\n";
    out << "texts:\n";
    for (auto& t : engine::UI::VisibleTexts()) {
        // Works on a copy with line breaks turned into spaces, so each text takes one line of the
        // dump.
        std::string s = t.shown;
        for (auto& c : s)
            if (c == '\n') c = ' ';
        out << "  \"" << s << "\"  (" << t.path << ")\n";
    }
    const auto& debug = engine::DebugGui::Shown();
    if (!debug.empty()) {
        out << "debug interface:\n";
        for (auto& i : debug)
            out << "  " << (i.kind == engine::DebugGui::Kind::Button ? "button" : "label") << " \"" << i.text << "\"\n";
    }
}

}  // namespace ashgrove::driver
