/*
 * Turns the contacts of a falling meteor part into one blast, and those of an ice arrow into a
 * frozen plant. Trigger and collision contacts pass the same filter and meet in Blast, which
 * shakes the camera, informs the hero's action controller and places the explosion. The two paths
 * differ in where the explosion goes and whether the part stays on. hasExploded links them: Blast
 * sets it, Counts refuses contacts while it is set, and OnEnable clears it.
 */
#include "game/spells/FX_HitSpawner.h"

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/combat/HasarVer.h"
#include "game/player/KameraEfekti.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/VornKamera.h"
#include "game/spells/SkillHasarVer.h"

using engine::Quaternion;
using engine::Vector3;

ENGINE_REGISTER(FX_HitSpawner) {
    t.Field("FXSpawn", &FX_HitSpawner::FXSpawn).Field("LifeTime", &FX_HitSpawner::LifeTime);
}

namespace {
const Quaternion kIdentity(1.f, 0.f, 0.f, 0.f);

bool IsEnemyObject(engine::Object& o) { return o.GetComponentInParent<HasarVer>(true) != nullptr; }

// The meteor effect rides on the hero, so the object tagged "Meteor" is the effect's own root, an
// ancestor of its parts, not the top of the hierarchy.
bool InMeteor(engine::Transform* t) {
    // Starts at the transform itself, so the tagged root counts as part of the meteor too.
    for (; t; t = t->parent())
        if (t->gameObject()->CompareTag("Meteor")) return true;
    return false;
}
}  // namespace

void FX_HitSpawner::Awake() {
    Oyuncu = engine::Runtime::Get().FindWithTag("Player");
    if (engine::Collider* own = GetComponent<engine::Collider>()) own->isTrigger = true;
}

void FX_HitSpawner::OnEnable() { hasExploded = false; }

bool FX_HitSpawner::IsMeteorPart() { return InMeteor(&transform()); }

bool FX_HitSpawner::Counts(engine::Collider& other) {
    if (other.CompareTag("Player") || other.CompareTag("KilicCollideri") || other.CompareTag("YardimciCollider"))
        return false;
    // Comparing roots rules out everything below the hero, which works as long as he is the top of
    // his own hierarchy.
    if (Oyuncu && other.transform().root() == &Oyuncu->transform()) return false;
    // The part passes on through enemies.
    return !IsEnemyObject(*other.gameObject()) && !hasExploded;
}

void FX_HitSpawner::OnTriggerEnter(engine::Collider& other) {
    // The whole name must match, "(Clone)" included. An ice arrow returns here whatever it
    // touched, so this path never makes it blast.
    if (gameObject()->name == "Ice_arrow(Clone)") {
        if (other.CompareTag("PitcherPlant")) FreezePitcherPlant(other);
        return;
    }
    if (!IsMeteorPart() || !Counts(other)) return;
    // A trigger contact carries no point or normal, so zeros are passed and Blast finds the ground
    // itself.
    Blast(Vector3(0.f), true, Vector3(0.f), Vector3(0.f));
}

void FX_HitSpawner::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsMeteorPart() || !collision.collider || !Counts(*collision.collider)) return;
    // The controller gets the part's own position, while the explosion goes to the contact point.
    Blast(transform().position(), false, collision.point, collision.normal);
}

void FX_HitSpawner::Blast(const Vector3& flagPosition, bool fromGround, const Vector3& contactPoint,
                          const Vector3& contactNormal) {
    // Set before the effects, so a further contact of this part cannot start a second blast.
    hasExploded = true;
    KameraEfekti::Sars(engine::Vec3::up * 2.f);
    if (engine::Object* cam = engine::Runtime::Get().FindWithTag("MainCamera"))
        mainKamera = cam->GetComponent<VornKamera>();
    if (VornKamera* shake = mainKamera.Get()) shake->kameraSarsilsinMi = true;

    // Without a template there is no explosion to see, but the shake and the mark on the
    // controller still happen.
    engine::Object* explosion = FXSpawn.valid() ? engine::Instantiate(FXSpawn) : nullptr;
    const Quaternion base = explosion ? explosion->transform().rotation() : kIdentity;
    // Stays the part's own position if the ray below finds no ground.
    Vector3 point = transform().position();
    Quaternion rotation = base;
    if (fromGround) {
        // The ground below the part, 15 m up to 15 m down: the nearest solid that is not the
        // hero, the meteor itself or an enemy.
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll(point + engine::Vec3::up * 15.f, engine::Vec3::down, 30.f,
                                         engine::Physics::AllLayers, engine::QueryTriggerInteraction::Collide)) {
            engine::Object* root = hit.collider->transform().root()->gameObject();
            if (hit.collider->isTrigger || (Oyuncu && root == Oyuncu.Get()) || InMeteor(&hit.collider->transform()) ||
                IsEnemyObject(*hit.collider->gameObject()))
                continue;
            // Lifted 0.2 along the normal to keep the effect out of the surface: flat ground at y
            // = 3 puts it at 3.2. The next line tilts the template's own rotation by the slope.
            point = hit.point + hit.normal * 0.2f;
            rotation = engine::Quat::FromToRotation(engine::Vec3::up, hit.normal) * base;
            break;
        }
    } else {
        point = contactPoint + contactNormal * 0.2f;
    }
    if (engine::Object* player = Oyuncu.Get())
        if (auto* actions = player->GetComponent<OyuncuMekanikleriUI>()) {
            actions->meteorPatlamaKonumu = fromGround ? point : flagPosition;
            actions->meteorPatladiMi = true;
        }
    if (explosion) {
        explosion->transform().SetPositionAndRotation(point, rotation);
        if (LifeTime > 0.f) engine::Destroy(explosion, LifeTime);
    }
    // A part that touched solidly stays on; one that passed into a trigger is spent.
    if (fromGround) gameObject()->SetActive(false);
}

void FX_HitSpawner::FreezePitcherPlant(engine::Collider& plant) {
    // With no ice block template nothing happens at all, and the arrow is not used up.
    if (!FXSpawn.valid()) return;
    if (engine::Object* block = engine::Instantiate(FXSpawn, transform().position(), plant.transform().rotation())) {
        // The block becomes the plant's child so that it moves with it; the local position set
        // next replaces the one it was created at, while the rotation stays the plant's.
        block->transform().SetParent(&plant.transform(), true);
        block->transform().SetLocalPosition(Vector3(0.f, -0.1f, 0.1f));
    }
    if (auto* receiver = plant.gameObject()->GetComponentInParent<SkillHasarVer>(true))
        receiver->buzIcindeHapsolduMu = true;
    // The arrow is spent even when the plant has no receiver to freeze.
    engine::Destroy(gameObject());
}
