/*
 * Keeps named on-screen axes and buttons between the code that feeds them and the game code that
 * reads them. Axis writes land in a Control at once, and reads filter them through the enable
 * switches. Button presses and releases only join a queue, which OnInput turns into held, down and
 * up states once a frame. All of it lives in the single TouchControlSystem behind Sys(), with no
 * locking, so calls must not overlap across threads.
 */
#include "engine/input/TouchControls.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A hold of S seconds covers every frame whose time is within S of the start, the last included
// (frame times are sums of float steps, so allow for their rounding).
constexpr double kHoldSlack = 1e-4;

struct Control {
    Vector2 value{0.f};
    double holdUntil = -1.0;  // < 0: held until set again
    bool enabled = true;
    bool horizontalEnabled = true;
    bool verticalEnabled = true;
};

// held lasts across frames; the other flags describe one frame and are cleared at the start of
// OnInput's button work.
struct ButtonState {
    bool held = false, down = false, up = false, changed = false, blocked = false;
};

class TouchControlSystem final : public System {
public:
    // Called by every path that creates a control or queues a button, so the system is registered
    // before a hold can expire or an edge waits for OnInput. Plain reads do not register it.
    void Ensure() { Runtime::Get().AddSystem(this); }

    Control* Find(const std::string& name) {
        auto it = controls_.find(TouchControls::CanonicalName(name));
        return it == controls_.end() ? nullptr : &it->second;
    }
    // Creates the control with its defaults on first use. The reference survives later insertions,
    // since unordered_map does not move its elements, but not OnReset.
    Control& Get(const std::string& name) {
        Ensure();
        return controls_[TouchControls::CanonicalName(name)];
    }
    // Button names are used as given; the touch pad alias applies to controls only.
    const ButtonState* FindButton(const std::string& name) const {
        auto it = buttons_.find(name);
        return it == buttons_.end() ? nullptr : &it->second;
    }
    void QueueButton(const std::string& name, bool press) {
        Ensure();
        queue_.push_back({name, press});
    }

    void OnInput() override {
        double now = Time::unscaledTime;
        for (auto& [name, c] : controls_)
            if (c.holdUntil >= 0.0 && now > c.holdUntil + kHoldSlack) {
                c.value = Vector2(0.f);
                c.holdUntil = -1.0;
            }
        for (auto& [name, b] : buttons_) b.down = b.up = b.changed = b.blocked = false;
        carry_.clear();
        for (auto& e : queue_) {
            ButtonState& b = buttons_[e.name];
            // A tap queues press, then release: the press sets changed, so the release is carried
            // to the next frame. Two taps queued together take four frames, with their edges in
            // order.
            if (b.blocked || b.changed) {  // one edge per frame; the rest waits
                b.blocked = true;
                carry_.push_back(e);
                continue;
            }
            // A repeat of the current state is dropped without using up the frame's edge.
            if (b.held == e.press) continue;
            b.held = e.press;
            (e.press ? b.down : b.up) = true;
            b.changed = true;
        }
        queue_.swap(carry_);
    }

    // The enable switches go too, so a control that was switched off comes back on.
    void OnReset() override {
        controls_.clear();
        buttons_.clear();
        queue_.clear();
        carry_.clear();
    }

private:
    struct PendingButton {
        std::string name;
        bool press;
    };
    std::unordered_map<std::string, Control> controls_;
    std::unordered_map<std::string, ButtonState> buttons_;
    std::vector<PendingButton> queue_, carry_;
};

TouchControlSystem& Sys() {
    static TouchControlSystem s;
    return s;
}

float Read(const std::string& name, bool horizontal) {
    Control* c = Sys().Find(name);
    if (!c || !c->enabled) return 0.f;
    // OnInput zeroes an expired hold only when it runs, so a read ahead of it in the frame checks
    // the deadline itself.
    if (c->holdUntil >= 0.0 && Time::unscaledTime > c->holdUntil + kHoldSlack) return 0.f;
    if (horizontal) return c->horizontalEnabled ? c->value.x : 0.f;
    return c->verticalEnabled ? c->value.y : 0.f;
}

}  // namespace

std::string TouchControls::CanonicalName(const std::string& control) {
    return control == "Touchpad1" ? std::string("Touchpad") : control;
}

// A prefix test: "Touchpad2" counts as a touch pad as well.
bool TouchControls::IsTouchpad(const std::string& control) { return CanonicalName(control).rfind("Touchpad", 0) == 0; }

float TouchControls::GetHorizontal(const std::string& control) { return Read(control, true); }
float TouchControls::GetVertical(const std::string& control) { return Read(control, false); }
Vector2 TouchControls::GetAxes(const std::string& control) { return {Read(control, true), Read(control, false)}; }

bool TouchControls::GetButton(const std::string& name) {
    const ButtonState* b = Sys().FindButton(name);
    return b && b->held;
}
bool TouchControls::GetButtonDown(const std::string& name) {
    const ButtonState* b = Sys().FindButton(name);
    return b && b->down;
}
bool TouchControls::GetButtonUp(const std::string& name) {
    const ButtonState* b = Sys().FindButton(name);
    return b && b->up;
}

void TouchControls::SetEnabled(const std::string& control, bool on) { Sys().Get(control).enabled = on; }
bool TouchControls::IsEnabled(const std::string& control) {
    Control* c = Sys().Find(control);
    // A name never written counts as enabled, matching the defaults in Control.
    return !c || c->enabled;
}
void TouchControls::SetAxisEnabled(const std::string& control, bool horizontal, bool on) {
    Control& c = Sys().Get(control);
    (horizontal ? c.horizontalEnabled : c.verticalEnabled) = on;
}
bool TouchControls::IsAxisEnabled(const std::string& control, bool horizontal) {
    Control* c = Sys().Find(control);
    return !c || (horizontal ? c->horizontalEnabled : c->verticalEnabled);
}
void TouchControls::SetAllEnabled(const std::string& control, bool on) {
    Control& c = Sys().Get(control);
    c.enabled = c.horizontalEnabled = c.verticalEnabled = on;
}

void TouchControls::SetAxis(const std::string& control, float x, float y) {
    Control& c = Sys().Get(control);
    if (!IsTouchpad(control)) {
        x = Mathf::Clamp(x, -1.f, 1.f);
        y = Mathf::Clamp(y, -1.f, 1.f);
    }
    // Stored even while the control is off, so the value shows once it is switched on again.
    c.value = {x, y};
    c.holdUntil = -1.0;
}

void TouchControls::HoldAxis(const std::string& control, float x, float y, float seconds) {
    SetAxis(control, x, y);
    // Must follow SetAxis, which clears holdUntil. At time 10 with 0.5 seconds, reads give the
    // value through 10.5 and 0 after the slack; negative seconds count as 0.
    Sys().Get(control).holdUntil = Time::unscaledTime + std::max(0.f, seconds);
}

void TouchControls::ReleaseAxis(const std::string& control) {
    // Find rather than Get, so releasing an unknown name creates nothing.
    if (Control* c = Sys().Find(control)) {
        c->value = Vector2(0.f);
        c->holdUntil = -1.0;
    }
}

void TouchControls::PressButton(const std::string& name) { Sys().QueueButton(name, true); }
void TouchControls::ReleaseButton(const std::string& name) { Sys().QueueButton(name, false); }
void TouchControls::TapButton(const std::string& name) {
    PressButton(name);
    ReleaseButton(name);
}

}  // namespace engine
