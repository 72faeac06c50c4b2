/*
 * Turns host reports into input state that holds still for a whole frame. The feeding calls only
 * append to a queue; once per frame OnInput clears the last frame's edges, applies the queue in
 * order and carries over what must wait. Keys and mouse buttons share one set of switch slots,
 * while touches are tracked by finger id and copied to a public list. Short taps are gathered on
 * the way and announced last. The reading calls just look at the result, so they change nothing.
 */
#include "engine/input/Input.h"

#include <array>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Indexed by KeyCode, so the order must match the enum. The assertion below compares only the
// counts and would not notice two swapped names.
constexpr const char* kKeyNames[] = {
    "None",      "A",       "B",         "C",         "D",          "E",         "F",          "G",       "H",
    "I",         "J",       "K",         "L",         "M",          "N",         "O",          "P",       "Q",
    "R",         "S",       "T",         "U",         "V",          "W",         "X",          "Y",       "Z",
    "Alpha0",    "Alpha1",  "Alpha2",    "Alpha3",    "Alpha4",     "Alpha5",    "Alpha6",     "Alpha7",  "Alpha8",
    "Alpha9",    "Keypad0", "Keypad1",   "Keypad2",   "Keypad3",    "Keypad4",   "Keypad5",    "Keypad6", "Keypad7",
    "Keypad8",   "Keypad9", "F1",        "F2",        "F3",         "F4",        "F5",         "F6",      "F7",
    "F8",        "F9",      "F10",       "F11",       "F12",        "Space",     "Escape",     "Return",  "Tab",
    "Backspace", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(KeyCode::Count));

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kMouseButtons = 3;

// The id is a key code, a mouse button or a finger id, depending on kind. The position matters
// only for mouse moves and for touches other than a cancel.
struct PendingEvent {
    enum Kind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, TouchDown, TouchMove, TouchUp, TouchCancel } kind;
    int id;
    Vector2 pos;
};

struct TouchState {
    Touch touch;
    double downTime = 0.0;
    // The farthest distance from the start so far, not the current one: a touch that strays and
    // comes back does not count as a tap.
    float maxDistance = 0.f;
    double lastChange = 0.0;
};

// Held state plus the edges of the current frame, for keys and mouse buttons alike.
struct Switches {
    // Keys take the slots below kKeys and buttons follow: with 70 key codes, button 1 is slot 71.
    // A changed slot has had its edge this frame; a blocked one also has an event waiting for the
    // next.
    std::array<bool, kKeys + kMouseButtons> held{}, down{}, up{}, changed{}, blocked{};
    // Held is left alone, as it lasts until the opposite event is applied.
    void BeginFrame() {
        down.fill(false);
        up.fill(false);
        changed.fill(false);
        blocked.fill(false);
    }
    void Clear() {
        held.fill(false);
        BeginFrame();
    }
};

class InputSystem final : public System {
public:
    // Run for each queued event, so the runtime learns of this system with the first report and
    // gets the same pointer again later.
    void Ensure() { Runtime::Get().AddSystem(this); }

    void Queue(PendingEvent::Kind k, int id, Vector2 p = Vector2(0.f)) {
        Ensure();
        queue_.push_back({k, id, p});
    }

    void OnInput() override {
        switches_.BeginFrame();
        mouseDelta_ = Vector2(0.f);
        // Ended and canceled touches were on show for one frame and go now, before new events, so
        // that their finger ids can be used again.
        std::erase_if(touches_, [](const TouchState& t) {
            return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
        });
        for (auto& t : touches_) {
            // Also turns last frame's Began into Stationary, which is what lets a deferred release
            // through in Apply.
            t.touch.phase = TouchPhase::Stationary;
            t.touch.deltaPosition = Vector2(0.f);
        }
        blockedTouches_.clear();
        carry_.clear();
        taps_.clear();
        for (const PendingEvent& e : queue_) Apply(e);
        // Carried events become the start of the next queue, ahead of anything reported later, so
        // order is kept. The applied ones land in carry_ and are cleared next frame.
        queue_.swap(carry_);
        publicTouches_.clear();
        for (auto& t : touches_) publicTouches_.push_back(t.touch);
        // Listeners run only after the queue has been walked and the public touches rebuilt. They
        // see this frame's state, and input they report joins the next frame's queue instead of
        // growing the one being looped over. Each tap has its own try, so a failure does not lose
        // the later taps.
        for (const Vector2& p : taps_) {
            try {
                Input::onShortTap.Invoke(p);
            } catch (const std::exception& ex) {
                Log::Error(std::string("[Input] tap listener failed: ") + ex.what());
            } catch (...) {
                Log::Error("[Input] tap listener failed");
            }
        }
    }

