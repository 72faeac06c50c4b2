#pragma once
// State of one content load (a scene file, a template instantiation): the object whose fields are
// being read, references to resolve once the whole tree exists, and the errors found so far.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Component;

class LoadContext {
public:
    using RefSetter = std::function<void(Object*, Component*, LoadContext&, const std::string&)>;

    std::string file;        // for messages
    Object* current = nullptr;  // the object whose components are being read
    Object* scope = nullptr;    // root of the file being read: what "~/" names
    std::string field;       // the field being read, for messages

    void Error(const std::string& message);
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

    // Queued with the object being read; resolved by Resolve() after the tree is built.
    void DeferReference(const std::string& path, RefSetter setter);
    // Resolves every queued reference. `lookup` finds a path relative to an object; it returns
    // false when the path names nothing.
    using Lookup = std::function<bool(Object* from, Object* scope, const std::string& path, Object*& obj, Component*& comp)>;
    void Resolve(const Lookup& lookup);
    bool hasDeferred() const { return !deferred_.empty(); }
    // Keeps a value that queued references may still point into (a list read again, as when an
    // object overrides a list of its template) alive until they are resolved.
    void KeepUntilResolved(std::shared_ptr<void> old) { keepAlive_.push_back(std::move(old)); }

private:
    struct Deferred {
        Object* from;
        Object* scope;
        std::string path;
        std::string where;
        RefSetter setter;
    };
    std::vector<Deferred> deferred_;
    std::vector<std::shared_ptr<void>> keepAlive_;
    std::vector<std::string> errors_;
};

}  // namespace engine
