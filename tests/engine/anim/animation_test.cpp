// The clip player: start time, backwards play, wrap modes, cross-fades, events and authoring.
#include "engine/anim/Animation.h"

#include <functional>
#include <iterator>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// Runs a callback in its Update and collects clip events.
class ClipProbe : public Component {
    ENGINE_COMPONENT(ClipProbe)
public:
    // Empty until a test sets it, and Update then does nothing. The tests' closures capture their
    // locals by reference, so they are valid only while the test body runs.
    std::function<void()> onUpdate;
    std::vector<std::string> events;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    // The number comes from the event's argument, so each entry tells which event fired, while the
    // order of the entries tells when.
    void Hit(int n) { events.push_back("hit" + std::to_string(n)); }
};
// Clip events find their method by this registered name, so it must match the string that Clip
// writes into each event.
ENGINE_REGISTER(ClipProbe) { t.Method("Hit", &ClipProbe::Hit); }

namespace {

class AnimationTest : public testing_support::TestWorld {
protected:
    // The probe sits on the same object as the Animation, which is where the clip's events are
    // delivered. No clip is started here; each test does that itself.
    Animation* Make(std::vector<AnimationClip> clips, ClipProbe** probe = nullptr) {
        Object* o = Object::Create("Wolf");
        auto* p = o->AddComponent<ClipProbe>();
        if (probe) *probe = p;
        auto* a = o->AddComponent<Animation>();
        for (auto& c : clips) a->AddClip(c);
        return a;
    }
    // The hits are fractions of the clip's length, not seconds: 0.8 in a clip of 0.5 s falls at
    // 0.4 s.
    static AnimationClip Clip(const char* name, float length, WrapMode mode = WrapMode::Default,
                              std::vector<float> hits = {}) {
        AnimationClip c{name, length, mode, {}};
        for (size_t i = 0; i < hits.size(); ++i) {
            AnimationEvent e{hits[i], "Hit", {}};
            e.arg.kind = MethodArg::Kind::Int;
            // Numbered from 1 in list order, so hits of {0.2, 0.8} are recorded as "hit1" and
            // "hit2".
            e.arg.i = static_cast<int>(i + 1);
            c.events.push_back(e);
        }
        return c;
    }
};

TEST_F(AnimationTest, ClipReadsTimeZeroInTheFrameItStarts) {
    ClipProbe* driver = nullptr;
    Animation* a = Make({Clip("attack", 1.f), Clip("idle", 1.f, WrapMode::Loop)}, &driver);
    a->Play("idle");
    Frames(10);
    // A later component watches what the driver started earlier in the same frame.
    auto* watcher = Object::Create("Watcher")->AddComponent<ClipProbe>();
    std::vector<float> seen;
    int frame = 0;
    // The callback is set after the ten warm-up frames, so its count starts with the five watched
    // ones. The third call starts the clip, and the watcher, updated later in that frame, records
    // it as seen[2].
    driver->onUpdate = [&] {
        if (++frame == 3) a->Play("attack");
    };
    watcher->onUpdate = [&] {
        AnimationState* s = (*a)["attack"];
        // A stopped state also rests at time 0, so -1 is what tells "not playing" from "playing at
        // exactly 0".
        seen.push_back(a->IsPlaying("attack") ? s->time : -1.f);
    };
    Frames(5);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1], -1.f);
    EXPECT_EQ(seen[2], 0.f);  // exactly 0, the frame it started
    EXPECT_GT(seen[3], 0.f);
    EXPECT_FALSE(a->IsPlaying("idle"));  // Play stops the others
    // Stopping rewinds as well: idle had looped for over ten frames before Play put it back to 0.
    EXPECT_EQ((*a)["idle"]->time, 0.f);
}

