// The remembered component casts give what dynamic_cast gives: across multiple inheritance (a base
// placed before the Component part, at a negative offset), for types that are not a T, for more
// types than the table holds, and for a destroyed component (which FindComponent skips, as
// GetComponent does).
#include <utility>

#include "engine/core/ComponentCast.h"
#include "engine/core/Runtime.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Mixin {
    virtual ~Mixin() = default;
    int value = 7;
};
struct Plain : Component {};
struct MixinFirst : Mixin, Component {};
struct MixinSecond : Component, Mixin {};
struct Derived : Plain {};
template <int N>
struct Many : Component {
    int payload[N % 5 + 1] = {};
};

class ComponentCastTest : public testing_support::TestWorld {};

template <class T>
void ExpectSameAsDynamicCast(Component* c) {
    // The second and third looks come from the table.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ComponentCast<T>(c), dynamic_cast<T*>(c)) << i;
}

template <int... N>
void AddMany(Object* o, std::integer_sequence<int, N...>) {
    (o->AddComponent<Many<N>>(), ...);
}

template <int... N>
void CheckMany(Object* o, std::integer_sequence<int, N...>) {
    for (auto& c : o->components()) {
        (ExpectSameAsDynamicCast<Many<N>>(c.get()), ...);
        ExpectSameAsDynamicCast<Component>(c.get());
        ExpectSameAsDynamicCast<Plain>(c.get());
    }
}

}  // namespace

TEST_F(ComponentCastTest, SameAsDynamicCastForEveryLayout) {
    Object* o = Object::Create("O");
    Component* kinds[] = {o->AddComponent<Plain>(), o->AddComponent<MixinFirst>(), o->AddComponent<MixinSecond>(),
                          o->AddComponent<Derived>()};
    for (Component* c : kinds) {
        ExpectSameAsDynamicCast<Mixin>(c);
        ExpectSameAsDynamicCast<Plain>(c);
        ExpectSameAsDynamicCast<Derived>(c);
        ExpectSameAsDynamicCast<MixinFirst>(c);
        ExpectSameAsDynamicCast<MixinSecond>(c);
    }
    // Through the found pointer the object itself is reached, wherever its Mixin part lies.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(FindComponent<Mixin>(*o)->value, 7);
        EXPECT_EQ(FindComponent<Mixin>(*o), static_cast<Mixin*>(static_cast<MixinFirst*>(kinds[1])));
        EXPECT_EQ(FindComponent<Plain>(*o), kinds[0]);
    }
    EXPECT_EQ(ComponentCast<Plain>(nullptr), nullptr);
}

TEST_F(ComponentCastTest, MoreTypesThanTheTableHolds) {
    Object* o = Object::Create("O");
    AddMany(o, std::make_integer_sequence<int, 300>{});
    CheckMany(o, std::integer_sequence<int, 0, 1, 2, 150, 299>{});
    EXPECT_EQ(FindComponent<Many<150>>(*o), o->GetComponent<Many<150>>());
    EXPECT_EQ(FindComponent<Plain>(*o), nullptr);
}

TEST_F(ComponentCastTest, FindSkipsADestroyedComponentAsGetComponentDoes) {
    Object* o = Object::Create("O");
    auto* first = o->AddComponent<Derived>();
    auto* second = o->AddComponent<Plain>();
    EXPECT_EQ(FindComponent<Plain>(*o), first);
    Destroy(first);
    EXPECT_EQ(FindComponent<Plain>(*o), o->GetComponent<Plain>());
    EXPECT_EQ(FindComponent<Plain>(*o), second);
}
