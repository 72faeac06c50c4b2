/*
 * Turns step JSON into TutorialStep objects and step references into shared pointers. Reading one
 * step loads the step named by its nextStep, whose JSON is read in turn, so a chain loads whole
 * from its first step. Both readers share one static set of the paths in progress, which is what
 * exposes a loop.
 */
#include "game/Tutorial/TutorialStep.h"

#include <set>
#include <stdexcept>

#include "engine/content/ReadField.h"
#include "engine/content/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

// The step paths being read right now, outermost first: a `nextStep` naming one of them closes a
// loop, which the chain would never leave.
std::set<std::string>& Reading() {
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

void from_json(const Json& j, TutorialStep& s) {
    // Starting from the defaults means nothing already in s survives, and a missing or null
    // nextStep ends the chain.
    s = TutorialStep{};
    engine::LoadContext ctx;
    ctx.file = "TutorialStep";
    engine::ReadField(j, "stepID", s.stepID, ctx);
    engine::ReadField(j, "instructionText", s.instructionText, ctx);
    engine::ReadField(j, "targetUIElementID", s.targetUIElementID, ctx);
    engine::ReadField(j, "requiredInput", s.requiredInput, ctx);
    engine::ReadField(j, "blockOtherInputs", s.blockOtherInputs, ctx);
    engine::ReadField(j, "pauseGame", s.pauseGame, ctx);
    engine::ReadField(j, "pointerType", s.pointerType, ctx);
    engine::ReadField(j, "handAnimationType", s.handAnimationType, ctx);
    engine::ReadField(j, "handOffset", s.handOffset, ctx);
    engine::ReadField(j, "textOffset", s.textOffset, ctx);
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
    if (j.contains("nextStep") && !j.at("nextStep").is_null()) {
        if (!j.at("nextStep").is_string()) throw std::invalid_argument("nextStep is an asset path");
        const std::string next = j.at("nextStep").get<std::string>();
        // Example: a component field names A, so A is in the set; A names B, which is added; B
        // naming A is then caught here instead of recursing.
        if (Reading().count(next)) throw std::invalid_argument("nextStep '" + next + "' leads back into its own chain");
        Reading().insert(next);
        s.nextStep = engine::Resources::Load<TutorialStep>(next);
        Reading().erase(next);
        if (!s.nextStep) throw std::invalid_argument("no tutorial step '" + next + "'");
    }
}

void engine::FieldCodec<TutorialStepPtr>::Read(const Json& j, TutorialStepPtr& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("a tutorial step is an asset path");
        return;
    }
    const std::string path = j.get<std::string>();
    Reading().insert(path);
    v = Resources::Load<TutorialStep>(path);
    Reading().erase(path);
    if (!v) ctx.Error("no tutorial step '" + path + "'");
}

engine::Json engine::FieldCodec<TutorialStepPtr>::Write(const TutorialStepPtr& v) {
    // The step keeps no path, so it is rebuilt from the ID: "Basic_Move" gives
    // "Tutorial/Basic_Move". An asset's name must match its stepID to load back.
    return v ? Json("Tutorial/" + v->stepID) : Json(nullptr);
}
