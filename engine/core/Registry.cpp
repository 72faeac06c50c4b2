/*
 * Holds the table of component types and calls their methods by name. Lookups start from a
 * component's TypeName() and climb by base name, and the calls themselves go through
 * Runtime::Guard.
 */
#include "engine/core/Registry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
std::map<std::string, TypeInfo>& Types() {
    // Built on first use, so registration during static initialization finds it ready. Map entries
    // do not move, so pointers from Find() survive later registrations.
    static std::map<std::string, TypeInfo> t;
    return t;
}
}  // namespace

// Resolved by name on each call, so a base may be registered after its derived types.
const TypeInfo* TypeInfo::base() const { return baseName.empty() ? nullptr : TypeRegistry::Find(baseName); }

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    // Own fields are searched first, so a derived type's field hides a base field of the same
    // name.
    const TypeInfo* b = base();
    return b ? b->FindField(n) : nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    const TypeInfo* b = base();
    return b ? b->FindMethod(n) : nullptr;
}

TypeInfo& TypeRegistry::Register(const std::string& name) {
    // Registering a name again returns the existing entry with its contents.
    auto& t = Types()[name];
    t.name = name;
    return t;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

const std::map<std::string, TypeInfo>& TypeRegistry::All() { return Types(); }

bool TypeRegistry::Call(Component& c, const std::string& method, const MethodArg& arg) {
    const TypeInfo* t = Find(c.TypeName());
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error(std::string("[") + c.TypeName() + "] has no callable method '" + method + "'");
        return false;
    }
    Runtime::Guard(&c, method.c_str(), [&] { m->call(c, arg); });
    return true;
}

int TypeRegistry::SendMessage(Object& o, const std::string& method, const MethodArg& arg) {
    int n = 0;
    // Copy: a called method may add components.
    std::vector<Component*> comps;
    for (auto& c : o.components()) comps.push_back(c.get());
    for (Component* c : comps) {
        // Checked just before each call, because an earlier method may have disabled or ended this
        // component.
        if (!c->alive() || !c->enabled()) continue;
        const TypeInfo* t = Find(c->TypeName());
        const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
        if (!m) continue;
        Runtime::Guard(c, method.c_str(), [&] { m->call(*c, arg); });
        ++n;
    }
    return n;
}

}  // namespace engine
