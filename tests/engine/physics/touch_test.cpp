// Whether two convex shapes touch, for a box with a sphere, a capsule or another box, near the touching
// distance above all, where an answer that is off by a little turns a trigger on or off.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kTolerance = 1e-4f;

bool GjkTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    const bool separated = btGjkEpaSolver2::Distance(&a, ta, &b, tb, btVector3(1, 0, 0), r);
    return !separated || r.distance - (a.getMargin() + b.getMargin()) <= kTolerance;
}

// The gap between a box and a sphere or capsule measured the slow way: the core segment sampled
// densely, each sample's distance to the box's core. Returns the gap and how far it may be off.
std::pair<float, float> SampledGap(const btBoxShape& box, const btTransform& tBox, const btConvexShape& other,
                                   const btTransform& tOther) {
    btVector3 p = tOther.getOrigin(), q = p;
    if (other.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& c = static_cast<const btCapsuleShape&>(other);
        const btVector3 half = tOther.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
        p -= half;
        q += half;
    }
    const btVector3& h = box.getHalfExtentsWithoutMargin();
    constexpr int kSamples = 4000;
    float best = 1e30f;
    for (int k = 0; k <= kSamples; ++k) {
        const btVector3 local = tBox.invXform(p + (q - p) * (static_cast<float>(k) / kSamples));
        const btVector3 out(std::max(std::fabs(local.x()) - h.x(), 0.f), std::max(std::fabs(local.y()) - h.y(), 0.f),
                            std::max(std::fabs(local.z()) - h.z(), 0.f));
        best = std::min(best, out.length());
    }
    return {best - (box.getMargin() + other.getMargin()), (q - p).length() / kSamples + 1e-4f};
}

float PointToBoxCore(const btBoxShape& box, const btTransform& t, const btVector3& w) {
    const btVector3 local = t.invXform(w);
    const btVector3& h = box.getHalfExtentsWithoutMargin();
    return btVector3(std::max(std::fabs(local.x()) - h.x(), 0.f), std::max(std::fabs(local.y()) - h.y(), 0.f),
                     std::max(std::fabs(local.z()) - h.z(), 0.f))
        .length();
}

// The gap between two boxes measured the slow way: every corner of each against the other box, and
// each edge sampled against the other box. Each measure is a distance between points of the two
// cores, so the least one is never below the true distance; it may be above it by the returned error.
std::pair<float, float> SampledBoxGap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                                      const btTransform& tb) {
    auto corners = [](const btBoxShape& box, const btTransform& t) {
        std::array<btVector3, 8> c;
        const btVector3& h = box.getHalfExtentsWithoutMargin();
        for (int k = 0; k < 8; ++k)
            c[k] = t(btVector3(k & 1 ? h.x() : -h.x(), k & 2 ? h.y() : -h.y(), k & 4 ? h.z() : -h.z()));
        return c;
    };
    const auto ca = corners(a, ta), cb = corners(b, tb);
    std::vector<std::pair<btVector3, btVector3>> ea, eb;
    for (int k = 0; k < 8; ++k)
        for (int bit : {1, 2, 4})
            if (!(k & bit)) {
                ea.emplace_back(ca[k], ca[k | bit]);
                eb.emplace_back(cb[k], cb[k | bit]);
            }
    float best = 1e30f, error = 1e-4f;
    for (int k = 0; k < 8; ++k) best = std::min({best, PointToBoxCore(a, ta, cb[k]), PointToBoxCore(b, tb, ca[k])});
    constexpr int kSamples = 200;
    for (auto [edges, box, t] : {std::tuple{&ea, &b, &tb}, std::tuple{&eb, &a, &ta}})
        for (auto& [p, q] : *edges) {
            for (int s = 0; s <= kSamples; ++s)
                best = std::min(best, PointToBoxCore(*box, *t, p + (q - p) * (float(s) / kSamples)));
            error = std::max(error, (q - p).length() / kSamples);
        }
    return {best - (a.getMargin() + b.getMargin()), error};
}

