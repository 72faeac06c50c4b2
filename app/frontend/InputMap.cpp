/*
 * Turns key and mouse events into journal lines appended to the caller's `out`, and remembers what
 * is held so that each release matches its press. Keys are written at once: a direction key feeds
 * the joystick counters, a HUD key tries to press its button, and what remains goes out as a plain
 * key. Mouse movement is only gathered, and BeforeFrame writes it as at most one pointer line and
 * one touch pad line. It must therefore run once per frame, after that frame's events.
 */
#include "app/frontend/InputMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace ashgrove::frontend {

using engine::KeyCode;
using engine::Vector2;

// Built on the first call and shared after that. KeyDown tests the direction keys before it looks
// here, so an entry for W, A, S, D or an arrow would have no effect.
const std::vector<HudKey>& HudKeys() {
    static const std::vector<HudKey> keys = {
        {KeyCode::K, "attack", {"TemelSaldiriButton"}},
        {KeyCode::Space, "jump", {"BtnZipla"}},
        {KeyCode::F, "block", {"BtnKalkanTut"}},
        {KeyCode::LeftShift, "sprint", {"BtnFlameSprint"}},
        {KeyCode::Alpha1, "spell slot 1", {"BtnMeteor"}},
        {KeyCode::Alpha2, "spell slot 2", {"BtnThunderStorm"}},
        {KeyCode::Alpha3, "spell slot 3", {"BtnFireSword"}},
        {KeyCode::Alpha4, "spell slot 4", {"BtnFirePhoenix"}},
        {KeyCode::Alpha5, "spell slot 5", {"BtnFireFissure"}},
        {KeyCode::Alpha6, "spell slot 6", {"BtnMagicShield"}},
        {KeyCode::Alpha7, "spell slot 7", {"BtnHeal"}},
        {KeyCode::Alpha8, "spell slot 8", {"BtnIceArrow"}},
        {KeyCode::Q, "health potion", {"BtnHealPotion"}},
        {KeyCode::Z, "mana potion", {"BtnManaPotion"}},
        {KeyCode::E, "interact", {"InteractButton"}},
        {KeyCode::Escape, "menu", {"BtnGenelMenu"}},
    };
    return keys;
}

// Finger 0 is left off the line: (12, 34) gives "down 12 34" for finger 0 and "down 12 34 2" for
// finger 2.
std::string PointLine(const char* command, Vector2 p, int finger) {
    char buf[64];
    if (finger == 0)
        std::snprintf(buf, sizeof buf, "%s %d %d", command, static_cast<int>(std::lround(p.x)),
                      static_cast<int>(std::lround(p.y)));
    else
        std::snprintf(buf, sizeof buf, "%s %d %d %d", command, static_cast<int>(std::lround(p.x)),
                      static_cast<int>(std::lround(p.y)), finger);
    return buf;
}

std::string HoldLine(const char* control, Vector2 v) {
    char buf[96];
    // Adding zero turns -0 into 0.
    std::snprintf(buf, sizeof buf, "hold %s %.4g %.4g", control, static_cast<double>(v.x) + 0.0,
                  static_cast<double>(v.y) + 0.0);
    return buf;
}

namespace {

std::string KeyLine(const char* command, KeyCode k) { return std::string(command) + " " + engine::KeyCodeName(k); }

// The button object's centre, when it is on screen and a tap there reaches it.
bool ReachableCentre(engine::Object* o, Vector2& centre) {
    if (!o || !o->activeInHierarchy() || !engine::UI::IsVisible(o)) return false;
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) return false;
    centre = engine::UI::ScreenRect(*rt).center();
    // The journal carries whole pixels, so the ray is cast at exactly the point that will be
    // written.
    centre = {std::round(centre.x), std::round(centre.y)};
    engine::Object* hit = engine::UI::Raycast(centre);
    // The hit may be a child of the button, such as its label, so the parents are climbed;
    // anything else on top never leads up to `o`.
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == o) return true;
    return false;
}

}  // namespace

bool InputMap::PressHud(const HudKey& k, std::vector<std::string>& out) {
    for (const std::string& name : k.buttons) {
        engine::Object* o = engine::Runtime::Get().Find(name);
        if (!o)
            if (engine::Button* b = engine::UI::FindButtonByLabel(name)) o = b->gameObject();
        Vector2 centre;
        if (!ReachableCentre(o, centre)) continue;
        // Takes the lowest finger no held key uses: with 1 and 3 down the next is 2. Finger 0
        // stays with the mouse, and marks plain keys in held_.
        int finger = 1;
        while (std::any_of(held_.begin(), held_.end(), [&](const HeldKey& h) { return h.finger == finger; })) ++finger;
        held_.push_back({k.key, finger, centre});
        out.push_back(PointLine("down", centre, finger));
        return true;
    }
    return false;
}

