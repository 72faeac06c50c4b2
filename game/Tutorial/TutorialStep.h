#pragma once
// One step of the tutorial: what the overlay says and points at, what advances it, and the step
// that follows. Steps are assets ("Tutorial/Basic_Move"), chained through `nextStep`; a step may also
// be built in code (the low-health tip). Steps are shared and never changed once loaded.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Register.h"
#include "engine/core/Math.h"

enum class TutorialPointerType { Hand = 0, Arrow = 1, None = 2 };
enum class HandAnimationType {
    None = 0,
    Floating = 1,
    HorizontalDrag = 2,
    InfinityLoop = 3,
    ScalePulse = 4,
    ArrowPoint = 5
};

ENGINE_ENUM_NAMES(TutorialPointerType, "Hand", "Arrow", "None");
ENGINE_ENUM_NAMES(HandAnimationType, "None", "Floating", "HorizontalDrag", "InfinityLoop", "ScalePulse", "ArrowPoint");

struct TutorialStep;
using TutorialStepPtr = std::shared_ptr<const TutorialStep>;

struct TutorialStep {
    static constexpr const char* kKind = "TutorialStep";

    std::string stepID;             // completion key "Tutorial_Completed_" + stepID
    std::string instructionText;    // localization key of the instruction line
    std::string targetUIElementID;  // registry id of the element to spotlight; empty: none
    // Empty: any tap; "Joystick" or "Touchpad": moving that control; anything else: a click of the
    // target, or idleness.
    std::string requiredInput;
    TutorialStepPtr nextStep;
    bool blockOtherInputs = true;  // carried, never read: the overlay always blocks outside its hole
    bool pauseGame = true;         // time scale 0.05 while shown
    TutorialPointerType pointerType = TutorialPointerType::Hand;
    HandAnimationType handAnimationType = HandAnimationType::None;
    engine::Vector2 handOffset{0.f};
    engine::Vector2 textOffset{0.f};
};

// Reads a step; `nextStep` names another step asset, loaded with it. A chain that leads back to
// a step being read is refused rather than followed forever.
void from_json(const nlohmann::ordered_json& j, TutorialStep& s);

// A step field of a component: an asset path ("Tutorial/Basic_Move"), or null.
template <>
struct engine::FieldCodec<TutorialStepPtr> {
    static void Read(const Json& j, TutorialStepPtr& v, LoadContext& ctx);
    static Json Write(const TutorialStepPtr& v);
};
