/*
 * Turns JSON descriptions into live object trees, whether they come from scene files, template
 * files or a live object being copied. BuildObjects and BuildObject open construction, let a
 * Builder create the objects, resolve references once everything they may name exists, and then
 * close construction. Build and Apply call each other down the tree, and a description naming a
 * template is built from that template before its own members are applied on top. Errors gather in
 * the LoadContext and are reported together, while objects already built stay in place. Parsed
 * templates are shared through a cache until ClearCache.
 */
#include "engine/content/Content.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<Json>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<Json>> c;
    return c;
}

// The name is joined to a content folder to form a file path, so a leading slash, a backslash and
// the segments "." and ".." are refused. "ui/Panel" passes, while "../Panel" and "ui//Panel" do
// not.
bool SafeContentName(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    for (size_t i = 0; i < p.size();) {
        size_t j = p.find('/', i);
        std::string seg = p.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return true;
}

// The part from '#' on only tells several components of one type apart, so "AudioSource#2" looks
// up "AudioSource". typeName is set even when nothing is found, for the caller's error message.
const TypeInfo* FindType(const std::string& key, std::string& typeName) {
    typeName = key.substr(0, key.find('#'));
    return TypeRegistry::Find(typeName);
}

// State of one load. The context's file, current object and scope follow the recursion, so errors
// and references are tied to the place they were written; code that changes them for a nested
// build puts them back.
struct Builder {
    LoadContext ctx;
    std::vector<Object*> built;  // every object of this load, in build order

    Object* Build(const Json& desc, Transform* parent, int depth, bool fileRoot);
    void Apply(Object* o, const Json& desc, bool fromTemplate);
    bool Lookup(Object* from, Object* scope, const std::string& path, Object*& obj, Component*& comp);
    Object* FindPath(Object* start, const std::string& rel);
};

// Follows names and ".." one segment at a time and gives null as soon as a step leads nowhere,
// including ".." above a root. Empty segments and "." stay in place, so an empty path gives the
// start object.
Object* Builder::FindPath(Object* start, const std::string& rel) {
    Object* cur = start;
    size_t i = 0;
    while (cur && i <= rel.size()) {
        size_t j = rel.find('/', i);
        std::string seg = rel.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (seg == "..") {
            Transform* p = cur->transform().parent();
            cur = p ? p->gameObject() : nullptr;
        } else if (!seg.empty() && seg != ".") {
            Transform* t = cur->transform().Find(seg);
            cur = t ? t->gameObject() : nullptr;
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return cur;
}

// Resolves a written reference. An empty path or "." is the object holding it, "~" the root of the
// file it was written in, a leading '/' a root object by name, and anything else a path from the
// holder. A part after '#' asks for a component, so "~/Body#AudioSource" is the AudioSource on the
// file root's child Body.
bool Builder::Lookup(Object* from, Object* scope, const std::string& full, Object*& obj, Component*& comp) {
    std::string path = full, type;
    size_t hash = full.find('#');
    if (hash != std::string::npos) {
        path = full.substr(0, hash);
        type = full.substr(hash + 1);
    }
    obj = nullptr;
    comp = nullptr;
    if (path.empty() || path == ".") {
        obj = from;
    } else if (path == "~" || path.rfind("~/", 0) == 0) {
        obj = path == "~" ? scope : FindPath(scope, path.substr(2));
    } else if (path[0] == '/') {
        std::string rest = path.substr(1);
        size_t slash = rest.find('/');
        std::string rootName = rest.substr(0, slash);
        Object* root = nullptr;
        // Roots of this load first, then the loaded scene and the kept objects.
        for (Object* o : built)
            if (!o->transform().parent() && o->name == rootName && o->alive()) { root = o; break; }
        if (!root) {
            auto& rt = Runtime::Get();
            for (int h : {rt.activeSceneHandle, Runtime::kKeptSceneHandle})
                for (Object* o : rt.RootObjects(h))
                    if (!root && o->name == rootName) root = o;
        }
        // "/Door/Handle" finds the root Door and walks "Handle" from it, while "/Door" is the root
        // itself. A root that was not found stays null.
        obj = root && slash != std::string::npos ? FindPath(root, rest.substr(slash + 1)) : root;
    } else {
        obj = FindPath(from, path);
    }
    if (!obj) return false;
    if (!type.empty()) {
        const TypeInfo* t = TypeRegistry::Find(type);
        if (!t) return false;
        // isInstance rather than a comparison of names lets a reference to a base type find a
        // derived component. The first live match in component order wins.
        for (auto& c : obj->components())
            if (c->alive() && t->isInstance && t->isInstance(*c)) { comp = c.get(); break; }
        if (!comp) return false;
    }
    return true;
}

// A transform's value holds numbers a float can: the vector codecs would throw on a member of
// another kind and convert one out of range to an undefined result. Other kinds are reported by
// the codec itself.
bool TransformNumbersFit(const Json& v, const char* member, LoadContext& ctx) {
    float f;
    bool fit = true;
    if (v.is_number())
        fit = JsonToFloat(v, f);
    else if (v.is_array())
        for (size_t i = 0; i < 3 && i < v.size(); ++i) fit = fit && JsonToFloat(v[i], f);
    if (!fit) ctx.Error(std::string("\"") + member + "\" must hold numbers a float can hold");
    return fit;
}

// A member that is absent leaves the transform as it is, so a description applied over a template
// can move an object without resetting its rotation or scale.
void ReadTransform(Object* o, const Json& desc, LoadContext& ctx) {
    Transform& t = o->transform();
    if (desc.contains("position") && TransformNumbersFit(desc["position"], "position", ctx)) {
        Vector3 p{0.f};
        FieldCodec<Vector3>::Read(desc["position"], p, ctx);
        t.SetLocalPosition(p);
    }
    if (desc.contains("rotation") && TransformNumbersFit(desc["rotation"], "rotation", ctx)) {
        Quaternion q{1, 0, 0, 0};
        FieldCodec<Quaternion>::Read(desc["rotation"], q, ctx);
        t.SetLocalRotation(q);
    }
    if (desc.contains("scale") && TransformNumbersFit(desc["scale"], "scale", ctx)) {
        Vector3 s{1.f};
        FieldCodec<Vector3>::Read(desc["scale"], s, ctx);
        t.SetLocalScale(s);
    }
}

void ReadComponents(Object* o, const Json& comps, LoadContext& ctx) {
    if (!comps.is_object()) {
        ctx.Error("\"components\" must be an object keyed by component type");
        return;
    }
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        std::string typeName;
        const TypeInfo* info = FindType(it.key(), typeName);
        if (!info) {
            ctx.Error("unknown component type '" + typeName + "'");
            continue;
        }
        Component* c = nullptr;
        // A plain key edits the live component of that type if the object has one, which is how a
        // description changes what its template brought. A key with '#' skips that search and adds
        // another component.
        bool numbered = it.key().find('#') != std::string::npos;
        if (!numbered)
            for (auto& existing : o->components())
                if (existing->alive() && typeName == existing->TypeName()) { c = existing.get(); break; }
        if (!c) {
            if (!info->create) {
                ctx.Error("component type '" + typeName + "' cannot be created (abstract)");
                continue;
            }
            c = o->AddComponent(info->create());
        }
        const Json& fields = it.value();
        if (!fields.is_object()) {
            ctx.Error("fields of '" + typeName + "' must be an object");
            continue;
        }
        for (auto f = fields.begin(); f != fields.end(); ++f) {
            // Gives the errors below their place, as in "AudioSource.volume". It is cleared after
            // the component so that later errors do not carry it.
            ctx.field = typeName + "." + f.key();
            // The enabled state is set through SetEnabled and not through a registered field, so
            // it is handled before the field lookup, which would report it as unknown.
            if (f.key() == "enabled") {
                if (f.value().is_boolean()) c->SetEnabled(f.value().get<bool>());
                else ctx.Error("expected true or false");
                continue;
            }
            const FieldInfo* fi = info->FindField(f.key());
            if (!fi) {
                ctx.Error("unknown field");
                continue;
            }
            // A codec that throws costs only its own field: the exception becomes an error of the
            // file and reading goes on with the next one.
            try {
                fi->read(*c, f.value(), ctx);
            } catch (const std::exception& e) {
                ctx.Error(e.what());
            }
        }
        ctx.field.clear();
    }
}

// Writes a description's members onto an existing object and leaves absent ones alone. For a
// templated object it runs first with the template's description and then with the outer one, so
// the outer values win. fromTemplate is true just for override entries, where "keep" has no
// effect.
void Builder::Apply(Object* o, const Json& desc, bool fromTemplate) {
    ctx.current = o;
    if (desc.contains("name") && desc["name"].is_string()) o->name = desc["name"].get<std::string>();
    // A member of the wrong kind is an error of the file, never an exception out of the loader.
    if (desc.contains("tag")) {
        if (desc["tag"].is_string()) o->tag = desc["tag"].get<std::string>();
        else ctx.Error("\"tag\" must be a text");
    }
    if (desc.contains("layer")) {
        const Json& l = desc["layer"];
        if (l.is_number_integer()) {
            if (!JsonToInt(l, o->layer)) ctx.Error("\"layer\" out of range");
        } else if (l.is_string()) {
            // Layer names are looked up through a hook. Without one the result is -1, which is
            // reported like an unknown name.
            int v = Content::layerByName ? Content::layerByName(l.get<std::string>()) : -1;
            if (v < 0) ctx.Error("unknown layer '" + l.get<std::string>() + "'");
            else o->layer = v;
        }
    }
    ReadTransform(o, desc, ctx);
    if (desc.contains("components")) ReadComponents(o, desc["components"], ctx);
    if (desc.contains("children")) {
        const Json& kids = desc["children"];
        // Children are built with fileRoot false, so "~" inside them still means the root of the
        // file they are written in. Each Build moves ctx.current, so it is set back afterwards.
        if (!kids.is_array()) ctx.Error("\"children\" must be a list");
        else
            for (auto& k : kids) Build(k, &o->transform(), 1, false);
        ctx.current = o;
    }
    if (desc.contains("override") && !desc["override"].is_object()) {
        ctx.Error("\"override\" must be an object keyed by child path");
    } else if (desc.contains("override")) {
        // Overrides come after the children because they find them by path. A key such as "." that
        // leads back to the object itself is refused, since its own members belong directly in the
        // description.
        for (auto it = desc["override"].begin(); it != desc["override"].end(); ++it) {
            Object* child = FindPath(o, it.key());
            if (!child || child == o) {
                ctx.current = o;
                ctx.Error("override names no child '" + it.key() + "'");
                continue;
            }
            Apply(child, it.value(), true);
            ctx.current = o;
        }
    }
    if (desc.contains("active")) {
        if (desc["active"].is_boolean()) o->SetActive(desc["active"].get<bool>());
        else ctx.Error("\"active\" must be true or false");
    }
    // The kind is tested first because value() would throw on a member that is not a boolean.
    if (desc.contains("keep") && !desc["keep"].is_boolean()) ctx.Error("\"keep\" must be true or false");
    else if (!fromTemplate && desc.value("keep", false)) o->KeepAcrossScenes();
}

Object* Builder::Build(const Json& desc, Transform* parent, int depth, bool fileRoot) {
    if (!desc.is_object()) {
        ctx.Error("an object must be a JSON object");
        return nullptr;
    }
    // A template whose root names the same template would recurse without end. Each template step
    // adds 1 to the depth, so such a chain starting at 0 stops at 65.
    if (depth > 64) {
        ctx.Error("templates nest too deeply (a template that includes itself?)");
        return nullptr;
    }
    Object* saveScope = ctx.scope;
    std::string saveFile = ctx.file;
    Object* o = nullptr;
    if (desc.contains("template")) {
        std::string path = desc["template"].is_string() ? desc["template"].get<std::string>() : "";
        if (!path.empty() && path[0] == '@') path.erase(0, 1);
        std::string error;
        // A "template" member that is not a text has become an empty path here, which TemplateJson
        // refuses with an error.
        const Json* t = Content::TemplateJson(path, error);
        if (!t) {
            ctx.Error(error);
            return nullptr;
        }
        // Errors found inside the template should name its file, so the name is switched for the
        // nested build and then put back.
        ctx.file = "templates/" + path + ".json";
        // The template's root counts as a file root, so "~" inside the template means that root.
        // The nested call also enters the object in built, so this branch does not add it again.
        o = Build(*t, parent, depth + 1, true);
        ctx.file = saveFile;
        if (!o) {
            ctx.scope = saveScope;
            return nullptr;
        }
        // When one template is built on another, the inner Build has already set these, and the
        // outer one overwrites them. The object ends up carrying the outermost template's path and
        // id.
        o->templatePath = path;
        o->templateId = Template{path}.id();
        // The members written here belong to the outer file.
        ctx.scope = fileRoot ? o : saveScope;
        Apply(o, desc, false);
    } else {
        std::string name =
            desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "GameObject";
        o = Object::Create(name, parent);
        built.push_back(o);
        // The scope has to be set before Apply, since the references read there are tied to it.
        if (fileRoot) ctx.scope = o;
        Apply(o, desc, false);
    }
    ctx.scope = saveScope;
    return o;
}

class FileSceneSource : public SceneSource {
public:
    // Answers from the build list and not from the disk, so a scene file that is not listed does
    // not exist for the scene manager.
    bool Exists(const std::string& name) const override {
        auto& b = SceneManager::BuildList();
        return std::find(b.begin(), b.end(), name) != b.end();
    }
    // Reading and checking are kept apart from building, so a missing or malformed file fails
    // before any object is created. The scene's file name travels inside the JSON as "__file", for
    // the error messages of Instantiate.
    std::shared_ptr<void> Prepare(const std::string& name, std::string& error) override {
        auto j = std::make_shared<Json>();
        if (!Content::ReadJsonFile(Paths::Content() + "/scenes/" + name + ".json", *j, error)) return nullptr;
        if (!j->contains("objects") || !(*j)["objects"].is_array()) {
            error = "scenes/" + name + ".json: expected {\"objects\": [...]}";
            return nullptr;
        }
        (*j)["__file"] = "scenes/" + name + ".json";
        return j;
    }
    bool Instantiate(const std::shared_ptr<void>& prepared, std::string& error) override {
        // The cast has no check at run time: the pointer has to be one that Prepare returned.
        auto j = std::static_pointer_cast<Json>(prepared);
        return Content::BuildObjects((*j)["objects"], (*j)["__file"].get<std::string>(), nullptr, nullptr, error);
    }
};

}  // namespace

int Template::id() const {
    // FNV-1a: the same path gives the same id in every run.
    uint32_t h = 2166136261u;
    for (unsigned char c : path) h = (h ^ c) * 16777619u;
    // Dropping the top bit keeps the id from being negative.
    return static_cast<int>(h & 0x7fffffff);
}

// Null and an empty text both clear the reference, while an error leaves the old value. The
// template's file is only looked for here and is not parsed until it is built.
void FieldCodec<Template>::Read(const Json& j, Template& v, LoadContext& ctx) {
    if (j.is_null()) { v.path.clear(); return; }
    if (!j.is_string()) { ctx.Error("expected a template \"@path\""); return; }
    std::string p = j.get<std::string>();
    if (!p.empty() && p[0] == '@') p.erase(0, 1);
    if (!p.empty() && !Content::TemplateExists(p)) {
        ctx.Error("missing template '" + p + "'");
        return;
    }
    v.path = p;
}

bool Content::ReadJsonFile(const std::string& path, Json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        // The assignment happens only after parsing succeeds, so a malformed file leaves out
        // unchanged.
        out = Json::parse(ss.str());
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

bool Content::TemplateExists(const std::string& path) {
    if (!SafeContentName(path)) return false;
    if (TemplateCache().count(path)) return true;
    return std::filesystem::exists(Paths::Content() + "/templates/" + path + ".json");
}

// The pointer belongs to the cache and stays valid until ClearCache. A failed read is not stored,
// so the next request tries the file again.
const Json* Content::TemplateJson(const std::string& path, std::string& error) {
    if (!SafeContentName(path)) {
        error = "bad template name '" + path + "'";
        return nullptr;
    }
    auto& cache = TemplateCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second.get();
    auto j = std::make_shared<Json>();
    if (!ReadJsonFile(Paths::Content() + "/templates/" + path + ".json", *j, error)) {
        error = "missing or unreadable template '" + path + "': " + error;
        return nullptr;
    }
    cache[path] = j;
    return j.get();
}

// Ends the life of every pointer TemplateJson has returned, so it must not run while a build is
// reading one.
void Content::ClearCache() { TemplateCache().clear(); }

// Last step of a load: resolves the references and joins all errors with line breaks. It must
// follow the last Build, since a reference may name an object written later in the file.
static bool Finish(Builder& b, std::string& error) {
    b.ctx.Resolve([&b](Object* from, Object* scope, const std::string& p, Object*& o, Component*& c) {
        return b.Lookup(from, scope, p, o, c);
    });
    if (!b.ctx.ok()) {
        for (auto& e : b.ctx.errors()) {
            if (!error.empty()) error += "\n";
            error += e;
        }
        return false;
    }
    return true;
}

bool Content::BuildObjects(const Json& objects, const std::string& file, Transform* parent,
                           std::vector<Object*>* roots, std::string& error) {
    auto& rt = Runtime::Get();
    rt.BeginConstruction();
    Builder b;
    b.ctx.file = file;
    // Duplicate names among the roots of one file would make "/Name" references ambiguous.
    std::map<std::string, int> seen;
    for (auto& desc : objects) {
        Object* o = b.Build(desc, parent, 0, true);
        if (!o) continue;
        // Testing for exactly 2 reports a name once, however many more roots share it. Under a
        // parent the objects are not roots, so the check does not apply.
        if (!parent && ++seen[o->name] == 2) {
            b.ctx.current = o;
            b.ctx.Error("duplicate root object name '" + o->name + "'");
        }
        if (roots) roots->push_back(o);
    }
    // References are resolved before construction ends, so Awake already sees them filled in.
    bool ok = Finish(b, error);
    rt.EndConstruction();
    if (!ok) Log::Error("[Content] " + error);
    return ok;
}

// The object is returned even when some of its members failed, so a caller that needs a faultless
// build has to look at error as well as at the pointer.
Object* Content::BuildObject(const Json& desc, const std::string& file, Transform* parent, std::string& error) {
    auto& rt = Runtime::Get();
    rt.BeginConstruction();
    Builder b;
    b.ctx.file = file;
    Object* o = b.Build(desc, parent, 0, true);
    bool ok = Finish(b, error);
    rt.EndConstruction();
    if (!ok) Log::Error("[Content] " + error);
    return o;
}

bool Content::Install() {
    Json j;
    std::string error;
    if (!ReadJsonFile(Paths::Content() + "/scenes/build.json", j, error) || !j.contains("scenes")) {
        // An empty error means that the file was read but has no "scenes" member.
        Log::Error("[Content] Cannot read the build list: " + (error.empty() ? "no \"scenes\" list" : error));
        return false;
    }
    std::vector<std::string> names;
    for (auto& s : j["scenes"]) names.push_back(s.get<std::string>());
    // Developer scenes come after the shipped ones (their build indices stay put), in developer builds only.
    if (Application::isDebugBuild && j.contains("developerScenes"))
        for (auto& s : j["developerScenes"]) names.push_back(s.get<std::string>());
    SceneManager::SetBuildList(names);
    SceneManager::SetSource(std::make_shared<FileSceneSource>());
    return true;
}

// Wraps the path in a description whose only member is "template", so the object takes the same
// way through Build as one in a scene file and gets its templatePath and templateId there.
Object* Instantiate(const Template& t, Transform* parent) {
    if (!t.valid()) {
        Log::Error("[Content] Instantiate with an empty template");
        return nullptr;
    }
    Json desc = {{"template", t.path}};
    std::string error;
    Object* o = Content::BuildObject(desc, "templates/" + t.path + ".json", parent, error);
    if (o) o->name += "(Clone)";
    return o;
}

Object* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    auto& rt = Runtime::Get();
    rt.BeginConstruction();  // so Awake sees the final pose
    // The construction opened inside this call is nested in the one opened above, so its end does
    // not yet wake the object.
    Object* o = Instantiate(t, parent);
    if (o) {
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
    }
    rt.EndConstruction();
    return o;
}

namespace {
// The authored form of a live object tree, with references into the tree made relative to its root.
Json Serialize(Object* o, const std::string& rootPath, bool isRoot) {
    Json desc;
    desc["name"] = o->name;
    desc["tag"] = o->tag;
    desc["layer"] = o->layer;
    Transform& t = o->transform();
    desc["position"] = FieldCodec<Vector3>::Write(t.localPosition());
    desc["rotation"] = FieldCodec<Quaternion>::Write(t.localRotation());
    desc["scale"] = FieldCodec<Vector3>::Write(t.localScale());
    Json comps = Json::object();
    std::map<std::string, int> counts;
    // Makes references into the copied tree relative, or the copy would point at the original's
    // parts. With the root path "/Level/Door", "/Level/Door/Handle" becomes "~/Handle" and
    // "/Level/Door#AudioSource" becomes "~#AudioSource". The test of the next character leaves
    // "/Level/Doorway" alone, and references outside the tree stay absolute.
    std::function<void(Json&)> rewrite = [&](Json& v) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (s.rfind(rootPath, 0) == 0 && (s.size() == rootPath.size() || s[rootPath.size()] == '/' ||
                                               s[rootPath.size()] == '#'))
                v = "~" + s.substr(rootPath.size());
        } else if (v.is_array() || v.is_object()) {
            for (auto& x : v) rewrite(x);
        }
    };
    for (auto& c : o->components()) {
        if (!c->alive()) continue;
        const TypeInfo* info = TypeRegistry::Find(c->TypeName());
        if (!info) continue;
        std::string key = c->TypeName();
        // The first component of a type gets the plain key, the second "#2" and the third "#3".
        // JSON keys must differ, and ReadComponents adds a new component for each numbered one.
        int n = counts[key]++;
        if (n > 0) key += "#" + std::to_string(n + 1);
        Json fields = Json::object();
        // Walks from the type itself to its bases, so where both have a field of the same name,
        // the derived one is kept.
        for (const TypeInfo* ti = info; ti; ti = ti->base())
            for (auto& f : ti->fields)
                if (f.write && !fields.contains(f.name)) {
                    Json v = f.write(*c);
                    rewrite(v);
                    fields[f.name] = v;
                }
        // Written only when false; a component without the entry keeps the state it was created
        // with.
        if (!c->enabled()) fields["enabled"] = false;
        comps[key] = fields;
    }
    desc["components"] = comps;
    Json kids = Json::array();
    for (auto* ch : t.children())
        if (ch->gameObject()->alive()) kids.push_back(Serialize(ch->gameObject(), rootPath, false));
    if (!kids.empty()) desc["children"] = kids;
    if (!o->activeSelf()) desc["active"] = false;
    (void)isRoot;
    return desc;
}
}  // namespace

// Copies through JSON, so only registered fields that can be written reach the copy. An
// AudioSource takes over its clip and volume, for example, but not its playback position.
Object* Instantiate(Object* original, Transform* parent) {
    if (!original || !original->alive()) {
        Log::Error("[Content] Instantiate of a destroyed object");
        return nullptr;
    }
    Json desc = Serialize(original, "/" + original->transform().Path(), true);
    std::string error;
    Object* o = Content::BuildObject(desc, "copy of " + original->name, parent, error);
    if (o) {
        o->name = original->name + "(Clone)";
        // The description of a live object has no "template" member, so Build does not set these
        // and they are carried over by hand.
        o->templatePath = original->templatePath;
        o->templateId = original->templateId;
        if (!parent && !original->transform().parent()) {
            o->transform().SetPosition(original->transform().position());
            o->transform().SetRotation(original->transform().rotation());
        }
    }
    return o;
}

Object* Instantiate(Object* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    auto& rt = Runtime::Get();
    // Holds Awake back until the pose below is set, as in the template form.
    rt.BeginConstruction();
    Object* o = Instantiate(original, parent);
    if (o) {
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
    }
    rt.EndConstruction();
    return o;
}

}  // namespace engine
