#include "framework/services/object_pool_manager.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/engine.h"
#include "framework/assets/resources_manager.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/ui/kind_walk.h"

namespace vexa {

void ObjectPool::Init(std::string template_path, const engine::ObjectTemplate& source) {
    _template_path = std::move(template_path);
    _template = engine::Instantiate(source, &GetObject());
}

engine::Object* ObjectPool::Spawn(engine::Object* parent) {
    engine::Object* kept = _template.Get();
    if (!kept) {
        error("Spawn: the kept copy of {0} is gone", _template_path);
        return nullptr;
    }
    // The kept copy is noted for the window walks' kinds (once, while nothing changes it), so that a
    // copy's first walks pass over the subtrees whose source's notes say they hold none (kind_walk.h).
    NoteKindsBelow(*kept);
    // The copy's root has room for the PoolObjectInfo added below.
    engine::Object& made = engine::Instantiate(*kept, parent, _plan);
    if (kept->Name() != _kept_name) {
        _kept_name = kept->Name();
        _spawn_name = Utils::RemoveClone(_kept_name);
    }
    // Written over the copy's "(Clone)" name, whose room it fits in.
    made.AssignName(_spawn_name);
    made.GetOrAddComponent<PoolObjectInfo>().TemplatePath = _template_path;
    if (auto* poolable = made.GetComponent<IPoolableComponent>()) poolable->OnSpawn();
    return &made;
}

engine::Task ObjectPoolManager::on_init(ParamList) {
    _pool_dict.clear();
    _kept_nodes = 0;
    _pool_root = _main_module ? _main_module->Context().ObjectPoolRoot : nullptr;
    return {};
}

void ObjectPoolManager::SetTemplateLoader(TemplateLoader loader) { _template_loader = std::move(loader); }

std::shared_ptr<const engine::ObjectTemplate> ObjectPoolManager::load_template(
    const std::string& path) const {
    if (_template_loader) return _template_loader(path);
    if (vexa::ResourcesManager* resources = _main_module ? _main_module->ResourcesManager() : nullptr)
        return resources->LoadResource<engine::ObjectTemplate>(path);
    error("no template loader is set up, {0} cannot be loaded", path);
    return nullptr;
}

ObjectPool* ObjectPoolManager::Preload(const std::string& template_path) {
    if (auto it = _pool_dict.find(template_path); it != _pool_dict.end()) {
        if (ObjectPool* pool = it->second.pool.Get()) {
            it->second.last_use = ++_uses;
            return pool;
        }
        forget(it);  // destroyed from outside: made anew below
    }
    // Loaded before anything is made, so a failed load leaves no empty pool object behind.
    std::shared_ptr<const engine::ObjectTemplate> source;
    try {
        source = load_template(template_path);
    } catch (const std::exception& e) {
        error("Preload: loading {0} failed: {1}", template_path, e.what());
    }
    if (!source) {
        error("Preload: no template at {0}", template_path);
        return nullptr;
    }
    const int nodes = source->NodeCount();
    make_room(nodes);
    engine::Object& holder = GetEngine().CreateObject(template_path, _pool_root.Get());
    // The kept copy takes no part in the frame (updates, hit tests): its holder stays inactive.
    holder.SetActive(false);
    ObjectPool& pool = holder.AddComponent<ObjectPool>();
    try {
        pool.Init(template_path, *source);
    } catch (const std::exception& e) {
        error("Preload: building {0} failed: {1}", template_path, e.what());
        GetEngine().Destroy(holder);
        return nullptr;
    }
    _pool_dict[template_path] = {pool, nodes, ++_uses};
    _kept_nodes += nodes;
    return &pool;
}

void ObjectPoolManager::forget(Pools::iterator it) {
    _kept_nodes -= it->second.nodes;
    _pool_dict.erase(it);
}

void ObjectPoolManager::make_room(int nodes) {
    while (_kept_nodes + nodes > _kept_node_limit && !_pool_dict.empty()) {
        const auto oldest = std::min_element(
            _pool_dict.begin(), _pool_dict.end(),
            [](const auto& a, const auto& b) { return a.second.last_use < b.second.last_use; });
        if (ObjectPool* pool = oldest->second.pool.Get()) GetEngine().Destroy(pool->GetObject());
        forget(oldest);
    }
}

engine::Object* ObjectPoolManager::Spawn(const std::string& template_path, engine::Object* parent) {
    ObjectPool* pool = Preload(template_path);
    if (!pool) return nullptr;
    try {
        return pool->Spawn(parent);
    } catch (const std::exception& e) {
        error("Spawn: copying {0} failed: {1}", template_path, e.what());
        return nullptr;
    }
}

void ObjectPoolManager::Recycle(engine::Object* object) {
    if (object) object->GetEngine().Destroy(*object);
}

void ObjectPoolManager::ClearPool() {
    vexa::Framework* root = _main_module;
    if (root) root->ResetDrillTime();
    // In the order of their paths, so that their destroy hooks run in an order that does not hang on
    // the table's.
    std::vector<const Pools::value_type*> by_path;
    by_path.reserve(_pool_dict.size());
    for (const auto& entry : _pool_dict) by_path.push_back(&entry);
    std::sort(by_path.begin(), by_path.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : by_path)
        if (ObjectPool* alive = entry->second.pool.Get()) GetEngine().Destroy(alive->GetObject());
    _pool_dict.clear();
    _kept_nodes = 0;
    if (root) root->DrillTime("ObjectPoolManager.ClearPool");
}

}  // namespace vexa