TEST_F(AnimationTest, NegativeSpeedPlaysFromTheEndDownToZero) {
    ClipProbe* probe = nullptr;
    Animation* a = Make({Clip("block", 0.5f, WrapMode::Once, {0.2f, 0.8f})}, &probe);
    AnimationState* s = a->GetState("block");
    s->speed = -1.f;
    a->Play("block");
    // With a negative speed, Play starts a stopped clip at its length instead of at 0.
    EXPECT_FLOAT_EQ(s->time, 0.5f);
    // From 0.5 s back to 0.3 s, which is 0.6 of the length. The event at 0.8 (0.4 s) is crossed on
    // the way; the one at 0.2 (0.1 s) still lies ahead.
    RunFor(0.2);
    EXPECT_NEAR(s->time, 0.3f, 1e-4f);
    EXPECT_NEAR(s->normalizedTime(), 0.6f, 1e-3f);
    EXPECT_EQ(probe->events, std::vector<std::string>{"hit2"});
    RunFor(0.4);
    EXPECT_FALSE(a->IsPlaying("block"));  // reached 0 and stopped
    EXPECT_EQ(probe->events, (std::vector<std::string>{"hit2", "hit1"}));

    // Turning round mid-clip: forward to the top, then back (the block release).
    s->speed = 1.f;
    a->Play("block");
    RunFor(0.3);
    // A rewind here would show at once: a fresh start at this speed would put the time at 0.5, not
    // leave it at 0.3.
    s->speed = -1.f;
    a->Play("block");  // already playing: keeps its time
    EXPECT_NEAR(s->time, 0.3f, 1e-4f);
    RunFor(0.1);
    EXPECT_NEAR(s->time, 0.2f, 1e-4f);
    // A slow sway at a hundredth of the speed barely moves.
    s->speed = 0.01f;
    RunFor(1.0);
    EXPECT_NEAR(s->time, 0.21f, 1e-3f);
    // At speed 0 a Once clip never reaches either end, so it holds its time and still counts as
    // playing.
    s->speed = 0.f;
    RunFor(1.0);
    EXPECT_NEAR(s->time, 0.21f, 1e-3f);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(AnimationTest, WrapModesAtTheEndOfTheClip) {
    struct Case {
        WrapMode mode;
        bool playing;  // after 2.55 passes
        // In seconds and not wrapped: a looping state's time keeps growing, to 2.55 here rather
        // than 0.55.
        float time;
        // The event at 0.5 is passed at 0.5, 1.5 and 2.5 s when looping. A clamped clip stays at
        // its end and does not pass it again.
        int hits;
    } cases[] = {{WrapMode::Once, false, 0.f, 1},
                 {WrapMode::Default, false, 0.f, 1},  // the component's mode: Once
                 {WrapMode::ClampForever, true, 1.f, 1},
                 {WrapMode::Loop, true, 2.55f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames<WrapMode>::names[static_cast<int>(c.mode)]);
        ClipProbe* probe = nullptr;
        Animation* a = Make({Clip("c", 1.f, c.mode, {0.5f})}, &probe);
        a->Play("c");
        RunFor(2.55);
        EXPECT_EQ(a->IsPlaying("c"), c.playing);
        EXPECT_NEAR(a->GetState("c")->time, c.time, 1e-3f);
        EXPECT_EQ(static_cast<int>(probe->events.size()), c.hits);
        Destroy(a->gameObject());
    }
}

TEST_F(AnimationTest, CrossFadeBlendsInAndStopsTheOthersWhenFadedOut) {
    ClipProbe* probe = nullptr;
    Animation* a = Make({Clip("run", 1.f, WrapMode::Loop), Clip("attack", 1.f, WrapMode::Once, {0.1f})}, &probe);
    a->Play("run");
    RunFor(0.5);
    // Unlike Play, this leaves run playing while its weight goes down, so both states are enabled
    // during the fade.
    a->CrossFade("attack", 0.3f);
    EXPECT_TRUE(a->IsPlaying("run"));
    EXPECT_TRUE(a->IsPlaying("attack"));
    EXPECT_EQ(a->GetState("attack")->time, 0.f);
    // Half of the 0.3 s fade, so the weights meet near 0.5.
    RunFor(0.15);
    EXPECT_NEAR(a->GetState("attack")->weight, 0.5f, 0.05f);
    EXPECT_NEAR(a->GetState("run")->weight, 0.5f, 0.05f);
    EXPECT_TRUE(a->IsPlaying("run"));
    // 0.35 s in all, past the end of the fade, where run is stopped. The attack lasts 1 s, so it
    // is still playing.
    RunFor(0.2);
    EXPECT_FALSE(a->IsPlaying("run"));
    EXPECT_FLOAT_EQ(a->GetState("attack")->weight, 1.f);
    // The event at 0.1 s came while the attack was only about a third blended in: a partial weight
    // does not hold events back, and the finished fade does not repeat them.
    EXPECT_EQ(probe->events, std::vector<std::string>{"hit1"});
    // Cross-fading to what already plays keeps its time.
    float t = a->GetState("attack")->time;
    a->CrossFade("attack", 0.3f);
    EXPECT_FLOAT_EQ(a->GetState("attack")->time, t);

    a->Stop();
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndMissingClipsAreReported) {
    Object* o = Object::Create("Pet");
    // Kept inactive until the clip and its name are set, because activation is the moment the
    // default clip starts.
    o->SetActive(false);
    auto* a = o->AddComponent<Animation>();
    a->AddClip(Clip("idle", 2.f, WrapMode::Loop));
    a->clip = "idle";
    o->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("idle"));

    auto* off = Object::Create("Still")->AddComponent<Animation>();
    off->playAutomatically = false;
    off->clip = "idle";
    off->AddClip(Clip("idle", 2.f));
    // Enabling again with the clip now in place leaves playAutomatically as the only thing that
    // keeps it from starting.
    off->SetEnabled(false);
    off->SetEnabled(true);
    EXPECT_FALSE(off->isPlaying());

    EXPECT_FALSE(a->Play("jump"));
    EXPECT_FALSE(a->Play("jump"));
    // Two failed calls, one report: a missing clip is logged once per name and object, not once
    // per call.
    EXPECT_EQ(Log::Count("No clip 'jump' on 'Pet'"), 1);
    EXPECT_EQ(a->GetState("jump"), nullptr);
    EXPECT_TRUE(a->IsPlaying("idle"));  // a failed Play stops nothing
    EXPECT_EQ(a->GetClipCount(), 1);
    ASSERT_NE(a->GetClip("idle"), nullptr);
    EXPECT_FLOAT_EQ(a->GetClip("idle")->length, 2.f);
}

