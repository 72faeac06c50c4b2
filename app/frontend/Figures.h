#pragma once
// Characters read at a glance: the hero and each enemy kind drawn from a few primitives (body,
// head, limbs, weapon) in their renderer's colour, facing the way their object faces, posed by the
// state their animation is in (a swing, a flinch, a fall), with a soft round shadow under them.
// Only reads the characters' state.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class Object;
}

namespace ashgrove::frontend {

struct FigurePart {
    engine::PrimitiveType shape;
    engine::Matrix4x4 model;
    engine::Color color;
    bool unlit = false;
};

enum class PoseKind { Idle, Move, Attack, Hit, Fall };
struct Pose {
    PoseKind kind = PoseKind::Idle;
    float t = 0.f;  // 0..1 through the pose
};

// What an animation state's name shows ("SALDIRI_2", "Attack1", "HIT", "Death", "RUN", ...).
Pose PoseOf(std::string_view stateName, float normalizedTime);
// The pose of a character from its Animator or its Animation.
Pose PoseOf(engine::Object& character);

enum class Build { Biped, Beast };
// The parts of a character whose feet stand at `feet` (its world matrix there, facing +Z), `height`
// tall and `width` wide, appended to `out`.
void AddFigure(Build build, const engine::Matrix4x4& feet, float height, float width, const engine::Color& color,
               bool armed, Pose pose, std::vector<FigurePart>& out);
// A soft dark disc on the ground.
void AddShadow(const engine::Vector3& ground, float radius, std::vector<FigurePart>& out);

}  // namespace ashgrove::frontend
