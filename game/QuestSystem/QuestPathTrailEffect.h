#pragma once
// A glowing dotted trail on the ground from the player to the quest target, along the walkable
// path: every frame it asks the navigation mesh for the path from the player's ground position to
// the target (a straight line when there is none) and writes up to 600 particles into its particle
// system along the first 65 m of it, spaced evenly, scattered sideways within the trail's width,
// snapped to the ground and coloured by a travelling wave and a twinkle. The spread, height, size
// and phase of each particle come from tables built once, indexed by step number, so the pattern
// stands still from frame to frame. The particle system emits nothing itself.
//
// The path and the mesh heights of the trail's points are kept while the navigation data stays as
// it was: a player standing still, or walking along a straight stretch, asks for the same points
// frame after frame, and the mesh would give the same answers again.
//
// Off (no particles) in the endless dungeon, during an endless run, in the portal-keeper room,
// without a target (the beacon parked below -500 m) and within 2.5 m of the target.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class CharacterController;
class ParticleSystemRenderer;
}  // namespace engine

class GorevOku;
class OyuncuGorevKontrol;

class QuestPathTrailEffect : public engine::Component {
    ENGINE_COMPONENT(QuestPathTrailEffect)
public:
    float _maxTrailDistance = 65.f;
    float _particlesPerMeter = 4.f;
    float _trailWidth = 1.6f;
    float _groundOffset = 0.22f;
    bool _enableForwardMovement = false;
    float _forwardSpeed = 5.f;
    float _minParticleSize = 0.25f;
    float _maxParticleSize = 0.65f;
    engine::Color _trailColor{0.12f, 0.82f, 1.f, 0.9f};
    engine::Color _sparkleColor{1.f, 0.95f, 0.55f, 1.f};
    float _twinkleSpeed = 7.f;
    float _waveFlowSpeed = 3.5f;
    bool _showGizmos = true;

    std::string _debugStatus = "Başlatılıyor...";
    static constexpr int LOOKUP_SIZE = 512;
    std::array<float, LOOKUP_SIZE> _scatterLookup{}, _heightLookup{}, _sizeLookup{}, _phaseLookup{};
    int _groundLayerMask = 0;
    static constexpr int MAX_PARTICLE_POOL = 600;
    std::vector<engine::Vector3> _pathCorners;
    float _totalPathLength = 0.f;
    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::Ref<engine::ParticleSystemRenderer> _particleRenderer;
    std::vector<engine::Particle> _particles;
    engine::NavMeshPath _navMeshPath;
    engine::Ref<engine::Object> _playerTransform;
    engine::Ref<OyuncuGorevKontrol> _oyuncuGorevKontrol;
    engine::Ref<GorevOku> _gorevOku;
    engine::Ref<engine::CharacterController> _characterController;
    engine::Vector3 _currentTargetPos{0.f};
    bool _hasValidTarget = false;
    float _flowOffset = 0.f, _waveTimer = 0.f, _twinkleTimer = 0.f;
    std::array<engine::RaycastHit, 16> _groundRaycastHits{};
    bool _isEndlessDungeonScene = false;
    float _lastGroundedY = 0.f;
    bool _hasGroundedY = false;

    static constexpr float kReachedDistance = 2.5f;
    static constexpr float kPortalRoomRegionX = 2500.f;
    static constexpr float kPortalRoomRadius = 45.f;

    // The ground layers: "Zemin", "Environment" and "Default", else "Zemin" and "Default", else every
    // layer; never the player's layer "Oyuncu".
    static int GroundMask();
    void ClearTrail();
    // Places the particles along `_pathCorners` (for a frame of `dt` seconds); the count written.
    int PlaceParticles(float dt);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildLookups();
    void DecideEndlessScene();
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
    bool ResolvePlayer();
    bool ResolveTarget();
    engine::Vector3 PlayerGroundPosition();
    bool InDisabledArea(const engine::Vector3& g) const;
    void BuildPath(const engine::Vector3& start);
    float SnapHeight(const engine::Vector3& q);
    bool IsPlayerCollider(const engine::RaycastHit& hit) const;
    int _sceneListener = 0;

    // A point by the bits of its coordinates, so only the very same point finds a kept answer.
    struct PointKey {
        uint32_t x, y, z;
        bool operator==(const PointKey&) const = default;
    };
    struct PointKeyHash {
        size_t operator()(const PointKey& k) const;
    };
    static PointKey KeyOf(const engine::Vector3& v);
    // The navigation data's version the kept path and heights were found on.
    uint64_t _navVersion = 0;
    bool _navVersionKnown = false;
    // The mesh height of each point asked for (points off the mesh are asked again, as the ground
    // under them is found by physics, which moves).
    std::unordered_map<PointKey, float, PointKeyHash> _meshHeights;
    // The points of this frame and the last in the order they were asked for, with their mesh
    // heights: a trail that stands still asks for the same ones in the same order.
    struct AskedPoint {
        PointKey key;
        float height;
        bool onMesh;
    };
    std::vector<AskedPoint> _askedNow, _askedBefore;
    size_t _askedIndex = 0;
    // The path last built, and from where to where.
    bool _pathKept = false, _pathOnMesh = false;
    PointKey _pathFrom{}, _pathTo{};
    // Forgets what was kept when the navigation data changed since.
    void CheckNavVersion();
};