    void OnReset() override {
        queue_.clear();
        carry_.clear();
        switches_.Clear();
        touches_.clear();
        publicTouches_.clear();
        blockedTouches_.clear();
        taps_.clear();
        mouse_ = mouseDelta_ = Vector2(0.f);
        // Listeners are dropped too, so they have to subscribe again after a reset.
        Input::onShortTap.Clear();
    }

    Switches switches_;
    Vector2 mouse_{0.f}, mouseDelta_{0.f};
    std::vector<Touch> publicTouches_;

private:
    // A switch that already changed this frame waits, with every later event of its own, for the
    // next frame: each frame sees at most one edge of it.
    void Switch(const PendingEvent& e, int index, bool press) {
        if (switches_.blocked[index]) {
            carry_.push_back(e);
            return;
        }
        if (switches_.changed[index]) {
            switches_.blocked[index] = true;
            carry_.push_back(e);
            return;
        }
        if (press == switches_.held[index]) return;  // repeated report of the same state
        switches_.held[index] = press;
        (press ? switches_.down : switches_.up)[index] = true;
        switches_.changed[index] = true;
    }

    // Also finds touches that have ended this frame, so callers check the phase. The pointer is
    // good only until touches_ changes.
    TouchState* FindTouch(int id) {
        for (auto& t : touches_)
            if (t.touch.fingerId == id) return &t;
        return nullptr;
    }
    bool TouchBlocked(int id) const {
        for (int b : blockedTouches_)
            if (b == id) return true;
        return false;
    }
    // Blocking the finger makes its later events wait as well; otherwise a move could overtake the
    // release or press before it.
    void Defer(const PendingEvent& e) {
        if (!TouchBlocked(e.id)) blockedTouches_.push_back(e.id);
        carry_.push_back(e);
    }

    void Apply(const PendingEvent& e) {
        switch (e.kind) {
            case PendingEvent::KeyDown:
            case PendingEvent::KeyUp:
                // Out-of-range ids, and None at 0, are dropped here, so the feeding calls need no
                // check of their own.
                if (e.id > 0 && e.id < kKeys) Switch(e, e.id, e.kind == PendingEvent::KeyDown);
                return;
            case PendingEvent::MouseDown:
            case PendingEvent::MouseUp:
                if (e.id >= 0 && e.id < kMouseButtons) Switch(e, kKeys + e.id, e.kind == PendingEvent::MouseDown);
                return;
            case PendingEvent::MouseMove:
                // Moves are not limited to one per frame; their deltas add up. From (10, 10),
                // moves to (13, 10) and (13, 14) give (3, 4).
                mouseDelta_ += e.pos - mouse_;
                mouse_ = e.pos;
                return;
            default: break;
        }
        if (TouchBlocked(e.id)) {
            carry_.push_back(e);
            return;
        }
        TouchState* t = FindTouch(e.id);
        // Events carry no time of their own, so touch times count from the frame that applies
        // them, unaffected by the time scale.
        double now = Time::unscaledTime;
        switch (e.kind) {
            case PendingEvent::TouchDown:
                if (t && (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled)) {
                    Defer(e);  // the same finger again: next frame, after this one has ended
                    return;
                }
                if (t) return;  // already down
                {
                    TouchState s;
                    s.touch.fingerId = e.id;
                    s.touch.position = s.touch.startPosition = e.pos;
                    s.touch.phase = TouchPhase::Began;
                    s.downTime = s.lastChange = now;
                    touches_.push_back(s);
                }
                return;
            case PendingEvent::TouchMove:
                // Moves for a finger that is not down are ignored.
                if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return;
                t->touch.deltaPosition += e.pos - t->touch.position;
                t->touch.position = e.pos;
                // Began is kept for its whole frame even if the finger moves; the movement still
                // shows in deltaPosition.
                if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
                t->maxDistance = std::max(t->maxDistance, glm::length(e.pos - t->touch.startPosition));
                t->touch.deltaTime = static_cast<float>(now - t->lastChange);
                t->lastChange = now;
                return;
            case PendingEvent::TouchUp:
            case PendingEvent::TouchCancel:
                if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return;
                if (t->touch.phase == TouchPhase::Began) {
                    Defer(e);  // seen as down for one frame first
                    return;
                }
                if (e.kind == PendingEvent::TouchUp) {
                    // The release position counts as a last movement, so a jump on lifting can
                    // still rule out a tap.
                    t->touch.deltaPosition += e.pos - t->touch.position;
                    t->touch.position = e.pos;
                    t->maxDistance = std::max(t->maxDistance, glm::length(e.pos - t->touch.startPosition));
                    t->touch.phase = TouchPhase::Ended;
                    // The small margin absorbs rounding in summed frame times: fifteen steps of
                    // 1.f / 60.f come to about 0.25000001, just over the limit. A touch down for
                    // 0.2 s that strayed 4 pixels is a tap; one that strayed 12 is not.
                    if (now - t->downTime <= Input::kTapMaxSeconds + 1e-6 && t->maxDistance <= Input::kTapMaxDistance)
                        taps_.push_back(e.pos);
                } else {
                    // A canceled touch keeps its last position and never counts as a tap.
                    t->touch.phase = TouchPhase::Canceled;
                }
                t->touch.deltaTime = static_cast<float>(now - t->lastChange);
                t->lastChange = now;
                return;
            default: return;
        }
    }

