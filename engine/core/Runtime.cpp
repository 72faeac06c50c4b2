#include "engine/core/Runtime.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/VirtualEntry.h"

namespace engine {

namespace {
// While the runtime itself runs creation and activation callbacks between frames, destruction they
// ask for waits until the runtime is done with the objects involved, as it does within a frame.
int g_destroyHeld = 0;

// ---- the frame phases' lists ----
// Each per-frame callback is called only on the components whose type overrides it: one list per
// callback, each in creation order (a subsequence of the list of all components), null where a
// component was freed until the lists are compacted after the frame's destruction.
using Callback = void (Component::*)();
constexpr Callback kPhaseCallbacks[] = {&Component::FixedUpdate, &Component::Update, &Component::LateUpdate};
constexpr int kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2, kPhaseCount = 3;
std::vector<Component*> g_phase[kPhaseCount];
bool g_phaseHoles = false;
bool g_componentHoles = false;  // the list of all components has a null entry
// How many entries of the routine list each owner has (finished ones too, until they are dropped):
// a component disabled with none has nothing to stop, and most never start one.
std::unordered_map<const Component*, uint32_t> g_routineOwners;
// The children UpdateActivation is going through, one run of entries per object being visited.
std::vector<Transform*> g_activationKids;

// How far ahead of the component being called the phase loop starts reading: far enough for the
// load to land during a short callback, near enough that a long one does not push it out again.
constexpr size_t kPhaseAhead = 2;
// How far ahead the scan by name starts reading the objects it will test.
constexpr size_t kFindAhead = 8;

// A component's table pointer, liveness and frame flags: the bytes the phase loop tests and the
// call reads first. They may straddle two lines (objects are only sixteen-byte aligned).
inline void PrefetchHead(const Component* c) {
    const char* p = reinterpret_cast<const char*>(c);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 23);
}

// Bit k: the component's type overrides kPhaseCallbacks[k]. Worked out once per type (per table).
uint8_t PhaseMask(const Component* c) {
    static std::unordered_map<const void*, uint8_t> byTable;
    const void* table;
    std::memcpy(&table, c, sizeof table);
    auto [it, fresh] = byTable.try_emplace(table, 0);
    if (fresh)
        for (int k = 0; k < kPhaseCount; ++k)
            if (Overrides(c, kPhaseCallbacks[k])) it->second |= static_cast<uint8_t>(1u << k);
    return it->second;
}

void ListPhases(Component* c) {
    const uint8_t mask = PhaseMask(c);
    for (int k = 0; k < kPhaseCount; ++k)
        if (mask & (1u << k)) g_phase[k].push_back(c);
}

void UnlistPhases(Component* c) {
    const uint8_t mask = PhaseMask(c);
    for (int k = 0; k < kPhaseCount; ++k) {
        if (!(mask & (1u << k))) continue;
        auto& list = g_phase[k];
        // Most freed components are recent ones: look from the end.
        auto it = std::find(list.rbegin(), list.rend(), c);
        if (it != list.rend()) {
            *it = nullptr;
            g_phaseHoles = true;
        }
    }
}
}  // namespace

const Component* PlainComponent() {
    struct Plain final : Component {};
    static const Plain* plain = new Plain();  // never freed
    return plain;
}

Runtime& Runtime::Get() {
    // Never destroyed: objects still alive at exit would otherwise be freed after the statics their
    // components unregister from (canvases, audio, physics) are gone.
    static Runtime* r = new Runtime();
    return *r;
}

void Runtime::LogFailure(const Component* c, const char* what, const char* message) {
    std::string who = c ? c->TypeName() : "Runtime";
    std::string on = c && c->gameObject() ? " on '" + c->gameObject()->name + "'" : "";
    Log::Error("[" + who + "] " + what + on + " failed: " + message);
}

// ---- objects and components ----

Object* Runtime::CreateObject(const std::string& name, Transform* parent) {
    auto o = std::make_unique<Object>(name);
    Object* raw = o.get();
    raw->sceneHandle_ = activeSceneHandle;
    objects_.push_back(std::move(o));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->sceneHandle_ = parent->owner_->sceneHandle_;
        raw->activeInHierarchy_ = parent->owner_->activeInHierarchy_;
    }
    return raw;
}

size_t Runtime::componentCount() const {
    size_t n = 0;
    for (auto* c : components_)
        if (c) ++n;
    return n;
}