TEST_F(AnimationTest, ClipsAreAuthoredAsJson) {
    auto* a = Object::Create("Boss")->AddComponent<Animation>();
    const TypeInfo* t = TypeRegistry::Find("Animation");
    ASSERT_NE(t, nullptr);
    LoadContext ctx;
    // Goes through the registered field's reader, as authored data does. Problems are collected in
    // the context, so ok() has to be checked afterwards.
    t->FindField("clips")->read(*a, Json::parse(R"([
        {"name": "cast", "length": 1.5, "wrapMode": "Once",
         "events": [{"time": 0.9, "function": "FinishSkillCast"}, {"time": 0.4, "function": "TriggerSkillEffect", "string": "fire"}]},
        {"name": "idle", "length": 1, "wrapMode": "Loop"}])"),
                                ctx);
    EXPECT_TRUE(ctx.ok());
    ASSERT_EQ(a->GetClipCount(), 2);
    const AnimationClip* cast = a->GetClip("cast");
    ASSERT_EQ(cast->events.size(), 2u);
    EXPECT_EQ(cast->events[0].functionName, "TriggerSkillEffect");  // sorted by time
    EXPECT_EQ(cast->events[0].arg.s, "fire");
    EXPECT_EQ(a->GetState("idle")->wrapMode, WrapMode::Loop);

    struct Bad {
        const char* json;
        // A part of the text that the first reported error must contain.
        const char* error;
    } bad[] = {{R"([{"name": "x", "length": -1}])", "length"},
               {R"([{"name": "x", "wrapMode": "Sometimes"}])", "wrapMode"},
               {R"([{"name": "x", "events": [{"time": 0.5}]}])", "function"},
               {R"([{"name": "x", "loop": true}])", "unknown clip key 'loop'"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.json);
        LoadContext c2;
        auto* other = Object::Create("X")->AddComponent<Animation>();
        t->FindField("clips")->read(*other, Json::parse(b.json), c2);
        ASSERT_FALSE(c2.ok());
        EXPECT_NE(c2.errors()[0].find(b.error), std::string::npos) << c2.errors()[0];
    }
}

