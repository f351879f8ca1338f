#!/usr/bin/env python3
"""Writes the lobby's small windows into data/: the candy maker window and the candy button, the new
restaurant window, the world download window, the level notice, the tip bubble, the reward notice,
the unlimited-energy window, the event maps' pumpkin and lamp decorations, the sprite list of
"LobbyAtlas" and the restaurants' share pictures.

Run from anywhere: python3 tools/content/lobby_common_windows.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import DATA, UI, animator, atlas, label, localized, node, sprites_in, window_root, write_json  # noqa: E402

LOBBY_ATLAS = "LobbyAtlas"


def image(sprite=None, atlas_name=LOBBY_ATLAS, raycast=False, fill=None):
    p = {"raycast_target": raycast}
    if sprite:
        p["atlas"] = atlas_name
        p["sprite"] = sprite
    if fill is not None:
        p["fill_amount"] = fill
    return {"type": "Image", "properties": p}


def button(name, w, h, x, y, sprite="btn_green", children=(), active=True):
    return node(name, w, h, x, y, children, [image(sprite, raycast=True), {"type": "Button"}], active=active)


def text(name, w, h, x, y, value="", size=36):
    return node(name, w, h, x, y, components=[label(value, size)])


def term(name, w, h, x, y, key, size=36):
    return node(name, w, h, x, y, components=[localized(key, size)])


# ---------------------------------------------------------------- small common windows

def level_notice():
    panel = node("Notice3", 700, 400, 0, 0, [
        text("Text1", 600, 120, 0, 60, "", 44),
        button("Button", 260, 100, 0, -120, children=[term("Text", 220, 80, 0, 0, "&key.UI_button_confirm")]),
    ], [image("window_bg", raycast=True)])
    return window_root("Notice3", [panel])


def tip_box():
    bubble = node("Image", 520, 220, 0, 0, [text("Text2", 480, 180, 0, 0, "", 32)],
                  [image("tip_bg", raycast=True)])
    background = node("Input", 0, 0, stretch=True, children=[bubble], components=[image(raycast=True)])
    return window_root("TipBox", [background])


def reward_notice():
    panel = node("Notice4", 700, 600, 0, 0, [
        text("Title", 600, 100, 0, 220, "", 44),
        node("Image", 200, 200, 0, 40, components=[image("reward_icon_candy", "CommonAtlas")]),
        text("TextNumber", 300, 80, 0, -100, "", 44),
        button("Button", 260, 100, 0, -220, children=[term("Text", 220, 80, 0, 0, "&key.UI_button_claim_text")]),
    ], [image("window_bg", raycast=True)])
    return window_root("Notice4", [panel])


def infinity_energy():
    panel = node("Root", 700, 600, 0, 0, [
        term("Title", 600, 100, 0, 220, "&key.UI_infinity_energy_title", 44),
        node("Icon", 200, 200, 0, 40, components=[image("reward_icon_infinity_energy", "CommonAtlas")]),
        term("Tip", 600, 100, 0, -90, "&key.UI_infinity_energy_tip", 32),
        button("Button", 260, 100, 0, -220, children=[term("Text", 220, 80, 0, 0, "&key.UI_button_claim_text")]),
    ], [image("window_bg", raycast=True)])
    return window_root("RewardInfinityEnergyWindow", [panel])


def world_download():
    def labelled(name, key, sprite="btn_green", active=False):
        return button(name, 260, 100, 0, 0, sprite, [term("Text", 220, 80, 0, 0, key)], active=active)

    group = node("ButtonGroup", 600, 120, 0, -150, [
        labelled("CompletedButton", "&key.UI_button_confirm"),
        node("RetryButton", 260, 100, -150, 0, [term("Text", 220, 80, 0, 0, "&key.UI_button_retry")],
             [image("btn_green", raycast=True), {"type": "Button"}], active=False),
        node("CancelButton", 260, 100, 150, 0, [term("Text", 220, 80, 0, 0, "&key.UI_button_cancel")],
             [image("btn_red", raycast=True), {"type": "Button"}], active=False),
        labelled("DownloadingButton", "&key.UI_button_downloading", "btn_grey", active=True),
    ])
    content = node("Content", 700, 500, 0, 0, [
        term("Title", 600, 100, 0, 180, "&key.UI_world_download_title", 44),
        node("Text", 600, 160, 0, 20, [text("Text", 600, 160, 0, 0, "", 36)]),
        group,
    ], [image("window_bg", raycast=True)])
    return window_root("WorldUpdateDownloadWindow", [node("Content", 700, 500, 0, 0, [content])])


# ---------------------------------------------------------------- the candy maker

def attribute_row(name, y, key):
    data = node("DataGroup", 420, 80, 60, 0, [
        node("CurrentGroup", 120, 80, -120, 0, [text("__CurrcentLevelAttributeText", 120, 80, 0, 0, "0", 36)]),
        node("__ToImage", 60, 60, 0, 0, components=[image("icon_arrow")]),
        node("__NextGroup", 120, 80, 120, 0, [text("__NextLevelAttributeText", 120, 80, 0, 0, "0", 36)]),
    ])
    return node(name, 560, 90, 0, y, [term("Name", 180, 80, -200, 0, key, 30), data])


def hourly_bonus():
    left = node("LeftGroup", 420, 700, -240, -20, [
        node("Candy", 260, 260, 0, 160, components=[image("candy_maker")]),
        text("__TimerText", 380, 80, 0, -40, "", 44),
        button("__GetItNowButton", 320, 110, 0, -190, "btn_diamond", [
            node("Icon", 60, 60, -100, 0, components=[image("icon_diamond")]),
            text("__NumberText", 180, 80, 30, 0, "0", 40),
        ]),
        button("__GetItNowButtonDisabled", 320, 110, 0, -190, "btn_grey", [
            term("Text", 260, 80, 0, 0, "&key.UI_hourlybonus_full_button", 34)], active=False),
    ])
    points = [node("__FillLevelPositionPoint_%d" % i, 20, 20, -240 + 80 * (i - 1), 0) for i in range(1, 8)]
    fills = [node("__FillLevel_%d" % i, 70, 30, -240 + 80 * (i - 1), 0, components=[image("schedule_fill")])
             for i in range(1, 8)]
    schedule = node("ScheduleGroup", 600, 140, 0, 230, [
        node("LevelShedule", 600, 40, 0, -20, [node("HorzontalLayoutGroup", 600, 40, 0, 0, fills)],
             [image("schedule_bg")]),
        node("LevelNoticeInstancePointGroup", 600, 20, 0, 30, points),
        node("__LevelNotice", 100, 60, -240, 40, [text("__CurrentLevelText", 100, 60, 0, 0, "Lv.1", 30)],
             [image("level_notice")]),
    ])
    right = node("RightGroup", 620, 700, 240, -20, [
        schedule,
        node("LevelAttributeGroup", 600, 220, 0, 20, [
            attribute_row("QuantityGroup", 50, "&key.UI_hourlybonus_quantity"),
            attribute_row("CapacityGroup", -50, "&key.UI_hourlybonus_capacity"),
        ]),
        button("__UpgradeButton", 320, 110, 0, -190, "btn_diamond", [
            node("Icon", 60, 60, -100, 0, components=[image("icon_diamond")]),
            text("__NumberText", 180, 80, 30, 0, "0", 40),
        ]),
        button("__LevelMaxButton", 320, 110, 0, -190, "btn_grey", [
            term("Text", 260, 80, 0, 0, "&key.UI_hourlybonus_maxlevel_button", 34)], active=False),
    ])
    panel = node("HourlyBonus", 1100, 900, 0, 0, [
        term("Title", 700, 100, 0, 390, "&key.UI_hourlybonus_title", 48),
        button("__CloseButton", 90, 90, 500, 390, "btn_close"),
        node("CandyNumberGroup", 300, 80, 0, 310, [
            node("Icon", 60, 60, -100, 0, components=[image("reward_icon_candy", "CommonAtlas")]),
            text("__CandyNumberText", 200, 80, 30, 0, "0/0", 36),
        ]),
        left, right,
        node("__StartFly", 10, 10, -240, 140),
        node("__EndFly", 10, 10, -100, 310),
    ], [image("window_bg", raycast=True)])
    return window_root("HourlyBonus", [panel])


def candy_button():
    """The lobby HUD's candy button, which the HUD's template carries under its "CandyButton"."""
    cake = node("CakeBg", 170, 170, 0, 0, [
        node("CandyButton", 150, 150, 0, 10, [
            node("Cake", 120, 120, 0, 0, components=[image("reward_icon_candy", "CommonAtlas")]),
            node("CakeReminder", 40, 40, 60, 60, components=[image("icon_reminder")], active=False),
        ]),
        text("CandynumberText", 150, 50, 0, -40, "", 30),
        text("CandyTime", 170, 40, 0, -80, "", 26),
    ], [image("hud_button_bg", raycast=True), {"type": "Button"}])
    return node("CandyButton", 170, 200, 0, 0, [cake])


# ---------------------------------------------------------------- the new restaurant window

def new_restaurant():
    slots = [node(str(i), 160, 180, -180 + 180 * (i - 1), 0, [
        node("Icon", 120, 120, 0, 20, components=[image("reward_icon_coin1", "CommonAtlas")]),
        text("Number", 160, 50, 0, -60, "", 34)]) for i in range(1, 4)]
    layout = node("BonusLayout", 800, 400, 0, -180, [
        term("BonusTitle", 600, 60, 0, 160, "&key.UI_new_restaurant_bonus", 36),
        node("Bonus", 600, 200, 0, 40, slots),
        node("Button", 600, 120, 0, -130, [
            button("Button", 260, 100, -150, 0, children=[term("Text", 220, 80, 0, 0, "&key.UI_button_claim_text")]),
            button("Button2", 260, 100, 150, 0, "btn_blue", [term("Text", 220, 80, 0, 0, "&key.UI_button_share")]),
        ]),
    ])
    panel = node("NewRestaurant", 900, 1100, 0, 0, [
        term("Title", 700, 100, 0, 480, "&key.UI_new_restaurant_title", 48),
        node("MapImage", 700, 440, 0, 180, components=[image("map_unlock_2", "CommonAtlas")]),
        layout,
    ], [image("window_bg", raycast=True)])
    return window_root("NewRestaurant", [panel])


# ---------------------------------------------------------------- event map decorations

def pumpkin_decoration():
    """Festival map 201: 15 pumpkins over three rows' worth of levels and a title bar that fills."""
    jump = animator([("Idle", 1.0, True), ("Jump", 0.5, False)], "Idle")
    roots = []
    for k in range(1, 16):
        parts = [node("Empty", 100, 100, components=[image("pumpkin_empty")]),
                 node("Yellow", 100, 100, components=[image("pumpkin_yellow")]),
                 node("Green", 100, 100, components=[image("pumpkin_green")])]
        if k == 15:
            parts += [node("YellowReward", 100, 100, components=[image("pumpkin_yellow_reward")], active=False),
                      node("GreenReward", 100, 100, components=[image("pumpkin_green_reward")], active=False)]
        pumpkin = node("Pumpkin (%d)" % k, 110, 110, 0, 0, parts,
                       [image(raycast=True), {"type": "Button"}, jump])
        roots.append(node("Root (%d)" % k, 110, 110, -560 + 80 * (k - 1), -200 + 30 * ((k - 1) % 3), [pumpkin]))
    title = node("PumpkinTitle", 600, 100, 0, 300, [
        node("Green", 560, 40, 0, 0, components=[image("pumpkin_title_fill", fill=0.0)]),
        term("Text", 500, 60, 0, 40, "&key.UI_festival_map_title", 34),
    ], [image("pumpkin_title_bg", raycast=True), {"type": "Button"}])
    return node("Pumpkin", 1400, 800, 0, 0, [title] + roots)


