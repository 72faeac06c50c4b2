/*
 * Collects load errors with their location and holds references back until the objects they name
 * can exist, then hands each one to its setter.
 */
#include "engine/content/LoadContext.h"

#include "engine/core/Object.h"

namespace engine {

void LoadContext::Error(const std::string& message) {
    std::string where = file;
    if (current) where += (where.empty() ? "" : ": ") + std::string("object '") + current->transform().Path() + "'";
    if (!field.empty()) where += ", field '" + field + "'";
    errors_.push_back(where.empty() ? message : where + ": " + message);
}

void LoadContext::DeferReference(const std::string& path, RefSetter setter) {
    // The location is captured now, since current and field may have moved on by the time Resolve
    // reports a missing reference.
    std::string where;
    if (current) where = current->transform().Path();
    if (!field.empty()) where += "." + field;
    deferred_.push_back({current, scope, path, where, std::move(setter)});
}

void LoadContext::Resolve(const Lookup& lookup) {
    // Taking the queue first lets a setter defer more references without disturbing this loop;
    // those wait for another Resolve.
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& d : pending) {
        Object* o = nullptr;
        Component* c = nullptr;
        if (!lookup(d.from, d.scope, d.path, o, c)) {
            errors_.push_back(file + ": " + d.where + ": missing reference '" + d.path + "'");
            continue;
        }
        d.setter(o, c, *this, d.path);
    }
    keepAlive_.clear();
}

}  // namespace engine
