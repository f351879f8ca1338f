#!/usr/bin/env python3
"""Writes the lobby's templates into data/: the HUD with its currency bar, the world map window and
world 1's map with its restaurant markers, the event worlds' maps, the world unlock window and the key window of a locked
restaurant, and the sprite lists of "UIGameAtlas" and "PortraitAtlas".

Run from anywhere: python3 tools/content/lobby_windows.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import (DATA, UI, animator, atlas, image, label, localized, node,  # noqa: E402
                                  skeleton, sprites_in, window_root, write_json)
from lobby_common_windows import lamp_decoration, pumpkin_decoration  # noqa: E402

UI_GAME_ATLAS = "UIGameAtlas"


def ui_image(sprite=None, raycast=False):
    return image(sprite, atlas=UI_GAME_ATLAS, raycast=raycast)


def button(name, w, h, x, y, sprite=None, children=(), active=True):
    return node(name, w, h, x, y, children, [ui_image(sprite, raycast=True), {"type": "Button"}], active=active)


def dot(name, active=False):
    return node(name, 36, 36, 50, 50, components=[ui_image("icon_redpoint")], active=active)


def reminder(name, w, h, x, y, sprite, dot_name="Reminder", children=(), active=True):
    return button(name, w, h, x, y, sprite, [dot(dot_name)] + list(children), active=active)


def scroll_view(path, name, w, h, x, y):
    content = node("Content", w, h, 0, 0, components=[
        {"type": "VerticalLayoutGroup", "properties": {"spacing": 10}},
        {"type": "ContentSizeFitter", "properties": {"vertical_fit": "preferred_size"}}])
    viewport = node("Viewport", w, h, 0, 0, [content])
    return node(name, w, h, x, y, [viewport], [
        {"type": "ScrollRect", "properties": {
            "horizontal": False, "vertical": True,
            "content": {"$ref": path + "/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": path + "/Viewport", "component": "RectTransform"}}}])


# ---------------------------------------------------------------- the HUD

def activity_group(name, view, x):
    group = "__ContentFitterGroup/" + name
    return node(name, 180, 900, x, 100, [
        scroll_view(group + "/" + view, view, 180, 820, 0, 0),
        node("up", 60, 40, 0, 430, components=[ui_image("arrow_up")], active=False),
        node("down", 60, 40, 0, -430, components=[ui_image("arrow_down")], active=False),
    ])


def fixed_group():
    base = "__ContentFitterGroup/FixedGroup/ScrollView"
    view = scroll_view(base, "ScrollView", 180, 600, 0, 0)
    content = view["children"][0]["children"][0]
    content["children"] = [
        reminder("CoinSpinButton", 160, 160, 0, 0, "button_coinspin"),
        reminder("TileMatchButton", 160, 160, 0, 0, "button_tilematch"),
        reminder("TaskButton", 160, 160, 0, 0, "button_task", "TaskReminder",
                 [node("__TaskProgress", 140, 30, 0, -60, components=[ui_image("bar_task")]), task_card()],
                 active=False),
    ]
    return node("FixedGroup", 180, 600, -440, -300, [view])


def task_card():
    """The daily tasks' progress card under a task button, hidden until it has progress to play."""
    slider = node("Slider", 240, 30, 40, -30, [
        node("Fill Area", 240, 30, 0, 0, [node("Number", 200, 30, 0, 0, components=[label("", 24)])]),
    ], [ui_image("bar_task"), {"type": "Slider", "properties": {"value": 0}}])
    return node("DailyTaskMiniUI", 340, 120, 260, 0, [
        node("Image1", 80, 80, -120, 0, components=[image(None)]),
        node("Text1", 240, 40, 40, 30, components=[label("", 26)]),
        node("Text2", 240, 30, 40, 0, components=[label("", 20)]),
        slider,
    ], [ui_image("menu_bg")], active=False)


