#pragma once
// What a component hears in OnCollisionEnter / Stay / Exit: the other side of the contact.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Object* gameObject = nullptr;    // its object
    Rigidbody* rigidbody = nullptr;  // the rigid body it moves with, if any
    Vector3 point{0.f};              // a contact point, in world space
    Vector3 normal{0.f};             // surface normal at the point, pointing from the other side toward this one
    Vector3 relativeVelocity{0.f};   // the other side's velocity minus this side's, as they met
};

}  // namespace engine
