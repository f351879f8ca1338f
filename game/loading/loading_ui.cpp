#include "game/loading/loading_ui.h"

#include <any>
#include <charconv>
#include <cmath>

#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_scene_param.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "platform/format.h"

namespace game {

std::string LoadingPercentText(float progress) {
    // The bar's text is written anew every frame of a load: the digits are those the format's "0.#"
    // writes, the float's shortest round-trip digits rounded half away from zero to one decimal,
    // without the general pattern's parse and its strings on the way.
    const float percent = progress * 100.f;
    if (!std::isfinite(percent)) return platform::Format("{0:0.#}", percent);
    char text[48];
    const char* const end =
        std::to_chars(text, text + sizeof text, percent, std::chars_format::scientific).ptr;
    // "[-]d[.ddd]e(+|-)xx"
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    char digits[16];
    int count = 0;
    for (; at != end && *at != 'e'; ++at)
        if (*at != '.') digits[count++] = *at;
    int exponent = 0;
    if (at != end) {
        ++at;
        const bool below = at != end && *at == '-';
        if (at != end && (*at == '+' || *at == '-')) ++at;
        std::from_chars(at, end, exponent);
        if (below) exponent = -exponent;
    }
    while (count > 0 && digits[count - 1] == '0') --count;
    if (count == 0) return "0";
    int point = exponent + 1;  // digits before the decimal point
    const int keep = point + 1;
    if (keep < count) {
        const bool up = keep >= 0 && digits[keep] >= '5';
        count = keep < 0 ? 0 : keep;
        if (up) {
            while (count > 0 && digits[count - 1] == '9') --count;
            if (count == 0) {
                digits[0] = '1';
                count = 1;
                ++point;
            } else {
                ++digits[count - 1];
            }
        }
        while (count > 0 && digits[count - 1] == '0') --count;
        if (count == 0) return "0";  // rounded to zero: no sign
    }
    auto digit = [&](int index) { return index >= 0 && index < count ? digits[index] : '0'; };
    std::string out;
    out.reserve(static_cast<std::size_t>(point > 0 ? point : 1) + 3);
    if (negative) out += '-';
    if (point <= 0) out += '0';
    for (int i = 0; i < point; ++i) out += digit(i);
    if (const char tenth = digit(point); tenth != '0') {
        out += '.';
        out += tenth;
    }
    return out;
}

void LoadingUI::on_create() {
    Property().PlayOpenCloseSound = false;
    Property().DontCloseWhenCleanupScene = true;
    Property().UseCommonAnimation = false;
    _loading_slider = find_component<engine::Slider>("Slider");
    _loading_text = find_component<vexa::LocalizeTextLabel>("Slider/progressinfo");
    _image = find_component<engine::Image>("icon_node/Icon");
    // Without a progression manager (a scene change before the game has started) world 1's art serves.
    const ZarnManager* zarn = subsystem<ZarnManager>();
    const int world_id = zarn ? zarn->CurrentWorldID() : 1;
    _loading_world_ui =
        create_ui<LoadingWorldUI>(platform::Format("Common/Loading/World{0}Loading", world_id), "bgNode");
}

void LoadingUI::SetProgress(float progress) {
    if (_loading_slider) _loading_slider->SetValue(progress);
    vexa::LocalizeManager* localize = _localize_manager();
    if (!_loading_text || !localize) return;
    const platform::FormatArg values[] = {platform::FormatArg(LoadingPercentText(progress))};
    _loading_text->SetLocalizeTextWithFormats(std::string(ProgressTextKey), *localize, {}, values);
}

void LoadingUI::Init(const vexa::ParamList& params) {
    if (params.empty()) return;
    const auto* param = std::any_cast<RestaurantSceneParam>(&params.front());
    if (param && param->Sublevel) {
        const int map_id = param->Sublevel->Restaurant().ID();
        if (auto sprite = find_sprite("LoadingAtlas", platform::Format("loading_icon_map{0}", map_id));
            sprite && _image)
            _image->SetSprite(std::move(sprite));
    } else {
        warning("Init: the first parameter is not a level-start record");
    }
    if (_image) _image->SetNativeSize();
}

}  // namespace game
