#!/usr/bin/env python3
"""Writes the lobby's paid offers into data/: their windows and entry buttons, their tables, products
and bundles, and the texts they show.

Templates under Prefab/UI/Activity/: the starter pack's window, the time-limited pack's window and
its reward cell, the buy-one-get-one window, the piggy bank's six windows and its entry button. Tables: the offers' rows
(Common/inneractivity.json) and their products and bundles (Common/game.json). Texts: what these
windows say, in the seven languages. Sounds: the clips the windows play by name.

Run from anywhere: python3 tools/content/offer_windows.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import DATA, UI, animator, label, localized, node, skeleton, window_root  # noqa: E402
from event_kitchens import load, write_indented, write_window_content  # noqa: E402
from event_restaurant_windows import ACTIVITY, button, image, pack_reward  # noqa: E402


def text(name, w, h, x=0, y=0, size=34, term=None, active=True):
    """A label; with a term, the label shows that key's text."""
    components = [label("", size)] + ([localized(term, size)] if term is not None else [])
    return node(name, w, h, x, y, components=components, active=active)


def panel_root(name, root, children, w=900, h=1100):
    return window_root(name, [node(root, w, h, 0, 0, children, [image(raycast=True)])])


def price_button(name, x, y, price="PriceText"):
    """A buy button with the undiscounted price on its flag and the store's price on it."""
    return button(name, 360, 120, x, y, [
        node("Flag", 200, 56, 0, 86, [text("Text", 200, 48, size=28)], [image()]),
        text(price, 330, 96, size=42),
    ])


# ---------------------------------------------------------------- the starter pack

def starter_pack():
    def pack(name, x, desc):
        return node(name, 400, 620, x, 0, [
            node("Discount", 150, 70, 120, 270, [text("Text", 140, 60, size=34)], [image()]),
            node("Picture", 300, 300, 0, 80, components=[image()]),
            text("Desc", 380, 160, 0, -160, size=30, term=desc),
        ])
    return panel_root("StarterPack", "Root", [
        text("Title", 760, 90, 0, 480, size=46, term="&key.UI_starter_pack_title"),
        button("close", 90, 90, 400, 500),
        node("goods", 860, 640, 0, 60, [
            pack("pack", -215, "&key.UI_starter_pack_desc_small"),
            pack("pack2", 215, "&key.UI_starter_pack_desc_big"),
        ]),
        price_button("PurchaseButton1", -215, -400, price="Text"),
        price_button("PurchaseButton2", 215, -400, price="Text"),
    ])


# ---------------------------------------------------------------- the time-limited pack

def clock(y):
    return node("Clock", 300, 80, 0, y, [
        node("Second", 60, 60, -110, 0, components=[image()]),
        text("TimeLabel", 220, 60, 40, 0, size=34),
    ])


def slots(name, count, y, width=170, gap=190):
    left = -(count - 1) * gap / 2
    return node(name, 900, 200, 0, y, [node("Slot%d" % i, width, width, left + gap * i, 0) for i in range(count)])


def time_pack():
    grid = node("Reward", 860, 420, 0, 20, components=[
        {"type": "GridLayoutGroup", "properties": {"cell_size": [170, 170], "spacing": [50, 0],
                                                   "constraint": "fixed_column_count", "constraint_count": 4,
                                                   "start_corner": "upper_left", "child_alignment": "middle_center"}}])
    return panel_root("TimePackWindow", "Root", [
        text("Title", 700, 80, 0, 470, size=44, term="&key.UI_time_pack_title"),
        button("CloseButton", 90, 90, 400, 500),
        clock(380),
        node("outless", 160, 80, 330, 300, [text("Discount", 150, 70, size=36)], [image()]),
        slots("Reward5", 5, 20, gap=175),
        slots("Reward3", 3, 20, gap=240),
        grid,
        price_button("PurchaseButton", 0, -430),
    ])


# ---------------------------------------------------------------- the buy-one-get-one offer