void InputMap::Joystick(std::vector<std::string>& out) {
    // Opposite directions cancel out. The counters hold keys, not flags, so with W and the up
    // arrow both down, letting go of one leaves the stick up.
    Vector2 v(static_cast<float>((right_ > 0) - (left_ > 0)), static_cast<float>((up_ > 0) - (down_ > 0)));
    // Scales a diagonal back to length 1, so (1, 1) becomes about (0.7071, 0.7071) and is no
    // stronger than a straight push.
    if (v.x != 0.f && v.y != 0.f) v *= 0.70710678f;
    if (v == stick_) return;
    stick_ = v;
    if (v == Vector2(0.f))
        out.push_back("release Joystick");
    else
        out.push_back(HoldLine("Joystick", v));
}

void InputMap::KeyDown(KeyCode key, std::vector<std::string>& out) {
    if (key == KeyCode::None) return;
    // A key already held is ignored, which drops keyboard auto-repeat and keeps each key to one
    // count in the direction counters.
    if (std::any_of(held_.begin(), held_.end(), [&](const HeldKey& h) { return h.key == key; })) return;
    int* dir = key == KeyCode::W || key == KeyCode::UpArrow      ? &up_
               : key == KeyCode::S || key == KeyCode::DownArrow  ? &down_
               : key == KeyCode::A || key == KeyCode::LeftArrow  ? &left_
               : key == KeyCode::D || key == KeyCode::RightArrow ? &right_
                                                                 : nullptr;
    if (dir) {
        ++*dir;
        Joystick(out);
    } else {
        // When no button could be pressed, control falls through and the key is sent as a plain
        // one.
        for (const HudKey& k : HudKeys())
            if (k.key == key && PressHud(k, out)) return;
    }
    held_.push_back({key, 0, Vector2(0.f)});
    out.push_back(KeyLine("keydown", key));
}

void InputMap::KeyUp(KeyCode key, std::vector<std::string>& out) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldKey& h) { return h.key == key; });
    if (it == held_.end()) return;
    // Copied because the erase invalidates the iterator.
    HeldKey h = *it;
    held_.erase(it);
    if (h.finger > 0) {
        // The finger lifts where it went down, even if the button has since moved or vanished.
        out.push_back(PointLine("up", h.at, h.finger));
        return;
    }
    int* dir = key == KeyCode::W || key == KeyCode::UpArrow      ? &up_
               : key == KeyCode::S || key == KeyCode::DownArrow  ? &down_
               : key == KeyCode::A || key == KeyCode::LeftArrow  ? &left_
               : key == KeyCode::D || key == KeyCode::RightArrow ? &right_
                                                                 : nullptr;
    out.push_back(KeyLine("keyup", key));
    if (dir && *dir > 0) {
        --*dir;
        Joystick(out);
    }
}

void InputMap::MouseDown(int button, Vector2 p, std::vector<std::string>& out) {
    p = {std::round(p.x), std::round(p.y)};
    if (button == 1) {
        // Only new presses are blocked; MouseUp does not look at blockPointer, so a press begun
        // earlier still gets its "up".
        if (leftDown_ || blockPointer) return;
        leftDown_ = true;
        pointer_ = sentPointer_ = p;
        out.push_back(PointLine("down", p, 0));
    } else if (button == 3) {
        rightDown_ = true;
        drag_ = Vector2(0.f);
    }
}

void InputMap::MouseUp(int button, Vector2 p, std::vector<std::string>& out) {
    p = {std::round(p.x), std::round(p.y)};
    if (button == 1) {
        if (!leftDown_) return;
        leftDown_ = false;
        pointer_ = sentPointer_ = p;
        out.push_back(PointLine("up", p, 0));
    } else if (button == 3) {
        if (!rightDown_) return;
        rightDown_ = false;
        // A click that ends before any BeforeFrame has sent no "hold", so it gets no "release"
        // either.
        if (dragSent_) out.push_back("release Touchpad1");
        dragSent_ = false;
        drag_ = sentDrag_ = Vector2(0.f);
    }
}

void InputMap::MouseMove(Vector2 p, Vector2 delta, std::vector<std::string>&) {
    pointer_ = {std::round(p.x), std::round(p.y)};
    if (rightDown_) drag_ += delta;
}

void InputMap::BeforeFrame(std::vector<std::string>& out) {
    if (leftDown_ && pointer_ != sentPointer_) {
        sentPointer_ = pointer_;
        out.push_back(PointLine("move", pointer_, 0));
    }
    if (rightDown_) {
        Vector2 d(std::round(drag_.x), std::round(drag_.y));
        // A drag of 2.6 sends 3 and carries -0.4 over, so rounding errors do not build up.
        drag_ -= d;  // what is left below a pixel counts towards the next frame
        // A hold stays in force until changed, so equal movement is not repeated, and a mouse that
        // stops sends one line with zeros.
        if (!dragSent_ || d != sentDrag_) {
            out.push_back(HoldLine("Touchpad1", d));
            sentDrag_ = d;
            dragSent_ = true;
        }
    }
}

// Keys in held_ are unique, so each KeyUp removes exactly one entry and the loop ends. Going
// through the normal release paths writes every matching line and brings the counters back to
// zero.
void InputMap::ReleaseAll(std::vector<std::string>& out) {
    while (!held_.empty()) KeyUp(held_.back().key, out);
    if (leftDown_) MouseUp(1, pointer_, out);
    if (rightDown_) MouseUp(3, pointer_, out);
}

}  // namespace ashgrove::frontend
