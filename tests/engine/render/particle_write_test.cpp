// Particles written by code: kept as given up to the system's limit, aged by their lifetime,
// cleared with the system, and read back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestWorld.h"

namespace {

class ParticleWrite : public testing_support::TestWorld {};

TEST_F(ParticleWrite, WrittenParticlesAreKeptAgedAndCleared) {
    auto* ps = engine::Object::Create("Fx")->AddComponent<engine::ParticleSystem>();
    ps->main.maxParticles = 3;
    ps->emission.enabled = false;
    std::vector<engine::Particle> in(5);
    for (int i = 0; i < 5; ++i) {
        in[i].position = engine::Vector3(static_cast<float>(i), 0.f, 0.f);
        in[i].velocity = engine::Vector3(0.f, 1.f, 0.f);
        in[i].remainingLifetime = in[i].startLifetime = i == 1 ? 0.5f : 10.f;
    }
    ps->SetParticles(in.data(), 5);
    ASSERT_EQ(ps->particleCount(), 3);  // the system's limit
    RunFor(1.0);
    std::vector<engine::Particle> out(8);
    ASSERT_EQ(ps->GetParticles(out.data(), 8), 2);  // the short-lived one is gone
    EXPECT_NEAR(out[0].position.y, 1.f, 0.05f);
    EXPECT_FLOAT_EQ(out[1].position.x, 2.f);
    EXPECT_EQ(ps->GetParticles(out.data(), 1), 1);
    ps->SetParticles(nullptr, 4);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->SetParticles(in.data(), 2);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