def lamp_decoration():
    """Christmas map 202: 20 lamps lit yellow over the first 20 levels, green over the next 20."""
    roots = []
    for j in range(1, 21):
        light = node("Light", 90, 120, 0, 0, [
            node("Empty", 90, 120, components=[image("lamp_empty")]),
            node("Yellow", 90, 120, components=[image("lamp_yellow")], active=False),
            node("Green", 90, 120, components=[image("lamp_green")], active=False),
        ], [image(raycast=True), {"type": "Button"}])
        roots.append(node("Root (%d)" % j, 90, 120, -600 + 63 * (j - 1), 200 - 40 * ((j - 1) % 2), [light]))
    return node("Pumpkin", 1400, 800, 0, 0, roots)


def main():
    base = os.path.join(UI, "Common", "Base")
    main_ui = os.path.join(UI, "Common", "MainUI")
    templates = {
        os.path.join(base, "Notice3.prefab"): level_notice(),
        os.path.join(base, "TipBox.prefab"): tip_box(),
        os.path.join(base, "Notice4.prefab"): reward_notice(),
        os.path.join(base, "RewardInfinityEnergyWindow.prefab"): infinity_energy(),
        os.path.join(base, "WorldUpdateDownloadWindow.prefab"): world_download(),
        os.path.join(main_ui, "HourlyBonus.prefab"): hourly_bonus(),
        os.path.join(main_ui, "CandyButton.prefab"): candy_button(),
        os.path.join(main_ui, "NewRestaurant.prefab"): new_restaurant(),
        os.path.join(UI, "Map", "EventDecoration", "FestivalPumpkin.prefab"): pumpkin_decoration(),
        os.path.join(UI, "Map", "EventDecoration", "ChristmasLamp.prefab"): lamp_decoration(),
    }
    for path, template in templates.items():
        write_json(path, template)
    sprites = set()
    for template in templates.values():
        sprites_in(template, LOBBY_ATLAS, sprites)
    write_json(os.path.join(DATA, "SpriteAtlas", "Common", LOBBY_ATLAS + ".spriteatlas"), atlas(sprites))
    # The share pictures of the restaurants that open on the world map.
    for map_id in (2, 3):
        folder = os.path.join(DATA, "SpriteAtlas", "Map", "Map%d" % map_id)
        write_json(os.path.join(folder, "Map%dShareAtlas.spriteatlas" % map_id), atlas(["map_unlock_%d" % map_id]))


if __name__ == "__main__":
    main()
