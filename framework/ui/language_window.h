/*
 * Declares the language picker and its row type. The window owns the list of rows and the current
 * choice, while a row knows only its language and a callback, through which it reports its
 * selection to the window.
 */
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"

namespace engine {
class RichTextLabel;
}

namespace vexa {

// The language picker: one node per supported language, the current one checked.
class LanguageWindow : public WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Language/LanguageWindow";
    static constexpr std::string_view LanguageItemPath = "Common/Language/LanguageItem";

    // One language of the picker.
    class LanguageNodeUI : public BaseUI {
    public:
        // Platform language -> display name, in the picker's order.
        static const std::vector<std::pair<std::string, std::string>>& supportedLanguages();

        // Call it after on_create, which finds the label and check mark that it fills in; for the
        // language in use it also selects the row.
        void Init(std::string language, std::function<void(LanguageNodeUI&)> btn_callback);
        void SetChecked(bool checked);
        bool IsChecked() const;
        const std::string& Language() const { return _language; }
        void Select();

    protected:
        void on_create() override;

    private:
        engine::Object* _check = nullptr;
        engine::RichTextLabel* _text = nullptr;
        std::string _language;
        std::function<void(LanguageNodeUI&)> _btnCallback;
    };

    // The callback gets no argument; CurrentNode already answers the new row when it runs.
    void SetLanguageSelect(std::function<void()> callback) { _languageSelectCallback = std::move(callback); }
    LanguageNodeUI* CurrentNode() const { return curNode; }
    // A row that could not be created is left out, so an index here matches supportedLanguages()
    // only when all were made.
    const std::vector<LanguageNodeUI*>& Nodes() const { return _nodes; }

protected:
    void on_create() override;

private:
    void on_select(LanguageNodeUI& node);

    LanguageNodeUI* curNode = nullptr;
    std::function<void()> _languageSelectCallback;
    std::vector<LanguageNodeUI*> _nodes;
};

}  // namespace vexa
