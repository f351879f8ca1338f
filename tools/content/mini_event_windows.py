#!/usr/bin/env python3
"""Writes the mini events' content into data/: their tables in Common/inneractivity.json, the
templates of their windows, cards and scheduler slots under Prefab/UI/Activity/, and their texts in
the seven languages.

Run from anywhere: python3 tools/content/mini_event_windows.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from event_kitchens import load, write_indented, write_texts  # noqa: E402
from level_choose_windows import DATA, UI, label, localized, node, skeleton, window_root  # noqa: E402

ACTIVITY = os.path.join(UI, "Activity")
DAY = 86400


def image(sprite=None, atlas=None, raycast=False):
    p = {"raycast_target": raycast}
    if sprite:
        p["atlas"] = atlas
        p["sprite"] = sprite
    return {"type": "Image", "properties": p}


def text(name, w, h, x=0, y=0, term=None, size=34, active=True):
    components = [label(size=size)] + ([localized(term)] if term is not None else [])
    return node(name, w, h, x, y, components=components, active=active)


def button(name, w, h, x, y, children=(), active=True):
    return node(name, w, h, x, y, children, [image(raycast=True), {"type": "Button"}], active=active)


def window(name, w, h, children, extra=()):
    """A window whose "Root" panel carries the common animation and the outside-tap rectangle."""
    root = window_root(name, [node("Root", w, h, 0, 0, children, [image(raycast=True)])])
    root["components"] += list(extra)
    return root


# ---------------------------------------------------------------- the magic hat

MAGIC_ICONS = {21: "reward_icon_magic_coin_max", 24: "reward_icon_magic_patience_max",
               25: "reward_icon_magic_instant_cook_max", 26: "reward_icon_magic_instant_cook_max",
               27: "reward_icon_magic_super_cook_max", 28: "reward_icon_magic_super_cook_max",
               29: "reward_icon_magic_combo_time_max", 30: "reward_icon_magic_combo_time_max",
               22: "reward_icon_magic_coin_max", 23: "reward_icon_magic_customer_max"}
# The small hat's boosts and the large hat's, by their Rewards rows. The draw never gives a list's
# first boost while two or more fit the level, so each list leads with the one it can spare.
SMALL_HAT = [24, 29, 21, 25, 27]
LARGE_HAT = [23, 30, 22, 26, 24]
MAGIC_HAT_UNLOCK = 1023


def magic_hat_rows():
    return [
        {"Id": 1, "OpenDuration": 3 * DAY, "OpenParamList": [MAGIC_HAT_UNLOCK], "OpenTypeList": [1],
         "RewardList": SMALL_HAT, "WeeklyOpenDayList": [1, 3, 5, 6], "WinCount": 3},
        {"Id": 2, "OpenDuration": 0, "OpenParamList": [], "OpenTypeList": [], "RewardList": LARGE_HAT,
         "WeeklyOpenDayList": [], "WinCount": 6},
    ]


def hat(name, x, boosts):
    props = [node("Prop%d" % (i + 1), 90, 90, -160 + 80 * i, 0, components=[image(MAGIC_ICONS[b], "StoreAtlas")])
             for i, b in enumerate(boosts)]
    return node(name, 400, 360, x, 0, [
        node("Boosts", 400, 120, 0, -140, props, active=False),
        node("Sign", 200, 200, 0, 40, components=[image()], active=False),
        node("GiveUpSign", 200, 200, 0, 40, components=[image()], active=False),
    ], [image()])


def magic_hat_window():
    return window("MagicHatWindow", 900, 1300, [
        node("Bg", 900, 1300, components=[image()], children=[text("Title", 700, 80, 0, 580, "UI_magic_hat_title")]),
        node("Talk", 700, 160, 0, 380, [text("Tips", 680, 150, term="", size=30)], [image()]),
        node("Current", 300, 80, 0, 240, [text("Text", 300, 80, size=44)], [image()]),
        node("Hat", 860, 400, 0, -20, [hat("Small", -210, SMALL_HAT), hat("Large", 210, LARGE_HAT)]),
        node("Character", 300, 300, -300, 420, components=[
            skeleton("magic_hat_magician", [("idle", 2.0), ("fail_loop", 1.5)])]),
        button("PlayNowButton", 320, 110, 0, -520, [text("Text", 300, 80, term="UI_button_play")]),
        button("KeepPlayingButton", 360, 110, 0, -520, [text("Text", 340, 80, term="UI_magic_hat_keep_playing")],
               active=False),
        button("CloseButton", 90, 90, 400, 580),
    ])


def magic_hat_card():
    return window("MagicHatRandomBoostUI", 700, 820, [
        text("Title", 600, 80, 0, 340, "UI_magic_hat_card_title"),
        node("info", 300, 300, 0, 80, [
            node("Icon", 200, 200, components=[image()]),
            node("Percent", 100, 60, 90, -90, components=[image()], active=False),
        ]),
        text("Info", 600, 120, 0, -160, term="", size=30),
        button("CloseButton", 320, 110, 0, -320, [text("Text", 300, 80, term="UI_button_collect")]),
    ])


def magic_hat_scheduler():
    return scheduler("MagicHatScheduler")


# ---------------------------------------------------------------- the puppy house

PUPPY_HOUSE_ATLAS = "PuppyHouseLoadAtlas"
# Three tiers of three houses: the streak each house needs and what it gives (Rewards rows: 1
# diamonds, 2 coins, 5 ultra cooker, 7 instant cook, 8 combo time, 9 double coins).
PUPPY_HOUSES = [
    (1, [2], [200]), (2, [7], [1]), (3, [1], [10]),
    (2, [2], [400]), (3, [8, 9], [1, 1]), (5, [1], [20]),
    (3, [2], [600]), (5, [5, 7], [1, 1]), (7, [1, 2], [40, 1000]),
]
PUPPY_HOUSE_UNLOCK = 1033


def puppy_house_rows():
    rows = []
    for i, (wins, rewards, counts) in enumerate(PUPPY_HOUSES, start=1):
        row = {"Duration": 0, "Id": i, "OpenInterval": 0, "RewardCountList": counts, "RewardList": rewards,
               "UnlockLevel": 0, "WeeklyOpenDayList": [], "WinCount": wins}
        if i == 1:
            row.update({"Duration": 2 * DAY, "UnlockLevel": PUPPY_HOUSE_UNLOCK, "WeeklyOpenDayList": [4, 5, 6, 0]})
        rows.append(row)
    return rows


def house_node(k):
    return node("Reward_%d" % k, 240, 520, -260 + 260 * (k - 1), -60, [
        node("House", 220, 260, 0, -120, components=[image()]),
        node("Complete", 120, 120, 0, -80, components=[image()], active=False),
        node("Tips", 140, 60, 0, 40, [text("Text", 140, 60, size=30)], [image()]),
        node("Reward", 240, 100, 0, 120, components=[
            {"type": "HorizontalLayoutGroup", "properties": {"spacing": 10, "child_alignment": "middle_center"}}]),
        node("TipsNode", 10, 10, 0, 180),
    ], [image(raycast=True), {"type": "Button"}])


def puppy_house_window():
    slider = node("Progress", 760, 40, 0, 330, components=[image(), {"type": "Slider", "properties": {"value": 0}}])
    return window("PuppyHouseWindow", 900, 1300, [
        text("Title", 700, 80, 0, 580, "UI_puppy_house_title"),
        text("Title_en", 700, 80, 0, 580, "UI_puppy_house_title_en", active=False),
        node("TimeLabel", 300, 60, 0, 500, [text("Text", 300, 60)], [image()]),
        node("Current", 300, 80, 0, 420, [text("Text", 300, 80, size=44)], [image()]),
        slider,
        node("RewardContent", 800, 560, 0, 0, [house_node(k) for k in (1, 2, 3)]),
        button("GoToButton", 320, 110, 0, -520, [text("Text", 300, 80, term="UI_button_play")]),
        button("CloseButton", 90, 90, 400, 580),
        button("InfoButton", 80, 80, -400, 580),
    ])


def help_window(name, term):
    appear = {"type": "Animator", "properties": {
        "states": [{"name": name + "_appear", "clip": name + "_appear", "length": 0.6, "loop": False,
                    "end": "OnAnimationFinished"}],
        "state": name + "_appear"}}
    root = window_root(name, [node("Root", 860, 1100, 0, 0, [
        text("Text", 760, 900, 0, 40, term, size=30),
        text("Tip", 700, 60, 0, -500, "UI_mini_event_help_close", size=26),
    ], [image()])])
    root["components"].append(appear)
    return root


def puppy_house_warning():
    return window("PuppyHouseWarning", 800, 760, [
        text("Title", 700, 80, 0, 300, "UI_title_out_of_chance"),
        text("Text", 700, 240, 0, 80, "UI_giveup_puppy_house", size=30),
        node("BottomGroup", 760, 140, 0, -260, [
            button("ExitButton", 300, 110, -180, 0, [text("Text", 280, 80, term="UI_button_quit")]),
            button("ContinueButton", 300, 110, 180, 0, [text("Text", 280, 80, term="UI_magic_hat_keep_playing")]),
        ]),
    ])


def reward_item(name, icon, count):
    return node(name, 90, 100, components=[image()], children=[
        node(icon, 70, 70, 0, 10, components=[image()]),
        text(count, 90, 36, 0, -36, size=26),
    ])


def scheduler(name):
    return node(name, 100, 100, components=[image()])


# ---------------------------------------------------------------- the sweet cake and the food rush

# (points, reward ids, counts) per box: key-giving sublevels for the cake, served guests for the rush.
SWEET_CAKE_BOXES = [(3, [2], [300]), (6, [7, 8], [1, 1]), (10, [1], [30])]
FOOD_RUSH_BOXES = [(60, [2], [300]), (150, [5, 9], [1, 1]), (300, [1], [30])]
SWEET_CAKE_UNLOCK = 1023
FOOD_RUSH_UNLOCK = 1033


def point_rows(boxes, unlock, days, weekdays):
    rows = []
    for i, (points, rewards, counts) in enumerate(boxes, start=1):
        row = {"Duration": 0, "Id": i, "OpenInterval": 0, "RewardCountList": counts, "RewardList": rewards,
               "ServeCustomer": points, "UnlockLevel": 0, "WeeklyOpenDayList": []}
        if i == 1:
            row.update({"Duration": days * DAY, "UnlockLevel": unlock, "WeeklyOpenDayList": weekdays})
        rows.append(row)
    return rows


def box_node(k, cake_mark):
    """A box whose skeleton plays lv<Id>idle, lv<Id>open_idle, lv<Id>idlejz and lv<Id>open."""
    animations = [("lv%d%s" % (k, state), 1.0) for state in ("idle", "open_idle", "idlejz", "open")]
    children = [
        node("BoxFigure", 200, 200, components=[skeleton("box_lv%d" % k, animations)]),
        node("BoxButton", 200, 200, components=[image(raycast=True), {"type": "Button"}]),
        node("TipsNode", 10, 10, 0, 140),
        text("Text", 200, 50, 0, -130, size=28),
    ]
    if cake_mark:
        children.append(node("Complete", 100, 100, 0, 0, components=[image()], active=False))
    return node("Reward_%d" % k, 220, 260, -260 + 260 * (k - 1), -80, children)


def point_window(name, title, cakes):
    progress_children = []
    if cakes:
        progress_children = [node("ArrowContent", 40, 300, 0, 0, [node("Arrow", 40, 40, components=[image()])])]
    children = [
        text("Title", 700, 80, 0, 580, title),
        node("TimeLabel", 300, 60, 0, 500, [text("Text", 300, 60)], [image()]),
        node("Current", 300, 80, 0, 420, [text("Text", 300, 80, size=44)], [image()]),
        node("Progress", 760, 40, 0, 300, progress_children,
             [image(), {"type": "Slider", "properties": {"value": 0}}]),
        node("RewardContent", 800, 320, 0, -60, [box_node(k, cakes) for k in (1, 2, 3)]),
        button("GoToButton", 320, 110, 0, -520, [text("Text", 300, 80, term="UI_button_play")]),
        button("CloseButton", 90, 90, 400, 580),
    ]
    if cakes:
        children.insert(1, text("Title_en", 700, 80, 0, 580, title + "_en", active=False))
        children.append(node("Cake", 800, 200, 0, 160, [
            node("Cake%d" % k, 200, 200, -260 + 260 * (k - 1), 0, components=[image()], active=False)
            for k in (1, 2, 3)]))
        children.append(button("InfoButton", 80, 80, -400, 580))
    return window(name, 900, 1300, children)


# ---------------------------------------------------------------- the gift car

# The paid nodes' products: the gift car grants a paid node's reward set itself when the store reports
# the purchase, so the products are of a kind the store grants nothing for.
GIFT_CAR_PRODUCT_TYPE = 30
GIFT_CAR_PRODUCTS = [(141, 0.99), (142, 1.99), (143, 2.99)]
GIFT_CAR_UNLOCK = 1043
# (shop id or 0, parent node, loop, reward sets, their counts); a set holding reward 0 ends the usable sets.
GIFT_CAR_NODES = [
    (141, 0, 0, [[2], [1]], [[800], [20]]),
    (0, 1, 0, [[7], [8]], [[1], [1]]),
    (0, 0, 0, [[2], [9], [0]], [[300], [1], [0]]),
    (142, 0, 0, [[1, 5], [1, 7]], [[40, 1], [40, 1]]),
    (0, 4, 1, [[2], [6]], [[500], [2]]),
    (0, 0, 0, [[8], [9]], [[1], [1]]),
    (143, 0, 0, [[1], [1, 9]], [[60], [50, 1]]),
    (0, 7, 0, [[2], [7]], [[1000], [2]]),
]


def gift_car_rows():
    rows = []
    for i, (shop, parent, loop, sets, counts) in enumerate(GIFT_CAR_NODES, start=1):
        row = {"Duration": 0, "FreeParentId": parent, "Id": i, "loop": loop, "OpenInterval": 0,
               "RewardCountList": counts, "RewardList": sets, "ShopConfigID": shop, "UnlockLevel": 0,
               "WeeklyOpenDayList": []}
        if i == 1:
            row.update({"Duration": 3 * DAY, "UnlockLevel": GIFT_CAR_UNLOCK, "WeeklyOpenDayList": [1, 3, 5]})
        rows.append(row)
    return rows


def gift_car_shop_row(shop_id, price, n):
    product = "giftcar%d" % n
    return {"Amount": 0, "Best_deal": 0, "Description": "&key.UI_gift_car_title", "Discount": 0, "Id": shop_id,
            "Image": "store_gems3", "Name": "&key.UI_gift_car_title", "NoAds": 0, "Price": price,
            "Product_id": "com.quorvix.pantrova." + product, "Product_id_ios": "com.quorvix.pantrova.ios." + product,
            "Product_id_ios_cn": "com.quorvix.pantrova.ioscn." + product, "ProductType": GIFT_CAR_PRODUCT_TYPE,
            "PurchaseType": 0, "Title": "&key.UI_gift_car_title"}


def gift_car_window():
    car = window_root("GIftCarWindow", [node("Root", 1000, 900, 0, 0, [
        text("Title", 700, 80, 0, 380, "UI_gift_car_title"),
        node("Clock", 80, 80, -250, 300, [node("Second", 10, 40, 0, 15, components=[image()])], [image()]),
        node("TimeLabel", 300, 60, -40, 300, [text("Text", 300, 60)]),
        node("ScrollView", 960, 520, 0, -40, [node("Viewport", 960, 520, 0, 0, [
            node("Content", 1400, 520, 0, 0, [node("Content", 1400, 520, -480, 240)])])]),
        button("CloseButton", 90, 90, 450, 380),
    ], [image(raycast=True), {"type": "Animator", "properties": {
        "states": [{"name": "car_disappear", "clip": "car_disappear", "length": 0.5, "loop": False}]}}])])
    return car


def gift_node(name):
    return node(name, 250, 420, components=[image()], children=[
        node("RewardUI", 240, 200, 0, 60, components=[
            {"type": "VerticalLayoutGroup", "properties": {"spacing": 6, "child_alignment": "middle_center"}}]),
        node("BuyButton", 220, 90, 0, -150, [node("Content", 220, 90, children=[
            text("Text", 200, 60, term="UI_gift_car_free" if name == "GIftBlueUI" else None),
            node("Lock", 60, 60, 80, 0, components=[image()], active=False),
        ])], [image(raycast=True), {"type": "Button"}]),
    ])


# ---------------------------------------------------------------- the junior fund

# (sublevel, reward ids, counts); the first sublevel also opens the fund, the last row is the big reward.
JUNIOR_FUND_ROWS = [(1021, [1], [10]), (1031, [2], [500]), (1041, [1], [20]), (1051, [7, 8], [1, 1]),
                    (1061, [1], [30]), (2011, [1, 5, 9], [80, 2, 2])]


def junior_fund_rows():
    rows = []
    for i, (level, rewards, counts) in enumerate(JUNIOR_FUND_ROWS, start=1):
        rows.append({"Duration": 7 * DAY if i == 1 else 0, "Id": i, "RewardCountList": counts,
                     "RewardList": rewards, "UnlockLevel": level})
    return rows


def fund_claim_buttons():
    def claim_button(name, term, x):
        return button(name, 200, 80, x, 0, [text("Text", 190, 60, term=term, size=26)])
    return node("ClaimButtonGroup", 240, 200, 0, -70, [
        node("RewardedVideoGroup", 240, 200, children=[
            claim_button("DoubleClaimButton", "UI_junior_fund_double", 0),
            node("DoubleClaimButtonBiggerTsp", 10, 10, components=[image(raycast=True), {"type": "Button"}],
                 active=False),
            node("ClaimButton", 200, 60, 0, -80, [text("Text", 190, 50, term="UI_button_claim_text", size=24)],
                 [image(raycast=True), {"type": "Button"}]),
            node("ClaimButtonBiggerTsp", 10, 10, components=[image(raycast=True), {"type": "Button"}], active=False),
        ]),
        node("NoRewardedVideoGroup", 240, 200, children=[claim_button("ClaimButton", "UI_button_claim_text", 0)],
             active=False),
    ])


def fund_cell_parts():
    return [
        node("Reward", 120, 140, 0, 80, [node("Icon", 100, 100, 0, 10, components=[image()]),
                                         text("Count", 120, 40, 0, -50, size=26)]),
        node("UnClaimed", 240, 320, 0, -60, [fund_claim_buttons(), text("DescText", 220, 60, 0, -60, size=26)]),
        node("Claimed", 240, 320, 0, -60, [text("Text", 220, 60, term="UI_junior_fund_claimed", size=26)],
             active=False),
        node("BigReward", 260, 420, 0, 0, [
            node("BoxUnClaimed", 220, 220, components=[image(raycast=True), {"type": "Button"}]),
            node("BoxClaimed", 220, 220, components=[image()], active=False),
        ], active=False),
    ]


def junior_fund_window():
    content = node("Content", 1400, 520, 0, 0, components=[
        {"type": "HorizontalLayoutGroup", "properties": {"spacing": 20, "child_alignment": "middle_left"}},
        {"type": "ContentSizeFitter", "properties": {"horizontal_fit": "preferred_size"}}])
    scroll = node("ScrollView", 700, 540, -120, -40, [node("Viewport", 700, 540, 0, 0, [content])], [
        {"type": "ScrollRect", "properties": {
            "horizontal": True, "vertical": False,
            "content": {"$ref": "Root/ScrollView/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": "Root/ScrollView/Viewport", "component": "RectTransform"}}}])
    return window("JuniorFundWindow", 1000, 1100, [
        text("Title", 700, 80, 0, 480, "UI_junior_fund_title"),
        node("LevelLabel", 500, 60, 0, 400, [text("Text", 500, 60, term="", size=30)], [image()]),
        node("TimeLabel", 300, 60, 0, 330, [text("Text", 300, 60)], [image()]),
        scroll,
        node("BigRewardCell", 260, 540, 380, -40, fund_cell_parts(), [image()]),
        button("GoToButton", 320, 110, 0, -450, [text("Text", 300, 80, term="UI_button_play")]),
        button("InfoButton", 80, 80, -450, 480),
        button("CloseButton", 90, 90, 450, 480),
    ])


def junior_fund_cell():
    return node("JuniorFundCell", 240, 520, components=[image()], children=fund_cell_parts())


# ---------------------------------------------------------------- the magic gift

# The pack's diamonds: a reward row of their own, which the window shows on its diamond label.
MAGIC_GIFT_DIAMONDS = 101
# (shop id, price, paid percentage, wins to pass the tier, pack items as (reward id, count)).
MAGIC_GIFT_TIERS = [
    (151, 0.99, 40, 3, [(101, 60), (2, 500), (7, 1), (8, 1)]),
    (152, 1.99, 35, 5, [(101, 120), (2, 1000), (5, 1), (9, 1), (8, 2)]),
    (153, 4.99, 30, 8, [(101, 300), (2, 2000), (5, 2), (7, 2), (9, 2), (3, 10)]),
    (154, 9.99, 25, 10, [(101, 650), (2, 4000), (5, 3), (7, 3), (9, 3), (8, 3)]),
]
MAGIC_GIFT_UNLOCK = 1053


def magic_gift_rows():
    rows = []
    for i, (shop, _, _, wins, items) in enumerate(MAGIC_GIFT_TIERS, start=1):
        rows.append({"DiamondCount": dict(items).get(MAGIC_GIFT_DIAMONDS, 0), "Id": i,
                     "OpenDuration": 3 * DAY if i == 1 else 0, "OpenInterval": DAY if i == 1 else 0,
                     "ShopConfigID": shop, "UnlockLevel": MAGIC_GIFT_UNLOCK if i == 1 else 0,
                     "WeeklyOpenDayList": [2, 4, 6] if i == 1 else [], "WInCount": wins})
    return rows


def magic_gift_shop_rows(game):
    ours = {shop for shop, *_ in MAGIC_GIFT_TIERS}
    game["Shop"] = [r for r in game["Shop"] if r["Id"] not in ours]
    game["Bundle"] = [r for r in game["Bundle"] if r["ShopItemId"] not in ours]
    for n, (shop, price, paid, _, items) in enumerate(MAGIC_GIFT_TIERS, start=1):
        product = "magicgift%d" % n
        game["Shop"].append({
            "Amount": 0, "Best_deal": 0, "Description": "&key.UI_magic_gift_title", "Discount": 0, "Id": shop,
            "Image": "store_gems3", "Name": "&key.UI_magic_gift_title", "NoAds": 0, "Price": price,
            "Product_id": "com.quorvix.pantrova." + product, "Product_id_ios": "com.quorvix.pantrova.ios." + product,
            "Product_id_ios_cn": "com.quorvix.pantrova.ioscn." + product, "ProductType": 4, "PurchaseType": 0,
            "Title": "&key.UI_magic_gift_title"})
        game["Bundle"].append({
            "BundleId": shop, "BundleItemCountList": [c for _, c in items], "BundleItemList": [r for r, _ in items],
            "Description": "&key.UI_magic_gift_title", "Discount": paid, "Icon": "store_gems3", "Image": "store_gems3",
            "Name": "&key.UI_magic_gift_title", "ShopItemId": shop})
    game["Rewards"] = [r for r in game["Rewards"] if r["Id"] != MAGIC_GIFT_DIAMONDS]
    game["Rewards"].append({
        "AtlasPath": "CommonAtlas", "BoostId": 0, "BoostParam": 0, "Id": MAGIC_GIFT_DIAMONDS,
        "Image": "reward_icon_diamond", "LocalizeKey": "&key.UI_reward_name_gem", "MaxAtlasPath": "CommonAtlas",
        "MaxImage": "reward_icon_diamond_max", "Name": "magic_gift_gem", "Type": 1})


def magic_gift_window():
    tiers = range(1, len(MAGIC_GIFT_TIERS) + 1)
    return window("MagicGiftWindow", 900, 1300, [
        text("Title", 700, 80, 0, 580, "UI_magic_gift_title"),
        node("GiftFigure", 400, 400, 0, 300, components=[
            skeleton("magic_gift", [("mofalihe_zhujiemian%d" % i, 2.0) for i in tiers])]),
        node("ClockBg", 360, 80, 0, 520, [node("Clock", 360, 80, children=[
            node("Second", 10, 40, -150, 15, components=[image()]), text("TimeLabel", 260, 60, 40, 0)])],
             [image()]),
        node("Table", 700, 120, 0, 80, [
            node("Current", 300, 60, 0, 30, [text("Text", 300, 60)]),
            node("ProgressBg", 600, 40, 0, -30, [node("ProgressBar", 600, 40, components=[
                {"type": "Image", "properties": {"raycast_target": False, "fill_amount": 0}}])], [image()]),
        ]),
        node("InfoBg", 800, 620, 0, -260, [
            node("rewardBg", 760, 200, 0, 120, [
                node("Reward", 760, 200, components=[
                    {"type": "HorizontalLayoutGroup", "properties": {"spacing": 16, "child_alignment": "middle_center"}}]),
                node("Reward3", 760, 200, children=[node("Slot%d" % i, 140, 160, -240 + 240 * (i - 1), 0)
                                                     for i in (1, 2, 3)]),
            ]),
            node("Diamond", 300, 80, 0, 0, [text("Text", 280, 70, size=40)], [image()]),
            node("GemAmountImage", 200, 100, -280, 0, [node("Tier%d" % i, 100, 100, components=[image()],
                                                            active=i == 1) for i in tiers]),
            node("Discount", 140, 80, 320, 260, [text("Text", 140, 70)], [image()]),
            button("PurchaseButton", 360, 120, 0, -200, [
                text("Text", 340, 80), node("Flag", 220, 50, 0, 80, [text("Text", 220, 50, size=26)], [image()])]),
        ], [image()]),
        button("CloseButton", 90, 90, 400, 580),
    ])


def magic_gift_scheduler():
    return node("MagicGiftScheduler", 100, 100, components=[image()], children=[
        node("Tier%d" % i, 100, 100, components=[image()], active=i == 1) for i in range(1, len(MAGIC_GIFT_TIERS) + 1)])


def magic_gift_entry():
    entry = entry_with_fly_target("MagicGift", "MagicGiftButton")
    children = [c for c in entry.get("children", []) if c.get("name") not in ("Icon", "ProgressNode")]
    children.append(node("Icon", 140, 140, children=[
        node("Tier%d" % i, 140, 140, components=[image()], active=i == 1) for i in range(1, len(MAGIC_GIFT_TIERS) + 1)]))
    children.append(node("ProgressNode", 150, 40, 0, -50, [
        node("Bar", 150, 30, components=[{"type": "Image", "properties": {"raycast_target": False, "fill_amount": 0}}]),
        text("Progress", 150, 36, size=24)]))
    entry["children"] = children
    return entry


# ---------------------------------------------------------------- the entry buttons

def entry_with_fly_target(folder, name):
    """The shipped entry button with the "FlyRT" child the lobby's flights land on."""
    path = os.path.join(ACTIVITY, folder, name + ".prefab")
    button_tree = load(path)
    if not any(child.get("name") == "FlyRT" for child in button_tree.get("children", [])):
        button_tree.setdefault("children", []).append(node("FlyRT", 60, 60, 0, 20))
    return button_tree


