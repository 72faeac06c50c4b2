// Collision queries on a level of about 1,700 triangles and 200 boxes: our layer against the same
// queries made straight on a Bullet world of the same shapes (the overhead of the layer is the
// difference), overlap spheres, queries interleaved with moves, and a frame of walking controllers.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr int kGrid = 30;  // 30 x 29 quads: 1,740 triangles
constexpr int kBoxes = 200;
constexpr int kRays = 500;
// Spacing of the ground vertices in metres; the ground covers 120 m in x and 116 m in z.
constexpr float kCell = 4.f;

// The shapes and queries shared by our world and Bullet's, so both answer the same questions.
// Everything random comes from one generator with a fixed seed, drawn in sequence: changing the
// number of boxes, or adding a draw, also changes the rays and points after it.
struct Level {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    struct BoxSpec {
        Vector3 position;
        Vector3 size;
        float yaw;
    };
    std::vector<BoxSpec> boxes;
    struct Ray {
        Vector3 origin;
        Vector3 direction;
    };
    std::vector<Ray> rays;
    std::vector<Vector3> points;

    Level() {
        // 30 rows of 31 vertices, 930 in all, with heights between -2 and 2.
        for (int z = 0; z <= kGrid - 1; ++z)
            for (int x = 0; x <= kGrid; ++x)
                vertices.push_back({x * kCell, 2.f * std::sin(x * 0.5f) * std::cos(z * 0.4f), z * kCell});
        // Vertices per row, the step from one vertex to its neighbour in z. The quad at z = 1, x =
        // 2 has a = 33 and gives the triangles (33, 64, 34) and (34, 64, 65), both facing up.
        int row = kGrid + 1;
        for (int z = 0; z < kGrid - 1; ++z)
            for (int x = 0; x < kGrid; ++x) {
                int a = z * row + x;
                triangles.insert(triangles.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
            }
        Rng rng(42);
        // The ground's length in x. There is one row of quads fewer in z, hence the extent - kCell
        // used as the upper limit there.
        float extent = kGrid * kCell;
        for (int i = 0; i < kBoxes; ++i)
            boxes.push_back({{rng.Range(0.f, extent), rng.Range(0.f, 3.f), rng.Range(0.f, extent - kCell)},
                             {rng.Range(0.5f, 4.f), rng.Range(0.5f, 6.f), rng.Range(0.5f, 4.f)},
                             rng.Range(0.f, 360.f)});
        for (int i = 0; i < kRays; ++i) {
            // Ground probes, sideways sight lines and camera-like slanted rays, as a game casts them.
            Vector3 o{rng.Range(0.f, extent), rng.Range(1.f, 20.f), rng.Range(0.f, extent - kCell)};
            // Every third ray points straight down, 167 of the 500. The others are normalized, so
            // each direction has length 1 and a query distance is in metres.
            Vector3 d = i % 3 == 0
                            ? Vector3(0, -1, 0)
                            : Vec3::Normalized({rng.Range(-1.f, 1.f), rng.Range(-0.6f, 0.1f), rng.Range(-1.f, 1.f)});
            rays.push_back({o, d});
            // Centres for the overlap queries: below or above the ray's origin, but kept between 0
            // and 4 m, near the ground and the boxes.
            points.push_back({o.x, rng.Range(0.f, 4.f), o.z});
        }
    }
};

const Level& TheLevel() {
    static Level level;
    return level;
}

// The level in our world, built once for a run of benchmarks.
void BuildOurs() {
    // Drops whatever an earlier benchmark left. The callers reset again at their end, so the level
    // does not leak into the next one.
    Runtime::Get().Reset();
    const Level& l = TheLevel();
    auto* ground = Object::Create("Ground")->AddComponent<MeshCollider>();
    ground->SetMesh(l.vertices, l.triangles);
    for (size_t i = 0; i < l.boxes.size(); ++i) {
        Object* o = Object::Create("Box" + std::to_string(i));
        o->transform().SetPosition(l.boxes[i].position);
        o->transform().SetEulerAngles({0, l.boxes[i].yaw, 0});
        o->AddComponent<BoxCollider>()->size = l.boxes[i].size;
    }
    // One frame runs before the caller starts timing, so the first-frame work of 201 new objects
    // is not charged to the queries.
    Runtime::Get().Step(1.f / 60.f);
}

// The same shapes straight in Bullet.
struct BulletLevel {
    // Declaration order matters: the dispatcher is built from config, and the world from the
    // dispatcher, the broadphase and config, so these must exist before it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Bullet's mesh interface keeps pointers into these two arrays instead of copying them, so
    // they must not be resized once the mesh has been made.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BulletLevel() {
        const Level& l = TheLevel();
        for (const Vector3& v : l.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices = l.triangles;
        mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                            3 * sizeof(int), static_cast<int>(l.vertices.size()),
                                                            vertices.data(), 3 * sizeof(btScalar));
        // The two flags ask for quantized bounds and for the bounding volume tree to be built
        // right away, outside the timed loops.
        groundShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
        Add(groundShape.get(), btTransform::getIdentity());
        for (const auto& b : l.boxes) {
            // Bullet takes half extents: a box 4 m wide is passed as 2.
            boxShapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btQuaternion q(btVector3(0, 1, 0), b.yaw * Mathf::Deg2Rad);
            Add(boxShapes.back().get(), btTransform(q, btVector3(b.position.x, b.position.y, b.position.z)));
        }
    }
    // The world stores a bare pointer and objects holds the ownership. The transform is set before
    // the object joins the world, because its bounds in the broadphase are computed at that
    // moment.
    void Add(btCollisionShape* s, const btTransform& t) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s);
        o->setWorldTransform(t);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
};