void Runtime::OnComponentAdded(Component* c) {
    ++g_destroyHeld;
    [&] {
        components_.push_back(c);
        ListPhases(c);
        c->startOrder_ = nextStartOrder_++;
        if (constructionDepth_ > 0) {
            pendingAwake_.push_back(c);
            return;
        }
        Object* o = c->object_;
        if (o->activeInHierarchy()) {
            c->awoken_ = true;
            Guard(c, "Awake", [&] { c->Awake(); });
            if (c->alive() && c->enabled_ && o->activeInHierarchy() && !c->enabledState_) {
                c->enabledState_ = true;
                if (!c->started_) StartCandidateAdd(c);  // a Start to run
                Guard(c, "OnEnable", [&] { c->OnEnable(); });
            }
        }
    }();
    if (--g_destroyHeld == 0 && !inFrame_ && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()))
        FinishDestroy();
}

void Runtime::BeginConstruction() { ++constructionDepth_; }

void Runtime::EndConstruction() {
    if (constructionDepth_ == 0 || --constructionDepth_ > 0) return;
    ++g_destroyHeld;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    // Object by object, in the order they were built: Awake then OnEnable of each component.
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        if (!c->alive() || c->awoken_) continue;
        if (!c->object_->activeInHierarchy()) continue;  // wakes when first activated
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
        if (c->alive() && c->enabled_ && c->object_->activeInHierarchy() && !c->enabledState_) {
            c->enabledState_ = true;
            if (!c->started_) StartCandidateAdd(c);  // a Start to run
            Guard(c, "OnEnable", [&] { c->OnEnable(); });
        }
    }
    if (--g_destroyHeld == 0 && !inFrame_ && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()))
        FinishDestroy();
}

void Runtime::CallDisable(Component* c) {
    if (!c->enabledState_) return;
    c->enabledState_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void Runtime::UpdateActivation(Object* root) {
    if (constructionDepth_ > 0) {
        // Only the flags change while content is being built; callbacks come at the end.
        auto flags = [](auto& self, Object* o, bool parentActive) -> void {
            o->activeInHierarchy_ = parentActive && o->activeSelf_;
            for (auto* ch : o->transform_.children_) self(self, ch->owner_, o->activeInHierarchy_);
        };
        Object* p = root->transform_.parent_ ? root->transform_.parent_->owner_ : nullptr;
        flags(flags, root, p ? p->activeInHierarchy_ : true);
        return;
    }
    auto visit = [this](auto& self, Object* o, bool parentActive) -> void {
        if (!o->alive()) return;
        bool was = o->activeInHierarchy_;
        bool now = parentActive && o->activeSelf_;
        o->activeInHierarchy_ = now;
        if (was != now || now) {
            // Snapshot: callbacks may add components.
            size_t n = o->components_.size();
            for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (!c->alive()) continue;
                if (now) {
                    if (!c->awoken_) {
                        c->awoken_ = true;
                        Guard(c, "Awake", [&] { c->Awake(); });
                    }
                    if (c->alive() && c->enabled_ && o->activeInHierarchy_ && !c->enabledState_) {
                        c->enabledState_ = true;
                        if (!c->started_) StartCandidateAdd(c);  // a Start to run
                        Guard(c, "OnEnable", [&] { c->OnEnable(); });
                    }
                } else if (was) {
                    CallDisable(c);
                    StopRoutines(c);  // deactivation ends the object's routines
                }
            }
        }
        // The children as they are now (callbacks may re-parent), kept on one shared stack rather
        // than a fresh copy per object: nested passes (callbacks that activate other objects) push
        // above this pass's entries and take theirs off again, so the entries are read by index.
        auto& kids = g_activationKids;
        const size_t base = kids.size();
        kids.insert(kids.end(), o->transform_.children_.begin(), o->transform_.children_.end());
        const size_t count = kids.size() - base;
        for (size_t k = 0; k < count; ++k) self(self, kids[base + k]->owner_, o->activeInHierarchy_);
        kids.resize(base);
    };
    Object* p = root->transform_.parent_ ? root->transform_.parent_->owner_ : nullptr;
    ++g_destroyHeld;
    visit(visit, root, p ? p->activeInHierarchy_ : true);
    if (--g_destroyHeld == 0 && !inFrame_ && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()))
        FinishDestroy();
}