std::unique_ptr<btConvexShape> MakeShape(int kind, std::mt19937& rng) {
    std::uniform_real_distribution<float> size(0.02f, 3.f);
    switch (kind) {
        case 0:
            return std::make_unique<btSphereShape>(size(rng));
        case 1:
            return std::make_unique<btCapsuleShape>(size(rng), size(rng));
        default: {
            const btVector3 he(size(rng), size(rng), size(rng));
            auto box = std::make_unique<btBoxShape>(he);
            // As the colliders make them: the rounding at most 4 cm and half the thinnest side.
            box->setMargin(std::min(0.04f, 0.5f * std::min({he.x(), he.y(), he.z()})));
            return box;
        }
    }
}

btTransform RandomPose(std::mt19937& rng, const btVector3& around, float spread) {
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f);
    q.normalize();
    return btTransform(q, around + btVector3(unit(rng), unit(rng), unit(rng)) * spread);
}

}  // namespace

TEST(ConvexTouchTest, BoxesWithSpheresCapsulesAndBoxesNearTheTouchingDistance) {
    std::mt19937 rng(7);
    // Far from the origin too, where float positions are coarse.
    const btVector3 origins[] = {btVector3(0, 0, 0), btVector3(480.f, 12.f, -350.f)};
    int touching = 0, apart = 0;
    for (const btVector3& origin : origins)
        for (int i = 0; i < 600; ++i) {
            const int kind = i % 3;
            auto box = MakeShape(2, rng);
            auto other = MakeShape(kind, rng);
            const btTransform tBox = RandomPose(rng, origin, 1.f);
            const btTransform tOther = RandomPose(rng, origin, 6.f);
            // Slide the other shape along the line between the centres to about where they stop
            // touching, then ask around that point, inside and outside it.
            btVector3 dir = tOther.getOrigin() - tBox.getOrigin();
            if (dir.length2() < 1e-6f) dir = btVector3(1, 0, 0);
            dir.normalize();
            auto at = [&](float d) {
                btTransform t = tOther;
                t.setOrigin(tBox.getOrigin() + dir * d);
                return t;
            };
            float in = 0.f, out = 20.f;
            for (int k = 0; k < 30; ++k) {
                const float mid = 0.5f * (in + out);
                (GjkTouch(*box, tBox, *other, at(mid)) ? in : out) = mid;
            }
            for (float offset : {-0.5f, -0.05f, -0.015f, -0.011f, -0.009f, -0.002f, 0.f, 0.002f, 0.009f, 0.011f, 0.015f,
                                 0.05f, 0.5f}) {
                const btTransform t = at(std::max(0.f, in + offset));
                const bool boxFirst = ConvexShapesTouch(*box, tBox, *other, t);
                const bool boxSecond = ConvexShapesTouch(*other, t, *box, tBox);
                // The true gap, measured the slow way (GJK itself can be centimetres off here, and
                // differently for each order of the shapes).
                const auto& b = static_cast<const btBoxShape&>(*box);
                const auto [gap, error] = kind == 2 ? SampledBoxGap(b, tBox, static_cast<const btBoxShape&>(*other), t)
                                                    : SampledGap(b, tBox, *other, t);
                // (Both sides allow for rounding at the boundary itself.)
                if (gap <= kTolerance - 1e-4f) {
                    EXPECT_TRUE(boxFirst) << "gap " << gap << " kind " << kind << " sample " << i;
                    EXPECT_TRUE(boxSecond) << "gap " << gap << " kind " << kind << " sample " << i;
                }
                if (gap - error > kTolerance + 1e-4f) {
                    EXPECT_FALSE(boxFirst) << "gap " << gap << " kind " << kind << " sample " << i;
                    EXPECT_FALSE(boxSecond) << "gap " << gap << " kind " << kind << " sample " << i;
                }
                if (kind != 2) {
                    ASSERT_EQ(boxFirst, boxSecond) << "sample " << i << " offset " << offset;
                }
                (boxFirst ? touching : apart)++;
            }
        }
    // Both answers were asked for many times.
    EXPECT_GT(touching, 3000);
    EXPECT_GT(apart, 3000);
}
