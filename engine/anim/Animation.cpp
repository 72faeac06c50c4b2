#include "engine/anim/Animation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/anim/AnimSystem.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(Animation) {
    t.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

namespace {
// The first eight bytes of a name, the first in the lowest place (file-local, so that GetState has
// it inline rather than as a call into the library).
inline uint64_t NameHead(const std::string& name) {
    uint64_t head = 0;
    const size_t size = name.size();
#if defined(__GLIBCXX__) && _GLIBCXX_USE_CXX11_ABI && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Asked for every lookup by name, so one load: this library's strings (not the old
    // reference-counted ones) keep at least sixteen bytes behind data() (the short-string buffer,
    // or a longer allocation), so eight can always be read; the bytes past a short name's end are
    // masked off. The same value as the loop below.
    std::memcpy(&head, name.data(), sizeof head);
    if (size < sizeof head) head &= (uint64_t(1) << (8 * size)) - 1;
#else
    const size_t n = std::min(size, sizeof head);
    for (size_t i = 0; i < n; ++i) head |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
#endif
    return head;
}

// A name's last eight bytes (it has at least eight), the first in the lowest place.
inline uint64_t NameTail(const std::string& name) {
    uint64_t tail;
    std::memcpy(&tail, name.data() + name.size() - sizeof tail, sizeof tail);
    return tail;
}

// Where a name's key starts its search in an animation's index (mask: the table's length - 1).
inline size_t SlotOf(uint64_t head, size_t size, size_t mask) {
    return static_cast<size_t>(((head ^ size) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}
}  // namespace

void Animation::EnsureStates() {
    if (builtFrom_ == clips.size()) return;
    // Clips added to the authored list since the last look become states too.
    for (size_t i = builtFrom_; i < clips.size(); ++i) {
        const AnimationClip& c = clips[i];
        auto it =
            std::find_if(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.name == c.name; });
        if (it == states_.end()) {
            // New, so at rest and known only here.
            const auto at = static_cast<uint32_t>(states_.size());
            states_.emplace_back().index_ = at;
            quiet_ |= BitOf(at);
            it = states_.end() - 1;
        }
        AnimationState& s = *it;
        s.name = c.name;
        s.clip_ = c;
        SortEvents(s.clip_.events);
        s.length_ = s.clip_.length;
        s.hasEvents_ = !s.clip_.events.empty();
        s.wrapMode = c.wrapMode;
    }
    ptrs_.clear();
    for (AnimationState& s : states_) ptrs_.push_back(&s);
    size_t n = 16;
    while (n < 2 * ptrs_.size()) n *= 2;
    index_ = std::make_unique<Entry[]>(n);
    indexMask_ = static_cast<uint32_t>(n - 1);
    for (AnimationState* s : ptrs_) {
        const size_t size = s->name.size();
        const uint64_t head = NameHead(s->name);
        size_t at = SlotOf(head, size, n - 1);
        while (index_[at].state) at = (at + 1) & (n - 1);
        index_[at] = {head, size > sizeof head ? NameTail(s->name) : 0, static_cast<uint32_t>(size), s->index_, s};
    }
    builtFrom_ = static_cast<uint32_t>(clips.size());
}

// Inline in each asker: the calls from the scripts are many and the search is short.
[[gnu::always_inline]] inline const Animation::Entry* Animation::Lookup(const std::string& name) {
    // Asked many times a frame, nearly always for a name of at most sixteen bytes, which its
    // entry's head and tail cover whole: that case is answered here with no call on the way (and
    // so nothing to save around one). The rest goes to the whole search, which answers alike.
    const size_t size = name.size();
    constexpr size_t kHead = sizeof(uint64_t);
    if (builtFrom_ != clips.size() || size > 2 * kHead || !index_) return FindEntry(name);
    const uint64_t head = NameHead(name);
    const uint64_t tail = size > kHead ? NameTail(name) : 0;
    const size_t mask = indexMask_;
    for (size_t at = SlotOf(head, size, mask);; at = (at + 1) & mask) {
        const Entry& e = index_[at];
        if (!e.state) return nullptr;
        if (e.head == head && e.size == size && e.tail == tail) return &e;
    }
}

AnimationState* Animation::GetState(const std::string& name) {
    const Entry* e = Lookup(name);
    if (!e) return nullptr;
    // The caller may change the state through this address at any time from now on.
    const uint64_t bit = BitOf(e->index);
    handedOut_ |= bit;
    quiet_ &= ~bit;
    return e->state;
}

const Animation::Entry* Animation::FindEntry(const std::string& name) {
    if (builtFrom_ != clips.size()) EnsureStates();
    // The index leads straight to the states with this length and head (names are unique, so at
    // most one matches whatever the order tried), and only a name longer than a head is compared
    // past it.
    if (!index_) return nullptr;
    const uint64_t head = NameHead(name);
    const size_t size = name.size();
    constexpr size_t kHead = sizeof head;
    const size_t mask = indexMask_;
    for (size_t at = SlotOf(head, size, mask);; at = (at + 1) & mask) {
        const Entry& e = index_[at];
        if (!e.state) return nullptr;
        if (e.head == head && e.size == size &&
            (size <= kHead || std::memcmp(e.state->name.data() + kHead, name.data() + kHead, size - kHead) == 0))
            return &e;
    }
}

const AnimationClip* Animation::GetClip(const std::string& name) {
    AnimationState* s = Peek(name);
    return s ? &s->clip_ : nullptr;
}

int Animation::GetClipCount() {
    EnsureStates();
    return static_cast<int>(states_.size());
}

const std::deque<AnimationState>& Animation::states() {
    EnsureStates();
    return states_;
}

void Animation::AddClip(const AnimationClip& c) {
    EnsureStates();
    clips.push_back(c);
    EnsureStates();
}

WrapMode Animation::ModeOf(const AnimationState& s) const {
    WrapMode m = s.wrapMode == WrapMode::Default ? wrapMode : s.wrapMode;
    return m == WrapMode::Default ? WrapMode::Once : m;
}

void Animation::Start(AnimationState& s) {
    quiet_ &= ~BitOf(s.index_);
    s.enabled = true;
    s.time = s.speed < 0.f ? s.clip_.length : 0.f;
    s.fresh = true;
    s.fadeRate = 0.f;
    s.fadingOut = false;
    ++generation_;
}

void Animation::Halt(AnimationState& s) {
    if (s.enabled) ++generation_;
    s.enabled = false;
    s.time = 0.f;
    s.weight = 0.f;
    s.fadeRate = 0.f;
    s.fadingOut = false;
    s.fresh = false;
    if (!(handedOut_ & BitOf(s.index_))) quiet_ |= BitOf(s.index_);
}

bool Animation::Play() {
    if (clip.empty()) return false;
    return Play(clip);
}

bool Animation::Play(const std::string& name) {
    AnimationState* s = Peek(name);
    if (!s) {
        uint32_t h = anim_detail::Fnv1a(name);
        if (std::find(warnedClips_.begin(), warnedClips_.end(), h) == warnedClips_.end()) {
            warnedClips_.push_back(h);
            Log::Warning("[Animation] No clip '" + name + "' on '" + gameObject()->name + "'");
        }
        return false;
    }
    for (size_t i = 0; i < ptrs_.size(); ++i)
        if (!(quiet_ & BitOf(static_cast<uint32_t>(i))) && ptrs_[i] != s) Halt(*ptrs_[i]);
    if (!s->enabled) Start(*s);
    s->weight = 1.f;
    s->fadeRate = 0.f;
    s->fadingOut = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    if (!(fadeLength > 0.f)) {
        Play(name);
        return;
    }
    AnimationState* s = Peek(name);
    if (!s) {
        Play(name);  // reports the missing clip
        return;
    }
    if (!s->enabled) {
        Start(*s);
        s->weight = 0.f;
    }
    s->fadingOut = false;
    s->fadeRate = s->weight < 1.f ? 1.f / fadeLength : 0.f;
    for (size_t i = 0; i < ptrs_.size(); ++i) {
        AnimationState* o = ptrs_[i];
        if ((quiet_ & BitOf(static_cast<uint32_t>(i))) || o == s || !o->enabled) continue;
        o->fadingOut = true;
        o->fadeRate = -1.f / fadeLength;
    }
}

void Animation::Stop() {
    EnsureStates();
    for (size_t i = 0; i < ptrs_.size(); ++i)
        if (!(quiet_ & BitOf(static_cast<uint32_t>(i)))) Halt(*ptrs_[i]);
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = Peek(name)) Halt(*s);
}

