// The scene and template loader: any JSON text read as a scene's object list or as one object
// builds what it can (templates, children, overrides, components and their fields, references)
// or reports an error, and never crashes. Objects are built under an inactive root, so what is
// tested is the reading, not what the components do when they wake.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// Made again should anything else have cleared the world.
engine::Object* Root() {
    static engine::Ref<engine::Object> root;
    if (!root) {
        fuzzing::Scratch();
        engine::Log::SetEcho(false);
        static const bool installed = engine::Content::Install();
        (void)installed;
        engine::Object* r = engine::Object::Create("FuzzRoot");
        r->SetActive(false);
        root = engine::Ref<engine::Object>(r);
    }
    return root.Get();
}

}  // namespace

ASHGROVE_FUZZ_TARGET(content) {
    engine::Object* root = Root();
    const engine::Json j = engine::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    std::string error;
    if (j.is_object() && j.contains("objects")) {
        // A scene file: the scene loader takes only an object list.
        std::vector<engine::Object*> roots;
        if (j["objects"].is_array())
            engine::Content::BuildObjects(j["objects"], "scenes/Fuzz.json", &root->transform(), &roots, error);
    } else if (j.is_object()) {
        engine::Content::BuildObject(j, "templates/fuzz/Fuzz.json", &root->transform(), error);
    }
    for (int i = root->transform().childCount() - 1; i >= 0; --i)
        engine::Destroy(root->transform().GetChild(i)->gameObject());
    engine::Runtime::Get().Step(1.f / 60.f);
    engine::Log::Clear();
    return 0;
}