void BM_Raycast500_Ours(benchmark::State& state) {
    BuildOurs();
    const Level& l = TheLevel();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& r : l.rays) {
            RaycastHit hit;
            hits += Physics::Raycast(r.origin, r.direction, hit, 100.f);
            benchmark::DoNotOptimize(hit);
        }
    }
    // The same rays are cast in each iteration, so the average is the number of hits per batch of
    // 500. Set beside the Bullet benchmark's figure, it shows whether both worlds give the same
    // answers.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate);
    Runtime::Get().Reset();
}
BENCHMARK(BM_Raycast500_Ours)->Unit(benchmark::kMicrosecond);

void BM_Raycast500_Bullet(benchmark::State& state) {
    // Static, because the library may call this function several times while it looks for a
    // suitable iteration count; the level is then built once.
    static BulletLevel bullet;
    const Level& l = TheLevel();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& r : l.rays) {
            btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            // Bullet wants an end point, not a distance. The direction has length 1, so this ray
            // covers the same 100 m as ours.
            btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * 100.f;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.world.rayTest(from, to, cb);
            hits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Raycast500_Bullet)->Unit(benchmark::kMicrosecond);

// The two above in alternation, each batch timed on its own, so that a busy machine slows both
// alike: "ratio" is our time over Bullet's.
void BM_Raycast500_OursOverBullet(benchmark::State& state) {
    BuildOurs();
    static BulletLevel bullet;
    const Level& l = TheLevel();
    using Clock = std::chrono::steady_clock;
    // Sums over the whole run, so the ratio is total over total. The clock is read around batches
    // of 500 rays, which makes its own cost negligible.
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const auto& r : l.rays) {
            RaycastHit hit;
            benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, 100.f));
            benchmark::DoNotOptimize(hit);
        }
        auto t1 = Clock::now();
        for (const auto& r : l.rays) {
            btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * 100.f;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bullet.world.rayTest(from, to, cb);
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = ours / theirs;
    // Microseconds per batch, not per ray: 500 would mean one microsecond a ray.
    state.counters["ours_us"] = ours * 1e6 / static_cast<double>(state.iterations());
    state.counters["bullet_us"] = theirs * 1e6 / static_cast<double>(state.iterations());
    Runtime::Get().Reset();
}
BENCHMARK(BM_Raycast500_OursOverBullet)->Unit(benchmark::kMicrosecond);