bool Animation::IsPlaying(const std::string& name) {
    const Entry* e = Lookup(name);
    return e && !(quiet_ & BitOf(e->index)) && e->state->enabled;
}

bool Animation::isPlaying() {
    EnsureStates();
    for (size_t i = 0; i < ptrs_.size(); ++i)
        if (!(quiet_ & BitOf(static_cast<uint32_t>(i))) && ptrs_[i]->enabled) return true;
    return false;
}

void Animation::OnEnable() {
    AnimSystem::Get().Add(this);
    if (playAutomatically && !clip.empty() && !isPlaying()) Play(clip);
}
void Animation::OnDisable() { AnimSystem::Get().Remove(this); }
void Animation::OnDestroy() { AnimSystem::Get().Remove(this); }

void Animation::Advance(float dt) {
    if (advancing_ || dt <= 0.f) return;
    EnsureStates();
    advancing_ = true;
    Object* o = gameObject();
    // ptrs_ follows states_ (both grow only in EnsureStates, which an event may call). States
    // at rest are passed over unread (an event may wake one, so the set is read afresh each time).
    for (size_t i = 0; i < ptrs_.size(); ++i) {
        if (i < 64) {
            const uint64_t awake = ~quiet_ & (~uint64_t(0) << i);
            if (!awake) {
                i = 63;
                continue;
            }
            i = static_cast<size_t>(std::countr_zero(awake));
            if (i >= ptrs_.size()) break;
        }
        AnimationState& s = *ptrs_[i];
        if (!s.enabled) continue;
        if (s.fadeRate != 0.f) {
            s.weight += s.fadeRate * dt;
            if (s.fadingOut && s.weight <= 0.f) {
                Halt(s);
                continue;
            }
            if (s.weight >= 1.f) {
                s.weight = 1.f;
                s.fadeRate = 0.f;
            }
        }
        float d = dt * s.speed;
        if (d == 0.f || !std::isfinite(d)) continue;  // frozen (a stopped death pose)
        const float len = s.length_;
        const WrapMode mode = ModeOf(s);
        const bool loops = mode == WrapMode::Loop || mode == WrapMode::PingPong;
        double from = s.time / len;
        bool fresh = s.fresh;
        s.fresh = false;
        s.time += d;
        bool ended = false;
        if (!loops) {
            if (s.time >= len) {
                s.time = len;
                ended = mode == WrapMode::Once;
            } else if (s.time <= 0.f) {
                s.time = 0.f;
                ended = mode == WrapMode::Once && d < 0.f;
            }
        }
        double to = s.time / len;
        if (s.hasEvents_) {
            due_.clear();
            anim_detail::CollectEvents(s.clip_.events, from, to, loops, fresh, due_);
            uint32_t gen = generation_;
            for (size_t k = 0; k < due_.size(); ++k) {
                if (!alive() || !enabled() || !o->activeInHierarchy() || generation_ != gen) break;
                anim_detail::SendEvent(*o, s.clip_.events[due_[k]], "Animation", warnedEvents_);
            }
            if (!alive()) break;
            if (generation_ != gen) continue;  // an event played or stopped clips: it decides
        }
        if (ended) Halt(s);
    }
    advancing_ = false;
}

}  // namespace engine
