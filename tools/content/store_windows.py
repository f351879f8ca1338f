#!/usr/bin/env python3
"""Writes the store's and the membership's windows into data/: the store window with its tabs and
pages, every cell it makes (bundles and their rewards, the activity cell, diamond packs, the battle
pass's points, the way to the whole page, boosts), the membership window, its reward window, the
subscribe button the buy-energy and second-chance windows carry, and the sprite list of "StoreAtlas".

Run from anywhere: python3 tools/content/store_windows.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import DATA, UI, animator, atlas, node, sprites_in, window_root, write_json  # noqa: E402

STORE_ATLAS = "StoreAtlas"
APPEAR = [("Normal", 0.1, False), ("Common_appear", 0.3, False)]


def image(sprite=None, atlas_name=STORE_ATLAS, raycast=False):
    p = {"raycast_target": raycast}
    if sprite:
        p["atlas"] = atlas_name
        p["sprite"] = sprite
    return {"type": "Image", "properties": p}


def text(name, w, h, x, y, value="", size=34, active=True):
    return node(name, w, h, x, y, components=[
        {"type": "RichTextLabel", "properties": {"text": value, "font_size": size, "raycast_target": False}}],
        active=active)


def term(name, w, h, x, y, key, size=34, active=True):
    """A label in the current language: the text and its key."""
    return node(name, w, h, x, y, components=[
        {"type": "RichTextLabel", "properties": {"text": "", "font_size": size, "raycast_target": False}},
        {"type": "LocalizeTextLabel", "properties": {"Term": key}}], active=active)


def button(name, w, h, x, y, sprite="store_btn_price", children=(), active=True, extra=()):
    return node(name, w, h, x, y, children, [image(sprite, raycast=True), {"type": "Button"}] + list(extra),
                active=active)


def badge(name, sprite, key, x, y, active=False):
    return node(name, 150, 60, x, y, [term("Text", 140, 50, 0, 0, key, 24)], [image(sprite)], active=active)


def group(name, w, h, x, y, layout, children=(), active=True):
    return node(name, w, h, x, y, children, [layout], active=active)


def row_layout(spacing):
    return {"type": "HorizontalLayoutGroup", "properties": {"spacing": spacing, "child_alignment": "middle_center"}}


def grid(cell, columns, spacing=20):
    return {"type": "GridLayoutGroup",
            "properties": {"cell_size": list(cell), "spacing": [spacing, spacing], "constraint": "fixed_column_count",
                           "constraint_count": columns, "start_corner": "upper_left"}}


def fitted(name, w, children, layout):
    return node(name, w, 0, 0, 0, children, [layout, {"type": "ContentSizeFitter",
                                                      "properties": {"vertical_fit": "preferred_size"}}])


def scroll(name, path, w, h, x, y, content):
    """`path`: the scroll view's own path from the template's root, which references start from."""
    viewport = node("Viewport", w, h, 0, 0, [content])
    return node(name, w, h, x, y, [viewport], [image("store_panel", raycast=True), {
        "type": "ScrollRect", "properties": {
            "horizontal": False, "vertical": True,
            "content": {"$ref": path + "/Viewport/" + content["name"], "component": "RectTransform"},
            "viewport": {"$ref": path + "/Viewport", "component": "RectTransform"}}}])


# ---------------------------------------------------------------- the store window

def menu_button(name, x, key):
    return button(name, 300, 110, x, 760, "store_tab", [
        node("UnselectedSign", 300, 110, 0, 0, components=[image("store_tab_selected")], active=False),
        term("Label", 260, 80, 0, 0, key, 36)])


def next_button(name, y, active):
    return button(name, 380, 110, 0, y, "store_btn_next", [term("Text", 340, 80, 0, 0, "&key.UI_store_more", 34)],
                  active=active, extra=[animator(APPEAR, "Normal")])


def store_ui():
    money = node("Mymoney", 360, 100, 300, 880, [
        node("CurrencyImage", 80, 80, -120, 0, components=[image("reward_icon_diamond", "CommonAtlas")]),
        text("__MoneyCountText", 240, 80, 40, 0, "0", 40),
    ], [image("store_money_bg")])
    breviary = node("__Menu1BreviaryGroup", 1000, 1300, 0, 0, [
        group("__BundleGroup", 1000, 560, 0, 320, row_layout(20)),
        group("__CommodityGroup", 1000, 480, 0, -260, row_layout(20)),
    ])
    whole_path = "Store/__Menu1CompleteGroup/__BankCompleteScrollView"
    content = fitted("__GridLayoutGroupContent", 1000, [
        fitted("__BundleGroup", 1000, [], grid((320, 540), 3)),
        fitted("__CommodityGroup", 1000, [], grid((300, 420), 3)),
    ], {"type": "VerticalLayoutGroup", "properties": {"spacing": 30, "child_alignment": "upper_center"}})
    whole = node("__Menu1CompleteGroup", 1000, 1400, 0, -40, [scroll("__BankCompleteScrollView", whole_path,
                                                                     1000, 1400, 0, 0, content)], active=False)
    boosts_path = "Store/__Menu2ScrollView"
    boosts = scroll("__Menu2ScrollView", boosts_path, 1000, 1400, 0, -40,
                    fitted("__GridLayoutGroupContent", 1000, [], grid((230, 360), 4)))
    boosts["active"] = False
    store = node("Store", 1080, 1920, 0, 0, [
        money,
        menu_button("__menuButton1", -170, "&key.UI_store_tab_shop"),
        menu_button("__menuButton2", 170, "&key.UI_store_tab_boost"),
        breviary, whole, boosts,
        next_button("NextButton", -760, True),
        next_button("NextButton_Pad", -700, False),
    ], [image("store_bg", raycast=True)])
    close = button("close", 100, 100, 470, 880, "store_btn_close")
    return window_root("StoreUI", [store, close])


# ---------------------------------------------------------------- the store's cells

def giftbag_item():
    goods = node("goods", 300, 150, 0, -40, [
        node("reward1", 300, 60, 0, 40, [
            node("diamond", 300, 60, 0, 0, [
                node("Icon", 56, 56, -70, 0, components=[image("reward_icon_diamond", "CommonAtlas")]),
                text("__Text", 160, 56, 40, 0, "0", 36)]),
        ]),
        group("__Content", 300, 90, 0, -30, row_layout(8)),
    ])
    return node("StoreGiftbagItem", 320, 540, 0, 0, [
        node("__TimeGroup", 280, 44, 0, 245, [text("Text", 260, 40, 0, 0, "", 24)], [image("store_time_bg")],
             active=False),
        node("TitleGroup", 300, 60, 0, 205, [term("__TitleText", 290, 56, 0, 0, "", 30)]),
        node("Icon", 200, 160, 0, 100, [node("__icon", 190, 150, 0, 0, components=[image("store_bundle_1")])]),
        goods,
        button("__Button", 240, 90, 0, -205, children=[text("__price", 220, 70, 0, 0, "", 34)]),
        badge("MostGroup", "store_badge_most", "&key.UI_store_most", -80, 255),
        badge("BestGroup", "store_badge_best", "&key.UI_store_best", 80, 255),
        node("__noads", 70, 70, 115, 150, components=[image("store_noads_mark")], active=False),
    ], [image("store_bundle_bg"), animator(APPEAR, "Normal")])


def giftbag_reward():
    return node("StoreGiftbagReward", 90, 90, 0, 0, [
        node("__Image", 60, 60, 0, 12, components=[image("reward_icon_coin1", "CommonAtlas")]),
        text("__Text", 90, 32, 0, -32, "", 22),
    ])


def activity_item():
    return node("StoreActivityItem", 320, 540, 0, 0, [
        node("BG", 320, 540, 0, 0, [
            node("Subscribe", 310, 530, 0, 0, [term("Text", 290, 80, 0, -190, "&key.UI_membership_join", 32)],
                 [image("store_activity_membership")], active=False),
            node("BattlePass", 310, 530, 0, 0, [term("Text", 290, 80, 0, -190, "&key.UI_store_battlepass", 32)],
                 [image("store_activity_battlepass")], active=False),
        ]),
        button("__Button", 320, 540, 0, 0, "store_cell_touch"),
    ], [animator(APPEAR, "Normal")])


def purchase_item(name="StorePurchaseItem", icon=None):
    icon = icon or node("__purchaseIcon", 180, 150, 0, 80, components=[image("store_gems1")])
    return node(name, 230, 420, 0, 0, [
        node("__TimeGroup", 210, 44, 0, 190, [text("Text", 200, 40, 0, 0, "", 22)], [image("store_time_bg")],
             active=False),
        icon,
        node("__PriceGroup", 210, 60, 0, -40, [
            text("__nowGemNumber", 180, 56, 0, 0, "0", 38),
            text("__originalGemNumber", 100, 40, 70, 30, "", 22, active=False),
        ]),
        button("__button", 200, 90, 0, -150, children=[
            text("__nowPriceText", 190, 70, 0, 0, "", 32),
            text("__originalPriceNumber", 100, 36, 50, 40, "", 20, active=False),
        ]),
        badge("MostGroup", "store_badge_most", "&key.UI_store_most", 0, 190),
        badge("BestGroup", "store_badge_best", "&key.UI_store_best", 0, 190),
        node("__noads", 60, 60, 80, 150, components=[image("store_noads_mark")], active=False),
    ], [image("store_cell_bg"), animator(APPEAR, "Normal")])


def purchase_bp_item():
    icon = node("__purchaseIcon", 180, 150, 0, 80, [
        node("Points1", 180, 150, components=[image("store_bp_points_1")], active=False),
        node("Points2", 180, 150, components=[image("store_bp_points_2")], active=False),
        node("Points3", 180, 150, components=[image("store_bp_points_3")], active=False),
    ])
    return purchase_item("StorePurchaseBPItem", icon)


def purchase_goto_item():
    return node("StorePurchaseGoToItem", 230, 420, 0, 0, [
        node("GoTo", 230, 420, 0, 0, [
            node("Icon", 150, 150, 0, 60, components=[image("store_more")]),
            button("NextButton", 200, 90, 0, -150, "store_btn_next",
                   [term("Text", 190, 70, 0, 0, "&key.UI_store_more", 28)]),
        ]),
    ], [image("store_cell_bg"), animator(APPEAR, "Normal")])


def boost_item():
    return node("StoreBoostItem", 230, 360, 0, 0, [
        node("icon", 150, 150, 0, 70, [node("__icon", 140, 140, 0, 0, components=[image("boost_icon_ultra_cooker")])]),
        term("__Name", 220, 50, 0, -30, "", 26),
        button("Button", 200, 80, 0, -120, children=[
            node("Diamond", 40, 40, -60, 0, components=[image("reward_icon_diamond", "CommonAtlas")]),
            text("Text", 120, 60, 20, 0, "0", 32)], active=False),
        button("ButtonFree", 200, 80, 0, -120, "store_btn_free",
               [term("Text", 180, 60, 0, 0, "&key.UI_store_free", 30)], active=False),
        button("ButtonUnlock", 200, 80, 0, -120, "store_btn_unlock",
               [term("Text", 180, 60, 0, 0, "&key.UI_store_unlock", 30)], active=False),
        button("Button2", 60, 60, 80, 150, "store_btn_info"),
    ], [image("store_cell_bg"), animator(APPEAR, "Normal")])


# ---------------------------------------------------------------- the membership's windows

def membership_window():
    benefits = [term("Benefit%d" % i, 640, 60, 0, 230 - 70 * i, "&key.UI_membership_benefit_%d" % i, 30)
                for i in range(1, 6)]
    links = [
        button("TOARButton", 260, 60, -280, -440, "membership_link",
               [term("Text", 250, 50, 0, 0, "&key.UI_membership_renewal_terms", 22)]),
        button("PrivacyButton", 260, 60, 0, -440, "membership_link",
               [term("Text", 250, 50, 0, 0, "&key.UI_membership_privacy", 22)]),
        button("TOSButton", 260, 60, 280, -440, "membership_link",
               [term("Text", 250, 50, 0, 0, "&key.UI_membership_terms_of_service", 22)]),
    ]
    panel = node("MembershipUI", 900, 1100, 0, 0, [
        term("Title", 700, 90, 0, 480, "&key.UI_membership_title", 48),
        button("close", 90, 90, 400, 480, "store_btn_close"),
        node("Picture", 300, 200, 0, 330, components=[image("store_membership")]),
    ] + benefits + [
        button("WeekButton", 420, 120, 0, -220, "membership_btn_week",
               [term("Text", 380, 90, 0, 0, "&key.UI_membership_join", 40)]),
        button("WeekSubscribed", 420, 120, 0, -220, "membership_btn_claim",
               [term("Text", 380, 90, 0, 0, "&key.UI_button_claim_text", 40)], active=False),
        term("description_2", 820, 120, 0, -340, "&key.UI_weekly_desc_price", 24),
    ] + links, [image("membership_bg", raycast=True)])
    return window_root("Membership", [panel])


def membership_reward_window():
    def reward(name, icon_name, icon, x):
        return node(name, 260, 260, x, 40, [
            node(icon_name, 160, 160, 0, 30, components=[image(icon, "CommonAtlas")]),
            text("Count", 240, 60, 0, -90, "", 36),
        ])
    panel = node("MembershipReward", 800, 760, 0, 0, [
        term("Title", 700, 90, 0, 300, "&key.UI_membership_reward_title", 48),
        reward("Reward_1", "DiamondIcon", "reward_icon_diamond", -160),
        reward("Reward_2", "EnergyIcon", "reward_icon_infinity_energy", 160),
        button("ClaimButton", 360, 110, 0, -270, "membership_btn_claim",
               [term("Text", 320, 80, 0, 0, "&key.UI_button_claim_text", 40)]),
    ], [image("membership_reward_bg", raycast=True)])
    return window_root("MembershipReward", [panel])


def subscribe_button(w, h):
    """What the hosts' "SubscribeUI" node holds: the button that opens the membership window."""
    return button("SubscribeButton", w, h, 0, 0, "membership_btn_week",
                  [term("Label", w - 40, h - 20, 0, 0, "&key.UI_membership_join", 30)])