def one_plus_one():
    def half(name, x, free):
        contents = [node("Content_%d" % i, 200, 170, 0, 230 - 180 * i, [
            node("RewardIcon", 110, 110, -40, 0, components=[image()]),
            text("Amount", 100, 50, 60, 0, size=32),
        ]) for i in (1, 2, 3)]
        extra = [node("FreeTag", 160, 60, 0, 300, [text("Text", 150, 50, size=30, term="&key.UI_one_plus_free")],
                      [image()])] if free else [node("Discount", 150, 70, 0, 300, [text("Text", 140, 60, size=34)],
                                                     [image()])]
        return node(name, 360, 660, x, 40, contents + extra, [image()])
    return panel_root("OfferOnePlusOneWindow", "Root", [
        text("TitleText", 760, 100, 0, 470, size=40),
        button("close", 90, 90, 400, 500),
        clock(390),
        half("RewardUI_Payed", -200, False),
        half("RewardUI_Free", 200, True),
        price_button("BuyButton", -200, -420, price="Text"),
        button("FreeButton", 300, 110, 200, -420, [text("Text", 280, 90, size=38, term="&key.UI_one_plus_free")]),
    ])


# ---------------------------------------------------------------- the piggy bank

def slider(name, w, h, x, y, children):
    return node(name, w, h, x, y, [node("Fill", w, h, components=[image()])] + list(children),
                [image(), {"type": "Slider", "properties": {"value": 0}}])


def piggy_bank_window():
    return panel_root("PiggyBankWindow", "Root", [
        text("Title", 700, 80, 0, 470, size=44, term="&key.UI_piggy_bank_title"),
        button("CloseButton", 90, 90, 400, 500),
        button("InfoButton", 80, 80, -400, 500),
        node("PiggyFigure", 420, 420, 0, 170, components=[
            skeleton("piggy_bank", [("2", 1.0), ("animation", 1.2)]), {"type": "SkeletonGraphic"}]),
        node("Current", 300, 70, 0, -60, [text("Text", 300, 70, size=44)]),
        slider("ProgressSlider", 700, 50, 0, -150, [
            node("Down", 120, 50, -380, -50, [text("Text", 120, 50, size=28)]),
            node("Up", 120, 50, 380, -50, [text("Text", 120, 50, size=28)]),
        ]),
        node("TimeLabel", 300, 60, 0, 380, [text("Text", 300, 60, size=34)]),
        node("TipsRoot", 10, 10, 0, -300),
        node("PriceOff", 160, 80, 330, 300, [text("Count", 150, 70, size=36)], [image()]),
        text("Desc", 760, 100, 0, -240, size=30, term="&key.UI_piggy_bank_desc"),
        price_button("PurchaseButton", 0, -420),
        button("DisablePurchaseButton", 360, 120, 0, -420, [text("PriceText", 330, 96, size=42)]),
    ])


def piggy_bank_chance():
    return panel_root("PiggyBankChanceWindow", "Root", [
        text("Text", 640, 260, 0, 80, size=36, term="&key.UI_piggy_bank_warning"),
        button("GiveupButton", 280, 110, -160, -200, [text("Text", 260, 90, term="&key.UI_piggy_bank_giveup")]),
        button("ConsiderButton", 280, 110, 160, -200, [text("Text", 260, 90, term="&key.UI_piggy_bank_consider")]),
    ], w=720, h=560)


def piggy_bank_tips():
    return panel_root("PiggyBankTips", "Root", [
        node("Rewards", 420, 160, 0, 0, [
            text("Text", 400, 100, 0, 20, size=30),
            button("Button", 420, 160, 0, 0),
        ]),
    ], w=440, h=180)


def piggy_bank_help():
    window = window_root("PiggyBankHelp", [node("Root", 860, 900, 0, 0, [
        text("Title", 700, 80, 0, 380, size=42, term="&key.UI_piggy_bank_title"),
        text("Text", 760, 600, 0, -20, size=32, term="&key.UI_piggy_bank_help"),
    ], [image()])])
    # The whole window is its button; its opening animation lets the tap close it when it ends.
    window["components"] += [image(raycast=True), {"type": "Button"},
                             {"type": "Animator", "properties": {"states": [
                                 {"name": "PiggyBankHelpAppear", "clip": "PiggyBankHelpAppear", "length": 0.5,
                                  "loop": False, "end": "OnAnimationFinished"}]}}]
    return window