def integration_button():
    entries = [("PlayerInfo", "button_profile", [node("Icon", 100, 100, 0, 0, [
        node("mask", 100, 100, 0, 0, [node("portrait", 100, 100, 0, 0, components=[image()])])])]),
               ("StarRank", "button_starrank", []), ("DailyBonus", "button_dailybonus", []),
               ("Set", "button_set", []), ("Mail", "button_mail", []), ("Achievement", "button_achievement", [])]
    menu = node("IntegrationUI", 180, 900, 0, -520, [
        reminder(name, 150, 130, 0, -140 * i, sprite, "reminder", children)
        for i, (name, sprite, children) in enumerate(entries)
    ], [ui_image("menu_bg")], active=False)
    membership = node("Membership", 170, 170, 0, -170, [
        button("MemberShipButton_1", 160, 160, 0, 0, "button_membership_1"),
        button("MemberShipButton_2", 160, 160, 0, 0, "button_membership_2"),
    ], active=False)
    return node("IntegrationButton", 150, 150, 450, 760, [
        button("Button", 150, 150, 0, 0, "button_menu"),
        dot("Reminder"),
        menu,
        membership,
    ])


def top_ui():
    def counter(name, icon, button_name, text, x, extra=()):
        return node(name, 300, 90, x, 0, [
            node(icon, 80, 80, -110, 0, components=[ui_image(icon.lower())]),
            button(button_name, 300, 90, 0, 0),
            node(text, 180, 70, 20, 0, components=[label("0", 40)]),
        ] + list(extra))
    energy = counter("TopEnergyUI", "EnergyIcon", "TopEnergyBT", "__EnergyText", -340, [
        node("Infinite", 60, 60, -110, 0, components=[ui_image("icon_infinite")], active=False),
        node("SubRect", 300, 90, 0, 0, components=[ui_image("sub_rect")], active=False),
        node("SubSign", 40, 40, 130, 30, components=[ui_image("sub_sign")], active=False),
    ])
    coins = counter("TopCoinUI", "CoinIcon", "TopCoinBT", "CoinText", 0)
    diamonds = counter("TopDiamondsUI", "DiamondsIcon", "TopDiamondsBT", "DiamondsText", 340)
    return node("TopUI", 1080, 120, 0, 0, [node("TopUILayout", 1080, 120, 0, 0, [energy, coins, diamonds])])


def main_ui():
    fitter = node("__ContentFitterGroup", 1080, 1400, 0, 0, [
        activity_group("__ActivitiesGroup", "__ActivitiesScrollView", -440),
        activity_group("__ResidentGroup", "__ScrollView", 440),
        fixed_group(),
    ], stretch=True)
    hud = window_root("MainUI", [
        node("Top", 1080, 120, 0, 880),
        button("PlayButton", 420, 160, 0, -780, "button_play", [
            node("Text", 380, 120, 0, 0, components=[localized("&key.UI_button_play", 56)])]),
        button("RewardedVideoButton", 160, 160, 440, -560, "button_rv_gift", active=False),
        node("CandyButton", 170, 200, -440, -760, [
            node("CakeBg", 170, 200, 0, 0, [
                node("CandyButton", 160, 160, 0, 0, [
                    node("Cake", 120, 120, 0, 0, components=[ui_image("candy")]),
                    dot("CakeReminder"),
                ]),
                node("CandynumberText", 160, 40, 0, -70, components=[label("", 30)]),
                node("CandyTime", 160, 40, 0, -100, components=[label("", 26)]),
            ], [ui_image("candy_bg", raycast=True), {"type": "Button"}]),
        ]),
        reminder("TaskButton", 160, 160, -440, 560, "button_task", "TaskReminder",
                 [node("__TaskProgress", 140, 30, 0, -60, components=[ui_image("bar_task")]), task_card()],
                 active=False),
        node("__ShopRoot", 170, 170, 440, -760, [
            reminder("ShopButton", 160, 160, 0, 0, "button_shop", "__DiamondDiscountReminder")]),
        fitter,
        integration_button(),
        node("Membership", 170, 170, 440, 560, [
            button("MemberShipButton_1", 160, 160, 0, 0, "button_membership_1"),
            button("MemberShipButton_2", 160, 160, 0, 0, "button_membership_2"),
        ], active=False),
        button("DebugButton", 100, 100, -480, 860, "button_debug", active=False),
    ])
    # The HUD lies over the map: only its buttons take touches, the rest falls through to the map.
    hud["components"] = [c for c in hud["components"] if c["type"] != "EmptyGraphic"]
    return hud


