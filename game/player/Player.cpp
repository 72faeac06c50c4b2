/*
 * Reads the keyboard each frame in a developer build and moves the object by two paths. W and the
 * turns change the transform at once, while the S, Q and E steps collect in pendingMove_ until
 * FixedUpdate passes the sum to the rigid body and zeroes it. The collision callbacks raise
 * yerdemi between frames and Update clears it at its end, so a jump needs a contact reported since
 * the previous Update.
 */
#include "game/player/Player.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REGISTER(Player) {
    t.Field("movementSpeed", &Player::movementSpeed)
        .Field("ziplamaHizi", &Player::ziplamaHizi)
        .Field("yerdemi", &Player::yerdemi)
        .Field("villager1ToElderQuest", &Player::villager1ToElderQuest)
        .Field("villager1ToElderQuestP2", &Player::villager1ToElderQuestP2)
        .Field("Quest1Taken", &Player::Quest1Taken)
        .Field("Quest2Taken", &Player::Quest2Taken);
}

using engine::Input;
using engine::KeyCode;

void Player::Awake() { body_ = GetComponent<engine::Rigidbody>(); }

void Player::Update() {
    if (!engine::Application::isDebugBuild) return;
    float dt = engine::Time::deltaTime;
    engine::Transform& tr = transform();
    float step = movementSpeed * dt;
    if (Input::GetKey(KeyCode::W)) tr.SetPosition(tr.position() + tr.forward() * step);
    if (body_ && body_->alive()) {
        // Opposite keys cancel out, and keys at right angles add without normalising, so S with E
        // covers about 1.41 steps.
        engine::Vector3 move(0.f);
        if (Input::GetKey(KeyCode::S)) move -= tr.forward() * step;
        if (Input::GetKey(KeyCode::Q)) move -= tr.right() * step;
        if (Input::GetKey(KeyCode::E)) move += tr.right() * step;
        pendingMove_ += move;
        if (Input::GetKeyDown(KeyCode::Space) && yerdemi)
            body_->AddForce(engine::Vector3(0.f, ziplamaHizi, 0.f), engine::ForceMode::Impulse);
    }
    if (Input::GetKey(KeyCode::D)) tr.Rotate(engine::Vec3::up, kTurnDegreesPerSecond * dt);
    if (Input::GetKey(KeyCode::A)) tr.Rotate(engine::Vec3::up, -kTurnDegreesPerSecond * dt);
    yerdemi = false;
}

// Frames and physics steps do not pair up: what the frames asked for since the last step is handed to
// the body in one move, so no frame's share is lost.
void Player::FixedUpdate() {
    if (pendingMove_ == engine::Vector3(0.f) || !body_ || !body_->alive()) return;
    // The target starts from the current transform position, so W movement already made is kept.
    // Three frames of 0.1 to one side arrive here as a single move of 0.3.
    body_->MovePosition(transform().position() + pendingMove_);
    pendingMove_ = engine::Vector3(0.f);
}

void Player::OnCollisionEnter(const engine::Collision& c) { Touched(c); }
void Player::OnCollisionStay(const engine::Collision& c) { Touched(c); }

void Player::Touched(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->CompareTag("Terrain")) yerdemi = true;
}
