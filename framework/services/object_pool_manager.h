#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/component_fields.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/ref.h"
#include "framework/core/module.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/framework.h"

namespace vexa {

// A component of a made object that wants to hear that it was made. Recycling destroys the object, so
// OnRecycle is never called.
class IPoolableComponent {
public:
    virtual ~IPoolableComponent() = default;
    virtual void OnSpawn() = 0;
    virtual void OnRecycle() = 0;
};

// Put on every object the pool manager makes: the template path it was made from.
class PoolObjectInfo : public VexaBehaviour {
public:
    std::string TemplatePath;

    static void VisitFields(engine::FieldVisitor<PoolObjectInfo> auto& v) {
        v.State(&PoolObjectInfo::TemplatePath);
    }
};

// One template's pool: the kept copy of the template, from which every object of that path is made.
class ObjectPool : public VexaBehaviour {
public:
    const std::string& TemplatePath() const { return _template_path; }
    engine::Object* Template() const { return _template.Get(); }

    // Keeps a copy of `source` as a child of the pool's own object.
    void Init(std::string template_path, const engine::ObjectTemplate& source);
    // A new object under `parent`, copied from the kept copy and named as it is without "(Clone)";
    // null when the kept copy is gone.
    engine::Object* Spawn(engine::Object* parent);

private:
    std::string _template_path;
    engine::Ref<engine::Object> _template;
    // The kept copy's name when last spawned from, and that name without "(Clone)": the name of
    // every object made while the kept copy keeps its name.
    std::string _kept_name;
    std::string _spawn_name;
    // The kept copy's shape, taken by the first spawn after it was last changed.
    engine::CopyPlan _plan;
};

// Makes engine objects from templates. Each template is loaded once and kept as a copy under the pool
// root; every object of that path is copied from it. Nothing is reused: recycling destroys. The kept
// copies hold at most KeptNodeLimit() nodes in all: a template that would pass it lets go of the
// copies spawned from least recently, so that a restaurant's playfield, thousands of nodes that its
// levels spawn one after another, is not kept through every later restaurant. A path let go loads its
// template again at its next spawn, and makes the same objects.
class ObjectPoolManager : public Module<Framework> {
public:
    static constexpr int kKeptNodes = 6000;
    using TemplateLoader =
        std::function<std::shared_ptr<const engine::ObjectTemplate>(const std::string& path)>;

    // The pool of the path, made (and its template loaded) when there is none; null when the template
    // cannot be loaded, so that the next call tries again.
    ObjectPool* Preload(const std::string& template_path);
    // A new object from the path's template under `parent`; null when the template cannot be loaded.
    engine::Object* Spawn(const std::string& template_path, engine::Object* parent);
    // Destroys the object at the end of the frame, whether or not it came from a pool.
    void Recycle(engine::Object* object);
    // Destroys every pool with its kept copy, so the next Spawn of a path loads the template afresh.
    void ClearPool();
    int PoolCount() const { return static_cast<int>(_pool_dict.size()); }
    // The nodes of every kept copy together.
    int KeptNodes() const { return _kept_nodes; }
    int KeptNodeLimit() const { return _kept_node_limit; }
    // A template larger than the limit alone is still kept, with nothing else beside it.
    void SetKeptNodeLimit(int nodes) { _kept_node_limit = nodes; }

    // Where templates come from. The default answers none with an error line; null restores it.
    void SetTemplateLoader(TemplateLoader loader);

protected:
    engine::Task on_init(ParamList param_list) override;

private:
    struct KeptPool {
        engine::Ref<ObjectPool> pool;
        int nodes = 0;
        std::uint64_t last_use = 0;  // the use count when it was last asked for
    };
    // Found by hashing: every spawn looks its path up, and paths share long beginnings.
    using Pools = std::unordered_map<std::string, KeptPool>;

    std::shared_ptr<const engine::ObjectTemplate> load_template(const std::string& path) const;
    // Lets go of the least recently used kept copies until `nodes` more fit in the limit.
    void make_room(int nodes);
    void forget(Pools::iterator it);

    Pools _pool_dict;
    int _kept_nodes = 0;
    int _kept_node_limit = kKeptNodes;
    std::uint64_t _uses = 0;
    engine::Ref<engine::Object> _pool_root;
    TemplateLoader _template_loader;
};

}  // namespace vexa