def piggy_bank_reward():
    return panel_root("PiggyBankRewardWindow", "Root", [
        text("Title", 700, 80, 0, 300, size=44, term="&key.UI_piggy_bank_saved"),
        node("Reward", 300, 300, 0, 40, [
            node("Icon", 200, 200, 0, 30, components=[image()]),
            text("Text", 300, 70, 0, -120, size=44),
        ]),
        button("Button", 360, 120, 0, -280, [text("Text", 330, 96, size=42, term="&key.UI_piggy_bank_collect")]),
    ], w=760, h=800)


def piggy_bank_collect():
    # No touch target of its own: the level's window under it stays free.
    return {"name": "PiggyBankCollectWindow",
            "components": [{"type": "RectTransform",
                            "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}},
                           {"type": "Canvas"},
                           animator([("PiggyBankCollectClose", 0.5, False)])],
            "children": [node("Root", 600, 300, 0, 300, [
                node("Icon", 160, 160, -200, 40, components=[image()]),
                node("Current", 200, 70, 80, 60, [text("Text", 200, 70, size=44)]),
                node("ProgressNode", 480, 60, 0, -90, [
                    node("Bar", 480, 60, components=[image()]),
                    text("Progress", 480, 60, size=30),
                ]),
            ], [image()])]}


def piggy_bank_button():
    def anim(states):
        return animator([(state, 0.6, False) for state in states])
    return node("PiggyBankButton", 160, 180, 0, 0, [
        node("Icon", 140, 140, components=[image()]),
        node("TimeNode", 160, 40, 0, -80, [text("Text", 160, 40, size=28)]),
        node("ReminderSign", 36, 36, 60, 60, components=[image()]),
        node("Current", 120, 40, 0, 70, [node("Node", 120, 40, 0, 0, [text("Text", 120, 40, size=26)])],
             [anim(["PiggyBankButton"])]),
        node("Reward", 140, 140, 0, 0, [
            node("PiggyIcon", 140, 140, components=[skeleton("piggy_bank_icon", [("click", 0.6), ("loop", 1.0)]),
                                                    {"type": "SkeletonGraphic"}])],
             [anim(["PiggyBankButtonReward_Happy"])]),
        node("ProgressNode", 150, 30, 0, -50, [
            node("Bar", 150, 30, components=[image()]),
            text("Progress", 150, 30, size=22),
        ]),
        node("FlyRT", 40, 40, 0, 0),
    ], [image(raycast=True), {"type": "Button"}])


def templates():
    piggy = os.path.join(ACTIVITY, "PiggyBank")
    return {
        os.path.join(piggy, "PiggyBankWindow"): piggy_bank_window(),
        os.path.join(piggy, "PiggyBankChanceWindow"): piggy_bank_chance(),
        os.path.join(piggy, "PiggyBankTips"): piggy_bank_tips(),
        os.path.join(piggy, "PiggyBankHelp"): piggy_bank_help(),
        os.path.join(piggy, "PiggyBankRewardWindow"): piggy_bank_reward(),
        os.path.join(piggy, "PiggyBankCollectWindow"): piggy_bank_collect(),
        os.path.join(piggy, "PiggyBankButton"): piggy_bank_button(),
        os.path.join(ACTIVITY, "OfferOnePlusOne", "OfferOnePlusOneWindow"): one_plus_one(),
        os.path.join(ACTIVITY, "StarterPack", "StarterPack"): starter_pack(),
        os.path.join(ACTIVITY, "TimePack", "TimePackWindow"): time_pack(),
        os.path.join(ACTIVITY, "TimePack", "TimePackReward"): pack_reward("TimePackReward"),
    }


# ---------------------------------------------------------------- tables

# Every offer product: (shop id, product name, price, ProductType, bundle as (reward id, count), paid
# percentage). The offers' bundles are of ProductType 4, which the store window does not list (it sells
# the gift bags, 3). Reward ids: 1 diamonds, 2 coins, 3 energy, 5 super cook, 6 magic candy, 7 instant
# cook, 8 combo time, 9 double coins, 11 an hour of unlimited super cook.
STARTER = [(91, "starterpack1", 0.99, 4, [(1, 120), (2, 1500), (5, 2)], 20),
           (92, "starterpack2", 4.99, 4, [(1, 600), (2, 6000), (5, 5), (7, 5), (9, 5)], 25)]
# The time pack's threes, one per level it opens at (the first sublevels of levels 3-1 in each
# restaurant): for players who never paid, for payers below the middle row's threshold, for the others.
TIME_PACK = [(93, "timepack1", 1.99, 4, [(1, 150), (2, 2000), (5, 2)], 30),
             (94, "timepack2", 2.99, 4, [(1, 250), (2, 3000), (5, 2), (7, 2), (9, 2)], 30),
             (95, "timepack3", 4.99, 4, [(1, 450), (2, 5000), (5, 3), (7, 3)], 30),
             (96, "timepack4", 1.99, 4, [(1, 160), (2, 2200), (5, 2), (8, 2), (9, 2)], 30),
             (97, "timepack5", 4.99, 4, [(1, 420), (2, 5000), (5, 3), (7, 3), (8, 3), (9, 3)], 30),
             (98, "timepack6", 9.99, 4, [(1, 900), (2, 9000), (5, 5), (7, 5), (8, 5), (11, 1)], 25),
             (99, "timepack7", 2.99, 4, [(1, 260), (2, 3500), (7, 3)], 30),
             (100, "timepack8", 4.99, 4, [(1, 450), (2, 5500), (5, 3), (7, 3), (9, 3)], 30),
             (101, "timepack9", 9.99, 4, [(1, 950), (2, 9500), (5, 5), (11, 1)], 25)]
TIME_PACK_LEVELS = [1031, 2031, 3031]
TIME_PACK_THRESHOLDS = [500, 1000, 2000]  # cents a payer's total stays below for the middle row
TIME_PACK_SECONDS = 10800

# The buy-one-get-one offer's smaller and bigger bundles, each delivered twice (ProductType 6).
ONE_PLUS_ONE = [(102, "oneplusone1", 1.99, 6, [(1, 100), (2, 1500), (5, 1)], 50),
                (103, "oneplusone2", 4.99, 6, [(1, 300), (2, 4000), (5, 3), (7, 3)], 50)]
ONE_PLUS_ONE_ROWS = [
    # From sublevel 1-3-3 on, a won level may offer one for a day; two days after the latest end the
    # roll may offer one again.
    {"CompletedTimesLimit": 0, "Duration": 86400, "Id": 1, "OpenInterval": 172800, "ShopConfigID": 102,
     "UnlockLevel": 1033},
    {"CompletedTimesLimit": 0, "Duration": 86400, "Id": 2, "OpenInterval": 172800, "ShopConfigID": 103,
     "UnlockLevel": 1033},
]

# The piggy banks' products (ProductType 5: the store pays out what the bank holds) and their chain of
# rows: each bank opens once the one before it is bought, the last one again and again.
PIGGY_BANK = [(104, "piggybank1", 2.99, 5, [], 0), (105, "piggybank2", 4.99, 5, [], 0),
              (106, "piggybank3", 9.99, 5, [], 0)]
PIGGY_BANK_ROWS = [
    {"Duration": 604800, "DropDiamond": {"V1": 10, "V2": 21}, "Id": 1, "OpenInterval": 86400, "PriceOff": 20,
     "RewardBegan": 100, "RewardEnd": 500, "RewardFull": 100, "ShopConfigID": 104, "UnlockLevel": 1021},
    {"Duration": 604800, "DropDiamond": {"V1": 20, "V2": 41}, "Id": 2, "OpenInterval": 86400, "PriceOff": 20,
     "RewardBegan": 200, "RewardEnd": 1000, "RewardFull": 200, "ShopConfigID": 105, "UnlockLevel": 1031},
    {"Duration": 604800, "DropDiamond": {"V1": 30, "V2": 61}, "Id": 3, "OpenInterval": 86400, "PriceOff": 20,
     "RewardBegan": 400, "RewardEnd": 2000, "RewardFull": 400, "ShopConfigID": 106, "UnlockLevel": 1041},
]

PRODUCTS = STARTER + TIME_PACK + ONE_PLUS_ONE + PIGGY_BANK

STARTER_ROWS = [
    # Opens once the player has passed sublevel 2-3 for three days; again a week after its end.
    {"CompletedTimesLimit": 1, "Duration": 259200, "Id": 1, "OpenInterval": 604800,
     "ShopConfigID": [91, 92], "UnlockLevel": 1023},
]


def time_pack_rows():
    rows = []
    for i, (shop_id, *_) in enumerate(TIME_PACK):
        row = {"Id": i + 1, "OpenDuration": 0, "OpenParamList": [], "OpenTypeList": [], "ShopConfigID": shop_id,
               "money": TIME_PACK_THRESHOLDS[i // 3] if i % 3 == 1 else 0}
        if i == 0:
            # Code 7: the highest passed sublevel is exactly the listed one.
            row.update({"OpenDuration": TIME_PACK_SECONDS, "OpenParamList": TIME_PACK_LEVELS,
                        "OpenTypeList": [7] * len(TIME_PACK_LEVELS)})
        rows.append(row)
    return rows


def shop_row(shop_id, product, price, product_type):
    return {"Amount": 0, "Best_deal": 0, "Description": "&key.UI_offer_desc", "Discount": 0, "Id": shop_id,
            "Image": "store_gems3", "Name": "&key.UI_offer_name_" + product, "NoAds": 0, "Price": price,
            "Product_id": "com.quorvix.pantrova." + product, "Product_id_ios": "com.quorvix.pantrova.ios." + product,
            "Product_id_ios_cn": "com.quorvix.pantrova.ioscn." + product, "ProductType": product_type,
            "PurchaseType": 0, "Title": "&key.UI_offer_name_" + product}


def bundle_row(shop_id, product, rewards, paid_percent):
    return {"BundleId": shop_id, "BundleItemCountList": [c for _, c in rewards],
            "BundleItemList": [r for r, _ in rewards], "Description": "&key.UI_offer_desc",
            "Discount": paid_percent, "Icon": "store_gems3", "Image": "store_gems3",
            "Name": "&key.UI_offer_name_" + product, "ShopItemId": shop_id}


def write_tables():
    path = os.path.join(DATA, "Config", "Common", "game.json")
    game = load(path)
    ours = {p[0] for p in PRODUCTS}
    game["Shop"] = [r for r in game["Shop"] if r["Id"] not in ours]
    game["Bundle"] = [r for r in game["Bundle"] if r["ShopItemId"] not in ours]
    for shop_id, product, price, product_type, rewards, paid in PRODUCTS:
        game["Shop"].append(shop_row(shop_id, product, price, product_type))
        if rewards:
            game["Bundle"].append(bundle_row(shop_id, product, rewards, paid))
    write_indented(path, game, 2)

    path = os.path.join(DATA, "Config", "Common", "inneractivity.json")
    activities = load(path)
    activities["StarterPackActivity"] = STARTER_ROWS
    activities["TimePackActivity"] = time_pack_rows()
    activities["OfferOnePlusOneActivity"] = ONE_PLUS_ONE_ROWS
    activities["PiggyBankActivity"] = PIGGY_BANK_ROWS
    write_indented(path, activities, 2)


# ---------------------------------------------------------------- texts

TEXTS = {
    "UI_offer_desc": {
        "cn": "限时特惠", "en": "A special offer", "de": "Ein Sonderangebot", "fr": "Une offre spéciale",
        "jp": "特別オファー", "kr": "특별 혜택", "hk": "限時特惠"},
    "UI_offer_name_starterpack1": {
        "cn": "新手小礼包", "en": "Starter Pack", "de": "Starterpaket", "fr": "Pack de départ", "jp": "スターターパック",
        "kr": "스타터 팩", "hk": "新手小禮包"},
    "UI_offer_name_starterpack2": {
        "cn": "新手大礼包", "en": "Big Starter Pack", "de": "Großes Starterpaket", "fr": "Grand pack de départ",
        "jp": "ビッグスターターパック", "kr": "빅 스타터 팩", "hk": "新手大禮包"},
    "UI_piggy_bank_title": {
        "cn": "小猪存钱罐", "en": "Piggy Bank", "de": "Sparschwein", "fr": "Tirelire", "jp": "ブタの貯金箱",
        "kr": "돼지 저금통", "hk": "小豬存錢罐"},
    "UI_piggy_bank_desc": {
        "cn": "每赢一关，存钱罐里就会多一些钻石。存满后即可打开！",
        "en": "Every level you win adds diamonds to the bank. Break it open once it is full!",
        "de": "Jedes gewonnene Level füllt das Sparschwein mit Diamanten. Ist es voll, kannst du es öffnen!",
        "fr": "Chaque niveau gagné ajoute des diamants à la tirelire. Cassez-la quand elle est pleine !",
        "jp": "レベルに勝つたびに貯金箱にダイヤがたまります。満タンになったら割れます！",
        "kr": "레벨을 이길 때마다 저금통에 다이아몬드가 쌓여요. 가득 차면 깨뜨릴 수 있어요!",
        "hk": "每贏一關，存錢罐裡就會多一些鑽石。存滿後即可打開！"},
    "UI_piggy_bank_help": {
        "cn": "赢得关卡即可往存钱罐里存入钻石。存钱罐装满后，就能一次性取出里面所有的钻石。活动结束时未取出的钻石将会消失。",
        "en": "Win levels to save diamonds in the piggy bank. Once it is full, you can take out every diamond "
              "in it at once. Diamonds still in the bank when it ends are lost.",
        "de": "Gewinne Level, um Diamanten im Sparschwein zu sparen. Ist es voll, bekommst du alle Diamanten "
              "auf einmal. Was beim Ende noch darin ist, geht verloren.",
        "fr": "Gagnez des niveaux pour mettre des diamants dans la tirelire. Une fois pleine, vous récupérez "
              "tous ses diamants d'un coup. Ceux qui y restent à la fin sont perdus.",
        "jp": "レベルに勝って貯金箱にダイヤをためよう。満タンになると中のダイヤをまとめて受け取れます。終了時に残ったダイヤは消えます。",
        "kr": "레벨을 이겨 저금통에 다이아몬드를 모으세요. 가득 차면 모든 다이아몬드를 한 번에 받을 수 있어요. "
              "종료 때 남은 다이아몬드는 사라져요.",
        "hk": "贏得關卡即可往存錢罐裡存入鑽石。存錢罐裝滿後，就能一次性取出裡面所有的鑽石。活動結束時未取出的鑽石將會消失。"},
    "UI_piggy_bank_empty": {
        "cn": "再存 %s 颗钻石就能打开存钱罐！", "en": "Save %s more diamonds to break the bank!",
        "de": "Spare noch %s Diamanten, um das Sparschwein zu öffnen!",
        "fr": "Encore %s diamants à économiser pour casser la tirelire !",
        "jp": "あと%s個ダイヤをためると貯金箱を割れます！", "kr": "다이아몬드를 %s개 더 모으면 저금통을 깰 수 있어요!",
        "hk": "再存 %s 顆鑽石就能打開存錢罐！"},
    "UI_piggy_bank_warning": {
        "cn": "存钱罐已经满了！现在离开，活动结束时里面的钻石就会消失。",
        "en": "Your piggy bank is full! Leave it now and its diamonds are lost when it ends.",
        "de": "Dein Sparschwein ist voll! Lässt du es jetzt, gehen seine Diamanten am Ende verloren.",
        "fr": "Votre tirelire est pleine ! Si vous partez, ses diamants seront perdus à la fin.",
        "jp": "貯金箱が満タンです！今離れると終了時にダイヤが消えてしまいます。",
        "kr": "저금통이 가득 찼어요! 지금 떠나면 종료 때 다이아몬드가 사라져요.",
        "hk": "存錢罐已經滿了！現在離開，活動結束時裡面的鑽石就會消失。"},
    "UI_piggy_bank_giveup": {
        "cn": "放弃", "en": "Give up", "de": "Aufgeben", "fr": "Abandonner", "jp": "あきらめる", "kr": "포기",
        "hk": "放棄"},
    "UI_piggy_bank_consider": {
        "cn": "再想想", "en": "Think again", "de": "Nochmal überlegen", "fr": "Réfléchir", "jp": "もう一度考える",
        "kr": "다시 생각하기", "hk": "再想想"},
    "UI_piggy_bank_saved": {
        "cn": "存下的钻石", "en": "Diamonds saved", "de": "Gesparte Diamanten", "fr": "Diamants économisés",
        "jp": "ためたダイヤ", "kr": "모은 다이아몬드", "hk": "存下的鑽石"},
    "UI_piggy_bank_collect": {
        "cn": "领取", "en": "Collect", "de": "Einsammeln", "fr": "Récupérer", "jp": "受け取る", "kr": "받기",
        "hk": "領取"},
    "UI_title_one_plus": {
        "cn": "只需 %s，双倍奖励！价值 %s", "en": "Just %s for double the rewards! Worth %s",
        "de": "Nur %s für doppelte Belohnungen! Im Wert von %s", "fr": "Seulement %s pour des récompenses doublées ! Valeur %s",
        "jp": "たった%sで報酬が2倍！%s相当", "kr": "단 %s에 보상 두 배! %s 상당", "hk": "只需 %s，雙倍獎勵！價值 %s"},
    "UI_one_plus_free": {
        "cn": "免费", "en": "FREE", "de": "GRATIS", "fr": "GRATUIT", "jp": "無料", "kr": "무료", "hk": "免費"},
    "UI_offer_name_oneplusone1": {
        "cn": "买一送一", "en": "Buy One Get One", "de": "Eins gekauft, eins gratis", "fr": "Un acheté, un offert",
        "jp": "1つ買うと1つ無料", "kr": "하나 사면 하나 더", "hk": "買一送一"},
    "UI_offer_name_oneplusone2": {
        "cn": "超值买一送一", "en": "Big Buy One Get One", "de": "Großes Eins-gratis-Paket",
        "fr": "Grand un acheté, un offert", "jp": "ビッグ1つ買うと1つ無料", "kr": "빅 하나 사면 하나 더", "hk": "超值買一送一"},
    "UI_time_pack_title": {
        "cn": "限时礼包", "en": "Limited Time Pack", "de": "Zeitlich begrenztes Paket", "fr": "Pack à durée limitée",
        "jp": "期間限定パック", "kr": "기간 한정 팩", "hk": "限時禮包"},
    "UI_starter_pack_title": {
        "cn": "新手礼包", "en": "Starter Offer", "de": "Startangebot", "fr": "Offre de bienvenue",
        "jp": "スターターオファー", "kr": "스타터 혜택", "hk": "新手禮包"},
    "UI_starter_pack_desc_small": {
        "cn": "钻石、金币和超级厨具，助你开个好头！", "en": "Diamonds, coins and super cookers for a flying start!",
        "de": "Diamanten, Münzen und Superkocher für einen fliegenden Start!",
        "fr": "Des diamants, des pièces et des super cuiseurs pour bien démarrer !",
        "jp": "ダイヤ、コイン、スーパー調理器でスタートダッシュ！",
        "kr": "다이아몬드, 코인, 슈퍼 조리기로 힘찬 출발!", "hk": "鑽石、金幣和超級廚具，助你開個好頭！"},
    "UI_starter_pack_desc_big": {
        "cn": "更多钻石和道具，让每一关都轻松过！", "en": "More diamonds and boosts to breeze through every level!",
        "de": "Mehr Diamanten und Booster, um jedes Level locker zu schaffen!",
        "fr": "Plus de diamants et de bonus pour passer chaque niveau sans peine !",
        "jp": "もっと多くのダイヤとブーストで、どのレベルもらくらくクリア！",
        "kr": "더 많은 다이아몬드와 부스트로 모든 레벨을 가뿐하게!", "hk": "更多鑽石和道具，讓每一關都輕鬆過！"},
}

# Each time pack product is named by its number.
TIME_PACK_NAME = {"cn": "限时礼包 {0}", "en": "Limited Time Pack {0}", "de": "Zeitpaket {0}", "fr": "Pack limité {0}",
                  "jp": "期間限定パック {0}", "kr": "기간 한정 팩 {0}", "hk": "限時禮包 {0}"}
for number in range(1, len(TIME_PACK) + 1):
    TEXTS["UI_offer_name_timepack%d" % number] = {k: v.format(number) for k, v in TIME_PACK_NAME.items()}

PIGGY_BANK_NAME = {"cn": "存钱罐 {0}", "en": "Piggy Bank {0}", "de": "Sparschwein {0}", "fr": "Tirelire {0}",
                   "jp": "貯金箱 {0}", "kr": "저금통 {0}", "hk": "存錢罐 {0}"}
for number in range(1, len(PIGGY_BANK) + 1):
    TEXTS["UI_offer_name_piggybank%d" % number] = {k: v.format(number) for k, v in PIGGY_BANK_NAME.items()}

# The sounds the offers' windows play by name.
SOUNDS = ["sfx_open_starterpack"]


def main():
    write_window_content(templates(), SOUNDS, write_tables, TEXTS)


if __name__ == "__main__":
    main()