void Runtime::SetComponentEnabled(Component* c, bool on) {
    if (constructionDepth_ > 0 || !c->alive()) return;
    Object* o = c->object_;
    if (on) {
        if (o->activeInHierarchy() && c->awoken_ && !c->enabledState_) {
            c->enabledState_ = true;
            if (!c->started_) StartCandidateAdd(c);  // a Start to run
            Guard(c, "OnEnable", [&] { c->OnEnable(); });
        }
    } else {
        CallDisable(c);
    }
}

void Runtime::DestroyObject(Object* o, float delay) {
    if (!o || !o->alive()) return;
    if (delay > 0.f) {
        delayed_.push_back({Ref<Object>(o), {}, Time::time + delay});
        return;
    }
    // Dead at once for every later check; callbacks and freeing come at the end of the frame.
    std::function<void(Object*)> mark = [&](Object* x) {
        for (auto& c : x->components_) {
            if (!c->alive()) continue;
            StopRoutines(c.get());
            CancelInvokes(c.get(), nullptr);
            c->destroyed_ = true;
            c->MarkDead();
        }
        x->destroyed_ = true;
        x->MarkDead();
        for (auto* ch : x->transform_.children_) mark(ch->owner_);
    };
    mark(o);
    destroyQueue_.push_back(o);
    if (!inFrame_ && g_destroyHeld == 0) FinishDestroy();
}

void Runtime::DestroyComponent(Component* c, float delay) {
    if (!c || !c->alive()) return;
    if (delay > 0.f) {
        delayed_.push_back({{}, Ref<Component>(c), Time::time + delay});
        return;
    }
    StopRoutines(c);
    CancelInvokes(c, nullptr);
    c->destroyed_ = true;
    c->MarkDead();
    componentDestroyQueue_.push_back(c);
    if (!inFrame_ && g_destroyHeld == 0) FinishDestroy();
}

void Runtime::FreeObject(Object* o) {
    // Callbacks first (children before their parent is gone), then memory.
    std::function<void(Object*)> callbacks = [&](Object* x) {
        for (auto& c : x->components_) {
            CallDisable(c.get());
            if (c->awoken_) {
                c->awoken_ = false;
                Component* raw = c.get();
                Guard(raw, "OnDestroy", [&] { raw->OnDestroy(); });
            }
        }
        auto kids = x->transform_.children_;
        for (auto* ch : kids) callbacks(ch->owner_);
    };
    callbacks(o);
    std::vector<Object*> all;
    std::function<void(Object*)> collect = [&](Object* x) {
        all.push_back(x);
        for (auto* ch : x->transform_.children_) collect(ch->owner_);
    };
    collect(o);
    if (o->transform_.parent_) std::erase(o->transform_.parent_->children_, &o->transform_);
    o->transform_.parent_ = nullptr;
    // Taken off its parent without a touch: what the freed objects kept of their world poses no
    // longer holds (their components' destructors still run).
    for (Object* x : all) x->transform_.worldPositionStamp_ = x->transform_.worldRotationStamp_ = 0;
    for (Object* x : all) {
        for (auto& c : x->components_) {
            // What is freed in play was mostly made lately: look from the newest end.
            auto it = std::find(components_.rbegin(), components_.rend(), c.get());
            if (it != components_.rend()) {
                *it = nullptr;
                g_componentHoles = true;
            }
            UnlistPhases(c.get());
            std::erase(pendingAwake_, c.get());
        }
        x->transform_.children_.clear();
        x->components_.clear();
        x->ComponentsChanged();
    }
    if (all.size() == 1) {
        auto it = std::find_if(objects_.rbegin(), objects_.rend(),
                               [o](const std::unique_ptr<Object>& p) { return p.get() == o; });
        if (it != objects_.rend()) objects_.erase(std::next(it).base());
        return;
    }
    std::erase_if(objects_, [&](const std::unique_ptr<Object>& p) {
        return std::find(all.begin(), all.end(), p.get()) != all.end();
    });
}

void Runtime::FinishDestroy() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            Object* o = c->object_;
            if (o->destroyed_) continue;  // goes with its object
            CallDisable(c);
            if (c->awoken_) {
                c->awoken_ = false;
                Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            }
            auto it = std::find(components_.rbegin(), components_.rend(), c);
            if (it != components_.rend()) {
                *it = nullptr;
                g_componentHoles = true;
            }
            UnlistPhases(c);
            std::erase(pendingAwake_, c);
            std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            o->ComponentsChanged();
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (Object* o : objs) {
            // Skip one whose ancestor was queued too (it went with the ancestor).
            bool present = std::any_of(objects_.rbegin(), objects_.rend(),
                                       [o](const std::unique_ptr<Object>& p) { return p.get() == o; });
            if (present) FreeObject(o);
        }
    }
    RemoveDeadComponents();
}

