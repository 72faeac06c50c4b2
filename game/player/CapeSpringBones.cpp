/*
 * Moves chains of bones as points with inertia, gravity and wind, then turns the bones to follow.
 * Build flattens the chains into parallel arrays in which one index means the same node throughout
 * and a parent comes before its child. LateUpdate decides whether to step and by how much time,
 * and Simulate does the step. ResetToRest puts bones and points back to the stored pose whenever
 * continuing would make the chains whip.
 */
#include "game/player/CapeSpringBones.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

ENGINE_REGISTER(CapeSpringBones) {
    t.Field("chainRoots", &CapeSpringBones::chainRoots)
        .Field("stiffness", &CapeSpringBones::stiffness)
        .Field("damping", &CapeSpringBones::damping)
        .Field("gravity", &CapeSpringBones::gravity)
        .Field("windDirection", &CapeSpringBones::windDirection)
        .Field("windStrength", &CapeSpringBones::windStrength)
        .Field("windFrequency", &CapeSpringBones::windFrequency)
        .Field("bodyCollider", &CapeSpringBones::bodyCollider)
        .Field("bodyRadius", &CapeSpringBones::bodyRadius)
        .Field("simulateDistance", &CapeSpringBones::simulateDistance)
        .Field("visibilityRenderer", &CapeSpringBones::visibilityRenderer)
        .Field("updateInterval", &CapeSpringBones::updateInterval)
        .Field("teleportThreshold", &CapeSpringBones::teleportThreshold);
}

using engine::Vector3;

void CapeSpringBones::Awake() { Build(); }

// Reads the current pose as the rest pose, so it must run before anything bends the bones. Only
// the first child is followed at each level. Two chains of three nodes give the parents -1, 0, 1,
// -1, 3, 4; a root has parent -1 and length 0.
void CapeSpringBones::Build() {
    _nodes.clear();
    _parent.clear();
    _pos.clear();
    _prevPos.clear();
    _len.clear();
    _restLocalRot.clear();
    _ready = false;
    for (const auto& root : chainRoots) {
        engine::Object* o = root.Get();
        int previous = -1;
        for (engine::Transform* t = o ? &o->transform() : nullptr; t;
             t = t->childCount() > 0 ? t->GetChild(0) : nullptr) {
            _parent.push_back(previous);
            _restLocalRot.push_back(t->localRotation());
            _len.push_back(
                previous < 0 ? 0.f : glm::length(t->position() - _nodes[static_cast<size_t>(previous)]->position()));
            _pos.push_back(t->position());
            _prevPos.push_back(t->position());
            previous = static_cast<int>(_nodes.size());
            _nodes.push_back(t);
        }
    }
    if (_nodes.empty()) return;
    _lastRootPos = transform().position();
    _ready = true;
}

void CapeSpringBones::OnEnable() {
    engine::Camera* cam = engine::Camera::main();
    if (cam) _camTf = &cam->transform();
    ResetToRest();
}

void CapeSpringBones::ResetToRest() {
    if (!_ready) return;
    for (size_t i = 0; i < _nodes.size(); ++i) {
        _nodes[i]->SetLocalRotation(_restLocalRot[i]);
        // Parents are reset first, so each position is read with its ancestors already at rest.
        // Equal current and previous positions mean zero velocity.
        _pos[i] = _prevPos[i] = _nodes[i]->position();
    }
    _lastRootPos = transform().position();
    _accumDt = 0.f;
}