# ---------------------------------------------------------------- writing

def templates():
    return {
        ("MagicHat", "MagicHatWindow"): magic_hat_window(),
        ("MagicHat", "MagicHatRandomBoostUI"): magic_hat_card(),
        ("MagicHat", "MagicHatScheduler"): magic_hat_scheduler(),
        ("PuppyHouse", "PuppyHouseWindow"): puppy_house_window(),
        ("PuppyHouse", "PuppyHouseHelp"): help_window("PuppyHouseHelp", "UI_puppy_house_help"),
        ("PuppyHouse", "PuppyHouseWarning"): puppy_house_warning(),
        ("PuppyHouse", "PuppyHouseReward"): reward_item("PuppyHouseReward", "RewardIcon", "Text_Z1"),
        ("PuppyHouse", "PuppyHouseScheduler"): scheduler("PuppyHouseScheduler"),
        ("PuppyHouse", "PuppyHouseButton"): entry_with_fly_target("PuppyHouse", "PuppyHouseButton"),
        ("SweetCake", "SweetCakeWindow"): point_window("SweetCakeWindow", "UI_sweet_cake_title", True),
        ("SweetCake", "SweetCakeHelp"): help_window("SweetCakeHelp", "UI_sweet_cake_help"),
        ("SweetCake", "SweetCakeScheduler"): scheduler("SweetCakeScheduler"),
        ("SweetCake", "SweetCakeButton"): entry_with_fly_target("SweetCake", "SweetCakeButton"),
        ("FoodRush", "FoodRushWindow"): point_window("FoodRushWindow", "UI_food_rush_title", False),
        ("FoodRush", "FoodRushScheduler"): scheduler("FoodRushScheduler"),
        ("FoodRush", "FoodRushButton"): entry_with_fly_target("FoodRush", "FoodRushButton"),
        ("JuniorFund", "JuniorFundWindow"): junior_fund_window(),
        ("JuniorFund", "JuniorFundCell"): junior_fund_cell(),
        ("JuniorFund", "JuniorFundHelp"): help_window("JuniorFundHelp", "UI_junior_fund_help"),
        ("MagicGift", "MagicGiftWindow"): magic_gift_window(),
        ("MagicGift", "MagicGiftReward"): reward_item("MagicGiftReward", "Icon", "Text"),
        ("MagicGift", "MagicGiftScheduler"): magic_gift_scheduler(),
        ("MagicGift", "MagicGiftButton"): magic_gift_entry(),
        ("GIftCar", "GIftCarWindow"): gift_car_window(),
        ("GIftCar", "GIftRedUI"): gift_node("GIftRedUI"),
        ("GIftCar", "GIftBlueUI"): gift_node("GIftBlueUI"),
        ("GIftCar", "GiftCarReward"): reward_item("GiftCarReward", "RewardIcon", "Text_Z1"),
    }


