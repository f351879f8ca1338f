/*
 * Plays the view's starting animation on track 0 and queues AnimationSequence behind it, again at
 * each enable. read_sequence fills that list from the template's JSON, and OnEnable looks the view
 * up once and keeps the reference.
 */
#include "game/view/simple_skeletal_controller.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"

namespace game {

void SimpleSkeletalController::OnEnable() {
    if (!_created) {
        _created = true;
        _skeletal_view = GetObject().GetComponent<engine::SkeletonAnimation>();
    }
    engine::SkeletonAnimation* view = _skeletal_view.Get();
    // Without a starting animation the tracks are left alone and the sequence is not queued
    // either.
    if (!view || view->StartingAnimation().empty()) return;
    // The order matters: clearing drops what an earlier enable left, SetAnimation begins the
    // track, and the entries then line up behind it.
    view->ClearTracks();
    view->SetAnimation(0, view->StartingAnimation(), view->StartingLoop());
    for (const SimpleSkeletalAnimation& entry : AnimationSequence)
        view->AddAnimation(0, entry.AnimationName, entry.Loop, entry.Delay);
    view->Update(0.f);  // the first pose shows at once, not a frame later
}

void SimpleSkeletalController::read_sequence(SimpleSkeletalController& controller,
                                             const engine::TemplateProperties& p) {
    std::vector<SimpleSkeletalAnimation> out;
    const std::string text = p.GetJson("sequence");
    if (!text.empty()) {
        try {
            const auto json = nlohmann::json::parse(text);
            if (json.is_array()) {
                // "name" is required and throws when missing; {"name": "idle"} alone gives no loop
                // and no delay.
                for (const auto& entry : json)
                    out.push_back({entry.at("name").get<std::string>(), entry.value("loop", false),
                                   entry.value("delay", 0.f)});
            } else {
                engine::ReportMessage(engine::LogSeverity::Error,
                                      "SimpleSkeletalController: \"sequence\" is not an array");
            }
        } catch (const nlohmann::json::exception& e) {
            engine::ReportMessage(engine::LogSeverity::Error,
                                  std::string("SimpleSkeletalController: bad \"sequence\": ") + e.what());
            // Drops the entries read before the bad one, so the sequence is either whole or empty.
            out.clear();
        }
    }
    controller.AnimationSequence = std::move(out);
}

}  // namespace game