void Runtime::RemoveDeadComponents() {
    if (g_componentHoles) {
        g_componentHoles = false;
        std::erase(components_, nullptr);
    }
    if (g_phaseHoles) {
        g_phaseHoles = false;
        for (auto& list : g_phase) std::erase(list, nullptr);
    }
}

void Runtime::DestroyScene(int sceneHandle) {
    std::vector<Object*> roots = RootObjects(sceneHandle);
    for (Object* o : roots) DestroyObject(o, 0.f);
    bool was = inFrame_;
    inFrame_ = false;
    FinishDestroy();
    inFrame_ = was;
}

std::vector<Object*> Runtime::RootObjects(int sceneHandle) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent_ && o->sceneHandle_ == sceneHandle && o->alive()) out.push_back(o.get());
    return out;
}

Object* Runtime::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->alive() && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<Object*> Runtime::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o->alive() && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

Object* Runtime::Find(const std::string& nameOrPath) const {
    std::string path = nameOrPath;
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    // The name is tested first: it sits beside the object's start, while its activity lies further
    // in, so most objects are passed over after one read.
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        // Nearly every object is passed over on its name's length alone, so the scan waits on
        // nothing but those reads: start the ones a few objects on while this one is tested.
        if (i + kFindAhead < count) __builtin_prefetch(&objects_[i + kFindAhead]->name);
        const std::unique_ptr<Object>& o = objects_[i];
        if (o->name != first) continue;
        if (!o->alive() || !o->activeInHierarchy()) continue;
        if (slash == std::string::npos) return o.get();
        if (!o->transform_.parent_) {
            if (Transform* t = o->transform_.Find(path.substr(slash + 1)))
                if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

// ---- routines and delayed calls ----

uint64_t Runtime::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = Ref<Component>(owner);
    entry->ownerRaw = owner;
    entry->root = routine.Release();
    entry->current = entry->root;
    entry->root.promise().entry = entry.get();
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    ++g_routineOwners[owner];
    // Runs at once up to its first wait.
    ResumeRoutine(raw);
    return raw->id;
}

void Runtime::ResumeRoutine(RoutineEntry* e) {
    if (e->finished) return;
    e->wait = WaitState{};
    Routine::Handle h = e->current;
    try {
        h.resume();
    } catch (const std::exception& ex) {
        LogFailure(e->ownerRaw, "routine", ex.what());
        e->finished = true;
    }
    // An exception thrown inside the coroutine body is stored in its promise; report it.
    if (e->finished || e->current.done()) {
        for (Routine::Handle x = e->current; x; x = x.promise().parent) {
            if (x.promise().error) {
                try {
                    std::rethrow_exception(x.promise().error);
                } catch (const std::exception& ex) {
                    LogFailure(e->owner.Get(), "routine", ex.what());
                } catch (...) {
                    LogFailure(e->owner.Get(), "routine", "unknown error");
                }
                x.promise().error = nullptr;
                e->finished = true;
            }
            if (x == e->root) break;
        }
    }
}

void Runtime::StopRoutine(uint64_t id) {
    for (auto& e : routines_)
        if (e->id == id && !e->finished) {
            e->finished = true;
            e->wait = WaitState{};
        }
}

void Runtime::StopRoutines(const Component* owner) {
    if (!g_routineOwners.contains(owner)) return;
    for (auto& e : routines_)
        if (e->ownerRaw == owner && !e->finished) {
            e->finished = true;
            e->wait = WaitState{};
        }
}

bool Runtime::IsRoutineRunning(uint64_t id) const {
    for (auto& e : routines_)
        if (e->id == id) return !e->finished;
    return false;
}

void Runtime::RunRoutines(WaitKind phase) {
    // Routines started during this pass wait for the next one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // Most entries are passed over after their flags and wait are read: start the next
        // entry's line while this one is tested or resumed.
        if (i + 1 < n) __builtin_prefetch(routines_[i + 1].get());
        RoutineEntry* e = routines_[i].get();
        if (e->finished) continue;
        if (!e->owner) {  // owner destroyed
            e->finished = true;
            continue;
        }
        bool due = false;
        const WaitState& w = e->wait;
        if (phase == WaitKind::EndOfFrame) {
            due = w.kind == WaitKind::EndOfFrame;
        } else if (phase == WaitKind::FixedUpdate) {
            due = w.kind == WaitKind::FixedUpdate;
        } else {
            switch (w.kind) {
                case WaitKind::None:
                case WaitKind::NextFrame:
                    due = static_cast<double>(Time::frameCount) > w.until;
                    break;
                case WaitKind::Seconds:
                    due = Time::time >= w.until;
                    break;
                case WaitKind::Realtime:
                    due = Time::unscaledTime >= w.until;
                    break;
                case WaitKind::Until: {
                    bool r = false;
                    Guard(e->ownerRaw, "routine condition", [&] { r = w.predicate && w.predicate(); });
                    due = r;
                    break;
                }
                case WaitKind::Async:
                    due = !w.operation || w.operation->isDone;
                    break;
                default:
                    break;
            }
        }
        if (due) ResumeRoutine(e);
    }
    // Drop finished entries (their frames are destroyed with the root).
    if (phase != WaitKind::FixedUpdate) {
        for (auto& e : routines_)
            if (e->finished && e->root) {
                auto root = e->root;
                e->root = nullptr;
                root.destroy();
            }
        std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
            if (!e->finished || e->root) return false;
            auto it = g_routineOwners.find(e->ownerRaw);
            if (--it->second == 0) g_routineOwners.erase(it);
            return true;
        });
    }
}

