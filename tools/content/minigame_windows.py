#!/usr/bin/env python3
"""Writes the mini-games' content into data/: the coin spin's templates (the wheel window with its ten
cells, the information panel, the reward list and its cell, the coin-shortage window), the tile match's
(the game window, the tile, the continue offer, the reward window and its cell, the help window, the
reward information panel), their sprite lists "CoinSpinAtlas" and "TileMatchAtlas", the wheel's boxes'
icons in "CommonAtlas", and the clips of the sounds the mini-games' code plays.

Run from anywhere: python3 tools/content/minigame_windows.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import (DATA, UI, atlas, label, localized, node, skeleton, sprites_in,  # noqa: E402
                                  window_root, write_json)
from store_windows import subscribe_button  # noqa: E402

COIN_SPIN = os.path.join(UI, "CoinGames", "CoinSpin")
TILE_MATCH = os.path.join(UI, "CoinGames", "TileMatch")
COIN_SPIN_ATLAS = "CoinSpinAtlas"
TILE_MATCH_ATLAS = "TileMatchAtlas"
COMMON_ATLAS = "CommonAtlas"

# The wheel's cells: cell i rests under the pointer when the disc is turned by -36 x i degrees.
CELLS = 10
WHEEL_RADIUS = 250

# The sounds the mini-games play and their lengths in seconds.
SOUNDS = {"sfx_spin_go": 5.0, "sfx_get_box": 0.6, "sfx_tilematch_eliminate": 0.4}
# The icons the wheel's reward boxes name in the common atlas, beside the reward icons it has.
BOX_ICONS = ["icon_jackpot", "icon_coinspin_boost_box"]


def image(sprite=None, atlas_name=COIN_SPIN_ATLAS, raycast=False):
    p = {"raycast_target": raycast}
    if sprite:
        p["atlas"] = atlas_name
        p["sprite"] = sprite
    return {"type": "Image", "properties": p}


def text(name, w, h, x=0, y=0, term=None, size=34, value="", active=True):
    components = [label(value, size)] + ([localized(term)] if term else [])
    return node(name, w, h, x, y, components=components, active=active)


def button(name, w, h, x, y, sprite, atlas_name=COIN_SPIN_ATLAS, children=(), active=True):
    return node(name, w, h, x, y, children, [image(sprite, atlas_name, raycast=True), {"type": "Button"}],
                active=active)


def turned(tree, degrees):
    """The node turned about the view axis (counter-clockwise positive)."""
    half = math.radians(degrees) / 2
    tree["transform"] = {"rotation": [0, 0, round(math.sin(half), 6), round(math.cos(half), 6)]}
    return tree


def horizontal(name, w, h, x=0, y=0, spacing=20):
    return node(name, w, h, x, y, components=[
        {"type": "HorizontalLayoutGroup", "properties": {"spacing": spacing, "child_alignment": "middle_center"}}])


def reward_cell(name, icon, count, size=(160, 180)):
    w, h = size
    return node(name, w, h, children=[
        node(icon, 120, 120, 0, 20, components=[image()]),
        text(count, w, 50, 0, -65, value="0", size=36),
    ])


# ---------------------------------------------------------------- the coin spin

def wheel_cell(i):
    angle = 360 / CELLS * i
    x = -WHEEL_RADIUS * math.sin(math.radians(angle))
    y = WHEEL_RADIUS * math.cos(math.radians(angle))
    prize = node("TargetPrizeGroup", 120, 160, 0, 0, [
        node("__TargetPrize", 100, 100, 0, 20, components=[image()]),
        text("__NumberText", 140, 44, 0, -50, value="0", size=30),
    ])
    yellow = node("YellowCell", 150, 200, 0, 0, [prize], [image("wheel_cell")])
    return turned(node("RoundnessGroup%d" % (i + 1), 150, 200, round(x, 3), round(y, 3), [yellow]), angle)


def wheel_panel():
    disc = node("RoundnessGroup", 640, 640, 0, 40, [wheel_cell(i) for i in range(CELLS)], [image("wheel_disc")])
    # The wheel is the only one shown: its switches stay hidden.
    switches = node("__SwitchGroup", 700, 100, 0, 0, [
        button("__PreviousButton", 90, 90, -300, 0, "button_previous"),
        button("__NextButton", 90, 90, 300, 0, "button_next"),
    ], active=False)
    # The buttons shown stand side by side in the middle: on the day's first spin with a video
    # ready, the coin spin stays on offer beside the video.
    buttons = node("ButtonGroup", 700, 160, 0, -380, components=[
        {"type": "HorizontalLayoutGroup", "properties": {"spacing": 20, "child_alignment": "middle_center"}}],
        children=[
        button("__SpinButton", 320, 120, 0, 0, "button_spin", children=[
            text("Text", 200, 60, -30, 18, term="UI_coinspin_spin", size=36),
            node("CoinIcon", 50, 50, -60, -30, components=[image("reward_icon_coin1", COMMON_ATLAS)]),
            text("__QuantityText", 160, 50, 20, -30, value="0", size=32),
        ]),
        button("__RewardedVideoButton", 320, 120, 0, 0, "button_video", children=[
            node("VideoIcon", 60, 60, -110, 0, components=[image("icon_video")]),
            text("Text", 220, 80, 30, 0, term="UI_coinspin_video", size=34),
        ], active=False),
        button("__FreeButton", 320, 120, 0, 0, "button_free", children=[
            text("Text", 280, 80, 0, 0, term="UI_coinspin_free", size=38),
        ], active=False),
        switches,
    ])
    return node("SpinGroup1", 760, 1000, 0, -40, [
        disc,
        node("MaskGroup", 120, 120, 0, 390, components=[image("wheel_pointer")]),
        buttons,
        button("InfotmationButton", 80, 80, 320, 420, "button_info"),
    ])


def coin_spin_window():
    mask = node("BGLevelMaskGroup3", 820, 1100, 0, 0, [
        node("Spine", 820, 1100, components=[skeleton("coinspin_frame", [("open", 0.5), ("close", 0.4)])]),
    ], [image("wheel_frame")])
    middle = node("MiddleGroup", 900, 1500, 0, 0, [
        node("BGLevelGroup1", 760, 760, 0, 0, components=[image("wheel_bg")], active=False),
        mask,
        text("Title", 600, 90, 0, 640, term="UI_coinspin_title", size=52),
        node("TopCoinUI", 300, 80, -260, 560, [
            node("CoinIcon", 70, 70, -100, 0, components=[image("reward_icon_coin1", COMMON_ATLAS)]),
            text("CoinText", 200, 60, 30, 0, value="0", size=36),
        ], [image("bar_coin")]),
        text("ResetTimeLabel", 300, 50, 180, 580, term="UI_coinspin_reset_tip", size=26),
        text("ResetTime", 300, 50, 180, 530, value="00:00:00", size=32),
        wheel_panel(),
        text("WatchTip", 600, 60, 0, -560, term="UI_coinspin_watch_tip", size=30, active=False),
    ])
    root = node("Root", 900, 1600, 0, 0, [
        middle,
        button("__CloseButton", 90, 90, 400, 720, "button_close"),
    ])
    return window_root("CoinSpin", [root])


def coin_spin_info():
    root = node("Root", 800, 900, 0, 0, [
        text("Title", 600, 80, 0, 380, term="UI_coinspin_info_title", size=46),
        text("Text", 700, 640, 0, 0, term="UI_coinspin_info_text", size=30),
        button("CloseButton", 90, 90, 360, 400, "button_close"),
    ], [image("panel_info", raycast=True)])
    return window_root("CoinSpinInformationPanel", [root])


def coin_spin_reward():
    content = horizontal("Content", 700, 200)
    viewport = node("Viewport", 700, 220, 0, 0, [content])
    group = node("RewardGroup", 700, 220, 0, 20, [viewport], [
        {"type": "ScrollRect", "properties": {
            "horizontal": True, "vertical": False,
            "content": {"$ref": "CoinSpinReward/RewardGroup/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": "CoinSpinReward/RewardGroup/Viewport", "component": "RectTransform"}}}])
    panel = node("CoinSpinReward", 800, 700, 0, 0, [
        text("Title", 600, 80, 0, 260, term="UI_coinspin_reward_title", size=48),
        group,
        button("CloseButton", 320, 110, 0, -250, "button_spin", children=[
            text("Text", 280, 80, 0, 0, term="UI_button_claim_text", size=38)]),
    ], [image("panel_info", raycast=True)])
    return window_root("CoinSpinReward", [panel])


def coin_spin_reward_cell():
    item = node("__item", 160, 180, children=[
        node("__itemImage", 120, 120, 0, 20, components=[image()]),
        text("__itemText", 160, 50, 0, -65, value="0", size=36),
    ])
    return node("CoinSpinRewardCell", 160, 180, children=[item])


def coin_spin_coin_not_enough():
    buttons = node("BttonGroup", 700, 140, 0, -220, [
        button("PlayLevelButton", 300, 120, -170, 0, "button_free", children=[
            text("Text", 260, 80, 0, 0, term="UI_button_play", size=38)]),
        button("ADSLevelButton", 300, 120, 170, 0, "button_video", children=[
            node("VideoIcon", 60, 60, -100, 0, components=[image("icon_video")]),
            text("__NumText", 180, 80, 30, 0, value="0", size=36)], active=False),
    ])
    root = node("ROOT", 800, 700, 0, 0, [
        text("Title", 600, 80, 0, 260, term="UI_coinspin_coin_not_enough_title", size=46),
        text("Text", 700, 300, 0, 40, term="UI_coinspin_coin_not_enough_text", size=32),
        buttons,
        button("CloseButton", 90, 90, 360, 300, "button_close"),
    ], [image("panel_info", raycast=True)])
    return window_root("CoinSpinCoinNotEnough", [root])


# ---------------------------------------------------------------- the tile match

def tile_match_window():
    timer = node("Timer", 700, 80, 0, 560, [
        node("FillArea", 600, 40, 0, 0, [node("Fill", 600, 40, components=[
            {"type": "Image", "properties": {"raycast_target": False, "atlas": TILE_MATCH_ATLAS,
                                             "sprite": "tilematch_timer_fill", "fill_amount": 1.0}}])],
             [image("tilematch_timer_bg", TILE_MATCH_ATLAS)]),
        node("TimerText", 160, 60, 330, 0, [text("Time", 160, 60, value="0", size=36)]),
    ])
    level = node("Level", 200, 200, 0, 420, [
        node("box", 120, 120, 0, 20, components=[image("tilematch_giftbox", TILE_MATCH_ATLAS)]),
        text("Text", 240, 50, 0, -70, value="", size=30),
    ])
    free = button("FreeButton", 320, 120, 0, -640, "tilematch_button_free", TILE_MATCH_ATLAS, children=[
        text("Text", 280, 80, 0, 0, term="UI_button_free", size=40),
        node("SubSign", 80, 80, 130, 45, components=[image("tilematch_member_mark", TILE_MATCH_ATLAS)],
             active=False),
    ])
    start = button("StartButton", 320, 120, 0, -640, "tilematch_button_start", TILE_MATCH_ATLAS, children=[
        text("Text", 220, 60, 0, 20, term="UI_tilematch_start", size=38),
        node("CoinIcon", 46, 46, -50, -30, components=[image("reward_icon_coin1", COMMON_ATLAS)]),
        text("PriceText", 160, 50, 30, -30, value="0", size=30),
    ])
    middle = node("MiddleGroup", 900, 1500, 0, 0, [
        text("Title", 600, 90, 0, 680, term="UI_tilematch_title", size=52),
        node("TopCoinUI", 300, 80, -260, 660, [
            node("CoinIcon", 70, 70, -100, 0, components=[image("reward_icon_coin1", COMMON_ATLAS)]),
            text("CoinText", 200, 60, 30, 0, value="0", size=36),
        ], [image("tilematch_bar_coin", TILE_MATCH_ATLAS)]),
        timer,
        level,
        node("TileMatchGroup", 820, 820, 0, -120, components=[image("tilematch_board", TILE_MATCH_ATLAS)]),
        start,
        free,
        button("HelpButton", 80, 80, -380, 420, "tilematch_button_help", TILE_MATCH_ATLAS),
        button("RewardInfoButton", 80, 80, 380, 420, "tilematch_button_info", TILE_MATCH_ATLAS),
    ])
    # The membership makes the button it holds its own.
    subscribe = node("SubscribeUI", 600, 110, 0, -730, [subscribe_button(420, 100)], active=False)
    root = node("Root", 900, 1600, 0, 0, [
        middle,
        subscribe,
        button("__CloseButton", 90, 90, 400, 740, "tilematch_button_close", TILE_MATCH_ATLAS),
    ], [image("tilematch_bg", TILE_MATCH_ATLAS)])
    return window_root("TileMatch", [root])


def tile_match_grid():
    selected = node("Selected", 120, 120, components=[
        image("tilematch_grid_selected", TILE_MATCH_ATLAS),
        {"type": "Animator", "properties": {"states": [
            {"name": "select_anim", "clip": "select_anim", "length": 0.2, "loop": False},
            {"name": "unselect_anim", "clip": "unselect_anim", "length": 0.2, "loop": False}]}}],
        active=False)
    return node("TileMatchGameGrid", 110, 110, children=[
        button("Button", 110, 110, 0, 0, "tilematch_grid_bg", TILE_MATCH_ATLAS, children=[
            node("Icon", 96, 96, components=[image(None, TILE_MATCH_ATLAS)])]),
        selected,
    ])


def tile_match_continue():
    play = button("PlayLevelButton", 340, 120, 0, -160, "tilematch_button_start", TILE_MATCH_ATLAS, children=[
        node("PlayLevel", 320, 100, children=[text("Text", 300, 80, term="UI_tilematch_continue_free", size=38)]),
        node("PayToContinue", 320, 100, children=[
            node("Icon", 56, 56, -70, 0, components=[image("reward_icon_diamond", COMMON_ATLAS)]),
            text("Text", 160, 70, 30, 0, value="0", size=40)], active=False),
    ])
    content = node("Content", 760, 620, 0, 0, [
        text("Title", 600, 80, 0, 230, term="UI_tilematch_continue_title", size=48),
        text("InfoText", 680, 200, 0, 50, value="", size=32),
        play,
        button("CloseButton", 90, 90, 340, 260, "tilematch_button_close", TILE_MATCH_ATLAS),
        text("GiveUp", 300, 50, 0, -270, term="UI_tilematch_give_up", size=26),
    ], [image("tilematch_panel", TILE_MATCH_ATLAS, raycast=True)])
    return window_root("TileMatchPayToContinue", [content])


def tile_match_claim_reward():
    content = node("ContentGroup", 800, 760, 0, 0, [
        node("TileMatchRewardImage", 240, 240, 0, 230, [text("Level", 240, 60, 0, -100, value="", size=34)],
             [image("tilematch_giftbox", TILE_MATCH_ATLAS)]),
        text("LevelInfoText", 700, 100, 0, 60, value="", size=32),
        horizontal("RewardGroup", 700, 200, 0, -110),
        button("Button", 320, 110, 0, -300, "tilematch_button_start", TILE_MATCH_ATLAS, children=[
            text("Text", 280, 80, 0, 0, term="UI_button_claim_text", size=38)]),
    ], [image("tilematch_panel", TILE_MATCH_ATLAS, raycast=True)])
    return window_root("TileMatchClaimReward", [content])


def tile_match_help():
    root = window_root("TileMatchHelp", [node("Root", 820, 1100, 0, 0, [
        text("Title", 700, 80, 0, 470, term="UI_tilematch_help_title", size=46),
        text("Text", 740, 800, 0, 0, term="UI_tilematch_help_text", size=30),
        text("Tip", 700, 60, 0, -500, term="UI_tilematch_help_close", size=26),
    ], [image("tilematch_panel", TILE_MATCH_ATLAS)])])
    # The button covering the whole window, and the animation whose end allows the close.
    root["components"] += [
        image(None, TILE_MATCH_ATLAS, raycast=True), {"type": "Button"},
        {"type": "Animator", "properties": {
            "states": [{"name": "TileMatchHelp_appear", "clip": "TileMatchHelp_appear", "length": 0.6,
                        "loop": False, "end": "OnAnimationFinished"}],
            "state": "TileMatchHelp_appear"}}]
    return root


def tile_match_info():
    root = node("Root", 800, 900, 0, 0, [
        text("Title", 600, 80, 0, 380, term="UI_tilematch_info_title", size=46),
        text("Text", 700, 640, 0, 0, term="UI_tilematch_info_text", size=30),
        button("CloseButton", 90, 90, 360, 400, "tilematch_button_close", TILE_MATCH_ATLAS),
    ], [image("tilematch_panel", TILE_MATCH_ATLAS, raycast=True)])
    return window_root("TileMatchInfoPanel", [root])


# ---------------------------------------------------------------- writing

def add_to_common_atlas(names):
    """Adds the sprites the common atlas lacks in cells past its last one, one line each as the file
    keeps them, leaving every other line as it is."""
    path = os.path.join(DATA, "SpriteAtlas", "Common", COMMON_ATLAS + ".spriteatlas")
    with open(path, encoding="utf-8") as f:
        text_ = f.read()
    sheet = json.loads(text_)
    have = {s["Name"] for s in sheet["Sprites"]}
    cell = 1 + max(s["Rect"][1] // 128 * 16 + s["Rect"][0] // 128 for s in sheet["Sprites"])
    lines = []
    for name in names:
        if name in have:
            continue
        lines.append('    {"Name": "%s", "Rect": [%d, %d, 128, 128], "Pivot": [64, 64]}'
                     % (name, cell % 16 * 128, cell // 16 * 128))
        cell += 1
    if not lines:
        return
    end = text_.rindex("}", 0, text_.rindex("]"))
    text_ = text_[:end + 1] + ",\n" + ",\n".join(lines) + text_[end + 1:]
    json.loads(text_)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text_)


def main():
    templates = {
        os.path.join(COIN_SPIN, "CoinSpin.prefab"): coin_spin_window(),
        os.path.join(COIN_SPIN, "CoinSpinInformationPanel.prefab"): coin_spin_info(),
        os.path.join(COIN_SPIN, "CoinSpinReward.prefab"): coin_spin_reward(),
        os.path.join(COIN_SPIN, "CoinSpinRewardCell.prefab"): coin_spin_reward_cell(),
        os.path.join(COIN_SPIN, "CoinSpinCoinNotEnough.prefab"): coin_spin_coin_not_enough(),
        os.path.join(TILE_MATCH, "TileMatch.prefab"): tile_match_window(),
        os.path.join(TILE_MATCH, "TileMatchGameGrid.prefab"): tile_match_grid(),
        os.path.join(TILE_MATCH, "TileMatchPayToContinue.prefab"): tile_match_continue(),
        os.path.join(TILE_MATCH, "TileMatchClaimReward.prefab"): tile_match_claim_reward(),
        os.path.join(TILE_MATCH, "TileMatchClaimRewardItem.prefab"): reward_cell("TileMatchClaimRewardItem",
                                                                                  "IconImage", "Text"),
        os.path.join(TILE_MATCH, "TileMatchHelp.prefab"): tile_match_help(),
        os.path.join(TILE_MATCH, "TileMatchInfoPanel.prefab"): tile_match_info(),
    }
    for path, template in templates.items():
        write_json(path, template)
    spin_sprites = set()
    # The tiles' pictures are chosen by the code: the gift and the nine kinds.
    tile_sprites = {"tilematch_giftbox"} | {"tilematch_grid_%d" % k for k in range(1, 10)}
    for template in templates.values():
        sprites_in(template, COIN_SPIN_ATLAS, spin_sprites)
        sprites_in(template, TILE_MATCH_ATLAS, tile_sprites)
    common = os.path.join(DATA, "SpriteAtlas", "Common")
    write_json(os.path.join(common, COIN_SPIN_ATLAS + ".spriteatlas"), atlas(spin_sprites))
    write_json(os.path.join(common, TILE_MATCH_ATLAS + ".spriteatlas"), atlas(tile_sprites))
    add_to_common_atlas(BOX_ICONS)
    for name, length in SOUNDS.items():
        with open(os.path.join(DATA, "Audio", "Sound", name + ".audioclip"), "w", encoding="utf-8") as f:
            f.write(json.dumps({"Length": length, "Frequency": 44100, "Channels": 1}, separators=(",", ":")))


if __name__ == "__main__":
    main()