// Each ray follows a move of one of the boxes, so every query brings the world up to date first.
void BM_Raycast500_Ours_MoveBeforeEachRay(benchmark::State& state) {
    BuildOurs();
    const Level& l = TheLevel();
    // The ground has a MeshCollider and is left out, so this holds the 200 boxes. The pointers are
    // good until the runtime is reset, as nothing is created or destroyed in the loop.
    std::vector<Transform*> boxes;
    for (auto& o : Runtime::Get().objects())
        if (o->GetComponent<BoxCollider>()) boxes.push_back(&o->transform());
    int hits = 0, i = 0;
    for (auto _ : state) {
        for (const auto& r : l.rays) {
            // Goes round the boxes in turn, with i running on across iterations, so a batch of 500
            // rays makes two and a half rounds.
            Transform* t = boxes[static_cast<size_t>(i++) % boxes.size()];
            t->SetPosition(t->position() + Vector3(0, (i & 1) ? 0.01f : -0.01f, 0));
            RaycastHit hit;
            hits += Physics::Raycast(r.origin, r.direction, hit, 100.f);
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    Runtime::Get().Reset();
}
BENCHMARK(BM_Raycast500_Ours_MoveBeforeEachRay)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere500_Ours(benchmark::State& state) {
    BuildOurs();
    const Level& l = TheLevel();
    // Room for 20 colliders, reused by all the queries, so the caller allocates nothing per query.
    std::array<Collider*, 20> buffer{};
    int found = 0;
    for (auto _ : state) {
        for (const Vector3& p : l.points) found += Physics::OverlapSphereNonAlloc(p, 3.f, buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    Runtime::Get().Reset();
}
BENCHMARK(BM_OverlapSphere500_Ours)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere500_Bullet(benchmark::State& state) {
    static BulletLevel bullet;
    const Level& l = TheLevel();
    // Bullet reports contact points, not objects, and one pair of shapes can give several. The
    // total is therefore published as "contacts" and does not compare directly with "found" in our
    // benchmark. Points with a positive distance are near misses within the contact margin and are
    // not counted.
    struct Count : btCollisionWorld::ContactResultCallback {
        int n = 0;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            n += cp.getDistance() <= 0.f;
            return 0;
        }
    };
    btSphereShape sphere(3.f);
    // The probe is not added to the world; contactTest takes it as an argument, so moving it
    // leaves the broadphase alone.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    int found = 0;
    for (auto _ : state) {
        for (const Vector3& p : l.points) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            Count cb;
            bullet.world.contactTest(&probe, cb);
            found += cb.n;
        }
    }
    state.counters["contacts"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere500_Bullet)->Unit(benchmark::kMicrosecond);

// A frame of a busy realm's physics: 30 controllers walking over the level with gravity, each
// probing the ground once, and 10 trigger volumes; the frame includes the fixed step.
void BM_Frame_30Controllers(benchmark::State& state) {
    BuildOurs();
    std::vector<CharacterController*> walkers;
    Rng rng(3);
    for (int i = 0; i < 30; ++i) {
        Object* o = Object::Create("Walker" + std::to_string(i));
        // Walkers start at 6 m, above the highest ground at 2 m, and at least 10 m inside the
        // edges.
        o->transform().SetPosition({rng.Range(10.f, 100.f), 6.f, rng.Range(10.f, 100.f)});
        auto* cc = o->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        walkers.push_back(cc);
    }
    for (int i = 0; i < 10; ++i) {
        Object* o = Object::Create("Zone" + std::to_string(i));
        o->transform().SetPosition({rng.Range(10.f, 100.f), 1.f, rng.Range(10.f, 100.f)});
        auto* b = o->AddComponent<BoxCollider>();
        b->size = {6, 4, 6};
        // The zones are triggers: volumes for the walkers to pass through, not obstacles.
        b->isTrigger = true;
    }
    int frame = 0;
    for (auto _ : state) {
        Runtime::Get().Step(1.f / 60.f);
        ++frame;
        for (size_t i = 0; i < walkers.size(); ++i) {
            // The heading turns 0.05 radians a frame, offset by one radian per walker so that they
            // do not move in step. At 4 m/s and 60 frames a second each asks for a circle of about
            // 1.33 m radius; the -2 keeps pressing it down.
            float a = 0.05f * static_cast<float>(frame) + static_cast<float>(i);
            Vector3 v{4.f * std::cos(a), -2.f, 4.f * std::sin(a)};
            walkers[i]->Move(v * Time::deltaTime);
            // The probe starts 1.5 m above the walker's position and is 2 m long, so it reaches
            // 0.5 m below it.
            benchmark::DoNotOptimize(
                Physics::Raycast(walkers[i]->transform().position() + Vector3(0, 1.5f, 0), Vec3::down, 2.f));
        }
    }
    Runtime::Get().Reset();
}
BENCHMARK(BM_Frame_30Controllers)->Unit(benchmark::kMicrosecond);

// One controller walking in circles with gravity: the cost of one Move, on the level's mesh and
// on a single flat box.
void ControllerMove(benchmark::State& state, bool onMesh) {
    Runtime::Get().Reset();
    if (onMesh) {
        BuildOurs();
    } else {
        Object* floor = Object::Create("Floor");
        // The box is 1 m high with its centre at -0.5, so its top lies at height 0. It spans -40
        // to 160 in x and z, far beyond the walker's circle.
        floor->transform().SetPosition({60, -0.5f, 60});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    }
    Object* o = Object::Create("Walker");
    o->transform().SetPosition({60, 5, 60});
    auto* cc = o->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    Runtime::Get().Step(1.f / 60.f);
    // Up to 12 m of descent from a start at 5 m, enough to bring the walker down on either ground
    // before timing starts.
    for (int i = 0; i < 120; ++i) cc->Move({0, -0.1f, 0});
    int frame = 0;
    for (auto _ : state) {
        // Steps of 4/60 m with a turn of 0.01 radians give a circle of about 6.67 m radius, closed
        // after some 628 moves. The runtime is not stepped here, so the time is that of Move
        // itself.
        float a = 0.01f * static_cast<float>(++frame);
        benchmark::DoNotOptimize(cc->Move(Vector3(4.f * std::cos(a), -2.f, 4.f * std::sin(a)) / 60.f));
    }
    // A check on the measurement: 0 means the walker was off the ground after its last move.
    state.counters["grounded"] = cc->isGrounded();
    Runtime::Get().Reset();
}
// The library registers functions that take just the state, so each ground gets a wrapper and a
// name of its own in the results.
void BM_ControllerMove_OnMesh(benchmark::State& state) { ControllerMove(state, true); }
void BM_ControllerMove_OnBox(benchmark::State& state) { ControllerMove(state, false); }
BENCHMARK(BM_ControllerMove_OnMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllerMove_OnBox)->Unit(benchmark::kMicrosecond);

}  // namespace