def write_tables():
    path = os.path.join(DATA, "Config", "Common", "inneractivity.json")
    activities = load(path)
    activities["MagicHatActivity"] = magic_hat_rows()
    activities["PuppyHouseActivity"] = puppy_house_rows()
    # The cake runs from Monday to Thursday, the rush from Thursday to Sunday.
    activities["SweetCakeActivity"] = point_rows(SWEET_CAKE_BOXES, SWEET_CAKE_UNLOCK, 3, [1, 2, 3, 4])
    activities["FoodRushActivity"] = point_rows(FOOD_RUSH_BOXES, FOOD_RUSH_UNLOCK, 3, [4, 5, 6, 0])
    activities["GiftCarActivity"] = gift_car_rows()
    activities["JuniorFundActivity"] = junior_fund_rows()
    activities["MagicGiftActivity"] = magic_gift_rows()
    write_indented(path, activities, 2)

    path = os.path.join(DATA, "Config", "Common", "game.json")
    game = load(path)
    ours = {shop_id for shop_id, _ in GIFT_CAR_PRODUCTS}
    game["Shop"] = [r for r in game["Shop"] if r["Id"] not in ours]
    game["Shop"] += [gift_car_shop_row(shop_id, price, n) for n, (shop_id, price) in enumerate(GIFT_CAR_PRODUCTS, 1)]
    magic_gift_shop_rows(game)
    write_indented(path, game, 2)


