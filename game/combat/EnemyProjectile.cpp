#include "game/combat/EnemyProjectile.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"

ENGINE_REGISTER(EnemyProjectile) {}

void EnemyProjectile::Initialize(float s, float d, engine::Object* o, engine::Object* t, float life,
                                 const engine::Template& explosion, const engine::Vector3& dir) {
    speed = s;
    damage = d;
    owner = o;
    target = t;
    lifeTime = life;
    explosionPrefab = explosion;
    direction = dir;
    isExploded = false;
    age_ = 0.f;
}

void EnemyProjectile::Update() {
    float dt = engine::Time::deltaTime;
    transform().SetPosition(transform().position() + direction * speed * dt);
    age_ += dt;
    if (age_ >= lifeTime) engine::Destroy(gameObject());
}
