#pragma once
#include "framework/framework.h"
#include "framework/module.h"

namespace game {

// The entry behaviour: the one component the program puts on the first object. It builds the
// start-up settings, starts the framework root and drives it with the frame time on every frame.
class Game : public vexa::Module<vexa::VexaBehaviour> {
public:
    static constexpr const char* ProjectName = "Quillbrook1";

    static Game* GetInstance() { return _instance; }
    vexa::Framework& Framework() const { return *_framework; }
    // True once the framework's start-up has ended.
    bool IsStarted() const { return _framework && _framework->IsStarted(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task init_game();
    static vexa::FrameworkContext make_context();

    static inline Game* _instance = nullptr;
    vexa::Framework* _framework = nullptr;  // on this object
};

}  // namespace game
