/*
 * Runs the game's tweens: it keeps them in one pool, moves them forward once a frame and writes
 * their values through plugins. A handle holds an index and a generation, which Resolve turns into
 * a live Core or null. After each late update the system ticks its top-level tweens; Tick waits
 * out the delay, Begin reads the start values, and Move carries the playhead on and fires the
 * callbacks. A sequence lays its items out on a timeline and drives its children itself, so they
 * are not ticked on their own. Callbacks and setters may kill or restart the tween that runs them,
 * so the playing code checks dead, epoch and linked objects after each such call. Killed cores
 * return to the pool when the update has finished.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace tween_detail {

namespace {

// Passed to Move together with finish, where the end is taken from the loop count and the target
// is not used.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Upper limit on the loops one Move steps through one by one; loops before that are skipped
// without callbacks.
constexpr int kMaxLoopsPerAdvance = 1000;
// Frame times add up with rounding: a playhead this close to an end has reached it.
double Slack(double span) { return 1e-6 * std::max(1.0, span); }

// An owner or link counts only if one was set: a tween tied to nothing passes, while one whose
// object no longer resolves fails and is dropped.
bool LinksAlive(const Core& c) { return (!c.hasOwner || c.owner.Get()) && (!c.hasLink || c.link.Get()); }

// Items hold a raw pointer to a pooled core, which may have been freed and handed to another tween
// since. The generation stored when the child was added tells the two apart.
bool ChildAlive(const SequenceItem& it) {
    return it.core && it.core->inUse && !it.core->dead && it.core->generation == it.generation;
}

// Owns every tween. Tweens live in a pool of stable cores; a killed core keeps its memory (and
// its callbacks, one of which may be running) until the end of the next tween update.
class TweenSystem final : public System {
public:
    // Registers with the runtime on first use, so the first call on any handle or facade method
    // that gets here starts the updates.
    static TweenSystem& Get() {
        static TweenSystem* s = new TweenSystem();  // never destroyed: the runtime keeps a pointer
        if (!s->registered_) {
            Runtime::Get().AddSystem(s);
            s->registered_ = true;
        }
        return *s;
    }

    // Turns a handle into its core. Kill raises the generation, so a handle to a killed tween
    // gives null even after the slot has been taken by a new one.
    Core* Resolve(uint32_t index, uint32_t generation) const {
        if (index == 0 || index >= cores_.size()) return nullptr;
        Core* c = cores_[index].get();
        return c->inUse && !c->dead && c->generation == generation ? c : nullptr;
    }

    // Takes a free slot or grows the pool. Cores are held by pointer, so a Core& stays valid when
    // cores_ grows inside a callback. The generation of a reused slot is left as it was, which
    // keeps old handles stale.
    Core& Allocate(Kind kind) {
        Core* c;
        if (!free_.empty()) {
            c = cores_[free_.back()].get();
            free_.pop_back();
        } else {
            if (cores_.empty()) cores_.emplace_back();  // index 0 stands for "no tween"
            cores_.push_back(std::make_unique<Core>());
            c = cores_.back().get();
            c->index = static_cast<uint32_t>(cores_.size() - 1);
        }
        c->inUse = true;
        c->dead = false;
        c->kind = kind;
        // Serials only grow, so a sweep can tell tweens made by its own callbacks from those that
        // were there when it began.
        c->serial = ++serial_;
        c->ease = Tweens::defaults.ease;
        c->easeParam = std::numeric_limits<float>::quiet_NaN();
        c->unscaled = Tweens::defaults.unscaled;
        c->autoKill = Tweens::defaults.autoKill;
        (iterating_ > 0 ? pending_ : active_).push_back(c);
        return *c;
    }

    // Queues a killed core; Collect gives it back to the pool later, because one of its callbacks
    // may still be on the stack.
    void MarkForFree(Core* c) { toFree_.push_back(c); }

    // One step for all top-level tweens. Those made during the last update join first, then each
    // is ticked with scaled or unscaled time, and the dead are collected at the end.
    void OnAfterLateUpdate() override {
        for (Core* c : pending_)
            if (!c->dead && !c->parent) active_.push_back(c);
        pending_.clear();
        const double scaled = Time::deltaTime, unscaled = Time::unscaledDeltaTime;
        // While this is above zero, Allocate appends to pending_ and Collect does nothing, so
        // active_ keeps its size and its pointers.
        ++iterating_;
        // Tweens made during this loop wait in pending_, so the size is fixed.
        for (size_t i = 0, n = active_.size(); i < n; ++i) {
            Core* c = active_[i];
            if (c->dead || c->parent) continue;
            // Checked before the paused test, so a paused or completed tween is also dropped once
            // its object is gone. OnKill does not run in that case.
            if (!LinksAlive(*c)) {
                Kill(*c, false);
                continue;
            }
            if (!c->playing || c->complete) continue;
            double dt = c->unscaled ? unscaled : scaled;
            // A frame without time, as when scaled time stands still, ticks nothing: even a tween
            // of zero length waits for a frame with a positive step.
            if (dt > 0.0) Tick(*c, dt);
        }
        --iterating_;
        Collect();
    }

    // Empties the pool without running OnComplete or OnKill and restores the default settings.
    // Cores stay allocated for reuse.
    void OnReset() override {
        for (size_t i = 1; i < cores_.size(); ++i) {
            Core* c = cores_[i].get();
            if (!c->inUse) continue;
            c->dead = true;
            // Free keeps the generation, so raising it here makes all handles from before the
            // reset resolve to null.
            ++c->generation;
            Free(c);
        }
        active_.clear();
        pending_.clear();
        toFree_.clear();
        iterating_ = 0;
        Tweens::defaults = TweenDefaults{};
    }

    // Kills a tween and what it holds; OnKill runs unless told or the tween's objects are gone.
    void Kill(Core& c, bool callbacks) {
        // Marking the core dead before anything else makes a nested Kill of the same tween, from a
        // child's or its own OnKill, return here.
        if (c.dead) return;
        c.dead = true;
        ++c.generation;
        // No call by target visits a killed tween, and a pooled object retaken many times in one
        // frame would otherwise pile its killed tweens up in its list until they are freed.
        Untarget(c);
        MarkForFree(&c);
        // Children go before the sequence's own OnKill, so their OnKill callbacks run first.
        // Children already killed are passed over.
        if (c.seq)
            for (auto& it : c.seq->items)
                if (ChildAlive(it)) Kill(*it.core, callbacks);
        if (callbacks && (c.held & kHeldKill) && c.onKill && LinksAlive(c)) Invoke(c.onKill, "OnKill");
    }

    // Live tweens created before the sweep began, in pool order.
    template <class F>
    int Sweep(F&& f) {
        // Walks by index because f may run callbacks that add cores. Such new tweens may land in a
        // freed slot further on; their higher serial keeps them out of this sweep. Returns how
        // many tweens f accepted.
        int count = 0;
        const uint64_t before = serial_;
        for (size_t i = 1; i < cores_.size(); ++i) {
            Core* c = cores_[i].get();
            if (!c->inUse || c->dead || c->serial > before) continue;
            if (f(*c)) ++count;
        }
        return count;
    }

    // As Sweep, over the tweens that have the given target only.
    template <class F>
    int SweepTarget(const void* target, F&& f) {
        // Tweens without a target are not in byTarget_, so a null target needs the walk over the
        // whole pool.
        if (!target) return Sweep([&](Core& c) { return c.target == target && f(c); });
        auto it = byTarget_.find(target);
        if (it == byTarget_.end()) return 0;
        std::vector<uint32_t> order = it->second;  // callbacks may add tweens of the target
        // The list is in the order targets were set; sorting by index gives the same pool order as
        // Sweep.
        std::sort(order.begin(), order.end());
        int count = 0;
        const uint64_t before = serial_;
        for (uint32_t i : order) {
            Core* c = cores_[i].get();
            // The copy can go stale while it is walked: an earlier callback may have killed this
            // tween or given it another target.
            if (!c->inUse || c->dead || c->serial > before || c->target != target) continue;
            if (f(*c)) ++count;
        }
        return count;
    }

    // Keeps byTarget_ in step with the core's target. Changing c.target without this call would
    // leave the tween listed under the old one.
    void SetTarget(Core& c, const void* target) {
        if (c.target == target) return;
        Untarget(c);
        c.target = target;
        if (target) byTarget_[target].push_back(c.index);
    }

    // Stops exceptions at the callback, so one that throws is logged and the tween and the rest of
    // the frame go on.
    static void Invoke(std::function<void()>& fn, const char* what) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("[Tweens] {} callback failed: {}", what, e.what()));
        } catch (...) {
            Log::Error(fmt::format("[Tweens] {} callback failed: unknown error", what));
        }
    }

    void Tick(Core& c, double dt);

private:
    TweenSystem() = default;

    // Pointers must leave active_ and pending_ before the cores are freed. Otherwise a freed core
    // taken by a new tween would be listed twice and ticked twice a frame.
    void Collect() {
        if (iterating_ > 0) return;
        std::erase_if(active_, [](Core* c) { return c->dead || c->parent; });
        std::erase_if(pending_, [](Core* c) { return c->dead; });
        for (Core* c : toFree_) Free(c);
        toFree_.clear();
    }

    // Takes the core out of its target's list but leaves c.target as it is; a second call for the
    // same core finds nothing to erase. Empty lists are removed so the map does not grow with
    // targets no longer used.
    void Untarget(Core& c) {
        if (!c.target) return;
        auto it = byTarget_.find(c.target);
        if (it == byTarget_.end()) return;
        std::erase(it->second, c.index);
        if (it->second.empty()) byTarget_.erase(it);
    }

    void Free(Core* c) {
        if (!c->inUse) return;
        Untarget(*c);
        // Saved because the state reset below wipes both: the index ties the core to its slot, and
        // the generation must carry on from its old value.
        const uint32_t index = c->index, generation = c->generation;
        const uint8_t held = c->held;
        // What the core holds is let go of in one fixed order (its plugin, sequence, curve and id,
        // then the callbacks from OnStart to OnKill), and its state is then set back to a fresh
        // core's; the rare callbacks never given are empty as they were made and are not touched.
        c->plugin.reset();
        c->seq.reset();
        c->curve.reset();
        c->id = std::string();
        if (held & kHeldStart) c->onStart = nullptr;
        c->onUpdate = nullptr;
        if (held & kHeldStepComplete) c->onStepComplete = nullptr;
        if (held & kHeldComplete) c->onComplete = nullptr;
        if (held & kHeldKill) c->onKill = nullptr;
        static_cast<CoreState&>(*c) = CoreState();
        c->index = index;
        c->generation = generation;
        free_.push_back(index);
    }

    std::vector<std::unique_ptr<Core>> cores_;
    std::vector<uint32_t> free_;
    std::vector<Core*> active_;   // top-level tweens, in creation order
    std::vector<Core*> pending_;  // made during an update, joining at the next
    std::vector<Core*> toFree_;
    // The cores in use that have each target, so that a call for one target does not walk the pool.
    std::unordered_map<const void*, std::vector<uint32_t>> byTarget_;
    // Not set back by OnReset, so serials stay unique for the life of the process.
    uint64_t serial_ = 0;
    int iterating_ = 0;
    bool registered_ = false;
};

TweenSystem& Sys() { return TweenSystem::Get(); }

// ---- playing ----

// Whether the tween may go on: not killed, and its objects alive (else it is dropped silently).
bool Usable(Core& c) {
    // A false result means the caller must stop touching the tween's playback. A tween whose
    // objects are gone is killed here without OnKill.
    if (c.dead) return false;
    if (LinksAlive(c)) return true;
    Sys().Kill(c, false);
    return false;
}

// Returns whether the caller may go on. The check is repeated after the call because fn may kill
// the tween or destroy its owner. An empty fn skips the object checks and looks at dead only.
bool Fire(Core& c, std::function<void()>& fn, const char* what) {
    if (!fn) return !c.dead;
    if (!Usable(c)) return false;
    TweenSystem::Invoke(fn, what);
    return Usable(c);
}

// As Fire, for a callback that is empty unless it was ever given (its bit in `held`).
bool FireHeld(Core& c, uint8_t bit, std::function<void()>& fn, const char* what) {
    if (!(c.held & bit)) return !c.dead;
    return Fire(c, fn, what);
}

// Writes the value of loop `loop` at linear progress `linear` (no callbacks).
bool Render(Core& c, int loop, float linear) {
    if (!Usable(c)) return false;
    if (!c.plugin) return true;
    // Odd loops of a Yoyo tween mirror the progress before the ease is applied, so the value
    // retraces its path: loop 1 at 0.25 is drawn as progress 0.75.
    const bool backward = c.loopType == LoopType::Yoyo && (loop & 1);
    const float lin = backward ? 1.f - linear : linear;
    const int increments = c.loopType == LoopType::Incremental ? loop : 0;
    try {
        // A setter that throws would most likely do so again next frame, so both handlers below
        // drop the tween, without OnKill.
        c.plugin->Apply(c, EvaluateEase(c, lin), lin, increments);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("[Tweens] a tween's setter failed, the tween is dropped: {}", e.what()));
        Sys().Kill(c, false);
        return false;
    } catch (...) {
        Log::Error("[Tweens] a tween's setter failed, the tween is dropped");
        Sys().Kill(c, false);
        return false;
    }
    return true;
}

double SpanOf(Core& c);
void Layout(Core& s);

// Runs once per tween, when its delay is over or it is completed early. Restart leaves started
// set, so a replay uses the start values read here and does not fire OnStart again.
bool Begin(Core& c) {
    if (c.started) return true;
    if (!Usable(c)) return false;
    // Set before the getter and OnStart run, so a call from inside them that completes the tween
    // does not begin it a second time.
    c.started = true;
    if (c.kind == Kind::Sequence) {
        if (!c.seq->laidOut) Layout(c);
    } else if (c.plugin) {
        try {
            // From() has already read and stored both ends; reading again would take the start
            // value it wrote for the current one.
            if (!c.fromApplied) c.plugin->Begin(c);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("[Tweens] a tween's getter failed, the tween is dropped: {}", e.what()));
            Sys().Kill(c, false);
            return false;
        } catch (...) {
            Log::Error("[Tweens] a tween's getter failed, the tween is dropped");
            Sys().Kill(c, false);
            return false;
        }
        // Until now duration held the speed, and the distance is known only after the plugin has
        // its ends. A distance of 10 at speed 5 gives 2 s; a speed of 0 gives a tween that ends at
        // once.
        if (c.speedBased) {
            const float speed = c.duration;
            c.duration = speed > 0.f ? c.plugin->Length() / speed : 0.f;
        }
    }
    return FireHeld(c, kHeldStart, c.onStart, "OnStart");
}

void Move(Core& c, double target, bool finish);

// ---- sequences ----

void Layout(Core& s) {
    // Replays the items in the order they were added, with duration as the end so far. Append 1 s,
    // Join 2 s, AppendInterval 0.5 and Append 1 s give starts 0, 0 and 2.5 for the three tweens
    // and a length of 3.5.
    SequenceData& sd = *s.seq;
    double duration = 0.0, lastStart = 0.0;
    for (size_t k = 0; k < sd.items.size(); ++k) {
        SequenceItem& it = sd.items[k];
        // Read afresh, as a child's delay, loops or own items may have changed since it was added.
        // A killed child keeps its last span, so what follows it does not move up.
        if (it.core && ChildAlive(it)) it.span = SpanOf(*it.core);
        switch (it.op) {
            case SequenceItem::Op::Append:
                it.start = duration;
                lastStart = duration;
                duration += it.span;
                break;
            case SequenceItem::Op::Join:
                // Starts with the most recently appended tween. Inserts, intervals and callbacks
                // leave lastStart alone, so a Join after them still lines up with that tween.
                it.start = lastStart;
                duration = std::max(duration, lastStart + it.span);
                break;
            case SequenceItem::Op::Insert:
                it.start = it.at;
                duration = std::max(duration, it.start + it.span);
                break;
            case SequenceItem::Op::Interval: duration += it.at; break;
            case SequenceItem::Op::Prepend:
                // Shifts just the items added before this one; an Insert made after the Prepend
                // keeps its own time.
                for (size_t j = 0; j < k; ++j) sd.items[j].start += it.at;
                lastStart += it.at;
                duration += it.at;
                break;
            case SequenceItem::Op::Callback:
                // A negative time marks an appended callback, which takes the end of the sequence
                // as it stands at this item.
                it.start = it.at < 0.0 ? duration : it.at;
                duration = std::max(duration, it.start);
                break;
        }
    }
    sd.order.clear();
    // Intervals have neither a tween nor a function; their effect is already in the starts, so
    // they are not played.
    for (uint32_t k = 0; k < sd.items.size(); ++k)
        if (sd.items[k].core || sd.items[k].fn) sd.order.push_back(k);
    // Stable, so items with the same start play in the order they were added.
    std::stable_sort(sd.order.begin(), sd.order.end(),
                     [&](uint32_t a, uint32_t b) { return sd.items[a].start < sd.items[b].start; });
    s.duration = static_cast<float>(duration);
    sd.laidOut = true;
}

// Time a child takes within its sequence.
double SpanOf(Core& c) {
    // A nested sequence has no length until it is laid out, so this recurses through Layout.
    if (c.kind == Kind::Sequence && !c.seq->laidOut) Layout(c);
    if (c.loops < 0) {
        Log::Warning("[Tweens] endless loops inside a sequence play once");
        c.loops = 1;
    }
    if (c.speedBased) {
        Log::Warning("[Tweens] speed-based tweens inside a sequence take their speed as a duration");
        c.speedBased = false;
    }
    // The delay counts once, the duration once per loop: delay 0.5, duration 1 and 3 loops take
    // 3.5 s.
    return static_cast<double>(c.delay) + static_cast<double>(c.duration) * c.loops;
}

// The start values of every started child, latest first, so the earliest one wins.
void Rewind(Core& s) {
    SequenceData& sd = *s.seq;
    // With one child moving a value from 0 to 5 and a later one from 5 to 9, the reverse order
    // writes 5 and then 0, leaving the value where the sequence began.
    for (auto k = sd.order.rbegin(); k != sd.order.rend(); ++k) {
        SequenceItem& it = sd.items[*k];
        // A child that has not started has no start values to write yet.
        if (!ChildAlive(it) || !it.core->started) continue;
        if (it.core->kind == Kind::Sequence) Rewind(*it.core);
        else Render(*it.core, 0, 0.f);
    }
}

// Clears the progress of all items, nested sequences included, so that they play and fire again.
// The children's started flag stays, so their start values from the first pass are kept.
void ResetItems(Core& s) {
    for (auto& it : s.seq->items) {
        it.done = false;
        if (!ChildAlive(it)) continue;
        Core& c = *it.core;
        c.complete = false;
        c.completedLoops = 0;
        c.elapsed = 0.0;
        c.clock = 0.0;
        if (c.kind == Kind::Sequence) ResetItems(c);
    }
}

void RenderAt(Core& c, double t);

// The state of the sequence at position p of one loop, without callbacks (backward play).
void RenderSequence(Core& s, double p) {
    // Rewinding first puts children that begin after p at their start values; those already
    // reached are then drawn over them in start order.
    Rewind(s);
    SequenceData& sd = *s.seq;
    for (uint32_t k : sd.order) {
        SequenceItem& it = sd.items[k];
        if (!ChildAlive(it) || !it.core->started) continue;
        // Time since the child's delay ended, held at its span so that a child already over shows
        // its final state. Below zero it has not begun and stays rewound.
        double local = std::min(p - it.start, it.span) - it.core->delay;
        if (local < -Slack(p)) continue;
        RenderAt(*it.core, std::max(0.0, local));
        // A setter may have killed the whole sequence.
        if (s.dead) return;
    }
}

// A child's state at time t after its delay, loops included, without callbacks.
void RenderAt(Core& c, double t) {
    const int loops = std::max(1, c.loops);
    const double d = c.duration;
    // Starts from the end of the last loop, which stands when t is past the end or the duration is
    // 0. With duration 2, 3 loops and t = 5, the loop is 2 and the position 1, so half way.
    int loop = loops - 1;
    double pos = d;
    if (d > 0.0 && t < d * loops) {
        loop = std::min(loops - 1, static_cast<int>(std::floor(t / d)));
        pos = std::clamp(t - loop * d, 0.0, d);
    }
    if (c.kind == Kind::Sequence) {
        // Sequences are mirrored here, while a value tween gets its loop number and is mirrored in
        // Render.
        const bool backward = c.loopType == LoopType::Yoyo && (loop & 1);
        RenderSequence(c, backward ? d - pos : pos);
    } else {
        Render(c, loop, d > 0.0 ? static_cast<float>(pos / d) : 1.f);
    }
}

// Moves one child to a time within its span. For the last step it is finished outright instead of
// moved to its computed end, so rounding cannot leave it short and its OnComplete fires.
void AdvanceChild(Core& c, double local, bool last) {
    if (!Usable(c)) return;
    if (!last && local < c.delay) return;
    if (!Begin(c) || c.dead) return;
    if (last) Move(c, kInfinity, true);
    else Move(c, std::max(0.0, local - c.delay), false);
}

// Plays the sequence forward to position p of the current loop (or to its end).
bool ForwardPass(Core& s, double p, bool toEnd) {
    SequenceData& sd = *s.seq;
    // Complete and Restart raise the epoch. If a callback below calls one on this sequence, the
    // items have been played or reset by that call, and this pass must stop.
    const uint32_t epoch = s.epoch;
    for (uint32_t k : sd.order) {
        SequenceItem& it = sd.items[k];
        // The order is sorted by start, so no later item is due either.
        if (!toEnd && it.start > p + Slack(p)) break;
        if (it.done) continue;
        if (!it.core) {
            // Set before the callback runs, so a Complete() from inside it, which plays the
            // sequence to its end, does not fire it again.
            it.done = true;
            if (!Fire(s, it.fn, "sequence callback") || s.epoch != epoch) return false;
            continue;
        }
        if (!ChildAlive(it)) {
            it.done = true;
            continue;
        }
        // A child starting at 2 with span 1 is at 0.5 when p is 2.5, and at 1, its last step, when
        // p is 4.
        const double local = toEnd ? it.span : std::min(p - it.start, it.span);
        const bool last = toEnd || local >= it.span - Slack(it.span);
        if (last) it.done = true;
        AdvanceChild(*it.core, local, last);
        if (!Usable(s) || s.epoch != epoch) return false;
    }
    return true;
}

// False just for the odd loops of a Yoyo tween; the first loop has number 0.
bool ForwardLoop(const Core& c, int loop) { return !(c.loopType == LoopType::Yoyo && (loop & 1)); }

// The state at the end of a loop.
bool LoopEnd(Core& c, int loop) {
    // Render mirrors Yoyo loops itself, so linear 1 is the end of the loop in both directions. A
    // backward sequence loop ends at position 0 instead. False means that the tween was dropped or
    // overtaken.
    if (c.kind != Kind::Sequence) return Render(c, loop, 1.f);
    if (ForwardLoop(c, loop)) return ForwardPass(c, c.duration, true);
    RenderSequence(c, 0.0);
    return Usable(c);
}

// Entering a new loop of a sequence: forward loops start afresh.
void LoopBegin(Core& s, int loop) {
    if (s.kind != Kind::Sequence || !ForwardLoop(s, loop)) return;
    // A Yoyo sequence comes to a forward loop from a backward one that already ended at position
    // 0, so its values need no rewind. Other loop types jump back from the end.
    if (s.loopType != LoopType::Yoyo) Rewind(s);
    ResetItems(s);
}

// Moves the playhead (time since the delay ended, loops included) forward to `target`, firing
// the callbacks of the way; with `finish` it ends the tween (at the end of the current loop for
// endless loops).
void Move(Core& c, double target, bool finish) {
    // Remembered so that this call notices when a callback has restarted or completed the tween.
    // It must then return without writing, or it would overwrite the newer state.
    const uint32_t epoch = c.epoch;
    auto overtaken = [&] { return c.dead || c.epoch != epoch; };
    const double d = c.duration;
    const bool endless = c.loops < 0;
    if (d <= 0.0) {
        // An endless tween of zero length would never catch up with the playhead, so each frame
        // counts as one loop. With a finite count the tween falls through and finishes now, its
        // loops still stepped through below.
        if (endless && !finish) {  // one loop per advance
            const int loop = c.completedLoops;
            if (!LoopEnd(c, loop) || overtaken()) return;
            c.completedLoops++;
            if (!Fire(c, c.onUpdate, "OnUpdate") || overtaken()) return;
            if (!FireHeld(c, kHeldStepComplete, c.onStepComplete, "OnStepComplete") || overtaken()) return;
            LoopBegin(c, c.completedLoops);
            return;
        }
        finish = true;
    }
    const double total = endless ? kInfinity : d * c.loops;
    // The slack over the total is at least the slack over one loop, so a finite tween near its
    // last boundary finishes here and does not go on to a loop it does not have.
    if (!finish && !endless && target >= total - Slack(total)) finish = true;
    int loopNow;
    if (finish) {
        loopNow = endless ? c.completedLoops : c.loops - 1;
    } else {
        // Loops fully behind the playhead: with duration 0.5 and target 1.75 the result is 3,
        // leaving position 0.25, half of the fourth loop.
        const double loopsDone = std::floor((target + Slack(d)) / d);
        // Capped before the conversion, since a count beyond the range of int could not be
        // converted.
        loopNow = static_cast<int>(std::min(loopsDone, static_cast<double>(std::numeric_limits<int>::max() - 1)));
        // A very short endless loop against a long frame: skip to the last loops rather than
        // spend the frame on callbacks nobody can see.
        if (loopNow - c.completedLoops > kMaxLoopsPerAdvance) c.completedLoops = loopNow - kMaxLoopsPerAdvance;
    }
    // Each loop crossed in this step is brought to its end and reported, so a long frame over
    // three loops fires OnStepComplete three times.
    while (c.completedLoops < loopNow) {
        if (!LoopEnd(c, c.completedLoops) || overtaken()) return;
        c.completedLoops++;
        if (!FireHeld(c, kHeldStepComplete, c.onStepComplete, "OnStepComplete") || overtaken()) return;
        LoopBegin(c, c.completedLoops);
        if (overtaken()) return;
    }
    if (finish) {
        if (!LoopEnd(c, loopNow) || overtaken()) return;
        // The state is final before the callbacks run, so they see the tween as complete. An
        // endless tween is counted to the end of its current loop.
        c.elapsed = d > 0.0 ? d * (loopNow + 1) : 0.0;
        c.completedLoops = loopNow + 1;
        c.complete = true;
        if (!Fire(c, c.onUpdate, "OnUpdate") || overtaken()) return;
        if (!FireHeld(c, kHeldStepComplete, c.onStepComplete, "OnStepComplete") || overtaken()) return;
        if (!FireHeld(c, kHeldComplete, c.onComplete, "OnComplete") || overtaken()) return;
        // Reached only if no callback restarted the tween, so a Restart() from OnComplete keeps it
        // alive. Children stay, because their sequence may loop or be restarted.
        if (c.autoKill && !c.parent) Sys().Kill(c, true);
        return;
    }
    c.elapsed = target;
    // The slack above may count a loop the playhead has not quite reached, which makes the
    // difference slightly negative.
    const double pos = std::clamp(target - loopNow * d, 0.0, d);
    if (c.kind == Kind::Sequence) {
        if (ForwardLoop(c, loopNow)) {
            if (!ForwardPass(c, pos, false)) return;
        } else {
            // Backward loops are drawn from the mirrored position and fire none of the children's
            // callbacks.
            RenderSequence(c, d - pos);
        }
        if (overtaken()) return;
    } else if (!Render(c, loopNow, static_cast<float>(pos / d))) {
        return;
    }
    Fire(c, c.onUpdate, "OnUpdate");
}

void TweenSystem::Tick(Core& c, double dt) {
    // The clock includes the delay. With a delay of 1 and steps of 0.4 the third step reaches 1.2,
    // and the tween starts at 0.2, so the excess over the delay is not lost.
    c.clock += dt;
    if (c.clock < c.delay) return;
    if (!c.started && !Begin(c)) return;
    // OnStart may have paused, completed or killed the tween.
    if (c.dead || !c.playing || c.complete) return;
    Move(c, c.clock - c.delay, false);
}

void CompleteNow(Core& c) {
    // A child is left alone, since its sequence decides when it ends.
    if (c.dead || c.complete || c.parent) return;
    // Tells a Move or ForwardPass of this tween further up the stack that it has been overtaken.
    ++c.epoch;
    if (!c.started) {
        // Skips what is left of the delay, so the tween can begin at once.
        c.clock = std::max(c.clock, static_cast<double>(c.delay));
        if (!Begin(c) || c.dead || c.complete) return;
    }
    Move(c, kInfinity, true);
}

void KillHandle(Core& c, bool complete) {
    // Completing may already have killed the tween through auto-kill. Without auto-kill, or for a
    // child that cannot be completed alone, the Kill below does it.
    if (complete) CompleteNow(c);
    if (!c.dead) Sys().Kill(c, true);
}

// Timing settings of a child count until its sequence lays it out.
bool TimingOpen(Core& c, const char* what) {
    if (c.started) return false;
    for (Core* p = c.parent; p; p = p->parent) {
        if (p->started) {
            Log::Warning(fmt::format("[Tweens] {} of a tween in a started sequence is ignored", what));
            return false;
        }
        // The length of each enclosing sequence depends on this tween, so the layouts are marked
        // stale all the way up and rebuilt when next needed.
        if (p->seq) p->seq->laidOut = false;
    }
    return true;
}

// Checks everything before changing either tween. On refusal the child stays a top-level tween and
// plays by itself.
bool AddToSequence(const TweenHandle& seqHandle, SequenceItem item, const TweenHandle* child) {
    Core* s = Access::Get(seqHandle);
    if (!s || s->kind != Kind::Sequence) return false;
    // A running delay counts as started too, so items must be added before the first tick of the
    // sequence.
    if (!TimingOpen(*s, "adding") || s->clock > 0.0) {
        Log::Warning("[Tweens] a sequence cannot change once it has started");
        return false;
    }
    if (child) {
        Core* c = Access::Get(*child);
        if (!c) {
            Log::Warning("[Tweens] cannot add an inactive tween to a sequence");
            return false;
        }
        if (c->parent) {
            Log::Warning("[Tweens] a tween can belong to one sequence only");
            return false;
        }
        if (c->started || c->clock > 0.0) {
            Log::Warning("[Tweens] a tween that already plays cannot join a sequence");
            return false;
        }
        // Walks up from the sequence through its parents. Adding one of them as a child would make
        // a ring, on which the recursive layout and kill would not end properly.
        for (Core* a = s; a; a = a->parent)
            if (a == c) {
                Log::Warning("[Tweens] a sequence cannot contain itself");
                return false;
            }
        // From here on the update loop passes the child over, and Collect takes it out of the
        // active list.
        c->parent = s;
        item.core = c;
        item.generation = c->generation;
        // A first value, replaced by Layout as long as the child lives.
        item.span = static_cast<double>(c->delay) + static_cast<double>(c->duration) * std::max(1, c->loops);
    }
    s->seq->items.push_back(std::move(item));
    for (Core* a = s; a; a = a->parent) a->seq->laidOut = false;
    return true;
}

}  // namespace

// Handle methods get their core through here on each call, so a handle to a killed tween does
// nothing or gives a default.
Core* Access::Get(const TweenHandle& h) { return Sys().Resolve(h.index_, h.generation_); }

Core& NewCore(Kind kind) { return Sys().Allocate(kind); }

float EvaluateEase(const Core& c, float linear) {
    if (c.curve && !c.curve->empty()) {
        // A curve wins over the named ease. Progress is stretched over its keyed range, so with
        // keys from 0 to 2 a progress of 0.25 reads the curve at 0.5.
        const float t0 = c.curve->startTime(), t1 = c.curve->endTime();
        return c.curve->Evaluate(t0 + (t1 - t0) * linear);
    }
    return Eases::Evaluate(c.ease, linear, c.easeParam, c.easePeriod);
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosine = glm::dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter way round.
    if (cosine < 0.f) {
        b = -b;
        cosine = -cosine;
    }
    // For nearly equal rotations the sine below is close to 0, so a normalised straight blend
    // replaces the division. t may lie outside 0 to 1 for eases that overshoot.
    if (cosine > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float angle = std::acos(std::min(cosine, 1.f));
    const float s = std::sin(angle);
    return glm::normalize(a * (std::sin((1.f - t) * angle) / s) + b * (std::sin(t * angle) / s));
}

// Applies a rotation k times by scaling its angle. For 90 degrees and k = 3 the half angle goes
// from 45 to 135 degrees, a turn of 270, which interpolation along the shorter arc could not give.
Quaternion QuatPow(const Quaternion& q, int k) {
    if (k == 0) return Quat::identity;
    Quaternion n = glm::normalize(q);
    if (n.w < 0.f) n = -n;
    const float w = std::min(n.w, 1.f);
    const float half = std::acos(w);
    const float s = std::sin(half);
    // Almost no rotation: the axis cannot be found by dividing by s.
    if (s < 1e-6f) return Quat::identity;
    const Vector3 axis = Vector3(n.x, n.y, n.z) / s;
    const float h = half * static_cast<float>(k);
    return Quaternion(std::cos(h), axis * std::sin(h));
}

// ---- value plugins ----

namespace {
template <class T>
float Magnitude(const T& v) {
    if constexpr (std::is_same_v<T, float>) return std::fabs(v);
    else return glm::length(v);
}
}  // namespace

template <class T>
void ValuePlugin<T>::Begin(Core& c) {
    // From a start of 3 an input of 5 ends at 5, or at 8 when relative.
    start = get();
    end = c.relative ? start + input : input;
    change = end - start;
}

template <class T>
void ValuePlugin<T>::Apply(Core&, float eased, float, int loop) {
    // The ends are written as stored, so rounding in start + change does not leave the value
    // slightly off. Incremental loops add whole changes: start 0, change 10, loop 2 at 0.5 gives
    // 25.
    if (loop == 0) set(eased == 1.f ? end : (eased == 0.f ? start : start + change * eased));
    else set(start + change * (static_cast<float>(loop) + eased));
}

template <class T>
bool ValuePlugin<T>::SetFrom(Core&, bool relative) {
    // The current value becomes the end and the input the start, which is written at once, before
    // any delay. With a current value of 4 and an input of 10 the tween runs from 10 to 4, or from
    // 14 when relative.
    end = get();
    start = relative ? end + input : input;
    change = end - start;
    set(start);
    return true;
}

template <class T>
float ValuePlugin<T>::Length() const {
    return Magnitude(change);
}

template <>
void ValuePlugin<Quaternion>::Begin(Core& c) {
    // Rotations combine by product, so change is not used here; a relative input is applied in the
    // frame of the start rotation.
    start = get();
    end = c.relative ? start * input : input;
}

template <>
void ValuePlugin<Quaternion>::Apply(Core&, float eased, float, int loop) {
    Quaternion q = eased == 1.f ? end : (eased == 0.f ? start : SlerpUnclamped(start, end, eased));
    // The turn of one whole loop, repeated for the loops already done. From 0 to 90 degrees, loop
    // 2 at half way gives 180 + 45 = 225.
    if (loop > 0) q = QuatPow(end * glm::inverse(start), loop) * q;
    set(q);
}

template <>
bool ValuePlugin<Quaternion>::SetFrom(Core&, bool relative) {
    end = get();
    start = relative ? end * input : input;
    set(start);
    return true;
}

template <>
float ValuePlugin<Quaternion>::Length() const {
    // A speed-based rotation therefore takes its speed in the unit of Quat::Angle per second.
    return Quat::Angle(start, end);
}

// The members are defined in this source file, so each value type other sources use must be
// instantiated here.
template struct ValuePlugin<float>;
template struct ValuePlugin<Vector2>;
template struct ValuePlugin<Vector3>;
template struct ValuePlugin<Vector4>;
template struct ValuePlugin<Quaternion>;

// The point at u of the segment between p[segment] and p[segment + 1]; u = 0 and u = 1 give these
// two points exactly up to rounding. Segments out of range are clamped.
Vector3 CatmullRomPoint(const std::vector<Vector3>& p, int segment, float u) {
    const int n = static_cast<int>(p.size());
    if (n == 0) return Vector3(0.f);
    if (n == 1) return p[0];
    segment = std::clamp(segment, 0, n - 2);
    const Vector3& p1 = p[segment];
    const Vector3& p2 = p[segment + 1];
    // The end segments lack an outer neighbour, so one is mirrored from the inner points. For two
    // points 0 and 10 these are -10 and 20, which makes the curve a straight line.
    const Vector3 p0 = segment > 0 ? p[segment - 1] : p1 + (p1 - p2);
    const Vector3 p3 = segment + 2 < n ? p[segment + 2] : p2 + (p2 - p1);
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.f * p1 + (p2 - p0) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * u3);
}

}  // namespace tween_detail

using tween_detail::Access;
using tween_detail::Core;
using tween_detail::Kind;
using tween_detail::Sys;

// ---- handles ----

Core* TweenHandle::core() const { return Access::Get(*this); }

// A completed tween with auto-kill off is still active.
bool TweenHandle::IsActive() const { return core() != nullptr; }

bool TweenHandle::IsPlaying() const {
    Core* c = core();
    return c && c->playing && !c->complete;
}

bool TweenHandle::IsComplete() const {
    Core* c = core();
    return c && c->complete;
}

float TweenHandle::Elapsed(bool includeLoops) const {
    Core* c = core();
    if (!c) return 0.f;
    if (includeLoops || c->duration <= 0.f) return static_cast<float>(c->elapsed);
    // A finished tween is kept in its last loop: duration 2, 3 loops and elapsed 6 give 2, the
    // full loop, and not 0.
    const int loop = std::min(c->completedLoops, c->loops > 0 ? c->loops - 1 : c->completedLoops);
    return static_cast<float>(std::max(0.0, c->elapsed - static_cast<double>(c->duration) * loop));
}

float TweenHandle::Duration(bool includeLoops) const {
    Core* c = core();
    if (!c) return 0.f;
    // A sequence that has not played yet is laid out now, so its length can be asked while it is
    // being built. Adding more marks it stale again.
    if (c->kind == Kind::Sequence && !c->seq->laidOut) tween_detail::Layout(*c);
    if (!includeLoops) return c->duration;
    if (c->loops < 0) return std::numeric_limits<float>::infinity();
    return c->duration * static_cast<float>(c->loops);
}

int TweenHandle::CompletedLoops() const {
    Core* c = core();
    return c ? c->completedLoops : 0;
}

void TweenHandle::Pause() const {
    // This flag is read for top-level tweens; a child follows its sequence whatever its own flag
    // says.
    if (Core* c = core()) c->playing = false;
}

void TweenHandle::Play() const {
    // Resumes from the same clock. A completed tween stays where it is; Restart is what clears
    // that.
    if (Core* c = core()) c->playing = true;
}

void TweenHandle::Restart(bool includeDelay) const {
    Core* c = core();
    if (!c || c->parent) return;
    // If this is called from one of the tween's own callbacks, the Move that fired it must not go
    // on with the old playhead.
    ++c->epoch;
    // Writes the start values now, not at the next tick. A tween that has not started has changed
    // nothing yet.
    if (c->started) {
        if (c->kind == Kind::Sequence) {
            tween_detail::Rewind(*c);
            tween_detail::ResetItems(*c);
        } else {
            tween_detail::Render(*c, 0, 0.f);
        }
        if (c->dead) return;
    }
    // Without the delay the clock begins at its end, so the next tick already moves the tween.
    c->clock = includeDelay ? 0.0 : static_cast<double>(c->delay);
    c->elapsed = 0.0;
    c->completedLoops = 0;
    c->complete = false;
    c->playing = true;
}

void TweenHandle::Complete() const {
    if (Core* c = core()) tween_detail::CompleteNow(*c);
}

void TweenHandle::Kill(bool complete) const {
    if (Core* c = core()) tween_detail::KillHandle(*c, complete);
}

void TweenHandle::SetDelayImpl(float seconds) const {
    Core* c = core();
    if (!c || !tween_detail::TimingOpen(*c, "SetDelay")) return;
    // Negative, infinite and NaN delays all become 0; the clock comparisons rely on a finite
    // number.
    c->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
}

void TweenHandle::SetEaseImpl(Ease ease, float param, float period) const {
    Core* c = core();
    if (!c) return;
    c->ease = ease;
    c->easeParam = param;
    c->easePeriod = period;
    // EvaluateEase would otherwise keep using the curve.
    c->curve.reset();
}

void TweenHandle::SetEaseCurveImpl(const AnimationCurve& curve) const {
    Core* c = core();
    if (!c) return;
    if (curve.empty()) {
        Log::Warning("[Tweens] an empty curve cannot ease a tween; its ease is kept");
        return;
    }
    c->curve = std::make_unique<AnimationCurve>(curve);
}

void TweenHandle::SetLoopsImpl(int loops, LoopType type) const {
    Core* c = core();
    if (!c) return;
    // Loops of a top-level tween may change while it plays. For a child they are part of the
    // sequence's length and are fixed once it starts.
    if (c->parent && !tween_detail::TimingOpen(*c, "SetLoops")) return;
    // Any negative count means endless and is stored as -1; 0 plays once.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
}

void TweenHandle::SetUpdateImpl(bool unscaled) const {
    if (Core* c = core()) c->unscaled = unscaled;
}

void TweenHandle::SetIdImpl(std::string id) const {
    if (Core* c = core()) c->id = std::move(id);
}

void TweenHandle::SetTargetImpl(const void* target, Object* owner) const {
    Core* c = core();
    if (!c) return;
    // Goes through the system so that Kill, Pause and the others find the tween by its target.
    Sys().SetTarget(*c, target);
    // A null owner leaves an earlier one in force, whereas SetLinkImpl with null removes the link.
    if (owner) {
        c->owner = Ref<Object>(owner);
        c->hasOwner = true;
    }
}

void TweenHandle::SetLinkImpl(Object* object) const {
    Core* c = core();
    if (!c) return;
    c->link = Ref<Object>(object);
    c->hasLink = object != nullptr;
}

void TweenHandle::SetAutoKillImpl(bool autoKill) const {
    if (Core* c = core()) c->autoKill = autoKill;
}

void TweenHandle::SetRelativeImpl(bool relative) const {
    Core* c = core();
    // Begin reads this flag once, so a later change would have no effect.
    if (c && !c->started) c->relative = relative;
}

void TweenHandle::SetSpeedBasedImpl(bool speedBased) const {
    Core* c = core();
    // Until the tween starts its duration is read as a speed, in units of the value per second.
    if (c && tween_detail::TimingOpen(*c, "SetSpeedBased")) c->speedBased = speedBased;
}

void TweenHandle::FromImpl(bool relative) const {
    Core* c = core();
    if (!c || !tween_detail::Usable(*c)) return;
    if (c->started || c->fromApplied || !c->plugin) {
        Log::Warning("[Tweens] From() needs a value tween that has not started");
        return;
    }
    try {
        if (!c->plugin->SetFrom(*c, relative)) {
            Log::Warning("[Tweens] this kind of tween cannot play From()");
            return;
        }
    } catch (const std::exception& e) {
        Log::Error(fmt::format("[Tweens] a tween's getter or setter failed, the tween is dropped: {}", e.what()));
        Sys().Kill(*c, false);
        return;
    }
    // Keeps Begin from reading the values again and refuses a second From().
    c->fromApplied = true;
}

void TweenHandle::SetCallbackImpl(Callback which, std::function<void()> fn) const {
    Core* c = core();
    if (!c) return;
    // The held bits tell FireHeld and Free which rarely used callbacks were given, so each must be
    // set with its function. OnUpdate has no bit and is tested directly. A new function replaces
    // the one before.
    switch (which) {
        case Callback::Start: c->onStart = std::move(fn); c->held |= tween_detail::kHeldStart; break;
        case Callback::Update: c->onUpdate = std::move(fn); break;
        case Callback::StepComplete: c->onStepComplete = std::move(fn); c->held |= tween_detail::kHeldStepComplete; break;
        case Callback::Complete: c->onComplete = std::move(fn); c->held |= tween_detail::kHeldComplete; break;
        case Callback::Kill: c->onKill = std::move(fn); c->held |= tween_detail::kHeldKill; break;
    }
}

// ---- sequences ----

namespace {
tween_detail::SequenceItem Item(tween_detail::SequenceItem::Op op) {
    tween_detail::SequenceItem it;
    it.op = op;
    return it;
}
}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
    // The result is dropped, so a refused tween shows up only in the log and the chain of calls
    // goes on.
    tween_detail::AddToSequence(*this, Item(tween_detail::SequenceItem::Op::Append), &tween);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    tween_detail::AddToSequence(*this, Item(tween_detail::SequenceItem::Op::Join), &tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandle& tween) {
    tween_detail::SequenceItem it = Item(tween_detail::SequenceItem::Op::Insert);
    it.at = std::isfinite(atSeconds) ? std::max(0.f, atSeconds) : 0.f;
    tween_detail::AddToSequence(*this, std::move(it), &tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    tween_detail::SequenceItem it = Item(tween_detail::SequenceItem::Op::Interval);
    it.at = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    tween_detail::AddToSequence(*this, std::move(it), nullptr);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    tween_detail::SequenceItem it = Item(tween_detail::SequenceItem::Op::Prepend);
    it.at = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    tween_detail::AddToSequence(*this, std::move(it), nullptr);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (!fn) return *this;
    tween_detail::SequenceItem it = Item(tween_detail::SequenceItem::Op::Callback);
    // Marks the callback as appended; Layout replaces this with the end of the sequence at that
    // point.
    it.at = -1.0;
    it.fn = std::move(fn);
    tween_detail::AddToSequence(*this, std::move(it), nullptr);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (!fn) return *this;
    tween_detail::SequenceItem it = Item(tween_detail::SequenceItem::Op::Callback);
    it.at = std::isfinite(atSeconds) ? std::max(0.f, atSeconds) : 0.f;
    it.fn = std::move(fn);
    tween_detail::AddToSequence(*this, std::move(it), nullptr);
    return *this;
}

// ---- the facade ----

namespace {
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    // A refused tween is an empty handle, so chained settings on it have no effect.
    if (!getter || !setter) {
        Log::Warning("[Tweens] To() needs a getter and a setter");
        return Tween{};
    }
    return tween_detail::NewTween(
        std::make_unique<tween_detail::ValuePlugin<T>>(std::move(getter), std::move(setter), endValue),
        std::isfinite(duration) ? std::max(0.f, duration) : 0.f);
}
}  // namespace

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float duration) {
    return MakeValueTween(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float duration) {
    return MakeValueTween(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float duration) {
    return MakeValueTween(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Vector4()> g, std::function<void(Vector4)> s, Vector4 end, float duration) {
    return MakeValueTween(std::move(g), std::move(s), end, duration);
}
Tween Tweens::To(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Quaternion end,
                 float duration) {
    // The interpolation and the relative product expect unit rotations.
    return MakeValueTween(std::move(g), std::move(s), glm::normalize(end), duration);
}

Tween Tweens::Virtual(float from, float to, float duration, std::function<void(float)> onUpdate) {
    if (!onUpdate) {
        Log::Warning("[Tweens] Virtual() needs an update callback");
        return Tween{};
    }
    // The start value comes from a captured constant, so the tween depends on no outside state.
    return MakeValueTween<float>([from] { return from; }, std::move(onUpdate), to, duration);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    // Has no plugin, so nothing is written while it waits. The wait is the duration, not the
    // delay, and fn is its OnComplete: Complete() runs it early and Kill() without completing
    // drops it.
    Core& c = tween_detail::NewCore(Kind::Call);
    c.duration = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    c.unscaled = unscaled;
    c.ease = Ease::Linear;
    c.onComplete = std::move(fn);
    c.held |= tween_detail::kHeldComplete;
    return Access::Make<Tween>(c);
}

Sequence Tweens::NewSequence() {
    Core& c = tween_detail::NewCore(Kind::Sequence);
    // A sequence left empty has length 0 and ends on its first tick. Its playhead is not eased;
    // the children use their own eases.
    c.seq = std::make_unique<tween_detail::SequenceData>();
    c.ease = Ease::Linear;
    return Access::Make<Sequence>(c);
}

int Tweens::Kill(const void* target, bool complete) {
    // Children of sequences count here too and can be killed singly. A null target matches the
    // tweens that have none.
    return Sys().SweepTarget(target, [&](Core& c) {
        if (c.dead) return false;
        tween_detail::KillHandle(c, complete);
        return true;
    });
}

int Tweens::KillById(const std::string& id, bool complete) {
    // Tweens without an id hold an empty one, so an empty search would match them all.
    if (id.empty()) return 0;
    return Sys().Sweep([&](Core& c) {
        if (c.id != id || c.dead) return false;
        tween_detail::KillHandle(c, complete);
        return true;
    });
}

int Tweens::KillAll(bool complete) {
    return Sys().Sweep([&](Core& c) {
        // Children die with their sequence and are not counted.
        if (c.parent || c.dead) return false;
        tween_detail::KillHandle(c, complete);
        return true;
    });
}

int Tweens::Complete(const void* target) {
    return Sys().SweepTarget(target, [&](Core& c) {
        // Skipping completed tweens keeps them out of the count.
        if (c.parent || c.complete) return false;
        tween_detail::CompleteNow(c);
        return true;
    });
}

int Tweens::Pause(const void* target) {
    return Sys().SweepTarget(target, [&](Core& c) {
        if (c.parent || !c.playing) return false;
        c.playing = false;
        return true;
    });
}

int Tweens::Play(const void* target) {
    return Sys().SweepTarget(target, [&](Core& c) {
        if (c.parent || c.playing) return false;
        c.playing = true;
        return true;
    });
}

bool Tweens::IsTweening(const void* target) {
    // Paused tweens and those still in their delay count as well; completed ones kept alive do
    // not.
    return Sys().SweepTarget(target, [&](Core& c) { return !c.complete; }) > 0;
}

int Tweens::ActiveCount() {
    // Counts children of sequences and completed tweens that have not been killed.
    return Sys().Sweep([](Core&) { return true; });
}

}  // namespace engine