void Runtime::AddInvoke(Component* owner, const std::string& method, float delay, float rate) {
    invokes_.push_back({Ref<Component>(owner), owner, method, Time::time + std::max(0.f, delay), rate});
}

void Runtime::CancelInvokes(const Component* owner, const std::string* method) {
    for (auto& i : invokes_)
        if (i.ownerRaw == owner && (!method || i.method == *method)) i.cancelled = true;
}

bool Runtime::IsInvoking(const Component* owner, const std::string& method) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.ownerRaw == owner && i.method == method) return true;
    return false;
}

void Runtime::RunInvokes() {
    size_t n = invokes_.size();
    for (size_t k = 0; k < n; ++k) {
        if (invokes_[k].cancelled) continue;
        if (Time::time < invokes_[k].due) continue;
        Component* c = invokes_[k].owner.Get();
        if (!c) {
            invokes_[k].cancelled = true;
            continue;
        }
        std::string method = invokes_[k].method;
        if (invokes_[k].rate > 0.f)
            invokes_[k].due += invokes_[k].rate;
        else
            invokes_[k].cancelled = true;
        if (c->isActiveAndEnabled() || invokes_[k].rate <= 0.f) TypeRegistry::Call(*c, method);
    }
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.cancelled; });
}

// ---- the frame ----

void Runtime::AddSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void Runtime::RemoveSystem(System* s) { std::erase(systems_, s); }

namespace {
// For the heap of start candidates: the lowest order comes out first.
constexpr auto kLaterStart = [](const auto& a, const auto& b) { return a.order > b.order; };
}  // namespace

void Runtime::StartCandidateAdd(Component* c) {
    componentsDirty_ = true;
    if (!c->alive()) return;  // never starts
    startCandidates_.push_back({c->startOrder_, Ref<Component>(c)});
    std::push_heap(startCandidates_.begin(), startCandidates_.end(), kLaterStart);
}

void Runtime::RunStarts() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    // Start once, before the first Update, for every component that is enabled on an active
    // object, in the order the components were added. The pass goes by order: one made ready
    // during it whose order the pass has gone by waits for the next pass (its OnEnable set the
    // flag again), one further on starts in this pass, as do ones added meanwhile.
    auto& heap = startCandidates_;
    std::vector<StartCandidate> behind;
    uint32_t reached = 0;  // orders below this have been gone by
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), kLaterStart);
        const StartCandidate next = heap.back();
        heap.pop_back();
        Component* c = next.component.Get();
        if (!c || c->started_ || !c->awoken_ || !c->enabledState_) continue;
        if (next.order < reached) {
            behind.push_back(next);
            continue;
        }
        reached = next.order + 1;
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
    for (const StartCandidate& b : behind) {
        heap.push_back(b);
        std::push_heap(heap.begin(), heap.end(), kLaterStart);
    }
}

