/*
 * Checks that JSON object templates turn into working UI components: a template string is parsed,
 * instantiated in an Engine, and the made objects are looked up by path and asked for their state.
 * Each test registers the component types before it parses. Atlas names are resolved through a
 * request handler and messages go to a log sink; neither is set on the engine object, so the tests
 * that install them take them away again before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "engine/ui_button.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

namespace {

using engine::Object;

// Pivot and anchors of the root lie at its lower left, which makes its world rect equal to the
// position and size written here. The path in a $ref starts below the root: "List/Content" is the
// Content child of List, and it may be declared after the component that refers to it.
constexpr const char* kWindow = R"({
  "name": "Window",
  "components": [
    {"type": "RectTransform", "properties": {"size": [600, 400], "pivot": [0, 0],
                                             "anchor_min": [0, 0], "anchor_max": [0, 0],
                                             "anchored_position": [100, 200]}},
    {"type": "Canvas", "properties": {"sorting_order": 300, "override_sorting": true}},
    {"type": "CanvasGroup", "properties": {"alpha": 0.5, "blocks_raycasts": false}},
    {"type": "GraphicRaycaster"}
  ],
  "children": [
    {"name": "Title", "components": [
      {"type": "RectTransform", "properties": {"size": [300, 50]}},
      {"type": "RichTextLabel", "properties": {"text": "Hello", "font": "Main SDF", "material": "Main SDF Outline",
                                               "font_size": 42, "raycast_target": false}}]},
    {"name": "Close", "components": [
      {"type": "RectTransform", "properties": {"size": [80, 80], "anchor_min": [1, 1], "anchor_max": [1, 1],
                                               "anchored_position": [-40, -40]}},
      {"type": "Image", "properties": {"fill_amount": 0.25, "color": [1, 0, 0], "alpha": 0.5}},
      {"type": "Button", "properties": {"interactable": false}}]},
    {"name": "Music", "components": [{"type": "Toggle", "properties": {"is_on": true}},
                                     {"type": "Slider", "properties": {"value": 0.7}},
                                     {"type": "Text", "properties": {"text": "Music", "font_size": 20}}]},
    {"name": "List", "components": [{"type": "ScrollRect", "properties": {"content": {"$ref": "List/Content"},
                                                                         "horizontal": false}}],
     "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
    {"name": "Blocker", "components": [{"type": "EmptyGraphic"}]}
  ]
})";

TEST(UiComponentsTest, TemplatesBuildWidgetsWithTheirPropertiesAndCopiesKeepThem) {
    engine::RegisterUiComponents();
    engine::RegisterUiComponents();  // again: harmless
    std::string error;
    auto window = engine::ObjectTemplate::Parse(kWindow, "UI/Window", &error);
    ASSERT_TRUE(window) << error;

    engine::Engine engine;
    // The second round copies engine.Root(0), the window made in the first round, so the same
    // expectations cover both ways of making one. The rounds can't be swapped, since there would
    // be no live window to copy yet.
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy == 0 ? "from the template" : "copied from a live copy");
        Object& made =
            copy == 0 ? engine::Instantiate(*window, nullptr) : engine::Instantiate(*engine.Root(0), nullptr);
        auto* rect = made.GetComponent<engine::RectTransform>();
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->WorldRect(), (engine::Rect{100.f, 200.f, 600.f, 400.f}));
        EXPECT_EQ(made.GetComponent<engine::Canvas>()->EffectiveSortingOrder(), 300);
        EXPECT_FALSE(made.GetComponent<engine::CanvasGroup>()->BlocksRaycasts());
        EXPECT_FLOAT_EQ(made.GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f);

        auto* title = made.Find("Title")->GetComponent<engine::RichTextLabel>();
        // The && tests the label first, so GetFont is not called on a null; the lines below may
        // then use all three pointers.
        ASSERT_TRUE(title && title->GetFont() && title->SharedMaterial());
        EXPECT_EQ(title->GetText(), "Hello");
        EXPECT_EQ(title->GetFont()->Name(), "Main SDF");
        EXPECT_EQ(title->SharedMaterial()->Name(), "Main SDF Outline");
        EXPECT_FLOAT_EQ(title->FontSize(), 42.f);
        EXPECT_FALSE(title->RaycastTarget());

        // Close hangs on the window's corner at (700, 600), from 100 + 600 and 200 + 400. The
        // offset of -40 puts its centre at (660, 560), as a pivot left out counts as the middle,
        // and half of 80 less gives the expected corner (620, 520).
        Object* close = made.Find("Close");
        auto* image = close->GetComponent<engine::Image>();
        EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
        // The template gives three color channels and a separate alpha; both end up in one Color,
        // with 0.5 as its fourth value.
        EXPECT_EQ(image->GetColor(), (engine::Color{1.f, 0.f, 0.f, 0.5f}));
        EXPECT_FALSE(close->GetComponent<engine::Button>()->Interactable());
        // Anchored in the top-right corner of the window.
        EXPECT_EQ(close->GetComponent<engine::RectTransform>()->WorldRect(),
                  (engine::Rect{620.f, 520.f, 80.f, 80.f}));

        Object* music = made.Find("Music");
        EXPECT_TRUE(music->GetComponent<engine::Toggle>()->IsOn());
        EXPECT_FLOAT_EQ(music->GetComponent<engine::Slider>()->Value(), 0.7f);
        EXPECT_EQ(music->GetComponent<engine::Text>()->GetText(), "Music");
        EXPECT_EQ(music->GetComponent<engine::Text>()->FontSize(), 20);

        auto* scroll = made.Find("List")->GetComponent<engine::ScrollRect>();
        // A reference copied as it stands would still lead to the first window's Content.
        // Comparing with the object found below made catches that in the second round.
        EXPECT_EQ(scroll->Content(), made.Find("List/Content")->GetComponent<engine::RectTransform>());
        EXPECT_FALSE(scroll->Horizontal());
        EXPECT_TRUE(made.Find("Blocker")->GetComponent<engine::EmptyGraphic>());
    }
}

// A template's images that name the same atlas ask for it once per copy, and each still gets its own
// sprite; an atlas that is not there is asked for (and reported) by every image that names it.
TEST(UiComponentsTest, ImagesOfOneCopyAskForEachAtlasOnce) {
    engine::RegisterUiComponents();
    const auto icons = engine::SpriteAtlas::Parse(
        R"({"Sprites": [{"Name": "coin", "Rect": [0, 0, 8, 8]}, {"Name": "gem", "Rect": [8, 0, 8, 8]}]})",
        "Icons");
    const auto frames =
        engine::SpriteAtlas::Parse(R"({"Sprites": [{"Name": "box", "Rect": [0, 0, 4, 4]}]})", "Frames");
    ASSERT_TRUE(icons && frames);
    std::vector<std::string> asked;
    // The handle is kept because ClearAtlasRequestHandler needs it. The lambda refers to locals of
    // this test, so it must not stay installed after them. A name it doesn't know yields null,
    // which plays the part of an absent atlas.
    const auto handler = engine::Resources::SetAtlasRequestHandler([&](const std::string& name) {
        asked.push_back(name);
        return name == "Icons" ? icons : name == "Frames" ? frames : nullptr;
    });
    // Writes one child object with a single Image; the caller adds the commas between them. The
    // arguments go into the JSON unescaped, so they must not hold quotes or backslashes.
    const auto image = [](const char* name, const char* atlas, const char* sprite) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "Image", "properties": {"atlas": ")" + atlas +
               R"(", "sprite": ")" + sprite + R"("}}]})";
    };
    std::string error;
    auto source = engine::ObjectTemplate::Parse(
        R"({"name": "Shop", "children": [)" + image("A", "Icons", "coin") + "," +
            image("B", "Frames", "box") + "," + image("C", "Icons", "gem") + "," +
            image("D", "Missing", "x") + "," + image("E", "Missing", "x") + "," +
            image("F", "Icons", "none") + "]}",
        "UI/Shop", &error);
    ASSERT_TRUE(source) << error;

    engine::MemoryLogSink log;
    engine::SetLogSink(&log);
    engine::Engine engine;
    Object& made = engine::Instantiate(*source, nullptr);
    // Six images make four requests: A asks for Icons and B for Frames, C reuses Icons, D and E
    // each ask for Missing because a null result is not kept, and F reuses Icons again.
    EXPECT_EQ(asked, (std::vector<std::string>{"Icons", "Frames", "Missing", "Missing"}));
    const auto sprite_of = [&](const char* child) {
        return made.Find(child)->GetComponent<engine::Image>()->GetSprite();
    };
    EXPECT_EQ(sprite_of("A"), icons->GetSprite("coin"));
    EXPECT_EQ(sprite_of("B"), frames->GetSprite("box"));
    EXPECT_EQ(sprite_of("C"), icons->GetSprite("gem"));
    EXPECT_EQ(sprite_of("D"), nullptr);
    EXPECT_EQ(sprite_of("F"), nullptr);
    // F fails in an atlas that exists and E for want of the atlas itself; both are reported in the
    // same form.
    EXPECT_TRUE(log.Contains("no sprite 'none' in atlas 'Icons' for F"));
    EXPECT_TRUE(log.Contains("no sprite 'x' in atlas 'Missing' for E"));

    // Emptied so that the next comparison sees the second copy alone. Had the atlases found for
    // the first copy been kept, just the two requests for Missing would show up.
    asked.clear();
    engine::Instantiate(*source, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"Icons", "Frames", "Missing", "Missing"}))
        << "each copy asks anew";
    asked.clear();
    engine::Instantiate(made, nullptr);
    EXPECT_TRUE(asked.empty()) << "a copy of a live copy takes its sprites as they are";
    // The sink was given the address of a local, so it is reset before log goes out of scope.
    engine::SetLogSink(nullptr);
    engine::Resources::ClearAtlasRequestHandler(handler);
}

// What an image's sprite and atlas read as when they are missing or not texts: the lines it writes,
// in their order, and the atlases it asks for.
TEST(UiComponentsTest, AnImageReportsOddSpriteAndAtlasValuesInTheirOrder) {
    engine::RegisterUiComponents();
    struct Case {
        const char* properties;
        std::vector<std::string> asked;
        std::vector<std::string> lines;
    };
    // Start of the lines about a value of the wrong type. They name the template and its root "I",
    // while the image's own lines name the made object, "I(Clone)".
    const std::string at = "ObjectTemplate UI/Odd: the root \"I\" Image.";
    // The sprite property decides whether an atlas is requested: the first case has an atlas but
    // no sprite and expects silence, the last has a sprite but no atlas and still expects one
    // request. A sprite of the wrong type counts as present, so the value 3 leads to a request
    // too. Where both kinds of line occur, the one about the type comes first.
    const std::vector<Case> cases{
        {R"({"atlas": "Icons"})", {}, {}},
        {R"({"sprite": 3, "atlas": "Icons"})",
         {"Icons"},
         {at + "sprite is not a text; the default is used",
          "Image: no sprite '' in atlas 'Icons' for I(Clone)"}},
        {R"({"sprite": "coin", "atlas": 4})",
         {""},
         {at + "atlas is not a text; the default is used",
          "Image: no sprite 'coin' in atlas '' for I(Clone)"}},
        {R"({"sprite": "coin"})", {""}, {"Image: no sprite 'coin' in atlas '' for I(Clone)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        std::vector<std::string> asked;
        // Gives null for every name, so each lookup fails and the outcome depends on the
        // properties alone.
        const auto handler = engine::Resources::SetAtlasRequestHandler([&](const std::string& name) {
            asked.push_back(name);
            return std::shared_ptr<const engine::SpriteAtlas>();
        });
        std::string error;
        auto source = engine::ObjectTemplate::Parse(
            std::string(R"({"name": "I", "components": [{"type": "Image", "properties": )") + c.properties +
                "}]}",
            "UI/Odd", &error);
        ASSERT_TRUE(source) << error;
        engine::MemoryLogSink log;
        engine::SetLogSink(&log);
        {
            // The inner block ends the engine's life while the sink is still set, so a line
            // written during teardown would also land in the log and fail the exact comparison
            // below.
            engine::Engine engine;
            engine::Instantiate(*source, nullptr);
        }
        engine::SetLogSink(nullptr);
        engine::Resources::ClearAtlasRequestHandler(handler);
        std::vector<std::string> lines;
        // Only the texts are compared; the severity of a line is not checked here.
        for (const auto& line : log.Lines()) lines.push_back(line.text);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