void CapeSpringBones::LateUpdate() {
    if (!_ready) return;
    _accumDt += engine::Time::deltaTime;
    const Vector3 self = transform().position();
    bool hidden = false;
    // A renderer, when set, decides alone; the camera distance counts only without one, and a
    // simulateDistance of 0 switches it off.
    if (engine::Renderer* r = visibilityRenderer.Get())
        hidden = !r->isVisible();
    else if (_camTf && simulateDistance > 0.f)
        hidden = glm::length(_camTf->position() - self) > simulateDistance;
    if (hidden) {
        // Time spent hidden is dropped, so the cape does not get it all as one big step on its
        // return.
        _accumDt = 0.f;
        return;
    }
    if (updateInterval > 1) {
        // With an interval of 3, every third visible frame steps, and _accumDt then holds the time
        // of all three.
        if (++_frameCounter < updateInterval) return;
        _frameCounter = 0;
    }
    // Time above kMaxStep is lost rather than caught up, which keeps a slow frame from throwing
    // the points far out.
    const float dt = std::min(_accumDt, kMaxStep);
    _accumDt = 0.f;
    if (dt <= 0.f) return;
    // Measured since the last step, not the last frame. _lastRootPos stands still while hidden, so
    // reappearing far away also leads to a reset.
    const bool teleported = glm::length(self - _lastRootPos) > teleportThreshold;
    _lastRootPos = self;
    if (teleported) {
        ResetToRest();
        return;
    }
    Simulate(dt);
}

void CapeSpringBones::Simulate(float dt) {
    if (!_ready) return;
    const float dt2 = dt * dt;
    // Already a displacement, acceleration times dt squared, ready to be added to a position.
    Vector3 a(0.f, -gravity * dt2, 0.f);
    if (windStrength > 0.f) {
        const float len = glm::length(windDirection);
        const Vector3 dir = len > 1e-5f ? windDirection / len : Vector3(0.f);
        // Shifts the sine from -1..1 to 0..1, so the wind swells and fades but never blows
        // backwards.
        const float gust = 0.5f * std::sin(static_cast<float>(engine::Time::time) * windFrequency) + 0.5f;
        a += dir * gust * windStrength * dt2;
    }
    engine::Object* body = bodyCollider.Get();
    const Vector3 centre = body ? body->transform().position() : Vector3(0.f);
    for (size_t i = 0; i < _nodes.size(); ++i) {
        engine::Transform* node = _nodes[i];
        // Roots are not simulated; they follow the skeleton and carry the chain along.
        if (_parent[i] < 0) {
            _prevPos[i] = _pos[i];
            _pos[i] = node->position();
            continue;
        }
        // Undoes the last bend, so the child's animated position is measured from the rest pose
        // and bends do not add up from step to step.
        node->SetLocalRotation(_restLocalRot[i]);
        const Vector3 animated = node->position();
        // Velocity is the difference between the last two positions; a damping of 0.1 keeps 90
        // percent of it.
        Vector3 x = _pos[i] + (_pos[i] - _prevPos[i]) * (1.f - damping) + a;
        _prevPos[i] = _pos[i];
        x += (animated - x) * stiffness;
        if (body) {
            const Vector3 d = x - centre;
            const float d2 = glm::dot(d, d);
            // A point inside the body's sphere is pushed out to its surface. At the very centre
            // there is no direction to push in, so it is skipped.
            if (d2 < bodyRadius * bodyRadius && d2 > 1e-8f) x = centre + d / std::sqrt(d2) * bodyRadius;
        }
        const size_t p = static_cast<size_t>(_parent[i]);
        const Vector3 parentPos = _pos[p];
        const Vector3 fromParent = x - parentPos;
        const float dist = glm::length(fromParent);
        // Restores the bone's length: at length 2 and distance 2.5 the offset shrinks by 0.8. It
        // comes after the sphere push, so length wins where the two disagree.
        if (dist > 1e-6f) x = parentPos + fromParent * (_len[i] / dist);
        _pos[i] = x;
        const Vector3 restDir = animated - parentPos, simDir = x - parentPos;
        if (glm::dot(restDir, restDir) > 1e-8f && glm::dot(simDir, simDir) > 1e-8f) {
            engine::Transform* parentNode = _nodes[p];
            // A node is placed by its parent's rotation, so the parent is the bone to turn. The
            // last node of a chain has no child to turn it and keeps its rest rotation.
            parentNode->SetRotation(engine::Quat::FromToRotation(restDir, simDir) * parentNode->rotation());
        }
    }
}
