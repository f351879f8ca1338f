#!/usr/bin/env python3
"""Writes the restaurants' level window into data/: its templates (the window with its level list,
level info, challenge page and upgrade pages, the level cell and the pieces it spawns, the upgrade
cell, the experience help window) and the sprite lists of "LevelChooseAtlas" and "UpgradeAtlas".

The target rows, the sublevel markers and the boost picker are copied from the retry window's
template, so the level-start windows all show them alike.

Run from anywhere: python3 tools/content/level_choose_windows.py
"""
import copy
import json
import os

DATA = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
UI = os.path.join(DATA, "Prefab", "UI")
LEVEL_CHOOSE_ATLAS = "LevelChooseAtlas"
UPGRADE_ATLAS = "UpgradeAtlas"


# ---------------------------------------------------------------- template pieces

def node(name, w, h, x=0, y=0, children=(), components=(), active=True, stretch=False):
    rect = {"size": [w, h], "anchored_position": [x, y]}
    if stretch:
        rect = {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = [{"type": "RectTransform", "properties": rect}] + list(components)
    if children:
        n["children"] = list(children)
    return n


def image(sprite=None, atlas=LEVEL_CHOOSE_ATLAS, raycast=False):
    p = {"raycast_target": raycast}
    if sprite:
        p["atlas"] = atlas
        p["sprite"] = sprite
    return {"type": "Image", "properties": p}


def label(text="", size=34):
    return {"type": "RichTextLabel", "properties": {"text": text, "font_size": size, "raycast_target": False}}


def localized(term, size=34):
    return {"type": "LocalizeTextLabel", "properties": {"Term": term}}


def button(name, w, h, x, y, sprite="btn_green", children=()):
    return node(name, w, h, x, y, children, [image(sprite, raycast=True), {"type": "Button"}])


def animator(states, start=None):
    p = {"states": [{"name": s, "clip": s, "length": length, "loop": loop} for s, length, loop in states]}
    if start:
        p["state"] = start
    return {"type": "Animator", "properties": p}


def skeleton(name, animations):
    return {"type": "SkeletonAnimation",
            "properties": {"skeleton_name": name,
                           "skeleton": {"animations": [{"name": a, "duration": d} for a, d in animations],
                                        "skins": ["default"]}}}


def window_root(name, children):
    return {"name": name,
            "components": [{"type": "RectTransform",
                            "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}},
                           {"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "EmptyGraphic"}],
            "children": children}


def find(tree, name):
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        hit = find(child, name)
        if hit:
            return hit
    return None


def placed(tree, x, y):
    """A copy of a node moved to (x, y)."""
    n = copy.deepcopy(tree)
    for c in n["components"]:
        if c["type"] == "RectTransform":
            c["properties"]["anchored_position"] = [x, y]
    return n


RETRY = json.load(open(os.path.join(UI, "Common", "GameUI", "LevelRetry.prefab")))
TARGETS = find(RETRY, "GameModeGroup")
STARS = find(RETRY, "LevelStarStates")
BOOSTS = find(RETRY, "PropGroup")


def scroll_view(path, w, h, y, cell, columns, spacing):
    """`path`: the scroll view's own path from the template's root, which references start from."""
    content = node("Content", w, h, 0, 0, components=[
        {"type": "GridLayoutGroup",
         "properties": {"cell_size": list(cell), "spacing": [spacing, spacing], "constraint": "fixed_column_count",
                        "constraint_count": columns, "start_corner": "upper_left"}},
        {"type": "ContentSizeFitter", "properties": {"vertical_fit": "preferred_size"}}])
    viewport = node("Viewport", w, h, 0, 0, [content])
    return node("ScrollView", w, h, 0, y, [viewport], [
        {"type": "ScrollRect", "properties": {
            "horizontal": False, "vertical": True,
            "content": {"$ref": path + "/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": path + "/Viewport", "component": "RectTransform"}}}])


# ---------------------------------------------------------------- the level window

def tab(name, x, term, badges):
    children = [node("Label", 200, 70, 0, 0, components=[localized(term, 32)])]
    children += [node(b, 36, 36, 90, 30, components=[image("icon_redpoint")], active=False) for b in badges]
    return node(name, 220, 90, x, 0, children, [image("tab_normal", raycast=True), {"type": "Toggle"}])


def level_info_state1():
    bg = node("BgImage", 900, 700, 0, 0, [
        node("Normal", 880, 680, 0, 0, components=[image("info_bg_normal")]),
        node("Hard", 880, 680, 0, 0, [node("Title", 600, 70, 0, 300, components=[label("", 44)])],
             [image("info_bg_hard")], active=False),
        node("VeryHard", 880, 680, 0, 0, [node("Title", 600, 70, 0, 300, components=[label("", 44)])],
             [image("info_bg_veryhard")], active=False),
    ])
    return node("State1", 900, 700, 0, 0, [
        bg,
        node("Title", 600, 70, 0, 300, components=[label("", 44)]),
        node("InformationGroup", 900, 140, 0, 190, [placed(STARS, 0, 0)]),
        placed(TARGETS, 0, 60),
        placed(BOOSTS, 0, -110),
        button("PlayButton", 400, 110, 0, -285, children=[
            node("Text", 360, 90, 0, 0, components=[localized("&key.UI_button_play", 44)])]),
    ])


def level_info_state2():
    return node("State2", 900, 700, 0, 0, [
        node("DescriptionGroup", 860, 300, 0, 120, [
            node("Text", 820, 260, 0, 0, components=[localized("&key.UI_level_completed_find_tip", 36)])]),
        node("ShowRewardGroup", 860, 200, 0, -200, [
            button("FindButton", 380, 110, 0, 0, children=[
                node("Text", 340, 90, 0, 0, components=[localized("&key.UI_gallery_go_level", 40)])])]),
    ], [image("info_bg_normal")], active=False)


def level_list():
    return node("LevelToggleList", 1000, 1500, 0, -100, [
        node("SelectGroup", 900, 700, 0, 360, [
            scroll_view("ROOT/LevelToggleList/SelectGroup/ScrollView", 900, 700, 0, (280, 220), 3, 20)]),
        node("InformationGroup", 900, 700, 0, -390, [level_info_state1(), level_info_state2()]),
    ])


def upgrade_page(name):
    return node(name, 1000, 1500, 0, -100, [
        node("SelectGroup", 900, 620, 0, 400, [
            scroll_view("ROOT/%s/SelectGroup/ScrollView" % name, 900, 620, 0, (200, 220), 4, 20)]),
    ], active=False)


def progress_row(name, y, icon):
    group = [node("UpgradeScheduleCurrent", 300, 30, -60, 0, components=[{"type": "Slider", "properties": {"value": 0.3}}]),
             node("CurrentText", 120, 50, -260, 0, components=[label("", 32)]),
             node("UpgradeScheduleNext", 300, 30, -60, 0, components=[{"type": "Slider", "properties": {"value": 0.6}}]),
             node("NextText", 120, 50, 260, 0, components=[label("", 32)]),
             node("ArrowImage", 50, 40, 160, 0, components=[image("icon_arrow")])]
    examples = []
    for i, (cur, nxt) in enumerate([(0.3, 0.6), (0.6, 0.9), (1.0, 1.0)]):
        examples.append(node("UpgradeScheduleGroupExample%d" % (i + 1), 700, 60, 0, 0, [
            node("UpgradeScheduleCurrent", 300, 30, -60, 0, components=[{"type": "Slider", "properties": {"value": cur}}]),
            node("UpgradeScheduleNext", 300, 30, -60, 0, components=[{"type": "Slider", "properties": {"value": nxt}}]),
            node("CurrentText", 120, 50, -260 + 20 * i, 0),
            node("NextText", 120, 50, 260 - 20 * i, 0),
            node("ArrowImage", 50, 40, 160 - 10 * i, 0),
        ], active=False))
    return node(name, 760, 70, 0, y, [node("Icon", 60, 60, -340, 0, components=[image(icon, UPGRADE_ATLAS)]),
                                      node("UpgradeScheduleGroup", 700, 60, 30, 0, group)] + examples)


def food_cooker_states():
    info = node("__FCStateInfo", 900, 640, 0, 0, [
        node("ShowGroup", 900, 360, 0, 140, [node("BG", 900, 360, 0, 0, [
            node("NameGroup", 600, 70, 0, 140, [node("NameText", 560, 60, 0, 0, components=[label("", 40)])]),
            node("Group", 200, 200, -320, 0, [node("Image", 180, 180, 0, 0, components=[image(None)])]),
            node("UpgradeInfoGroup", 620, 240, 120, -20, [
                progress_row("Coin", 80, "upgrade_icon_coin"),
                progress_row("Time", 0, "upgrade_icon_time"),
                progress_row("Trench", -80, "upgrade_icon_trench")]),
        ], [image("panel_upgrade", UPGRADE_ATLAS)])]),
        node("InfoGroup", 900, 260, 0, -180, [
            node("Slider", 600, 40, 0, 100, [node("ExpText", 300, 40, 0, 0, components=[label("", 30)])],
                 [{"type": "Slider", "properties": {"value": 0}}]),
            node("DescriptionText", 800, 60, 0, 40, components=[label("", 30)]),
            button("UpgradeButton", 300, 100, -180, -70, children=[
                node("Text", 260, 80, 0, 0, components=[localized("&key.UI_button_upgrade", 38)])]),
            button("RewardedVideoButton", 300, 100, 180, -70, "btn_video", children=[
                node("Text", 260, 80, 0, 0, components=[localized("&key.UI_button_upgrade_trial", 34)])]),
        ]),
    ])
    locked = node("__FCLockedState", 900, 640, 0, 0, [
        node("ShowGroup", 900, 560, 0, 0, [node("BG", 900, 560, 0, 0, [
            node("NameGroup", 600, 70, 0, 220, [node("NameText", 560, 60, 0, 0, components=[label("", 40)])]),
            node("Group", 240, 240, 0, 40, [node("Image", 220, 220, 0, 0, components=[image(None)])]),
            node("DescriptionText", 800, 120, 0, -170, components=[label("", 32)]),
        ], [image("panel_upgrade", UPGRADE_ATLAS)])]),
    ], active=False)
    return node("__FoodCookerStates", 900, 640, 0, -540, [info, locked], active=False)


def challenge_page():
    rewards = node("Rewards", 760, 170, 0, -40, components=[
        {"type": "HorizontalLayoutGroup", "properties": {"spacing": 20, "child_alignment": "middle_center"}}])
    main = node("MainGroup", 900, 1200, 0, 0, [
        node("Title", 600, 70, 0, 520, components=[localized("&key.UI_challenge_level", 44)]),
        placed(TARGETS, 0, 300),
        node("AccelertationText", 300, 60, 0, 160, components=[label("", 40)]),
        rewards,
        placed(BOOSTS, 0, -260),
        button("PlayButton", 400, 110, 0, -500, children=[
            node("Text", 360, 90, 0, 0, components=[localized("&key.UI_button_play", 44)])]),
    ], active=False)
    lock = node("LockPanel", 900, 1200, 0, 0, [
        node("nvzhu", 400, 500, 0, 150, components=[skeleton("nvzhu", [("idle", 1.0), ("win", 1.5)])]),
        node("UnlockTip", 800, 140, 0, -250, components=[label("", 38)]),
    ], active=False)
    return node("ChallengeModeToogleList", 1000, 1500, 0, -100, [
        node("InformationGroup", 900, 1200, 0, 0, [lock, main])], active=False)


def level_choose():
    root = node("ROOT", 1000, 1700, 0, 0, [
        node("db", 1000, 1700, 0, 0, [node("TitleText", 600, 80, 0, 800, components=[label("", 48)])],
             [image("window_bg")]),
        node("FestivalTitle", 600, 80, 0, 800, components=[image("title_festival")], active=False),
        button("close", 90, 90, 450, 800, "btn_close"),
        node("ToggleGroup", 960, 100, 0, 700, [
            tab("LevelToggle", -345, "&key.UI_levelchoose_tab_level", ["__RedPointLevel", "__UpgradeNoticeLevel"]),
            tab("FoodToggle", -115, "&key.UI_levelchoose_tab_food", ["__RedPointFood", "__UpgradeNoticeFood"]),
            tab("CookerToggle", 115, "&key.UI_levelchoose_tab_cooker", ["__RedPointCooker", "__UpgradeNoticeCooker"]),
            tab("ChallengeModeToggle", 345, "&key.UI_challenge_level", []),
        ]),
        level_list(),
        upgrade_page("FoodToggleList"),
        upgrade_page("CookerToggleList"),
        challenge_page(),
        food_cooker_states(),
    ])
    mask = node("__Mask", 0, 0, stretch=True, components=[image(None, raycast=True)], active=False)
    return window_root("LevelChoose", [root, mask])


# ---------------------------------------------------------------- cells and their pieces

def level_cell():
    cell = node("LevelCell", 280, 220, components=[
        image(None, raycast=True), {"type": "Button"},
        animator([("LevelCell_loop", 1.0, True), ("LevelCell_maxbox", 1.0, True), ("LevelCell_openbox", 1.3, False),
                  ("LevelCell_appear", 0.5, False)])])
    cell["children"] = [node("__ROOT", 280, 220)]
    return cell


def enable_state():
    stars = node("__StarsState", 240, 200, 0, 0, [node("__StarsText", 120, 70, 0, -20, components=[label("", 48)])],
                 [image("cell_level")])
    return node("EnableState", 280, 220, 0, 0, [
        node("__LockState", 240, 200, 0, 0, components=[image("cell_locked")], active=False),
        node("__Keys", 240, 200, 0, 0),
        stars,
    ])


def disable_state():
    need_key = node("__NeedKey", 200, 60, 0, -70, [
        node("__NeedKeyNumber", 120, 50, 20, 0, components=[label("0/0", 36)]),
        node("KeyImage", 50, 50, -60, 0, components=[image("icon_key"), animator([("Level_Key_collcet", 0.6, False)])]),
    ])
    return node("DisableState", 280, 220, 0, 0, [
        node("__Box", 200, 160, 0, 20, components=[skeleton("keybox", [("idle", 1.0), ("open", 1.3)])]),
        need_key,
    ])


def food_cooker_cell():
    pips = [node(str(i + 1), 30, 30, -40 + 40 * i, 0, components=[image("icon_pip", UPGRADE_ATLAS)]) for i in range(3)]
    cell = node("Cell", 200, 220, 0, 0, [
        node("SelectedState", 210, 230, 0, 0, components=[image("cell_selected", UPGRADE_ATLAS)], active=False),
        node("Cookerbox", 160, 160, 0, 20, components=[image("upgrade_Icon_CookerLockBox_1", UPGRADE_ATLAS)], active=False),
        node("CookerImage", 160, 160, 0, 20, components=[image(None)], active=False),
        node("CookerLid", 160, 160, 0, 20, components=[image("upgrade_Icon_CookerLockPot_1", UPGRADE_ATLAS)], active=False),
        node("Recommend", 80, 40, 50, 90, components=[image("icon_recommend", UPGRADE_ATLAS)], active=False),
        node("LevelGroup", 160, 40, 0, -85, [
            node("EnabledState", 160, 40, 0, 0, [node("GradeEnabledGroup", 160, 40, 0, 0, pips)], active=False)]),
        node("UpgradeNotice", 40, 40, 80, 90, components=[image("icon_upgrade_notice", UPGRADE_ATLAS)], active=False),
    ], [image("cell_bg", UPGRADE_ATLAS, raycast=True), {"type": "Button"},
        animator([("Idle", 1.0, True), ("CookerUnlock_1", 1.0, False), ("CookerUnlock_2", 1.0, False),
                  ("Upgrade", 0.5, False), ("Cooker_Pressed", 0.2, False)])])
    return node("FoodCookerCell", 200, 220, 0, 0, [cell])


def find_exp_window():
    layout = node("UpgradeUILayout", 800, 500, 0, -50, [
        node("InstantlyUpgradeItem", 360, 460, -190, 0, [
            node("Tip", 320, 120, 0, 120, components=[localized("&key.UI_upgrade_instantly", 32)]),
            button("UpgradeButton", 300, 110, 0, -150, "btn_diamond", [
                node("Text", 200, 80, 20, 0, components=[label("0", 40)])]),
        ]),
        node("ExpUpgradeItem", 360, 460, 190, 0, [
            node("Tip", 320, 120, 0, 120, components=[localized("&key.UI_upgrade_find_exp", 32)]),
            button("UpgradeButton", 300, 110, 0, -150, children=[
                node("Text", 260, 80, 0, 0, components=[localized("&key.UI_gallery_go_level", 36)])]),
        ]),
    ])
    panel = node("CookerLevelUpAtRestaurantUI", 900, 800, 0, 0, [
        node("Title", 900, 100, 0, 350, [
            node("Text", 600, 80, 0, 0, components=[localized("&key.UI_upgrade_need_exp_title", 44)]),
            node("close", 90, 90, 400, 0, [node("Image", 90, 90, 0, 0,
                                                components=[image("btn_close", raycast=True), {"type": "Button"}])]),
        ]),
        layout,
    ], [image("window_bg", raycast=True)])
    return window_root("CookerLevelUpAtRestaurantUI", [panel])


# ---------------------------------------------------------------- sprite lists

def atlas(names):
    sprites = []
    for i, name in enumerate(sorted(set(names))):
        sprites.append({"Name": name, "Rect": [i % 16 * 128, i // 16 * 128, 128, 128], "Pivot": [64, 64]})
    return {"Sprites": sprites}


def sprites_in(template, atlas_name, found):
    for c in template.get("components", []):
        p = c.get("properties", {})
        if c["type"] == "Image" and p.get("atlas") == atlas_name and p.get("sprite"):
            found.add(p["sprite"])
    for child in template.get("children", []):
        sprites_in(child, atlas_name, found)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    main_ui = os.path.join(UI, "Common", "MainUI")
    templates = {
        os.path.join(main_ui, "LevelChoose.prefab"): level_choose(),
        os.path.join(main_ui, "LevelCell.prefab"): level_cell(),
        os.path.join(main_ui, "EnableState.prefab"): enable_state(),
        os.path.join(main_ui, "DisableState.prefab"): disable_state(),
        os.path.join(main_ui, "Star.prefab"): node("Star", 50, 50, components=[image("icon_star")]),
        os.path.join(main_ui, "Key.prefab"): node("Key", 40, 40, components=[image("icon_key")]),
        os.path.join(main_ui, "ExtraStarRoot.prefab"): node("ExtraStarRoot", 240, 200, components=[image("cell_replay")],
                                                             children=[node("__ExtraStarsNum", 120, 70, 0, -20,
                                                                            components=[label("", 48)])]),
        os.path.join(main_ui, "SelectLevelCircle.prefab"): node("SelectLevelCircle", 290, 230,
                                                                 components=[image("cell_selected")]),
        os.path.join(main_ui, "FoodCookerCell.prefab"): food_cooker_cell(),
        os.path.join(UI, "Common", "Base", "CookerLevelUpAtRestaurantUI.prefab"): find_exp_window(),
    }
    for path, template in templates.items():
        write_json(path, template)
    level_sprites, upgrade_sprites = {"icon_exp"}, {"upgrade_Icon_CookerLockPot_1", "upgrade_Icon_CookerLockBox_1"}
    for template in templates.values():
        sprites_in(template, LEVEL_CHOOSE_ATLAS, level_sprites)
        sprites_in(template, UPGRADE_ATLAS, upgrade_sprites)
    common = os.path.join(DATA, "SpriteAtlas", "Common")
    write_json(os.path.join(common, LEVEL_CHOOSE_ATLAS + ".spriteatlas"), atlas(level_sprites))
    write_json(os.path.join(common, UPGRADE_ATLAS + ".spriteatlas"), atlas(upgrade_sprites))


if __name__ == "__main__":
    main()