TEST_F(AnimationTest, StatesAreFoundByTheirWholeName) {
    // Names alike in length and in their first letters, a name that begins another, the empty
    // name, names past sixteen letters alike up to their last, and a clip added after the first
    // lookups.
    const char* names[] = {
        "AttackLeft1",    "AttackLeft2",       "Attack",           "Attack1", "Attack2", "Run", "", "Runaway8",
        "AttackLeftSlow", "CombatIdleToRun_A", "CombatIdleToRun_B"};
    std::vector<AnimationClip> clips;
    // Each length is unique, so a lookup that lands on a similar name shows up: "Attack" is 3 s
    // and "Attack1" is 4 s.
    for (size_t i = 0; i < std::size(names); ++i) clips.push_back(Clip(names[i], 1.f + static_cast<float>(i)));
    Animation* a = Make(clips);
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(a->GetState(names[i]), nullptr);
        EXPECT_EQ(a->GetState(names[i])->name, names[i]);
        EXPECT_FLOAT_EQ(a->GetState(names[i])->length(), 1.f + static_cast<float>(i));
    }
    // Near misses of the names above: another last letter, one letter short or long, another case,
    // or a single different letter in the middle, where comparing only length, start and end would
    // not notice.
    for (const char* missing : {"AttackLeft3", "AttackLeft", "AttackLeft12", "Runaway9", "R", "attack",
                                "AttackLefXSlow", "CombatIdleToRun_C", "CombatIdleToRun_", "CombatIdleXoRun_A"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(a->GetState(missing), nullptr);
        EXPECT_FALSE(a->IsPlaying(missing));
    }
    // This name was looked up without success just before, so an earlier miss must not be
    // remembered once the clip exists.
    a->AddClip(Clip("AttackLeft3", 20.f));
    a->AddClip(Clip("Attack", 30.f));  // replaces the clip of that name, in its place
    ASSERT_NE(a->GetState("AttackLeft3"), nullptr);
    EXPECT_FLOAT_EQ(a->GetState("AttackLeft3")->length(), 20.f);
    EXPECT_FLOAT_EQ(a->GetState("Attack")->length(), 30.f);
    EXPECT_FLOAT_EQ(a->GetState("AttackLeft2")->length(), 2.f);
    // Two AddClip calls but only one more clip, 12 in all, since the second reused an existing
    // name.
    EXPECT_EQ(a->GetClipCount(), static_cast<int>(std::size(names)) + 1);
    EXPECT_TRUE(a->Play("Attack1"));
    EXPECT_TRUE(a->IsPlaying("Attack1"));
    EXPECT_FALSE(a->IsPlaying("Attack"));
}

TEST_F(AnimationTest, StatesChangedThroughTheirAddressAreSteppedAndStoppedLikePlayedOnes) {
    // A state can be started, moved or stopped directly through the address a lookup gives
    // (before and past the 64th state); the player steps and stops it as one it played itself,
    // while states never handed out stay at rest around it.
    std::vector<AnimationClip> clips;
    // At 10 s each, no clip comes round to its start during the short runs below, so a time of 0
    // can only mean a rewind.
    for (int i = 0; i < 70; ++i) clips.push_back(Clip(("c" + std::to_string(i)).c_str(), 10.f, WrapMode::Loop));
    // Indices 63 and 64 are the 64th and 65th states, either side of the boundary; 69 is the last.
    // None is 0, because the test also plays the state before.
    for (int k : {1, 62, 63, 64, 69}) {
        SCOPED_TRACE(k);
        Animation* a = Make(clips);
        const std::string name = "c" + std::to_string(k);
        // The address is kept through every Play, CrossFade and Stop below; no clip is added in
        // the meantime.
        AnimationState* s = a->GetState(name);
        ASSERT_NE(s, nullptr);
        s->enabled = true;
        s->weight = 1.f;
        EXPECT_TRUE(a->IsPlaying(name));
        EXPECT_TRUE(a->isPlaying());
        RunFor(0.5);
        EXPECT_GT(s->time, 0.f);
        // Playing the state before it stops it.
        const std::string next = "c" + std::to_string(k - 1);
        ASSERT_TRUE(a->Play(next));
        EXPECT_FALSE(s->enabled);
        EXPECT_EQ(s->time, 0.f);
        EXPECT_EQ(s->weight, 0.f);
        // Moved while stopped, it is put back by the next stop of the others.
        s->time = 3.f;
        s->weight = 0.5f;
        // The target is already playing and keeps its time, yet the call still goes over the other
        // states and resets this one, although it was not enabled.
        a->Play(next);
        EXPECT_EQ(s->time, 0.f);
        EXPECT_EQ(s->weight, 0.f);
        // Faded out from the player's side.
        s->enabled = true;
        s->weight = 1.f;
        // Fading to a state that already plays must still fade out the others, including one
        // enabled from outside.
        a->CrossFade(next, 0.1f);
        RunFor(0.5);
        EXPECT_FALSE(s->enabled);
        EXPECT_TRUE(a->IsPlaying(next));
        a->Stop();
        EXPECT_FALSE(a->isPlaying());
        // The neighbours on both sides and the first state. At the last index there is no state
        // after it, so 0 stands in.
        for (int j : {0, k - 1, k + 1 < 70 ? k + 1 : 0}) {
            EXPECT_FALSE(a->IsPlaying("c" + std::to_string(j)));
            EXPECT_EQ(a->GetState("c" + std::to_string(j))->time, 0.f);
        }
    }
}

}  // namespace