# ---------------------------------------------------------------- the world map

MARKER_STATES = [("lock", 0.5, True), ("unlock", 0.5, True), ("current", 0.5, True), ("complete", 0.5, True)]


def marker(map_id, x, y):
    states = [{"name": n, "clip": n, "length": length, "loop": loop} for n, length, loop in MARKER_STATES]
    # The opening clip ends in the marker's call that presents the new restaurant.
    states.append({"name": "open", "clip": "open", "length": 2.0, "loop": False, "end": "OnRestaurantUnlocked"})
    anim = {"type": "Animator", "properties": {"states": states}}
    body = node("restaurant", 300, 300, 0, 0, [
        node("lock", 120, 120, 0, 60, [node("KeyText", 140, 50, 0, -70, components=[label("", 34)])],
             [ui_image("map_lock")]),
        node("current", 260, 70, 0, -170, [node("NameText", 240, 60, 0, 0, components=[label("", 34)])],
             [ui_image("map_name_sign")]),
        node("MapDownloadBtn", 120, 120, 100, 100, [
            node("Image", 110, 110, 0, 0, components=[ui_image("download_fill")]),
            node("TextProgress", 110, 40, 0, 0, components=[label("0%", 28)]),
            node("DownLoadButton", 80, 80, 0, 0, components=[ui_image("download_icon")]),
        ], [ui_image("download_bg", raycast=True), {"type": "Button"}], active=False),
    ], [anim])
    return node("restaurant%d" % map_id, 300, 300, x, y, [body],
                [ui_image("map_restaurant%d" % map_id, raycast=True), {"type": "Button"}])


def world_map(world_id, map_ids, decoration=None):
    """A world's map; with `decoration` an event world's, whose only way on is the train back to the
    world the player came from, and whose progress the decoration draws."""
    restaurants = [marker(m, -300 + 420 * i, 200 * (i % 2)) for i, m in enumerate(map_ids)]
    if decoration is not None:
        restaurants += [button("LastWorldButton", 200, 160, -500, 0, "train_last", active=False), decoration]
    else:
        restaurants += [
            button("NextWorldButton", 200, 160, 1700, 0, "train_next", active=False),
            button("LastWorldButton", 200, 160, -500, 0, "train_last", active=False),
            button("ComingSoon", 260, 200, 1700, 0, "coming_soon", active=False),
            node("DownloadButton", 160, 160, 1700, 240, [
                node("Image", 150, 150, 0, 0, components=[ui_image("download_fill")]),
                node("TextProgress", 150, 40, 0, 0, components=[label("", 28)]),
                node("DownLoadButton", 100, 100, 0, 0, components=[ui_image("download_icon")]),
            ], [ui_image("download_bg", raycast=True), {"type": "Button"}], active=False),
            node("boat", 200, 140, 1500, -300, components=[skeleton("boat", [("idle", 1.0), ("move", 2.0)])]),
            node("Pumpkin", 10, 10, 0, 0),
        ]
    content = node("Content", 3600, 1920, 0, 0, [node("Restaurants", 3600, 1920, 0, 0, restaurants)],
                   [ui_image("world%d_map" % world_id)])
    viewport = node("Viewport", 1080, 1920, 0, 0, [content], stretch=True)
    return node("restaurants_Vexa", 1080, 1920, 0, 0, [node("MapLevel", 1080, 1920, 0, 0, [viewport], [
        {"type": "ScrollRect", "properties": {
            "horizontal": True, "vertical": False,
            "content": {"$ref": "MapLevel/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": "MapLevel/Viewport", "component": "RectTransform"}}}], stretch=True)],
        stretch=True)