def put_subscribe_button(path, node_path, w, h):
    """Gives a host template's subscribe node its button, in place of whatever stood there."""
    with open(path) as f:
        tree = json.load(f)
    at = tree
    for name in node_path:
        at = next(c for c in at.get("children", []) if c["name"] == name)
    at["children"] = [subscribe_button(w, h)]
    write_json(path, tree)


def main():
    store = os.path.join(UI, "Store")
    membership = os.path.join(UI, "Membership")
    templates = {
        os.path.join(store, "StoreUI.prefab"): store_ui(),
        os.path.join(store, "StoreGiftbagItem.prefab"): giftbag_item(),
        os.path.join(store, "StoreGiftbagReward.prefab"): giftbag_reward(),
        os.path.join(store, "StoreActivityItem.prefab"): activity_item(),
        os.path.join(store, "StorePurchaseItem.prefab"): purchase_item(),
        os.path.join(store, "StorePurchaseBPItem.prefab"): purchase_bp_item(),
        os.path.join(store, "StorePurchaseGoToItem.prefab"): purchase_goto_item(),
        os.path.join(store, "StoreBoostItem.prefab"): boost_item(),
        os.path.join(membership, "Membership.prefab"): membership_window(),
        os.path.join(membership, "MembershipReward.prefab"): membership_reward_window(),
    }
    for path, template in templates.items():
        write_json(path, template)
    put_subscribe_button(os.path.join(UI, "Common", "Base", "BuyEnergy.prefab"), ["BuyEnergy", "UI", "SubscribeUI"],
                         420, 100)
    put_subscribe_button(os.path.join(UI, "Common", "GameUI", "Moreguest.prefab"), ["Moreguest", "SubscribeUI"],
                         420, 100)

    atlas_path = os.path.join(DATA, "SpriteAtlas", "Store", STORE_ATLAS + ".spriteatlas")
    with open(atlas_path) as f:
        sprites = {s["Name"] for s in json.load(f)["Sprites"]}
    for template in templates.values():
        sprites_in(template, STORE_ATLAS, sprites)
    sprites_in(subscribe_button(420, 100), STORE_ATLAS, sprites)
    # The bundles' pictures, which the shop's rows name.
    sprites |= {"store_bundle_%d" % i for i in range(1, 5)}
    write_json(atlas_path, atlas(sprites))


if __name__ == "__main__":
    main()
