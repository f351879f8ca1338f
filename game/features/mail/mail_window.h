#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Image;
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class MailData;
class MailManager;

// The mailbox: one item per mail of the list, or the empty-list notice. Opening it asks the server
// for the list again.
class MailWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/FBMailBox";

    // One mail: its title and text, its first reward, the new-mail marker and its open button.
    class MailItemUI : public vexa::BaseUI {
    public:
        void Init(const MailData& data);
        const std::string& MailId() const { return _mail_id; }
        static void VisitFields(engine::FieldVisitor<MailItemUI> auto&) {}

    protected:
        void on_create() override;

    private:
        void on_open_clicked();

        std::string _mail_id;
        engine::Ref<engine::RichTextLabel> _name;
        engine::Ref<engine::RichTextLabel> _desc;
        engine::Ref<engine::Object> _diamond;
        engine::Ref<engine::Image> _diamond_icon;
        engine::Ref<engine::RichTextLabel> _number;
        engine::Ref<engine::Object> _new;
    };

    const std::vector<engine::Ref<MailItemUI>>& Items() const { return _items; }
    void Refresh();
    static void VisitFields(engine::FieldVisitor<MailWindow> auto&) {}

protected:
    void on_create() override;
    void on_destroy() override;

private:
    engine::Ref<MailManager> _manager;
    engine::Signal<>::Id _refresh_id = 0;
    engine::Ref<engine::Object> _scroll_view;
    engine::Ref<engine::Object> _content;
    engine::Ref<engine::Object> _empty_notice;
    std::vector<engine::Ref<MailItemUI>> _items;
};

// One mail opened: its title and text, up to three rewards and its remaining lifetime; its OK button
// claims it (a questionnaire has a close button instead).
class MailAnnouncementWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Agreement/Mail";
    static constexpr int ShownRewards = 3;

    void Init(const MailData& data);
    // What the remaining-time label shows for a mail expiring at `expire_time` (UTC s) when it is
    // `now_ms`; none when it has expired (or never expires).
    static std::optional<std::string> RemainingTimeText(std::uint64_t expire_time, std::uint64_t now_ms,
                                                        const vexa::BaseUI& ui);
    static void VisitFields(engine::FieldVisitor<MailAnnouncementWindow> auto&) {}

protected:
    void on_create() override;

private:
    std::string _mail_id;
};

}  // namespace game
