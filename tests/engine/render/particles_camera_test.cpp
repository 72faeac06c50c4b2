// Particle timing, trails, and camera projections.
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Particle tests use simulated time: Step and RunFor move the world on, so the bounds below are
// exact simulated seconds, not measured ones.
class ParticlesTest : public testing_support::TestWorld {
protected:
    // Builds a system whose duration, loop and lifetime are set while its object is inactive. With
    // a parent given, the new system sits below it and is reached by calls on the parent that
    // include children.
    ParticleSystem* Make(float duration, bool loop, MinMaxCurve lifetime, Object* parent = nullptr) {
        Object* o = Object::Create("Fx", parent ? &parent->transform() : nullptr);
        o->SetActive(false);  // configured before it wakes, as content does
        auto* p = o->AddComponent<ParticleSystem>();
        p->main.duration = duration;
        p->main.loop = loop;
        p->main.startLifetime = lifetime;
        o->SetActive(true);
        return p;
    }
};

TEST_F(ParticlesTest, AliveUntilEmissionEndsAndTheLastParticleDies) {
    struct Case {
        const char* name;
        bool loop;
        float delay;
        bool emission;
        double stopAt;  // < 0: never stopped
        ParticleSystemStopBehavior how;
        // Seconds counted from Play that bracket the expected end: the system must still live at
        // aliveAt and be over by deadAt.
        double aliveAt, deadAt;
    } cases[] = {
        {"one-shot: duration + lifetime", false, 0.f, true, -1, ParticleSystemStopBehavior::StopEmitting, 1.45, 1.55},
        {"start delay comes first", false, 0.5f, true, -1, ParticleSystemStopBehavior::StopEmitting, 1.95, 2.05},
        {"looping, stopped: lifetime after the stop", true, 0.f, true, 2.0, ParticleSystemStopBehavior::StopEmitting,
         2.45, 2.55},
        {"stopped and cleared", true, 0.f, true, 2.0, ParticleSystemStopBehavior::StopEmittingAndClear, 1.95, 2.02},
        {"nothing emitted: over with the duration", false, 0.f, false, -1, ParticleSystemStopBehavior::StopEmitting,
         0.95, 1.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lifetimes range from 0.2 to 0.5 and the expected ends count the longest one. The
        // one-shot case ends at 1 + 0.5 = 1.5, between 1.45 and 1.55; a start delay of 0.5 moves
        // that to 2.0.
        ParticleSystem* p = Make(1.f, c.loop, MinMaxCurve(0.2f, 0.5f));
        p->main.startDelay = c.delay;
        p->emission.enabled = c.emission;
        // The object is already active here, so anything begun with the earlier delay and emission
        // settings is cleared before Play starts the case from zero.
        p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        p->Play();
        EXPECT_TRUE(p->isPlaying());
        double t = 0;
        // Time carries over from one call to the next, so the second call runs only the stretch
        // from aliveAt to deadAt. The 1e-9 absorbs the rounding that builds up from adding 0.01
        // many times.
        auto runTo = [&](double until) {
            while (t < until - 1e-9) {
                // The window is one step wide, so Stop comes as t reaches stopAt and is not
                // repeated on all later steps. With a stop at 2.0 and a longest lifetime of 0.5,
                // the last particle dies at 2.5.
                if (c.stopAt >= 0 && t >= c.stopAt - 1e-9 && t < c.stopAt + 0.01) p->Stop(true, c.how);
                Step(0.01f);
                t += 0.01;
            }
        };
        runTo(c.aliveAt);
        EXPECT_TRUE(p->IsAlive());
        runTo(c.deadAt);
        EXPECT_FALSE(p->IsAlive());
        EXPECT_FALSE(p->isPlaying());
        EXPECT_FALSE(p->isEmitting());
        Destroy(p->gameObject());
        Step();
    }
}

TEST_F(ParticlesTest, ChildrenPauseAndTimeScale) {
    ParticleSystem* root = Make(1.f, false, 0.1f);
    ParticleSystem* child = Make(2.f, false, 3.f, root->gameObject());
    child->gameObject()->SetActive(false);
    child->gameObject()->SetActive(true);
    // The child decides the result: 2 seconds of emission plus a lifetime of 3 make 5, against 1 +
    // 0.1 = 1.1 for the root.
    EXPECT_FLOAT_EQ(ParticleSystems::LongestDuration(*root->gameObject()), 5.f);

    root->Play();  // with children
    // At 1.5 the root has passed its end at 1.1, while the child emits until 2 and its particles
    // can last until 5.
    RunFor(1.5);
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_TRUE(root->IsAlive(true));  // the child still emits

    // Paused and at time scale 0 nothing moves; unscaled systems go on.
    root->Pause();
    // Five seconds exceed the 3.5 that the child has left, so it can still be alive afterwards
    // only if the pause really froze it.
    RunFor(5.0);
    EXPECT_TRUE(root->IsAlive(true));
    EXPECT_FALSE(child->isPlaying());
    EXPECT_TRUE(child->isPaused());
    root->Play();
    Time::timeScale = 0.f;
    child->main.useUnscaledTime = false;
    float before = child->time();
    RunFor(1.0);
    EXPECT_FLOAT_EQ(child->time(), before);
    // Just the child is switched to unscaled time. The root keeps following the time scale, which
    // the isEmitting check below depends on.
    child->main.useUnscaledTime = true;
    RunFor(0.3);
    EXPECT_GT(child->time(), before + 0.25f);
    // Play also restarted the root, which had finished: it stood still at time scale 0.
    EXPECT_TRUE(root->isEmitting());
    Time::timeScale = 1.f;
    // The child resumed at about 1.5 and gained 0.3, so about 3.2 of its 5 seconds remain, and the
    // restarted root needs 1.1. Four seconds cover both, but would not cover a child that Play had
    // started over.
    RunFor(4.0);
    EXPECT_FALSE(root->IsAlive(true));

    // Clearing ends what lives at once; deactivation stops a system.
    root->Play();
    RunFor(0.2);
    // Stop without arguments ends emission but leaves the particles already out, so the system
    // stays alive until Clear removes them.
    root->Stop();
    EXPECT_TRUE(root->IsAlive());
    root->Clear();
    EXPECT_FALSE(root->IsAlive());
    root->Play();
    root->gameObject()->SetActive(false);
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticlesTest, TrailsDropOldPointsAndClear) {
    Object* o = Object::Create("Arrow");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    // Each frame moves the object 0.2, more than minVertexDistance, so each adds a point. The 30
    // points expected below are half a second at 60 frames a second.
    for (int i = 0; i < 60; ++i) {
        o->transform().SetPosition({0, 0, i * 0.2f});
        Step();
    }
    // Points of the last half second only, oldest first.
    EXPECT_NEAR(trail->positionCount(), 30, 1);
    // The last index holds the newest point, whose age is about one frame at most, 1/60 = 0.017.
    EXPECT_LT(trail->GetAge(trail->positionCount() - 1), 0.02f);
    // The object ends at z = 59 * 0.2 = 11.8. Thirty points span 29 * 0.2 = 5.8, so the oldest is
    // near z = 6 and the bounds are about 5.8 long.
    EXPECT_GT(trail->GetPosition(0).z, 5.f);
    EXPECT_GT(trail->bounds().size().z, 5.f);
    Step();  // standing still adds nothing
    int n = trail->positionCount();
    Step();
    // With no new points the count can only stay or fall as old ones expire.
    EXPECT_LE(trail->positionCount(), n);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

class CameraTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The pixel values expected below rest on this size: the centre is (960, 540) and the
        // aspect ratio is 16:9.
        Application::screenWidth = 1920;
        Application::screenHeight = 1080;
    }
    // The default tag is the one Camera::main() looks for; pass another to make a camera it must
    // pass over.
    Camera* MakeCamera(const char* tag = "MainCamera") {
        Object* o = Object::Create("Cam");
        o->tag = tag;
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenAndBack) {
    struct Case {
        const char* name;
        bool ortho;
        Vector3 pos, euler;
        Rect rect;
    } cases[] = {
        {"perspective", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective turned and raised", false, {3, 10, -4}, {30, 45, 0}, {0, 0, 1, 1}},
        {"orthographic", true, {0, 20, 0}, {90, 0, 0}, {0, 0, 1, 1}},
        {"perspective in a corner viewport", false, {1, 2, 3}, {0, -90, 0}, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    Vector3 points[] = {{0.5f, 0.2f, 8.f}, {-3.f, 1.f, 12.f}, {2.f, -1.f, 30.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera();
        cam->orthographic = c.ortho;
        cam->rect = c.rect;
        cam->transform().SetPosition(c.pos);
        cam->transform().SetEulerAngles(c.euler);
        // The points are in the camera's own space, so their z is the expected depth in any pose,
        // and one set of points serves all cases.
        for (Vector3 local : points) {
            Vector3 world = cam->transform().TransformPoint(local);
            Vector3 s = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(s.z, local.z, 1e-3f);  // distance in front of the camera
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(Vec3::Distance(back, world), 0.f, 1e-3f);
            // The ray through the point passes through it.
            Ray r = cam->ScreenPointToRay(s);
            // The dot product is the distance along the ray to the point nearest world, which
            // holds because the direction has unit length.
            Vector3 along = r.origin + r.direction * Vec3::Dot(world - r.origin, r.direction);
            EXPECT_NEAR(Vec3::Distance(along, world), 0.f, 2e-3f);
        }
        Destroy(cam->gameObject());
        Step();
    }
}

TEST_F(CameraTest, ScreenPointsAreFromTheBottomLeft) {
    Camera* cam = MakeCamera();
    Vector3 ahead = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 960.f, 1e-2f);
    EXPECT_NEAR(ahead.y, 540.f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
    // 60 degrees vertical: the top edge at distance d is d * tan(30) up.
    float top = 10.f * std::tan(glm::radians(30.f));
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 1080.f, 0.1f);
    // The side edge is the top edge times the aspect ratio: 5.77 * 16 / 9 = 10.26 at distance 10.
    EXPECT_NEAR(cam->WorldToScreenPoint({top * 16.f / 9.f, 0, 10}).x, 1920.f, 0.1f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.f);  // behind
    cam->orthographic = true;
    cam->orthographicSize = 5.f;
    // orthographicSize is half the height of the view, so the view reaches 5 down and 5 * 16 / 9 =
    // 8.89 left. This point is the bottom-left corner, viewport (0, 0), whatever its depth.
    EXPECT_NEAR(cam->WorldToViewportPoint({-5.f * 16.f / 9.f, -5.f, 3.f}).x, 0.f, 1e-4f);
    EXPECT_NEAR(cam->WorldToViewportPoint({-5.f * 16.f / 9.f, -5.f, 3.f}).y, 0.f, 1e-4f);
    // Orthographic rays are parallel, so even a pixel far from the centre looks straight ahead.
    EXPECT_NEAR(cam->ScreenPointToRay({100, 100, 0}).direction.z, 1.f, 1e-5f);
}

TEST_F(CameraTest, MainCameraAndVisibility) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera("Untagged");
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    // Of two cameras with the tag, the one made first wins. Disabling it or deactivating its
    // object passes the role on, and the untagged camera never takes it.
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    // The untagged camera and first are counted; second is not, because its object is inactive.
    EXPECT_EQ(Camera::allCamerasCount(), 2);

    // Visible when inside some enabled camera's view and enabled on an active object.
    other->SetEnabled(false);
    auto* box = Object::Create("Box")->AddComponent<MeshRenderer>();
    box->transform().SetPosition({0, 0, 20});
    EXPECT_TRUE(box->isVisible());
    box->transform().SetPosition({0, 0, -20});
    EXPECT_FALSE(box->isVisible());
    box->transform().SetPosition({0, 0, 2000});
    EXPECT_FALSE(box->isVisible());  // past the far clip plane
    box->transform().SetPosition({0, 0, 20});
    box->SetEnabled(false);
    EXPECT_FALSE(box->isVisible());
}

// The projection kept for the camera's pose must follow any change above the camera as well as
// its own: after each change a camera that has projected before agrees exactly with a twin that
// projects for the first time.
TEST_F(CameraTest, KeptProjectionFollowsTheRigAboveTheCamera) {
    // The camera hangs from arm, which hangs from base. other stands apart as the new parent for
    // the reparenting case.
    struct Rig {
        Object* base;
        Object* arm;
        Object* other;
        Camera* cam;
    };
    // Gives identical rigs on each call, so two of them can differ only in what their cameras did
    // before.
    auto build = [&](const char* tag) {
        Rig r;
        r.base = Object::Create("Base");
        r.base->transform().SetPosition({2.f, 1.f, -6.f});
        r.arm = Object::Create("Arm", &r.base->transform());
        r.arm->transform().SetLocalPosition({0.f, 3.f, -2.f});
        r.arm->transform().SetLocalEulerAngles({20.f, 10.f, 0.f});
        r.other = Object::Create("Other");
        r.other->transform().SetPosition({-4.f, 2.f, 1.f});
        r.cam = MakeCamera(tag);
        r.cam->transform().SetParent(&r.arm->transform(), false);
        r.cam->transform().SetLocalPosition({0.5f, 0.f, 0.f});
        return r;
    };
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*change)(Rig&);
    } cases[] = {
        {"nothing", [](Rig&) {}},
        {"base moved", [](Rig& r) { r.base->transform().SetPosition({5.f, 1.f, -6.f}); }},
        {"arm turned", [](Rig& r) { r.arm->transform().SetLocalEulerAngles({20.f, 40.f, 0.f}); }},
        {"camera turned", [](Rig& r) { r.cam->transform().SetLocalEulerAngles({0.f, -15.f, 0.f}); }},
        {"camera moved to another parent",
         [](Rig& r) { r.cam->transform().SetParent(&r.other->transform(), false); }},
        {"lens widened", [](Rig& r) { r.cam->fieldOfView = 75.f; }},
    };
    const Vector3 points[] = {{2.f, 1.5f, 4.f}, {-1.f, 0.f, 9.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig seen = build("Untagged"), fresh = build("Untagged");
        // Only seen projects before the change. If it went on using what it had kept, its results
        // would differ from those of fresh, which has nothing to keep yet.
        for (Vector3 p : points) seen.cam->WorldToViewportPoint(p);
        c.change(seen);
        c.change(fresh);
        for (Vector3 p : points) EXPECT_EQ(seen.cam->WorldToViewportPoint(p), fresh.cam->WorldToViewportPoint(p));
    }
}

}  // namespace