# ---------------------------------------------------------------- the key windows

def world_unlock_ui(world_count):
    icons = [node("icon%d" % (i + 1), 300, 300, 0, 0, components=[ui_image("world_icon%d" % (i + 1))])
             for i in range(world_count)]
    return window_root("WorldUnlockUI", [node("ROOT", 900, 900, 0, 0, [
        node("BgImage", 900, 900, 0, 0, [
            node("TitleGroup", 880, 120, 0, 380, [
                node("__TitleText", 600, 80, 0, 0, components=[label("", 48)]),
                button("__CloseButton", 90, 90, 400, 0, "button_close"),
            ]),
            node("MainGroup", 880, 500, 0, 60, [
                node("icons", 300, 300, 0, 60, icons),
                node("Text_Z7", 300, 70, 0, -160, components=[label("", 44)]),
            ]),
            node("__BottomGroup", 880, 160, 0, -340, [
                button("_FindButton", 380, 120, 0, 0, "button_green", [
                    node("Text", 340, 90, 0, 0, components=[localized("&key.UI_button_find", 40)])]),
                button("_UnlockButton", 380, 120, 0, 0, "button_green", [
                    node("Text", 340, 90, 0, 0, components=[localized("&key.UI_button_unlock", 40)])]),
            ]),
        ], [ui_image("window_bg", raycast=True)]),
    ])])


def find_key_window():
    return window_root("Fragment1", [node("Fragment1", 800, 700, 0, 0, [
        node("Title", 600, 80, 0, 280, components=[localized("&key.UI_find_key_title", 44)]),
        node("Key", 200, 200, 0, 80, components=[ui_image("icon_key_big")]),
        node("Text1", 300, 70, 0, -60, components=[label("", 44)]),
        button("Button", 400, 120, 0, -240, "button_green", [
            node("Text", 300, 90, 20, 0, components=[label("", 40)]),
            node("Image", 60, 60, -150, 0, components=[ui_image("icon_key")]),
        ]),
        button("close", 90, 90, 360, 300, "button_close"),
    ], [ui_image("window_bg", raycast=True)])])


def main():
    templates = {
        os.path.join(UI, "Common", "MainUI", "MainUI.prefab"): main_ui(),
        os.path.join(UI, "Common", "Base", "TopUI.prefab"): top_ui(),
        os.path.join(UI, "Common", "MainUI", "WorldScrollMap.prefab"): window_root("WorldScrollMap", []),
        os.path.join(UI, "World1", "restaurants_Vexa.prefab"): world_map(1, [1, 2, 3]),
        # The event worlds: the festival map carries its pumpkins, the Christmas map its lamps.
        os.path.join(UI, "World101", "restaurants_Vexa.prefab"): world_map(101, [101], node("Pumpkin", 10, 10, 0, 0)),
        os.path.join(UI, "World201", "restaurants_Vexa.prefab"): world_map(201, [201], pumpkin_decoration()),
        os.path.join(UI, "World202", "restaurants_Vexa.prefab"): world_map(202, [202], lamp_decoration()),
        os.path.join(UI, "Common", "MainUI", "WorldUnlockUI.prefab"): world_unlock_ui(2),
        os.path.join(UI, "Common", "Base", "Fragment1.prefab"): find_key_window(),
    }
    for path, template in templates.items():
        write_json(path, template)
    sprites = {"button_menu", "button_menu_close"}
    for template in templates.values():
        sprites_in(template, UI_GAME_ATLAS, sprites)
    write_json(os.path.join(DATA, "SpriteAtlas", "Common", UI_GAME_ATLAS + ".spriteatlas"), atlas(sprites))
    # The player's portraits and frames, which the HUD's menu shows.
    portraits = ["portrait_%d" % i for i in range(1, 14)] + ["portrait_frame_%d" % i for i in range(1, 8)]
    write_json(os.path.join(DATA, "SpriteAtlas", "Common", "PortraitAtlas.spriteatlas"), atlas(portraits))


if __name__ == "__main__":
    main()
