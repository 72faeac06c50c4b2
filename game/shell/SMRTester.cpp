/*
 * In debug builds, overwrites one skinned mesh's bones, root bone and mesh with another's, at
 * start and on a key press. The data flows from `targetSmr` into `sourceSmr`. ArrangeSmr is also
 * registered by name, and the debug-build check sits in its two callers, not in the method itself.
 */
#include "game/shell/SMRTester.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SkinnedMeshRenderer.h"

ENGINE_REGISTER(SMRTester) {
    t.Field("sourceSmr", &SMRTester::sourceSmr)
        .Field("targetSmr", &SMRTester::targetSmr)
        .Method("ArrangeSmr", &SMRTester::ArrangeSmr);
}

void SMRTester::Start() {
    if (engine::Application::isDebugBuild) ArrangeSmr();
}

void SMRTester::Update() {
    if (engine::Application::isDebugBuild && engine::Input::GetKeyDown(engine::KeyCode::B)) ArrangeSmr();
}

void SMRTester::ArrangeSmr() {
    engine::SkinnedMeshRenderer* source = sourceSmr.Get();
    engine::SkinnedMeshRenderer* target = targetSmr.Get();
    if (!source || !target) {
        engine::Log::Warning("[SMRTester] Both skinned meshes are needed.");
        return;
    }
    // Logged before the copy, since afterwards both counts are equal.
    engine::Log::Info("SourcesSmr bones length= " + std::to_string(source->bones.size()));
    engine::Log::Info("TargetSmr bones length= " + std::to_string(target->bones.size()));
    // Bones and mesh have to change together, because vertex weights refer to bones by index.
    source->bones = target->bones;
    source->rootBone = target->rootBone;
    source->sharedMesh = target->sharedMesh;
}
