/*
 * Turns the state of a character's animation into a pose and builds the posed body from scaled
 * primitives. PoseOf for an object finds the playing state and passes its name and time to the
 * other PoseOf, which picks the kind of pose by words in the name. AddFigure first applies the
 * pose to a base matrix that the parts share, then hangs them on it. Parts are appended to the
 * caller's list, which is not cleared here, and nothing is kept between calls.
 */
#include "app/frontend/Figures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"

namespace ashgrove::frontend {

using namespace engine;

namespace {

// Only the name is lowered, so the word must be given in lower case: "attack" is found in
// "Attack1", but "Attack" never is.
bool Has(std::string_view name, std::string_view word) {
    auto it = std::search(name.begin(), name.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != name.end();
}

// The size acts first and the offset second, so `at` is measured in the base's own units and is
// not stretched by `size`.
Matrix4x4 Part(const Matrix4x4& base, Vector3 at, Vector3 size) { return glm::scale(glm::translate(base, at), size); }

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

Pose PoseOf(std::string_view name, float normalizedTime) {
    Pose p;
    float whole = std::floor(normalizedTime);
    // A looping state repeats its pose: 2.25 gives 0.25. A time of exactly 1 gives 0, which would
    // stand a fallen figure up again but for the test below.
    p.t = Mathf::Clamp01(normalizedTime - whole);
    // The first match wins, so a name with both "run" and "attack" shows the attack. A name with
    // none of these words stays Idle.
    if (Has(name, "death") || Has(name, "die") || Has(name, "fall")) {
        p.kind = PoseKind::Fall;
        // A fall ends lying down, however long the state lasts.
        if (normalizedTime >= 1.f) p.t = 1.f;
    } else if (Has(name, "saldiri") || Has(name, "attack")) {
        p.kind = PoseKind::Attack;
    } else if (Has(name, "hit")) {
        p.kind = PoseKind::Hit;
    } else if (Has(name, "run") || Has(name, "walk")) {
        p.kind = PoseKind::Move;
    }
    return p;
}

// An enabled Animator decides alone, even when it yields only the idle pose; the Animation is
// asked when there is none. Among enabled animation states the heaviest wins, and the earlier one
// on a tie.
Pose PoseOf(Object& o) {
    if (auto* animator = o.GetComponent<Animator>(); animator && animator->enabled()) {
        const AnimatorController* controller = animator->runtimeAnimatorController();
        if (!controller) return {};
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // The state info is matched by hash, since the pose is chosen from the name that the
        // controller holds.
        for (const AnimatorState& s : controller->states)
            if (s.shortNameHash == info.shortNameHash) return PoseOf(s.name, info.normalizedTime);
        return {};
    }
    if (auto* animation = o.GetComponent<Animation>(); animation && animation->enabled()) {
        const AnimationState* best = nullptr;
        for (const AnimationState& s : animation->states())
            if (s.enabled && (!best || s.weight > best->weight)) best = &s;
        if (best) return PoseOf(best->name, best->normalizedTime());
    }
    return {};
}

void AddFigure(Build build, const Matrix4x4& feet, float h, float w, const Color& color, bool armed, Pose pose,
               std::vector<FigurePart>& out) {
    const float pi = Mathf::PI;
    Matrix4x4 base = feet;
    // Added to the arm's resting 0.86 rad below straight ahead. An attack takes it to -1.9 at t =
    // 0.35, which is 1.04 above, and to 0.6 at t = 0.75, which is 1.46 below.
    float swing = 0.f;  // the weapon arm's angle down from straight ahead
    switch (pose.kind) {
        case PoseKind::Fall:
            // Topples backwards about the heels.
            base = glm::rotate(base, -0.5f * pi * Mathf::Clamp01(pose.t * 1.6f), Vector3(1, 0, 0));
            break;
        case PoseKind::Hit:
            // The sine is zero at both ends, so the figure leans back 0.3 rad at the middle and
            // returns upright without a jump.
            base = glm::rotate(base, -0.3f * std::sin(pi * pose.t), Vector3(1, 0, 0));
            break;
        case PoseKind::Move:
            // The absolute sine gives two rises in a cycle, at t = 0.25 and 0.75. Moving before
            // leaning keeps the rise along the feet's own up axis.
            base = glm::translate(base, Vector3(0.f, 0.04f * h * std::fabs(std::sin(2.f * pi * pose.t)), 0.f));
            base = glm::rotate(base, 0.12f, Vector3(1, 0, 0));
            break;
        case PoseKind::Attack:
            // Raised high, then brought down across the front.
            swing = pose.t < 0.35f ? Mathf::Lerp(0.f, -1.9f, pose.t / 0.35f)
                                   : Mathf::Lerp(-1.9f, 0.6f, (pose.t - 0.35f) / 0.4f);
            break;
        case PoseKind::Idle:
            break;
    }
    const Color dark = Shade(color, 0.7f), light = Shade(color, 1.25f);
    if (build == Build::Biped) {
        out.push_back({PrimitiveType::Capsule, Part(base, {0, 0.52f * h, 0}, {0.7f * w, 0.2f * h, 0.5f * w}), color});
        out.push_back(
            {PrimitiveType::Cylinder, Part(base, {-0.17f * w, 0.14f * h, 0}, {0.22f * w, 0.14f * h, 0.24f * w}), dark});
        out.push_back(
            {PrimitiveType::Cylinder, Part(base, {0.17f * w, 0.14f * h, 0}, {0.22f * w, 0.14f * h, 0.24f * w}), dark});
        out.push_back({PrimitiveType::Sphere, Part(base, {0, 0.86f * h, 0.02f * h}, Vector3(0.26f * h)), light});
        // Eyes, so the face shows which way it looks.
        for (float side : {-1.f, 1.f})
            out.push_back({PrimitiveType::Sphere,
                           Part(base, {side * 0.05f * h, 0.88f * h, 0.14f * h}, Vector3(0.045f * h)),
                           Color(0.08f, 0.08f, 0.1f, 1.f)});
        // The weapon arm, from the shoulder, pointing along its own +Z.
        Matrix4x4 arm =
            glm::rotate(glm::translate(base, {0.42f * w, 0.7f * h, 0.05f * h}), swing + 0.86f, Vector3(1, 0, 0));
        // Read from the inside out: the capsule is scaled, its Y axis is turned onto +Z, and it is
        // pushed out along the arm so that it starts near the shoulder.
        auto limb = [&](const Matrix4x4& from) {
            return glm::scale(glm::rotate(glm::translate(from, {0, 0, 0.13f * h}), 0.5f * pi, Vector3(1, 0, 0)),
                              {0.16f * w, 0.09f * h, 0.16f * w});
        };
        out.push_back({PrimitiveType::Capsule, limb(arm), color});
        // The weapon hangs on the arm's matrix and so swings with it. A beast ignores `armed`.
        if (armed)
            out.push_back({PrimitiveType::Box, Part(arm, {0, 0, 0.5f * h}, {0.05f * h, 0.05f * h, 0.48f * h}),
                           Color(0.78f, 0.8f, 0.84f, 1.f)});
        Matrix4x4 other = glm::rotate(glm::translate(base, {-0.42f * w, 0.7f * h, 0}), 1.35f, Vector3(1, 0, 0));
        out.push_back({PrimitiveType::Capsule, limb(other), color});
    } else {
        // A beast on four legs: body along its facing, head ahead, a tail behind.
        Matrix4x4 body = glm::rotate(glm::translate(base, {0, 0.3f * h, 0}), 0.5f * pi, Vector3(1, 0, 0));
        out.push_back({PrimitiveType::Capsule, glm::scale(body, {0.5f * w, 0.42f * h, 0.45f * w}), color});
        Matrix4x4 head = base;
        // A beast has no arm to swing, so its head does the attack: at t = 0.5 it is 0.08h lower
        // and 0.12h further forward.
        float lunge = pose.kind == PoseKind::Attack ? std::sin(pi * pose.t) : 0.f;
        head = glm::translate(head, {0, (0.42f - 0.08f * lunge) * h, (0.46f + 0.12f * lunge) * h});
        out.push_back({PrimitiveType::Sphere, glm::scale(head, Vector3(0.24f * h)), light});
        // `head` itself carries no scale, so the snout and ears can be placed in the figure's
        // units and still follow the lunge.
        out.push_back(
            {PrimitiveType::Box, Part(head, {0, -0.03f * h, 0.14f * h}, {0.12f * h, 0.1f * h, 0.16f * h}), dark});
        for (float side : {-1.f, 1.f}) {
            out.push_back({PrimitiveType::Box,
                           Part(head, {side * 0.07f * h, 0.13f * h, -0.02f * h}, {0.05f * h, 0.1f * h, 0.04f * h}),
                           dark});
            for (float end : {-1.f, 1.f})
                out.push_back(
                    {PrimitiveType::Cylinder,
                     Part(base, {side * 0.16f * w, 0.1f * h, end * 0.26f * h}, {0.1f * w, 0.1f * h, 0.1f * w}), dark});
        }
        // The box lies on the -Z side of this joint, so the negative turn makes the tail droop.
        Matrix4x4 tail = glm::rotate(glm::translate(base, {0, 0.36f * h, -0.5f * h}), -0.6f, Vector3(1, 0, 0));
        out.push_back({PrimitiveType::Box, Part(tail, {0, 0, -0.1f * h}, {0.06f * h, 0.06f * h, 0.22f * h}), dark});
    }
}

void AddShadow(const Vector3& ground, float radius, std::vector<FigurePart>& out) {
    // Three stacked discs, each wider and fainter: a round shadow with a soft edge.
    for (int i = 0; i < 3; ++i) {
        // A radius of 0.5 gives discs of 0.3, 0.425 and 0.55. They share one alpha, and the middle
        // is darkest because all three overlap there. The small height steps keep them from
        // flickering against each other.
        float r = radius * (0.6f + 0.25f * static_cast<float>(i));
        Matrix4x4 m = glm::scale(glm::translate(Matrix4x4(1.f), ground + Vector3(0.f, 0.02f + 0.002f * i, 0.f)),
                                 {2.f * r, 0.002f, 2.f * r});
        out.push_back({PrimitiveType::Cylinder, m, Color(0.f, 0.f, 0.f, 0.18f), true});
    }
}

}  // namespace ashgrove::frontend
