#!/usr/bin/env python3
"""Writes the playable content of the three event restaurants into data/.

The special restaurant (world and map 101), the festival restaurant (201) and the Christmas
restaurant (202) each get a kitchen built like one of world 1's (its tables, map template, order
icons and sprite list, made by the same pieces as world 1's), one level per event level with its
guest timeline, the event level rows of the game table, the world table's rows and the texts of their
names in the seven languages. The world maps of the event worlds are written by lobby_windows.py.

Event levels unlock their foods by the event level's number (the special row's id, the festival
row's LevelId), so the foods' UnlockLevel here counts event levels, not sublevels.

Run from anywhere, after world1_kitchens.py: python3 tools/content/event_kitchens.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import world1_kitchens as w1  # noqa: E402

DATA = w1.DATA
LANGUAGES = ("cn", "en", "de", "fr", "jp", "kr", "hk")


class Event:
    """One event restaurant: its map, its level table and how many levels it has."""

    def __init__(self, map_id, table, levels, side_at, topping_at, theme, structure):
        self.map_id = map_id
        self.table = table          # "Specialrestaurantlevel" or "Festivalrestaurantlevel"
        self.levels = levels
        self.side_at = side_at      # the event level that opens the side dish
        self.topping_at = topping_at  # the event level that opens the second main dish
        self.theme = theme
        self.structure = structure

    def sublevel(self, n):
        # One level of one sublevel per event level (the event restaurants' own numbering).
        return self.map_id * 1000 + n * 10 + 1

    def food_id(self, n):
        return self.map_id * 100 + n


# ---------------------------------------------------------------- the kitchens

def counter_kitchen(e):
    """A counter where a cooked part goes onto a base on a plate, with a side from a fryer and a drink
    poured into cups (the layout of world 1's diner)."""
    t = e.theme
    k = w1.Kitchen(e.map_id)
    f = e.food_id
    main = "Order/order_" + t["main"]
    drink = "Order/order_" + t["drink"]
    k.food(f(1), t["base"], "c", [8, 9, 10], unlock=1, hung=t["base_part"], order_hung=t["base_part"],
           order_prefab=main)
    k.food(f(2), t["raw"], "bd", [4, 5, 6], unlock=1)
    k.food(f(3), t["cooked"], "c", [12, 14, 16], unlock=1, hung=t["cooked_part"], order_hung=t["cooked_part"],
           order_prefab=main)
    k.food(f(4), t["main"], "ce", [20, 23, 26], [f(1), f(3)], formula=2, servable=1, unlock=1,
           order_prefab=main, audio="sfx_food_done")
    k.food(f(5), t["drink"], "e", [15, 17, 19], [f(10)], servable=1, unlock=1, order_prefab=drink,
           audio="sfx_food_done")
    k.food(f(6), t["side"], "f", [18, 20, 22], servable=1, unlock=e.side_at, order_prefab="Order/order_" + t["side"],
           audio="sfx_food_done")
    k.food(f(8), t["topping"], "c", [8, 9, 10], unlock=e.topping_at, hung=t["topping_part"],
           order_hung=t["topping_part"], order_prefab=main)
    k.food(f(9), t["main2"], "ce", [28, 32, 36], [f(1), f(3), f(8)], formula=5, servable=1, unlock=e.topping_at,
           order_prefab=main, audio="sfx_food_done")
    k.food(f(10), t["cup"], "c", [15, 17, 19], unlock=1, hung=t["cup_part"], order_hung=t["cup_part"],
           order_prefab=drink)
    k.food(f(11), t["plate"], "c", [], [f(1)], unlock=1, order_prefab=main)
    # Assembly before cooking, as in world 1's diner: the auto-player reads recipes in table order.
    k.formula(2, [f(1), f(3)], f(4), priority=[2, 1], auto=1)
    k.formula(1, [f(2)], f(3))
    k.formula(3, [], f(6))
    k.formula(4, [], f(10))
    k.formula(5, [f(1), f(3), f(8)], f(9), priority=[3, 2, 1], auto=1)
    k.formula(6, [f(3)], f(3))
    k.cook(1, 1, "cook_grill_1", f(2), [1, 6], [[5, 4, 3], [9, 10, 11]], (-300, -150), anim="anim_grill",
           anim_type=3, work_sound="sfx_grill_work")
    k.cook(2, 2, "cook_grill_2", f(2), [1, 6], [[5, 4, 3], [9, 10, 11]], (-60, -150), anim="anim_grill",
           anim_type=3, work_sound="sfx_grill_work")
    k.cook(3, 3, "cook_fryer", f(6), [3], [[6, 5, 4]], (380, -150), gather=1, work_sound="sfx_fry_work")
    k.cook(4, 4, "cook_drink", f(10), [4], [[4, 3, 2]], (380, -450), gather=1, anim="anim_drink", anim_type=4,
           work_sound="sfx_pour_work", cup=True)
    parts = [t["base_part"], t["cooked_part"], t["topping_part"]]
    for i, x in enumerate((-360, -120, 120)):
        k.tray(i + 1, 10 + i, f"tray_plate_{i + 1}", [f(11), f(1)], (x, -480), parts=parts, bind_food=f(1))
    for i, x in enumerate((300, 460)):
        k.tray(i + 4, 13 + i, f"tray_drink_{i + 1}", [f(5), f(10)], (x, -700), from_cooker=1,
               parts=[t["cup_part"]])
    k.dish(1, 20, "dish_base", f(1), (-420, -750))
    k.dish(2, 21, "dish_raw", f(2), (-200, -750))
    k.dish(3, 22, "dish_topping", f(8), (20, -750))
    k.dish(4, 23, "dish_side", f(6), (380, 60), limit=1, bind_area=3)
    k.animation("anim_grill", 3, (-180, -20))
    k.animation("anim_drink", 4, (380, -330))
    decorations(k, t)
    k.upgrade(upgrade_id(e, 1), [f(4), f(1), f(11), f(3), f(2)], [], 0, food_key(f(4)), e.sublevel(1))
    k.upgrade(upgrade_id(e, 2), [f(5), f(10)], [], 0, food_key(f(5)), e.sublevel(1))
    k.upgrade(upgrade_id(e, 3), [f(6)], [23], 0, food_key(f(6)), e.sublevel(e.side_at))
    k.upgrade(upgrade_id(e, 4), [f(9), f(8)], [], 0, food_key(f(9)), e.sublevel(e.topping_at))
    k.upgrade(upgrade_id(e, 5), [], [1, 2], 1, cooker_key(e, 1), e.sublevel(1))
    k.upgrade(upgrade_id(e, 6), [], [3], 1, cooker_key(e, 2), e.sublevel(e.side_at))
    k.upgrade(upgrade_id(e, 7), [], [4], 1, cooker_key(e, 3), e.sublevel(1))
    k.order(main, parts)
    k.order(drink, [t["cup_part"]])
    k.order("Order/order_" + t["side"])
    return k


def bar_kitchen(e):
    """A bar where a cut part goes onto a grain on a plate, with a soup from two pots and a drink
    poured into cups (the layout of world 1's sushi bar)."""
    t = e.theme
    k = w1.Kitchen(e.map_id)
    f = e.food_id
    main = "Order/order_" + t["main"]
    drink = "Order/order_" + t["drink"]
    k.food(f(1), t["base"], "bc", [6, 7, 8], unlock=1, hung=t["base_part"], order_hung=t["base_part"],
           order_prefab=main)
    k.food(f(2), t["cooked"], "c", [12, 14, 16], unlock=1, hung=t["cooked_part"], order_hung=t["cooked_part"],
           order_prefab=main)
    k.food(f(3), t["topping"], "c", [8, 9, 10], unlock=e.topping_at, hung=t["topping_part"],
           order_hung=t["topping_part"], order_prefab=main)
    k.food(f(4), t["main"], "ce", [18, 21, 24], [f(1), f(2)], formula=40, servable=1, unlock=1,
           order_prefab=main, audio="sfx_food_done")
    k.food(f(5), t["drink"], "e", [14, 16, 18], [f(10)], servable=1, unlock=1, order_prefab=drink,
           audio="sfx_food_done")
    k.food(f(6), t["side"], "e", [20, 22, 24], servable=1, unlock=e.side_at, order_prefab="Order/order_" + t["side"],
           audio="sfx_food_done")
    k.food(f(7), t["raw"], "bd", [4, 5, 6], unlock=1)
    k.food(f(9), t["main2"], "ce", [14, 16, 18], [f(1), f(3)], formula=41, servable=1, unlock=e.topping_at,
           order_prefab=main, audio="sfx_food_done")
    k.food(f(10), t["cup"], "c", [14, 16, 18], unlock=1, hung=t["cup_part"], order_hung=t["cup_part"],
           order_prefab=drink)
    k.food(f(11), t["plate"], "c", [], [f(1)], unlock=1, order_prefab=main)
    k.formula(40, [f(1), f(2)], f(4), priority=[2, 1], auto=1)
    k.formula(41, [f(1), f(3)], f(9), priority=[2, 1], auto=1)
    k.formula(42, [], f(1))
    k.formula(43, [f(7)], f(2))
    k.formula(44, [f(2)], f(2))
    k.formula(45, [], f(10))
    k.formula(46, [], f(6))
    k.cook(1, 1, "cook_grain", f(1), [42], [[5, 4, 3]], (-380, -150), gather=2, anim="anim_steam", anim_type=3,
           work_sound="sfx_steam_work")
    k.cook(2, 2, "cook_board", f(7), [43, 44], [[4, 3, 2], [9, 10, 11]], (-80, -150), anim="anim_knife",
           anim_type=5, work_sound="sfx_chop_work")
    k.cook(3, 3, "cook_kettle", f(10), [45], [[4, 3, 2]], (400, -420), gather=1, anim="anim_kettle", anim_type=4,
           work_sound="sfx_pour_work", cup=True)
    k.cook(4, 4, "cook_pot_1", f(6), [46], [[6, 5, 4]], (220, -150), auto_start=0, work_sound="sfx_boil_work")
    k.cook(5, 5, "cook_pot_2", f(6), [46], [[6, 5, 4]], (440, -150), auto_start=0, trigger=4,
           work_sound="sfx_boil_work")
    parts = [t["base_part"], t["cooked_part"], t["topping_part"]]
    for i, x in enumerate((-380, -150, 80)):
        k.tray(i + 1, 10 + i, f"tray_plate_{i + 1}", [f(11), f(1)], (x, -480), parts=parts, bind_food=f(1))
    for i, x in enumerate((320, 480)):
        k.tray(i + 4, 13 + i, f"tray_cup_{i + 1}", [f(5), f(10)], (x, -700), from_cooker=1, parts=[t["cup_part"]])
    k.dish(1, 20, "dish_base_1", f(1), (-420, -750), limit=1, bind_area=1)
    k.dish(2, 21, "dish_base_2", f(1), (-200, -750), limit=1, bind_area=1)
    k.dish(3, 22, "dish_raw", f(7), (20, -750))
    k.dish(4, 23, "dish_topping", f(3), (220, -880))
    k.animation("anim_steam", 3, (-380, -20))
    k.animation("anim_knife", 5, (-80, -20))
    k.animation("anim_kettle", 4, (400, -300))
    decorations(k, t)
    k.upgrade(upgrade_id(e, 1), [f(4), f(1), f(11), f(2), f(7)], [1, 20, 21], 0, food_key(f(4)), e.sublevel(1))
    k.upgrade(upgrade_id(e, 2), [f(5), f(10)], [], 0, food_key(f(5)), e.sublevel(1))
    k.upgrade(upgrade_id(e, 3), [f(6)], [], 0, food_key(f(6)), e.sublevel(e.side_at))
    k.upgrade(upgrade_id(e, 4), [f(9), f(3)], [], 0, food_key(f(9)), e.sublevel(e.topping_at))
    k.upgrade(upgrade_id(e, 5), [], [2], 1, cooker_key(e, 1), e.sublevel(1))
    k.upgrade(upgrade_id(e, 6), [], [4, 5], 1, cooker_key(e, 2), e.sublevel(e.side_at))
    k.upgrade(upgrade_id(e, 7), [], [3], 1, cooker_key(e, 3), e.sublevel(1))
    k.order(main, parts)
    k.order(drink, [t["cup_part"]])
    k.order("Order/order_" + t["side"])
    return k


def decorations(k, t):
    k.decoration(1, "deco_plant", (-470, 300), upgrade_type=2, upgrade_value=1)
    k.decoration(2, "deco_topping_sign", (470, 300), unlock_type=1, unlock_value=k.map_id * 100 + 8)
    k.decoration(3, "deco_ultra_lamp", (0, 330), ultra=1)
    k.decoration(4, "deco_" + t["sign"], (0, 330), ultra=2)


def upgrade_id(e, n):
    return e.map_id * 10000 + n * 10


def food_key(food_id):
    return f"UI_food_name_{food_id}"


def cooker_key(e, n):
    return f"UI_cooker_name_{e.map_id}_{n}"


# ---------------------------------------------------------------- the events

SPECIAL = Event(101, "Specialrestaurantlevel", 10, side_at=3, topping_at=5, structure=counter_kitchen, theme={
    "base": "waffle", "base_part": "waffle", "raw": "batter", "cooked": "pancake", "cooked_part": "pancake",
    "main": "pancake_stack", "drink": "milkshake", "cup": "shake", "cup_part": "shake", "side": "churros",
    "topping": "berries", "topping_part": "berries", "main2": "berry_stack", "plate": "waffle_plate",
    "sign": "parasol"})
FESTIVAL = Event(201, "Festivalrestaurantlevel", 40, side_at=4, topping_at=10, structure=bar_kitchen, theme={
    "base": "crust", "base_part": "crust", "raw": "apple", "cooked": "apple_slice", "cooked_part": "apple",
    "main": "apple_tart", "drink": "pumpkin_latte", "cup": "latte", "cup_part": "latte", "side": "pumpkin_soup",
    "topping": "caramel", "topping_part": "caramel", "main2": "caramel_tart", "plate": "tart_plate",
    "sign": "lantern"})
CHRISTMAS = Event(202, "Festivalrestaurantlevel", 40, side_at=4, topping_at=10, structure=counter_kitchen, theme={
    "base": "cookie", "base_part": "cookie", "raw": "dough", "cooked": "gingerbread", "cooked_part": "gingerbread",
    "main": "gingerbread_cookie", "drink": "hot_cocoa", "cup": "cocoa", "cup_part": "cocoa",
    "side": "roasted_chestnuts", "topping": "icing", "topping_part": "icing", "main2": "iced_gingerbread",
    "plate": "cookie_plate", "sign": "wreath"})
EVENTS = (SPECIAL, FESTIVAL, CHRISTMAS)

# The names the texts give: (restaurant, world, and the foods and cookers the upgrade rows name).
NAMES = {
    101: {
        "map": {"cn": "海滨松饼屋", "en": "Seaside Pancake House", "de": "Pfannkuchenhaus am Meer",
                "fr": "Crêperie du bord de mer", "jp": "海辺のパンケーキハウス", "kr": "바닷가 팬케이크 하우스",
                "hk": "海濱鬆餅屋"},
        "world": {"cn": "活动餐厅", "en": "Special Restaurant", "de": "Sonderrestaurant", "fr": "Restaurant spécial",
                  "jp": "スペシャルレストラン", "kr": "스페셜 레스토랑", "hk": "活動餐廳"},
        4: {"cn": "松饼塔", "en": "Pancake Stack", "de": "Pfannkuchenturm", "fr": "Pile de crêpes",
            "jp": "パンケーキタワー", "kr": "팬케이크 탑", "hk": "鬆餅塔"},
        5: {"cn": "奶昔", "en": "Milkshake", "de": "Milchshake", "fr": "Milk-shake", "jp": "ミルクシェイク",
            "kr": "밀크셰이크", "hk": "奶昔"},
        6: {"cn": "吉事果", "en": "Churros", "de": "Churros", "fr": "Churros", "jp": "チュロス", "kr": "츄러스",
            "hk": "西班牙油條"},
        9: {"cn": "莓果松饼塔", "en": "Berry Stack", "de": "Beerenturm", "fr": "Pile aux baies", "jp": "ベリータワー",
            "kr": "베리 팬케이크 탑", "hk": "莓果鬆餅塔"},
        "cookers": [
            {"cn": "煎锅", "en": "Griddle", "de": "Grillplatte", "fr": "Plancha", "jp": "鉄板", "kr": "철판",
             "hk": "煎鍋"},
            {"cn": "油炸锅", "en": "Fryer", "de": "Fritteuse", "fr": "Friteuse", "jp": "フライヤー", "kr": "튀김기",
             "hk": "油炸鍋"},
            {"cn": "搅拌机", "en": "Blender", "de": "Mixer", "fr": "Mixeur", "jp": "ミキサー", "kr": "블렌더",
             "hk": "攪拌機"}],
    },
    201: {
        "map": {"cn": "南瓜田咖啡馆", "en": "Pumpkin Patch Café", "de": "Kürbisfeld-Café", "fr": "Café du potager",
                "jp": "かぼちゃ畑のカフェ", "kr": "호박밭 카페", "hk": "南瓜田咖啡館"},
        "world": {"cn": "节日餐厅", "en": "Festival Restaurant", "de": "Festrestaurant", "fr": "Restaurant de fête",
                  "jp": "フェスティバルレストラン", "kr": "축제 레스토랑", "hk": "節日餐廳"},
        4: {"cn": "苹果挞", "en": "Apple Tart", "de": "Apfeltarte", "fr": "Tarte aux pommes", "jp": "アップルタルト",
            "kr": "사과 타르트", "hk": "蘋果撻"},
        5: {"cn": "南瓜拿铁", "en": "Pumpkin Latte", "de": "Kürbis-Latte", "fr": "Latte à la citrouille",
            "jp": "パンプキンラテ", "kr": "호박 라테", "hk": "南瓜拿鐵"},
        6: {"cn": "南瓜汤", "en": "Pumpkin Soup", "de": "Kürbissuppe", "fr": "Soupe de citrouille",
            "jp": "かぼちゃスープ", "kr": "호박 수프", "hk": "南瓜湯"},
        9: {"cn": "焦糖挞", "en": "Caramel Tart", "de": "Karamelltarte", "fr": "Tarte au caramel",
            "jp": "キャラメルタルト", "kr": "캐러멜 타르트", "hk": "焦糖撻"},
        "cookers": [
            {"cn": "砧板", "en": "Cutting Board", "de": "Schneidebrett", "fr": "Planche à découper",
             "jp": "まな板", "kr": "도마", "hk": "砧板"},
            {"cn": "汤锅", "en": "Soup Pot", "de": "Suppentopf", "fr": "Marmite", "jp": "スープ鍋", "kr": "수프 냄비",
             "hk": "湯鍋"},
            {"cn": "咖啡壶", "en": "Coffee Pot", "de": "Kaffeekanne", "fr": "Cafetière", "jp": "コーヒーポット",
             "kr": "커피 주전자", "hk": "咖啡壺"}],
    },
    202: {
        "map": {"cn": "姜饼面包房", "en": "Gingerbread Bakery", "de": "Lebkuchenbäckerei",
                "fr": "Boulangerie du pain d'épices", "jp": "ジンジャーブレッドのパン屋", "kr": "진저브레드 베이커리",
                "hk": "薑餅麵包房"},
        "world": {"cn": "圣诞餐厅", "en": "Christmas Restaurant", "de": "Weihnachtsrestaurant",
                  "fr": "Restaurant de Noël", "jp": "クリスマスレストラン", "kr": "크리스마스 레스토랑", "hk": "聖誕餐廳"},
        4: {"cn": "姜饼", "en": "Gingerbread Cookie", "de": "Lebkuchen", "fr": "Biscuit au pain d'épices",
            "jp": "ジンジャークッキー", "kr": "진저브레드 쿠키", "hk": "薑餅"},
        5: {"cn": "热可可", "en": "Hot Cocoa", "de": "Heiße Schokolade", "fr": "Chocolat chaud", "jp": "ホットココア",
            "kr": "핫초코", "hk": "熱可可"},
        6: {"cn": "糖炒栗子", "en": "Roasted Chestnuts", "de": "Heiße Maronen", "fr": "Marrons chauds",
            "jp": "焼き栗", "kr": "군밤", "hk": "糖炒栗子"},
        9: {"cn": "糖霜姜饼", "en": "Iced Gingerbread", "de": "Glasierter Lebkuchen", "fr": "Pain d'épices glacé",
            "jp": "アイシングクッキー", "kr": "아이싱 진저브레드", "hk": "糖霜薑餅"},
        "cookers": [
            {"cn": "烤盘", "en": "Baking Tray", "de": "Backblech", "fr": "Plaque de cuisson", "jp": "天板",
             "kr": "베이킹 트레이", "hk": "烤盤"},
            {"cn": "烤栗炉", "en": "Chestnut Roaster", "de": "Maronenofen", "fr": "Grilloir à marrons",
             "jp": "栗焼き器", "kr": "군밤 기계", "hk": "烤栗爐"},
            {"cn": "可可机", "en": "Cocoa Machine", "de": "Kakaomaschine", "fr": "Machine à cacao",
             "jp": "ココアマシン", "kr": "코코아 머신", "hk": "可可機"}],
    },
}


# ---------------------------------------------------------------- levels and guests

class Draws:
    """A small linear congruential sequence, so the timelines come out the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) % 2 ** 31
        return (self.state >> 8) % n


def servable(e, n):
    foods = [e.food_id(4), e.food_id(5)]
    if n >= e.side_at:
        foods.append(e.food_id(6))
    if n >= e.topping_at:
        foods.append(e.food_id(9))
    return foods


def guests(n):
    return min(9 + (n - 1) // 3, 20)


def timeline(e, n):
    draws = Draws(e.map_id * 1000 + n)
    foods = servable(e, n)
    items = []
    for i in range(guests(n)):
        order = [foods[draws.below(len(foods))]]
        if n >= 4 and draws.below(5) == 0:
            other = foods[draws.below(len(foods))]
            if other != order[0]:
                order.append(other)
        items.append({"Time": 1.0 if i == 0 else [4.0, 4.5, 5.0, 5.5][draws.below(4)], "Type": 0, "Foods": order})
    return {"Items": items, "LevelId": e.sublevel(n)}


TIMEOUT = 90
TIP_SHARE = 0.2


def reachable_coins(e, k, n):
    """What the guests of a timed level bring in its time at the lowest prices with full tips: the
    timeline plays again and again until the clock runs out."""
    price = {f["Id"]: (f["Price"][0] if f["Price"] else 0) for f in k.foods}
    items = timeline(e, n)["Items"]
    clock, coins = 0.0, 0.0
    while clock < TIMEOUT:
        for item in items:
            clock += item["Time"]
            if clock >= TIMEOUT:
                break
            coins += sum(price[f] for f in item["Foods"]) * (1 + TIP_SHARE)
    return coins


def target(e, k, n):
    """(pass type, pass value, fail type, timeout): coins on the clock, then dishes, then likes. A coin
    target rises with the level but asks at most half of what the guests can bring."""
    kind = (n - 1) % 3
    if kind == 0:
        return 0, min(100 + 6 * n, int(reachable_coins(e, k, n) * 0.5)), 0, TIMEOUT
    if kind == 1:
        return 1, guests(n) - 2, 3, 0
    return 2, guests(n) - 4, 0, 0


def cook_level(e, n):
    third = (e.levels + 2) // 3
    return 1 + min((n - 1) // third, 2)


def level_row(e, k, n):
    pass_type, value, fail, timeout = target(e, k, n)
    return {"BonusDiamond": 0, "CookerExp": 0, "CustomerCount": guests(n), "FoodWeightFix": "",
            "InvalidExtraLevel": 0, "LevelFailType": fail, "LevelId": e.sublevel(n), "LevelPassType": pass_type,
            "LevelPassValue": value, "MapId": str(e.map_id), "MaxDensity": 1.6, "MaxSpawn": 6.7, "MinSpawn": 3.8,
            "OverlappedDefaultPatience": 25, "ShuffleTimeline": 1, "Timeout": timeout, "UnlockFragment": 0,
            "MinDensity": 1.0, "Diffculty": 0, "NewFoodId": 0, "SecondLevelPassType": -1, "SecondLevelPassValue": 0,
            "HasWorldMapDotWater": 0}


def event_row(e, n, kitchen):
    pass_type, value, fail, timeout = target(e, kitchen, n)
    items = [item_id for item_id, *_ in kitchen.upgrades]
    row = {"Accerlation": 100, "CookIdList": items, "CookLevelList": [cook_level(e, n)] * len(items),
           "DisplayName": str(n), "id": n, "LevelFailType": fail}
    if e.table == "Festivalrestaurantlevel":
        # The festival rows' level number: the foods unlock by it and the Christmas lamps count it.
        row["LevelId"] = n
    row.update({"LevelPassType": pass_type, "LevelPassValue": value, "MapId": e.map_id,
                # The first count is what the level adds to its event pass, and what the panel shows.
                "RewardCountList": [10 + 5 * ((n - 1) // 10)], "RewardList": [2],
                "TimelineLevelId": e.sublevel(n), "Timeout": timeout, "UnlockLevel": e.sublevel(n)})
    return row


# ---------------------------------------------------------------- writing

def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)



def write_indented(path, value, indent):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, ensure_ascii=False, indent=indent)
        out.write("\n")


def map_tables(e, k):
    return {
        "Upgrade": w1.upgrade_rows(k, []),
        "Food": k.foods,
        "Level": [level_row(e, k, n) for n in range(1, e.levels + 1)],
        "Cookareaconfigs": k.cooks,
        "Regionunlock": k.regions,
        "Trayareaconfigs": k.trays,
        "Dishareaconfigs": k.dishes,
        "Decorationbindconfigs": k.decorations,
        "Foodgroup": [],
        "Formula": k.formulas,
        "Timeline": [timeline(e, n) for n in range(1, e.levels + 1)],
    }


def write_kitchen(e, k, common, sounds):
    tables = map_tables(e, k)
    w1.write_json(os.path.join(DATA, "Config", "MapConfig", f"Map{e.map_id}Config", "mapconfig.json"), tables)
    sounds |= w1.sounds_in(tables)
    folder = os.path.join(DATA, "Prefab", "UI", "Map", f"Map{e.map_id}")
    template = w1.map_template(k)
    w1.write_json(os.path.join(folder, f"map{e.map_id}.prefab"), template, compact=True)
    mine = w1.sprites_in(template, k.atlas, set())
    w1.sprites_in(template, "CommonAtlas", common)
    for prefab, parts in k.orders.items():
        t = w1.order_template(k, prefab, parts)
        w1.write_json(os.path.join(folder, prefab + ".prefab"), t)
        w1.sprites_in(t, k.atlas, mine)
        w1.sprites_in(t, "CommonAtlas", common)
    for food in tables["Food"]:
        mine.update(food["Image"])
    for row in tables["Upgrade"]:
        mine.add(row["Image"])
    w1.write_json(os.path.join(DATA, "SpriteAtlas", "Map", f"Map{e.map_id}", f"Map{e.map_id}Atlas.spriteatlas"),
                  w1.atlas(mine))
    for music in (f"map{e.map_id}/m_map{e.map_id}", f"world{e.map_id}/m_world{e.map_id}"):
        path = os.path.join(DATA, "Audio", "Music", music + ".audioclip")
        if not os.path.exists(path):
            w1.write_json(path, {"Length": 60.0, "Frequency": 44100, "Channels": 2}, compact=True)


def write_game_tables(kitchens):
    path = os.path.join(DATA, "Config", "Common", "game.json")
    game = load(path)
    for table in ("Specialrestaurantlevel", "Festivalrestaurantlevel"):
        game[table] = [event_row(e, n, kitchens[e.map_id]) for e in EVENTS if e.table == table
                       for n in range(1, e.levels + 1)]
    rounds = [r for r in game["Rounds"] if r["WorldId"] not in (e.map_id for e in EVENTS)]
    next_id = max(r["Id"] for r in rounds) + 1
    for i, e in enumerate(EVENTS):
        rounds.append({"Id": next_id + i, "LevelRegion": f"[{e.sublevel(1)},{e.sublevel(e.levels)}]",
                       "MapId": e.map_id, "UnlockFragmentCount": 0, "WorldId": e.map_id})
    game["Rounds"] = rounds
    write_indented(path, game, 2)


def write_world_rows():
    path = os.path.join(DATA, "Config", "WorldConfig", "world.json")
    world = load(path)
    first = next(w for w in world["AllWorld"] if w["WorldId"] == 1)
    worlds = [w for w in world["AllWorld"] if w["WorldId"] not in (e.map_id for e in EVENTS)]
    maps = [m for m in world["MapInWorld"] if m["WorldId"] not in (e.map_id for e in EVENTS)]
    for e in EVENTS:
        row = dict(first)
        row.update({"InitiallyUnlocked": 0, "MaxLevelAmount": e.levels, "WorldBGM": f"bgm_world{e.map_id}",
                    "WorldId": e.map_id, "WorldName": f"&key.UI_world_name{e.map_id}"})
        worlds.append(row)
        maps.append({"CoinGemExchangeRate": 100, "ComboMultiplier": 1, "DishPriceMultiplier": 1, "MapId": e.map_id,
                     "MapName": f"&key.UI_map_name{e.map_id}", "MapRoom": 1, "MapUnlockImage": "map_unlock_1",
                     "Opened": True, "OrderFlipX": False, "OrderMarginX": 60, "UnlockBonusAmount": [],
                     "UnlockBonusType": [], "WorldId": e.map_id})
    world["AllWorld"] = worlds
    world["MapInWorld"] = maps
    write_indented(path, world, 2)


def texts():
    """Key -> {language: text} of every name the event restaurants' rows give."""
    out = {}
    for e in EVENTS:
        names = NAMES[e.map_id]
        out[f"UI_map_name{e.map_id}"] = names["map"]
        out[f"UI_world_name{e.map_id}"] = names["world"]
        for n in (4, 5, 6, 9):
            out[food_key(e.food_id(n))] = names[n]
        for i, cooker in enumerate(names["cookers"]):
            out[cooker_key(e, i + 1)] = cooker
    return out


def write_sound_clips(names, length):
    """Describes a clip of `length` seconds for each sound named that has none yet."""
    for name in names:
        path = os.path.join(DATA, "Audio", "Sound", name + ".audioclip")
        if not os.path.exists(path):
            w1.write_json(path, {"Length": length, "Frequency": 44100, "Channels": 1}, compact=True)


def write_window_content(templates, sounds, write_tables, texts):
    """Writes a window family's templates (by path, without the extension), the clips of the sounds
    they play, their tables and their texts."""
    for path, template in templates.items():
        write_indented(path + ".prefab", template, 2)
    write_sound_clips(sounds, 1.2)
    write_tables()
    write_texts(texts)


def write_texts(entries):
    """Sets each key's text in every language, keeping the other entries. The rows stay in the order of
    their keys' bytes: the game keeps a table that comes in that order as it is, and sorts any other."""
    for language in LANGUAGES:
        path = os.path.join(DATA, "Config", "LocalizeConfig", f"localize_{language}.json")
        rows = load(path)
        index = {row["Key"]: i for i, row in enumerate(rows)}
        for key, values in entries.items():
            if key in index:
                rows[index[key]]["Value"] = values[language]
            else:
                index[key] = len(rows)
                rows.append({"Key": key, "Value": values[language]})
        rows.sort(key=lambda row: row["Key"].encode("utf-8"))
        write_indented(path, rows, 2)


def main():
    kitchens = {e.map_id: e.structure(e) for e in EVENTS}
    common_path = os.path.join(DATA, "SpriteAtlas", "Common", "CommonAtlas.spriteatlas")
    common = set()
    sounds = set()
    for e in EVENTS:
        write_kitchen(e, kitchens[e.map_id], common, sounds)
    # The kitchens draw on the common atlas only with what world 1's already hold.
    missing = common - {s["Name"] for s in load(common_path)["Sprites"]}
    if missing:
        sys.exit("event_kitchens: CommonAtlas lacks " + ", ".join(sorted(missing)) + "; run world1_kitchens.py")
    write_sound_clips(sorted(sounds), 0.4)
    write_game_tables(kitchens)
    write_world_rows()
    write_texts(texts())


if __name__ == "__main__":
    main()