    std::vector<PendingEvent> queue_, carry_;
    std::vector<TouchState> touches_;
    std::vector<int> blockedTouches_;
    std::vector<Vector2> taps_;
};

InputSystem& Sys() {
    static InputSystem s;
    return s;
}

// Gives -1 for None, Count and values outside the enum, which the readers turn into false.
int KeyIndex(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys ? i : -1;
}
int ButtonIndex(int b) { return b >= 0 && b < kMouseButtons ? kKeys + b : -1; }

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    // Compares exactly, including case. It starts at 1 because None is the answer for no match
    // anyway.
    for (int i = 1; i < kKeys; ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeys ? kKeyNames[i] : "None";
}

bool Input::GetKey(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && Sys().switches_.held[i];
}
bool Input::GetKeyDown(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && Sys().switches_.down[i];
}
bool Input::GetKeyUp(KeyCode key) {
    int i = KeyIndex(key);
    return i >= 0 && Sys().switches_.up[i];
}
bool Input::anyKey() {
    for (bool b : Sys().switches_.held)
        if (b) return true;
    return false;
}
bool Input::anyKeyDown() {
    for (bool b : Sys().switches_.down)
        if (b) return true;
    return false;
}

bool Input::GetMouseButton(int button) {
    int i = ButtonIndex(button);
    return i >= 0 && Sys().switches_.held[i];
}
bool Input::GetMouseButtonDown(int button) {
    int i = ButtonIndex(button);
    return i >= 0 && Sys().switches_.down[i];
}
bool Input::GetMouseButtonUp(int button) {
    int i = ButtonIndex(button);
    return i >= 0 && Sys().switches_.up[i];
}
Vector2 Input::mousePosition() { return Sys().mouse_; }
Vector2 Input::mousePositionDelta() { return Sys().mouseDelta_; }

// Includes touches that ended or were canceled this frame, so a count above zero does not mean a
// finger is still down.
int Input::touchCount() { return static_cast<int>(Sys().publicTouches_.size()); }
Touch Input::GetTouch(int index) {
    auto& t = Sys().publicTouches_;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
// The list is rebuilt in each input phase, so copy what must outlast the frame.
const std::vector<Touch>& Input::touches() { return Sys().publicTouches_; }

void Input::KeyDown(KeyCode key) { Sys().Queue(PendingEvent::KeyDown, static_cast<int>(key)); }
void Input::KeyUp(KeyCode key) { Sys().Queue(PendingEvent::KeyUp, static_cast<int>(key)); }
// If the key is already held, the press is ignored as a repeat and the release takes effect in the
// same frame.
void Input::PressKey(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}
void Input::MouseButtonDown(int button) { Sys().Queue(PendingEvent::MouseDown, button); }
void Input::MouseButtonUp(int button) { Sys().Queue(PendingEvent::MouseUp, button); }
void Input::MouseMove(Vector2 p) { Sys().Queue(PendingEvent::MouseMove, 0, p); }
void Input::TouchDown(int id, Vector2 p) { Sys().Queue(PendingEvent::TouchDown, id, p); }
void Input::TouchMove(int id, Vector2 p) { Sys().Queue(PendingEvent::TouchMove, id, p); }
void Input::TouchUp(int id, Vector2 p) { Sys().Queue(PendingEvent::TouchUp, id, p); }
void Input::TouchCancel(int id) { Sys().Queue(PendingEvent::TouchCancel, id); }

}  // namespace engine
