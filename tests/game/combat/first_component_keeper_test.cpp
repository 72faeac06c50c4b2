// The kept first component of a type on an object must always be what a fresh look would find,
// through components added, destroyed and freed between looks (including a freed one's place in
// the list, and perhaps its memory, taken by a new component).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "game/combat/FirstComponentKeeper.h"
#include "tests/support/TestWorld.h"

namespace {

class KeeperSought : public engine::Component {
    ENGINE_COMPONENT(KeeperSought)
};
class KeeperOther : public engine::Component {
    ENGINE_COMPONENT(KeeperOther)
};

enum class Op { AddSought, AddOther, DestroyFirstSought, DestroyFirstOther, DestroyLast, EndFrame, Look };

struct Case {
    const char* name;
    std::vector<Op> ops;
};

class FirstComponentKeeperTest : public testing_support::TestWorld {};

engine::Component* FirstLive(engine::Object& o, bool sought) {
    for (const auto& c : o.components()) {
        const bool isSought = dynamic_cast<KeeperSought*>(c.get()) != nullptr;
        if (c->alive() && isSought == sought) return c.get();
    }
    return nullptr;
}

TEST_F(FirstComponentKeeperTest, AlwaysAnswersAsAFreshLook) {
    using enum Op;
    const Case cases[] = {
        {"none, then one added", {AddOther, Look, AddSought, Look, EndFrame, Look}},
        {"none on an empty object, then one added", {Look, AddSought, Look}},
        {"the found one destroyed: a later one takes over",
         {AddSought, AddOther, AddSought, Look, DestroyFirstSought, Look, EndFrame, Look, DestroyFirstSought, Look}},
        {"none, the last freed and a new one added in its place",
         {AddOther, AddOther, Look, DestroyLast, EndFrame, AddSought, Look}},
        {"none, the last destroyed, nothing added", {AddOther, AddOther, Look, DestroyLast, Look, EndFrame, Look}},
        {"none, one added and destroyed again", {AddOther, Look, AddSought, DestroyLast, Look, EndFrame, Look}},
        {"found, others added and removed before and after",
         {AddOther, AddSought, Look, AddOther, AddSought, DestroyFirstOther, EndFrame, Look, DestroyLast, Look}},
        {"none, an earlier one destroyed and a new one added",
         {AddOther, AddOther, Look, DestroyFirstOther, EndFrame, AddSought, Look}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object* o = engine::Object::Create("keeper subject");
        FirstComponentKeeper<KeeperSought> keeper;
        int step = 0;
        for (Op op : c.ops) {
            SCOPED_TRACE("step " + std::to_string(step++));
            switch (op) {
                case AddSought: o->AddComponent<KeeperSought>(); break;
                case AddOther: o->AddComponent<KeeperOther>(); break;
                case DestroyFirstSought: engine::Destroy(FirstLive(*o, true)); break;
                case DestroyFirstOther: engine::Destroy(FirstLive(*o, false)); break;
                case DestroyLast: engine::Destroy(o->components().back().get()); break;
                case EndFrame: Step(); break;
                case Look: break;
            }
            // Asked only at the looks, so the changes between two looks meet the state kept at the
            // first; asked twice, so the second answer comes from what the first one kept.
            if (op != Look) continue;
            KeeperSought* fresh = engine::FindComponent<KeeperSought>(*o);
            EXPECT_EQ(keeper.Get(*o), fresh);
            EXPECT_EQ(keeper.Get(*o), fresh);
        }
        engine::Destroy(o);
        Step();
    }
}

}  // namespace