SOUNDS = ["sfx_car_didi"]


def write_sounds():
    for sound in SOUNDS:
        path = os.path.join(DATA, "Audio", "Sound", sound + ".audioclip")
        if not os.path.exists(path):
            with open(path, "w", encoding="utf-8") as out:
                out.write('{"Length":1.0,"Frequency":44100,"Channels":1}\n')


def atlas(names):
    return {"Sprites": [{"Name": name, "Rect": [i % 16 * 128, i // 16 * 128, 128, 128], "Pivot": [64, 64]}
                        for i, name in enumerate(names)]}


def write_atlases():
    houses = ["156-Puppy House-house-%d" % i for i in range(1, len(PUPPY_HOUSES) + 1)]
    write_indented(os.path.join(DATA, "SpriteAtlas", "Common", PUPPY_HOUSE_ATLAS + ".spriteatlas"), atlas(houses), 2)


def t(cn, en, de, fr, jp, kr, hk):
    return {"cn": cn, "en": en, "de": de, "fr": fr, "jp": jp, "kr": kr, "hk": hk}


TEXTS = {
    "UI_magic_hat_title": t("魔法帽连赢", "Magic Hat", "Zauberhut", "Chapeau magique", "マジックハット", "마법 모자",
                            "魔法帽連贏"),
    "UI_no_magic_hat": t("再连赢 %s 关，就能获得小魔法帽！", "Win %s more levels in a row to get the small magic hat!",
                         "Gewinne noch %s Level am Stück für den kleinen Zauberhut!",
                         "Gagnez encore %s niveaux d'affilée pour obtenir le petit chapeau magique !",
                         "あと %s レベル連続でクリアすると小さなマジックハットがもらえるよ！",
                         "%s 레벨을 더 연속으로 이기면 작은 마법 모자를 받아요!", "再連贏 %s 關，就能獲得小魔法帽！"),
    "UI_get_small_magic_hat": t("你有小魔法帽了！每关开始都会送你一个魔法道具。再连赢 %s 关换大魔法帽！",
                                "You have the small magic hat: a free magic boost at the start of every level! "
                                "Win %s more in a row for the large hat!",
                                "Du hast den kleinen Zauberhut: ein Zauber-Booster zu Beginn jedes Levels! "
                                "Gewinne noch %s am Stück für den großen Hut!",
                                "Vous avez le petit chapeau magique : un bonus magique au début de chaque niveau ! "
                                "Encore %s victoires d'affilée pour le grand chapeau !",
                                "小さなマジックハットをゲット！毎レベルの開始時にマジックブーストがもらえるよ。"
                                "あと %s 連勝で大きなハットに！",
                                "작은 마법 모자를 얻었어요! 매 레벨 시작 시 마법 부스터를 받아요. %s 연승 더 하면 큰 모자!",
                                "你有小魔法帽了！每關開始都會送你一個魔法道具。再連贏 %s 關換大魔法帽！"),
    "UI_get_large_magic_hat": t("你有大魔法帽了！每关开始都会送你一个更强的魔法道具！",
                                "You have the large magic hat: a stronger magic boost at the start of every level!",
                                "Du hast den großen Zauberhut: ein stärkerer Zauber-Booster zu Beginn jedes Levels!",
                                "Vous avez le grand chapeau magique : un bonus magique plus fort au début de chaque "
                                "niveau !",
                                "大きなマジックハットをゲット！毎レベルの開始時に強力なマジックブーストがもらえるよ！",
                                "큰 마법 모자를 얻었어요! 매 레벨 시작 시 더 강한 마법 부스터를 받아요!",
                                "你有大魔法帽了！每關開始都會送你一個更強的魔法道具！"),
    "UI_giveup_magic_hat": t("现在放弃，你的连胜和魔法帽都会消失！", "Give up now and you lose your win streak and your "
                             "magic hat!", "Gibst du jetzt auf, verlierst du deine Siegesserie und deinen Zauberhut!",
                             "Abandonner maintenant vous fait perdre votre série de victoires et votre chapeau "
                             "magique !", "今やめると連勝記録とマジックハットがなくなっちゃうよ！",
                             "지금 포기하면 연승 기록과 마법 모자를 잃어요!", "現在放棄，你的連勝和魔法帽都會消失！"),
    "UI_title_out_of_chance": t("确定放弃吗？", "Are you sure?", "Bist du sicher?", "Vous êtes sûr ?", "本当にやめる？",
                                "정말 포기할까요?", "確定放棄嗎？"),
    "UI_magic_hat_keep_playing": t("继续游戏", "Keep playing", "Weiterspielen", "Continuer", "プレイを続ける",
                                   "계속하기", "繼續遊戲"),
    "UI_magic_hat_card_title": t("魔法帽的礼物", "A gift from the magic hat", "Ein Geschenk des Zauberhuts",
                                 "Un cadeau du chapeau magique", "マジックハットからのプレゼント", "마법 모자의 선물",
                                 "魔法帽的禮物"),
    "UI_puppy_house_title": t("小狗寻家", "Puppy House", "Welpenhaus", "La maison des chiots", "子犬のおうち",
                              "강아지 집", "小狗尋家"),
    "UI_puppy_house_title_en": t("Puppy House", "Puppy House", "Puppy House", "Puppy House", "Puppy House",
                                 "Puppy House", "Puppy House"),
    "UI_puppy_house_help": t("连续过关，帮小狗找到新家！\n每座房子需要一定的连胜次数，达到后即可领取奖励。\n"
                             "领取第三座房子后，连胜清零，进入下一组房子。\n失败、重试或退出关卡都会让连胜清零。",
                             "Win levels in a row to help the puppies find a home!\nEach house needs a win streak; "
                             "reach it to claim the house's reward.\nClaiming a row's third house starts the streak "
                             "over on the next row.\nA failed, retried or quit level sets the streak back to 0.",
                             "Gewinne Level am Stück und hilf den Welpen, ein Zuhause zu finden!\nJedes Haus braucht "
                             "eine Siegesserie; erreiche sie, um seine Belohnung zu holen.\nMit dem dritten Haus "
                             "einer Reihe beginnt die Serie in der nächsten Reihe neu.\nEin verlorenes, wiederholtes "
                             "oder abgebrochenes Level setzt die Serie auf 0.",
                             "Gagnez des niveaux d'affilée pour aider les chiots à trouver un foyer !\nChaque maison "
                             "demande une série de victoires ; atteignez-la pour récupérer sa récompense.\nLa "
                             "troisième maison d'une rangée relance la série sur la rangée suivante.\nUn niveau "
                             "perdu, recommencé ou quitté remet la série à 0.",
                             "連続でレベルをクリアして子犬におうちを見つけてあげよう！\nおうちごとに必要な連勝数が"
                             "あり、達成すると報酬がもらえるよ。\n3軒目を受け取ると連勝がリセットされ、次の列に"
                             "進むよ。\n失敗・リトライ・中断すると連勝は0に戻るよ。",
                             "연속으로 레벨을 깨서 강아지에게 집을 찾아 주세요!\n집마다 필요한 연승 수가 있고, "
                             "달성하면 보상을 받아요.\n세 번째 집을 받으면 연승이 초기화되고 다음 줄로 넘어가요.\n"
                             "실패, 재시도, 중단하면 연승이 0이 돼요.",
                             "連續過關，幫小狗找到新家！\n每座房子需要一定的連勝次數，達到後即可領取獎勵。\n"
                             "領取第三座房子後，連勝清零，進入下一組房子。\n失敗、重試或退出關卡都會讓連勝清零。"),
    "UI_giveup_puppy_house": t("现在放弃，连胜就会清零，小狗们还在等你！", "Give up now and your win streak goes "
                               "back to 0. The puppies are waiting for you!",
                               "Gibst du jetzt auf, fällt deine Siegesserie auf 0. Die Welpen warten auf dich!",
                               "Abandonner maintenant remet votre série à 0. Les chiots vous attendent !",
                               "今やめると連勝が0に戻っちゃうよ。子犬たちが待ってるよ！",
                               "지금 포기하면 연승이 0이 돼요. 강아지들이 기다리고 있어요!",
                               "現在放棄，連勝就會清零，小狗們還在等你！"),
    "UI_sweet_cake_title": t("甜蜜蛋糕", "Sweet Cake", "Süßer Kuchen", "Gâteau sucré", "スイートケーキ", "달콤한 케이크",
                             "甜蜜蛋糕"),
    "UI_sweet_cake_title_en": t("Sweet Cake", "Sweet Cake", "Sweet Cake", "Sweet Cake", "Sweet Cake", "Sweet Cake",
                                "Sweet Cake"),
    "UI_sweet_cake_help": t("完成能获得钥匙的关卡，就能收集蛋糕！\n集满蛋糕即可打开礼盒领取奖励。\n领取全部礼盒后活动完成。",
                            "Complete levels that give keys to collect cakes!\nEnough cakes open a gift box with its "
                            "reward.\nClaim every box to finish the event.",
                            "Schaffe Level, die Schlüssel geben, und sammle Kuchen!\nGenug Kuchen öffnen eine "
                            "Geschenkbox mit Belohnung.\nHole alle Boxen, um das Event abzuschließen.",
                            "Terminez les niveaux qui donnent des clés pour collecter des gâteaux !\nAssez de gâteaux "
                            "ouvrent une boîte cadeau et sa récompense.\nRécupérez toutes les boîtes pour finir "
                            "l'événement.",
                            "カギがもらえるレベルをクリアしてケーキを集めよう！\nケーキが集まるとギフトボックスが"
                            "開いて報酬がもらえるよ。\nすべてのボックスを受け取るとイベント完了！",
                            "열쇠를 주는 레벨을 완료해 케이크를 모으세요!\n케이크를 모으면 선물 상자가 열려 보상을 "
                            "받아요.\n모든 상자를 받으면 이벤트 완료!",
                            "完成能獲得鑰匙的關卡，就能收集蛋糕！\n集滿蛋糕即可打開禮盒領取獎勵。\n領取全部禮盒後活動完成。"),
    "UI_food_rush_title": t("美食冲刺", "Food Rush", "Essensansturm", "Rush gourmand", "フードラッシュ", "푸드 러시",
                            "美食衝刺"),
    "UI_gift_car_title": t("礼包小汽车", "Gift Car", "Geschenkauto", "Voiture à cadeaux", "ギフトカー", "선물 자동차",
                           "禮包小汽車"),
    "UI_gift_car_free": t("免费", "Free", "Gratis", "Gratuit", "無料", "무료", "免費"),
    "UI_gift_car_tips": t("先领取前面的礼物，才能打开这个礼物哦！", "Get the gift before it first to open this one!",
                          "Hole zuerst das Geschenk davor, um dieses zu öffnen!",
                          "Récupérez d'abord le cadeau précédent pour ouvrir celui-ci !",
                          "先にその前のギフトを受け取ると、このギフトが開くよ！",
                          "앞의 선물을 먼저 받아야 이 선물을 열 수 있어요!", "先領取前面的禮物，才能打開這個禮物哦！"),
    "UI_junior_fund_title": t("新手基金", "Junior Fund", "Einsteigerfonds", "Fonds du débutant", "ビギナー基金",
                              "초보자 기금", "新手基金"),
    "UI_notice_unlock_level": t("当前关卡：%s", "Your level: %s", "Dein Level: %s", "Votre niveau : %s",
                                "現在のレベル：%s", "현재 레벨: %s", "當前關卡：%s"),
    "UI_junior_fund_double": t("双倍领取", "Claim x2", "x2 holen", "Récupérer x2", "2倍受け取り", "2배 받기",
                               "雙倍領取"),
    "UI_junior_fund_claimed": t("已领取", "Claimed", "Abgeholt", "Récupéré", "受け取り済み", "받음", "已領取"),
    "UI_junior_fund_help": t("达到指定关卡即可领取对应奖励。\n观看视频可以领取双倍奖励！\n基金只开放一次，请在结束前领取。",
                             "Reach each level to claim its reward.\nWatch a video to claim it doubled!\nThe fund "
                             "opens only once: claim everything before it ends.",
                             "Erreiche jedes Level, um seine Belohnung zu holen.\nSieh dir ein Video an, um sie "
                             "doppelt zu holen!\nDer Fonds öffnet nur einmal: hole alles vor seinem Ende.",
                             "Atteignez chaque niveau pour récupérer sa récompense.\nRegardez une vidéo pour la "
                             "doubler !\nLe fonds n'ouvre qu'une fois : récupérez tout avant la fin.",
                             "各レベルに到達すると報酬がもらえるよ。\n動画を見ると2倍で受け取れる！\n"
                             "基金は一度きり。終了前にすべて受け取ろう。",
                             "각 레벨에 도달하면 보상을 받아요.\n영상을 보면 2배로 받을 수 있어요!\n기금은 한 번만 "
                             "열려요. 끝나기 전에 모두 받으세요.",
                             "達到指定關卡即可領取對應獎勵。\n觀看影片可以領取雙倍獎勵！\n基金只開放一次，請在結束前領取。"),
    "UI_magic_gift_title": t("魔法礼包", "Magic Gift", "Zaubergeschenk", "Cadeau magique", "マジックギフト", "마법 선물",
                             "魔法禮包"),
    "UI_mini_event_help_close": t("点击任意位置关闭", "Tap anywhere to close", "Zum Schließen irgendwo tippen",
                                  "Touchez n'importe où pour fermer", "どこかをタップして閉じる",
                                  "아무 곳이나 눌러 닫기", "點擊任意位置關閉"),
}


def fly_cake():
    """The cake the lobby flies to the sweet cake's entry: the food rush's flight with its own name."""
    tree = load(os.path.join(UI, "Effect", "FlyFoodRush.prefab"))
    tree["name"] = "FlyCake"
    return tree


def main():
    for (folder, name), template in templates().items():
        write_indented(os.path.join(ACTIVITY, folder, name + ".prefab"), template, 2)
    write_indented(os.path.join(UI, "Effect", "FlyCake.prefab"), fly_cake(), 2)
    write_tables()
    write_sounds()
    write_atlases()
    write_texts(TEXTS)


if __name__ == "__main__":
    main()