void Runtime::Step(float dt) {
    if (dt < 0.f) dt = 0.f;
    inFrame_ = true;
    Time::frameCount++;
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
    Time::unscaledTime += dt;
    Time::realtimeSinceStartup += dt;
    Time::time += Time::deltaTime;

    MainThread::Drain();
    for (auto* s : systems_) s->OnInput();

    // Each phase calls the started, enabled components of its list in creation order; those added
    // meanwhile wait for the next pass.
    auto runPhase = [](int phase, const char* what, auto callback) {
        auto& list = g_phase[phase];
        const size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            // The test below is the first read of a component that lies anywhere in memory: ask
            // for the next ones' first bytes now, so their loads overlap this one's callback.
            // (A component the callback frees is only a hint: nothing is read.)
            if (i + kPhaseAhead < list.size())
                if (const Component* next = list[i + kPhaseAhead]) PrefetchHead(next);
            Component* c = list[i];
            if (c && c->started_ && c->enabledState_ && c->alive()) Guard(c, what, [&] { callback(c); });
        }
    };

    // Fixed steps follow scaled time, so none run while the game is paused.
    RunStarts();
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    while (Time::fixedDeltaTime > 0.f && fixedAccumulator_ >= Time::fixedDeltaTime - 1e-7 && steps < 8) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        float frameDelta = Time::deltaTime;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        runPhase(kFixedPhase, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        for (auto* s : systems_) s->OnFixedStep(Time::fixedDeltaTime);
        RunRoutines(WaitKind::FixedUpdate);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    if (steps == 8) fixedAccumulator_ = 0.0;

    RunStarts();
    runPhase(kUpdatePhase, "Update", [](Component* c) { c->Update(); });
    RunRoutines(WaitKind::None);
    RunInvokes();
    for (auto* s : systems_) s->OnAnimation(Time::deltaTime);
    for (auto* s : systems_) s->OnNavigation(Time::deltaTime);
    runPhase(kLatePhase, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    for (auto* s : systems_) s->OnAfterLateUpdate();
    SceneManager::ProcessFrame();
    RunRoutines(WaitKind::EndOfFrame);
    for (auto* s : systems_) s->OnEndOfFrame();

    // Delayed destruction whose time has come, then everything destroyed this frame.
    if (!delayed_.empty()) {
        auto due = delayed_;
        delayed_.clear();
        for (auto& d : due) {
            if (Time::time >= d.due) {
                if (Object* o = d.object.Get()) DestroyObject(o, 0.f);
                if (Component* c = d.component.Get()) DestroyComponent(c, 0.f);
            } else if (d.object || d.component) {
                delayed_.push_back(d);
            }
        }
    }
    inFrame_ = false;
    FinishDestroy();
}

void Runtime::RunFor(double seconds, float step) {
    int frames = static_cast<int>(std::ceil(seconds / step - 1e-6));
    RunFrames(frames, step);
}

void Runtime::RunFrames(int frames, float step) {
    for (int i = 0; i < frames; ++i) Step(step);
}

void Runtime::SendApplicationPause(bool paused) {
    auto comps = components_;
    for (auto* c : comps)
        if (c && c->alive() && c->awoken_) Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    onApplicationPause.Invoke(paused);
}

void Runtime::SendApplicationFocus(bool focused) {
    auto comps = components_;
    for (auto* c : comps)
        if (c && c->alive() && c->awoken_) Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    onApplicationFocus.Invoke(focused);
}

void Runtime::SendApplicationQuit() {
    auto comps = components_;
    for (auto* c : comps)
        if (c && c->alive() && c->awoken_) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    onApplicationQuit.Invoke();
}

void Runtime::Reset() {
    onBeforeReset.Invoke();
    bool was = inFrame_;
    inFrame_ = true;
    std::vector<Object*> roots;
    for (auto& o : objects_)
        if (!o->transform_.parent_) roots.push_back(o.get());
    for (Object* o : roots) DestroyObject(o, 0.f);
    inFrame_ = false;
    FinishDestroy();
    inFrame_ = was;
    for (auto& e : routines_)
        if (e->root) e->root.destroy();
    routines_.clear();
    g_routineOwners.clear();
    invokes_.clear();
    delayed_.clear();
    objects_.clear();
    components_.clear();
    for (auto& list : g_phase) list.clear();
    g_phaseHoles = g_componentHoles = false;
    startCandidates_.clear();
    pendingAwake_.clear();
    constructionDepth_ = 0;
    fixedAccumulator_ = 0.0;
    componentsDirty_ = false;
    auto systems = systems_;
    for (auto* s : systems) s->OnReset();
    SceneManager::Reset();
    Time::Reset();
    inFrame_ = false;
}

}  // namespace engine
