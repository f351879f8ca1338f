#!/usr/bin/env python3
"""Writes the playable content of world 1's three restaurants into data/.

The kitchens' tables (foods, recipes, cookers, food sources, trays, region unlocks, upgrades,
decorations) and every template the level reads for them (the map templates with their stations,
seats and tap areas, the order icons, the order bubble, the characters, the level's effects), the
sprite lists of the common and the restaurants' atlases and the sounds the tables name. The levels and
their guest timelines already in the map files are kept as they are.

Run from anywhere: python3 tools/content/world1_kitchens.py
"""
import copy
import json
import os

DATA = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
LEVELS = range(3)


# ---------------------------------------------------------------- template pieces

def node(name, children=(), components=(), pos=None, active=True, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if pos is not None or scale is not None:
        t = {}
        if pos is not None:
            t["position"] = [float(pos[0]), float(pos[1]), 0.0]
        if scale is not None:
            t["scale"] = scale
        n["transform"] = t
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def rect(w, h, pivot=None, stretch=False):
    p = {"size": [float(w), float(h)]}
    if pivot is not None:
        p["pivot"] = list(pivot)
    if stretch:
        p = {"anchor_min": [0.0, 0.0], "anchor_max": [1.0, 1.0], "size": [0.0, 0.0]}
    return {"type": "RectTransform", "properties": p}


def image(atlas=None, sprite=None, fill=None, raycast=False):
    p = {"raycast_target": raycast}
    if atlas and sprite:
        p["atlas"] = atlas
        p["sprite"] = sprite
    if fill is not None:
        p["fill_amount"] = fill
    return {"type": "Image", "properties": p}


def text(value=""):
    return {"type": "Text", "properties": {"text": value}}


def tag(name):
    return {"type": "RestaurantTag", "properties": {"tag": name}}


def animator(states, start=None):
    p = {"states": states}
    if start:
        p["state"] = start
    return {"type": "Animator", "properties": p}


def state(name, length=0.5, loop=False):
    return {"name": name, "clip": name, "length": length, "loop": loop}


def skeleton(name, animations, start=None, loop=True, skins=("Normal", "default")):
    p = {"skeleton_name": name,
         "skeleton": {"animations": [{"name": a, "duration": d} for a, d in animations], "skins": list(skins)}}
    if start:
        p["animation"] = start
        p["loop"] = loop
    return [{"type": "SkeletonAnimation", "properties": p}, {"type": "SkeletonGraphic", "properties": {}}]


def picture(name, atlas, sprite, w=100, h=100, pos=None, active=True, extra=()):
    return node(name, components=[rect(w, h), image(atlas, sprite), *extra], pos=pos, active=active)


def level_pictures(atlas, sprite_of, w=100, h=100):
    """Level0..2, each holding the picture of that level (its "img")."""
    return [node(f"Level{n}", [picture("img", atlas, sprite_of(n), w, h)], [rect(w, h)]) for n in LEVELS]


# ---------------------------------------------------------------- the restaurants

class Kitchen:
    """One restaurant: its foods, recipes and stations, laid out on a 1080x1920 portrait playfield."""

    def __init__(self, map_id):
        self.map_id = map_id
        self.atlas = f"Map{map_id}Atlas"
        self.foods = []
        self.formulas = []
        self.cooks = []       # rows of Cookareaconfigs
        self.cook_nodes = {}  # HungNode -> layout of the cooker's node
        self.trays = []
        self.dishes = []
        self.regions = []
        self.decorations = []
        self.upgrades = []    # (id, food ids, area ids, type, name key)
        self.animations = {}  # AnimNode -> (type, position)
        self.orders = {}      # OrderPrefab -> layout of the order icon
        self.layout = {}      # node name -> position

    def food_image(self, food_id, n):
        return f"food_{food_id}_{n + 1}"

    def food(self, food_id, name, kind, price=(), ingredients=None, formula=0, servable=0, unlock=None,
             hung="", order_hung="", order_prefab="", audio="", mutex=""):
        row = {"Audio": audio, "FoodHungPoint": hung, "FormulaId": formula, "Id": food_id,
               "Image": [self.food_image(food_id, n) for n in LEVELS], "Level": [0, 1, 2], "Name": name,
               "OrderHungPoint": order_hung, "OrderPrefab": order_prefab, "Price": list(price),
               "Servable": servable, "Type": kind, "UnlockLevel": unlock or self.map_id * 1000 + 11,
               "ScaleInBuffer": 1.0, "ScaleInOrder": 0.8, "ScaleInTheCombineDialog": 1, "ScaleInTray": 1,
               "HungPoint": "hung_" + name, "MaxCookCount": 0, "OffsetY": 0, "BindExtraFoodIds": [],
               "MutexHungPoint": mutex}
        if ingredients is not None:
            row["Ingredients"] = list(ingredients)
        self.foods.append(row)

    def formula(self, formula_id, ingredients, output, priority=None, weights=None, auto=0):
        self.formulas.append({"AutoApply": auto, "Id": formula_id, "Ingredients": list(ingredients), "Output": output,
                              "PriceWeights": list(weights or [1] * len(ingredients)),
                              "Priority": list(priority or [1] * len(ingredients))})

    def cook(self, row_id, area, hung, supply, formulas, times, pos, auto_start=1, gather=0, anim="", anim_type=0,
             direct=0, trigger=0, work_sound="sfx_cook_work", burnt="sfx_cook_burnt", ultra=True, foods_on_it=None,
             cup=False):
        self.cooks.append({"ActionInstantCook": 1, "AreaId": area, "AudioBegin": "sfx_cook_begin",
                           "AudioBurnt": burnt, "AudioEnd": "sfx_cook_end",
                           "AudioWork": ",".join([work_sound] * 3) if work_sound else "",
                           "AutoGatherCount": gather, "AutoStart": auto_start, "HungNode": hung, "Id": row_id,
                           "PhaseFormulaId": list(formulas), "PhaseTime": [list(t) for t in times],
                           "ProgressBarStyle": 1, "SupplyMaterial": supply, "AnimNode": anim,
                           "AnimType": anim_type, "EffectInstantCook": "Effect/instant_cook",
                           "IsDirectServeToCustomer": direct, "AnimSpeedRatio": [1.0, 1.2, 1.5],
                           "TriggerCooker": trigger})
        if hung not in self.cook_nodes:
            self.cook_nodes[hung] = {"pos": pos, "supply": supply, "ultra": ultra, "anim": bool(anim),
                                     "parts": foods_on_it, "cup": cup, "anchor": gather > 0}

    def tray(self, row_id, area, hung, supplies, pos, from_cooker=0, combined_raw=0, bind_food=0, bind_area=0,
             parts=()):
        self.trays.append({"AreaId": area, "HungNode": hung, "Id": row_id, "IsTrayDishFromCooker": from_cooker,
                           "StaticSpritesBindFood": bind_food, "SupplyMaterials": list(supplies),
                           "StaticSpritesBindArea": bind_area, "IsCombinedRawFood": combined_raw,
                           "DependOnFoodList": [], "DependOnFoodNode": ""})
        self.layout[hung] = {"pos": pos, "parts": list(parts)}

    def dish(self, row_id, area, hung, supply, pos, limit=-1, bind_area=0):
        self.dishes.append({"AreaId": area, "HungNode": hung, "Id": row_id, "Limit": limit,
                            "OriginalCount": 1 if limit > 0 else 0, "SupplyMaterial": supply,
                            "StaticSpritesBindArea": bind_area})
        self.layout[hung] = {"pos": pos, "limit": limit > 0, "supply": supply}

    def region(self, area, first, last, level=0):
        self.regions.append({"Id": area, "Level": level, "LevelRange": [first, last]})

    def decoration(self, deco_id, hung, pos, unlock_type=0, unlock_value=0, ultra=0, upgrade_type=0,
                   upgrade_value=0):
        self.decorations.append({"DecorationId": deco_id, "HungNode": hung, "UltraBindType": ultra,
                                 "UnlockBindType1": unlock_type, "UnlockBindValue1": unlock_value,
                                 "UnlockBindType": [], "UnlockBindValue": [], "UpgradeBindType": upgrade_type,
                                 "UpgradeBindValue": upgrade_value})
        self.layout[hung] = {"pos": pos, "deco": True, "leveled": upgrade_type != 0}

    def upgrade(self, item_id, foods, areas, kind, name_key, unlock):
        self.upgrades.append((item_id, foods, areas, kind, name_key, unlock))

    def animation(self, name, kind, pos):
        self.animations[name] = (kind, pos)

    def order(self, prefab, parts=None):
        """An order icon template: a dish's icon with one node per part, or a plain food's."""
        self.orders[prefab] = parts

    def find(self, food_id):
        return next(f for f in self.foods if f["Id"] == food_id)


def burger_diner():
    k = Kitchen(1)
    o = "Order/order_burger"
    k.food(101, "bun", "c", [8, 9, 10], hung="bun", order_hung="bun", order_prefab=o)
    k.food(102, "raw_patty", "bd", [4, 5, 6])
    k.food(103, "patty", "c", [12, 14, 16], formula=0, hung="patty", order_hung="patty", order_prefab=o)
    k.food(104, "burger", "ce", [20, 23, 26], [101, 103], formula=2, servable=1, order_prefab=o,
           audio="sfx_food_done")
    k.food(105, "cola", "e", [15, 17, 19], [110], servable=1, order_prefab="Order/order_cola", audio="sfx_food_done")
    k.food(106, "fries", "f", [18, 20, 22], servable=1, unlock=1021, order_prefab="Order/order_fries",
           audio="sfx_food_done")
    k.food(108, "cheese", "c", [8, 9, 10], unlock=1041, hung="cheese", order_hung="cheese", order_prefab=o)
    k.food(109, "cheeseburger", "ce", [28, 32, 36], [101, 103, 108], formula=5, servable=1, unlock=1041,
           order_prefab=o, audio="sfx_food_done")
    k.food(110, "cola_drink", "c", [15, 17, 19], hung="cola", order_hung="cola", order_prefab="Order/order_cola")
    k.food(111, "bun_plate", "c", [], [101], order_prefab=o)
    # The assembly recipe comes before the cooking recipe of the part it waits for: the auto-player
    # reads recipes in table order and a later one that ends in the same dish decides what a served
    # burger lets it start again (a raw patty with its bun, not a bare bun).
    k.formula(2, [101, 103], 104, priority=[2, 1], auto=1)
    k.formula(1, [102], 103)
    k.formula(3, [], 106)
    k.formula(4, [], 110)
    k.formula(5, [101, 103, 108], 109, priority=[3, 2, 1], auto=1)
    k.formula(6, [103], 103)
    k.cook(1, 1, "cook_grill_1", 102, [1, 6], [[5, 4, 3], [9, 10, 11]], (-300, -150), anim="anim_grill",
           anim_type=3, work_sound="sfx_grill_work")
    k.cook(2, 2, "cook_grill_2", 102, [1, 6], [[5, 4, 3], [9, 10, 11]], (-60, -150), anim="anim_grill", anim_type=3,
           work_sound="sfx_grill_work")
    k.cook(3, 3, "cook_fryer", 106, [3], [[6, 5, 4]], (380, -150), gather=1, work_sound="sfx_fry_work")
    k.cook(4, 4, "cook_drink", 110, [4], [[4, 3, 2]], (380, -450), gather=1, anim="anim_drink", anim_type=4,
           work_sound="sfx_pour_work", cup=True)
    # A plate tray lists the dish it starts and the part that starts it: the auto-player counts the
    # burgers it may start by the trays that take their bun.
    k.tray(1, 10, "tray_plate_1", [111, 101], (-360, -480), parts=["bun", "patty", "cheese"], bind_food=101)
    k.tray(2, 11, "tray_plate_2", [111, 101], (-120, -480), parts=["bun", "patty", "cheese"], bind_food=101)
    k.tray(3, 12, "tray_plate_3", [111, 101], (120, -480), parts=["bun", "patty", "cheese"], bind_food=101)
    k.tray(4, 13, "tray_drink_1", [105, 110], (300, -700), from_cooker=1, parts=["cola"])
    k.tray(5, 14, "tray_drink_2", [105, 110], (460, -700), from_cooker=1, parts=["cola"])
    k.dish(1, 20, "dish_bun", 101, (-420, -750))
    k.dish(2, 21, "dish_patty", 102, (-200, -750))
    k.dish(3, 22, "dish_cheese", 108, (20, -750))
    k.dish(4, 23, "dish_fries", 106, (380, 60), limit=1, bind_area=3)
    k.region(2, 1031, 1063)
    k.region(12, 1041, 1063)
    k.region(14, 1021, 1063)
    k.animation("anim_grill", 3, (-180, -20))
    k.animation("anim_drink", 4, (380, -330))
    k.decoration(1, "deco_plant", (-470, 300), upgrade_type=2, upgrade_value=1)
    k.decoration(2, "deco_cheese_sign", (470, 300), unlock_type=1, unlock_value=108)
    k.decoration(3, "deco_ultra_lamp", (0, 330), ultra=1)
    k.decoration(4, "deco_lamp", (0, 330), ultra=2)
    k.upgrade(10010, [104, 101, 111, 103, 102], [], 0, "UI_food_name_104", 1011)
    k.upgrade(10020, [105, 110], [], 0, "UI_food_name_105", 1011)
    k.upgrade(10030, [106], [23], 0, "UI_food_name_106", 1021)
    k.upgrade(10040, [109, 108], [], 0, "UI_food_name_109", 1041)
    k.upgrade(10050, [], [1, 2], 1, "UI_cooker_name_1_1", 1011)
    k.upgrade(10060, [], [3], 1, "UI_cooker_name_1_2", 1021)
    k.upgrade(10070, [], [4], 1, "UI_cooker_name_1_3", 1011)
    k.order(o, ["bun", "patty", "cheese"])
    k.order("Order/order_cola", ["cola"])
    k.order("Order/order_fries")
    return k


def pizzeria():
    k = Kitchen(2)
    o = "Order/order_pizza"
    k.food(201, "pizza_base", "c", [10, 11, 12], hung="base", order_hung="base", order_prefab=o)
    k.food(202, "raw_sausage", "bd", [4, 5, 6])
    k.food(203, "sausage", "c", [12, 14, 16], hung="sausage", order_hung="sausage", order_prefab=o)
    # The baked pizzas are served as they come out of the oven: each has its own icon, not the one
    # the raw pizzas are drawn on part by part.
    k.food(204, "sausage_pizza", "e", [30, 34, 38], servable=1, order_prefab="Order/order_sausage_pizza",
           audio="sfx_food_done")
    k.food(205, "lemonade", "e", [16, 18, 20], [214], servable=1, order_prefab="Order/order_lemonade",
           audio="sfx_food_done")
    k.food(206, "garlic_bread", "e", [18, 20, 22], servable=1, unlock=2021, order_prefab="Order/order_bread",
           audio="sfx_food_done")
    k.food(208, "mushroom", "c", [8, 9, 10], unlock=2041, hung="mushroom", order_hung="mushroom", order_prefab=o)
    k.food(209, "mushroom_pizza", "e", [40, 45, 50], servable=1, unlock=2041,
           order_prefab="Order/order_mushroom_pizza", audio="sfx_food_done")
    k.food(211, "pizza_board", "c", [], [201], order_prefab=o)
    k.food(212, "raw_sausage_pizza", "bc", [22, 25, 28], [201, 203], formula=30, order_prefab=o)
    k.food(213, "raw_mushroom_pizza", "bc", [30, 34, 38], [201, 203, 208], formula=31, unlock=2041,
           order_prefab=o)
    k.food(214, "lemon_juice", "bc", [16, 18, 20], hung="juice", order_hung="juice",
           order_prefab="Order/order_lemonade")
    # Assembly before cooking, as in the diner.
    k.formula(30, [201, 203], 212, priority=[2, 1], auto=1)
    k.formula(21, [202], 203)
    k.formula(22, [203], 203)
    k.formula(23, [203], 203)
    k.formula(31, [201, 203, 208], 213, priority=[3, 2, 1], auto=1)
    k.formula(32, [212], 204)
    k.formula(33, [204], 204)
    k.formula(34, [213], 209)
    k.formula(35, [209], 209)
    k.formula(36, [], 214)
    k.formula(37, [], 206)
    pan_times = [[3, 3, 2], [3, 2, 2], [7, 8, 9]]
    k.cook(1, 1, "cook_pan_1", 202, [21, 22, 23], pan_times, (-330, -150), anim="anim_spatula", anim_type=2,
           work_sound="sfx_fry_work")
    k.cook(2, 2, "cook_pan_2", 202, [21, 22, 23], pan_times, (-90, -150), anim="anim_spatula", anim_type=2,
           work_sound="sfx_fry_work")
    k.cook(3, 3, "cook_oven", 212, [32, 33], [[6, 5, 4], [10, 11, 12]], (330, -150), direct=1,
           work_sound="sfx_oven_work", foods_on_it=["base", "sausage", "mushroom"])
    k.cook(4, 3, "cook_oven", 213, [34, 35], [[6, 5, 4], [10, 11, 12]], (330, -150), direct=1,
           work_sound="sfx_oven_work", foods_on_it=["base", "sausage", "mushroom"])
    k.cook(5, 4, "cook_jug", 214, [36], [[4, 3, 2]], (420, -480), gather=2, anim="anim_jug", anim_type=1,
           work_sound="sfx_pour_work")
    k.cook(6, 5, "cook_toaster", 206, [37], [[5, 4, 3]], (80, 60), auto_start=0, work_sound="sfx_oven_work")
    board_parts = ["base", "sausage", "mushroom"]
    k.tray(1, 10, "tray_board_1", [211, 201], (-330, -480), combined_raw=1, parts=board_parts, bind_food=201)
    k.tray(2, 11, "tray_board_2", [211, 201], (-90, -480), combined_raw=1, parts=board_parts, bind_food=201)
    k.tray(3, 12, "tray_glass_1", [205], (160, -480), parts=["juice"])
    k.tray(4, 13, "tray_glass_2", [205], (160, -700), parts=["juice"])
    k.dish(1, 20, "dish_base", 201, (-420, -750))
    k.dish(2, 21, "dish_sausage", 202, (-200, -750))
    k.dish(3, 22, "dish_mushroom", 208, (20, -750))
    k.dish(4, 23, "dish_juice_1", 214, (400, -700), limit=1, bind_area=4)
    k.dish(5, 24, "dish_juice_2", 214, (400, -860), limit=1, bind_area=4)
    k.region(2, 2031, 2063)
    k.region(11, 2021, 2063)
    k.region(13, 2041, 2063)
    k.animation("anim_spatula", 2, (-210, -20))
    k.animation("anim_jug", 1, (420, -360))
    k.decoration(1, "deco_plant", (-470, 300), upgrade_type=2, upgrade_value=3)
    k.decoration(2, "deco_mushroom_sign", (470, 300), unlock_type=1, unlock_value=208)
    k.decoration(3, "deco_ultra_lamp", (0, 330), ultra=1)
    k.decoration(4, "deco_lamp", (0, 330), ultra=2)
    k.upgrade(20010, [204, 201, 211, 202, 203, 212], [], 0, "UI_food_name_204", 2011)
    k.upgrade(20020, [205, 214], [23, 24], 0, "UI_food_name_205", 2011)
    k.upgrade(20030, [206], [5], 0, "UI_food_name_206", 2021)
    k.upgrade(20040, [209, 208, 213], [], 0, "UI_food_name_209", 2041)
    k.upgrade(20050, [], [1, 2], 1, "UI_cooker_name_2_1", 2011)
    k.upgrade(20060, [], [3], 1, "UI_cooker_name_2_2", 2011)
    k.upgrade(20070, [], [4], 1, "UI_cooker_name_2_3", 2011)
    k.order(o, ["base", "sausage", "mushroom"])
    k.order("Order/order_lemonade", ["juice"])
    k.order("Order/order_bread")
    k.order("Order/order_sausage_pizza")
    k.order("Order/order_mushroom_pizza")
    return k


def sushi_bar():
    k = Kitchen(3)
    o = "Order/order_sushi"
    k.food(301, "rice", "bc", [6, 7, 8], hung="rice", order_hung="rice", order_prefab=o)
    k.food(302, "fish_slice", "c", [12, 14, 16], hung="fish", order_hung="fish", order_prefab=o)
    k.food(303, "seaweed", "c", [8, 9, 10], unlock=3041, hung="seaweed", order_hung="seaweed", order_prefab=o)
    k.food(304, "nigiri", "ce", [18, 21, 24], [301, 302], formula=40, servable=1, order_prefab=o,
           audio="sfx_food_done")
    k.food(305, "green_tea", "e", [14, 16, 18], [310], servable=1, order_prefab="Order/order_tea",
           audio="sfx_food_done")
    k.food(306, "miso_soup", "e", [20, 22, 24], servable=1, unlock=3021, order_prefab="Order/order_soup",
           audio="sfx_food_done")
    k.food(307, "raw_fish", "bd", [4, 5, 6])
    k.food(309, "maki_roll", "ce", [14, 16, 18], [301, 303], formula=41, servable=1, unlock=3041, order_prefab=o,
           audio="sfx_food_done")
    k.food(310, "tea", "c", [14, 16, 18], hung="tea", order_hung="tea", order_prefab="Order/order_tea")
    k.food(311, "rice_plate", "c", [], [301], order_prefab=o)
    k.formula(40, [301, 302], 304, priority=[2, 1], auto=1)
    k.formula(41, [301, 303], 309, priority=[2, 1], auto=1)
    k.formula(42, [], 301)
    k.formula(43, [307], 302)
    k.formula(44, [302], 302)
    k.formula(45, [], 310)
    k.formula(46, [], 306)
    k.cook(1, 1, "cook_rice", 301, [42], [[5, 4, 3]], (-380, -150), gather=2, anim="anim_steam", anim_type=3,
           work_sound="sfx_steam_work")
    k.cook(2, 2, "cook_board", 307, [43, 44], [[4, 3, 2], [9, 10, 11]], (-80, -150), anim="anim_knife",
           anim_type=5, work_sound="sfx_chop_work")
    k.cook(3, 3, "cook_teapot", 310, [45], [[4, 3, 2]], (400, -420), gather=1, anim="anim_teapot", anim_type=4,
           work_sound="sfx_pour_work", cup=True)
    k.cook(4, 4, "cook_pot_1", 306, [46], [[6, 5, 4]], (220, -150), auto_start=0, work_sound="sfx_boil_work")
    k.cook(5, 5, "cook_pot_2", 306, [46], [[6, 5, 4]], (440, -150), auto_start=0, trigger=4,
           work_sound="sfx_boil_work")
    k.tray(1, 10, "tray_plate_1", [311, 301], (-380, -480), parts=["rice", "fish", "seaweed"], bind_food=301)
    k.tray(2, 11, "tray_plate_2", [311, 301], (-150, -480), parts=["rice", "fish", "seaweed"], bind_food=301)
    k.tray(3, 12, "tray_plate_3", [311, 301], (80, -480), parts=["rice", "fish", "seaweed"], bind_food=301)
    k.tray(4, 13, "tray_cup_1", [305, 310], (320, -700), from_cooker=1, parts=["tea"])
    k.tray(5, 14, "tray_cup_2", [305, 310], (480, -700), from_cooker=1, parts=["tea"])
    k.dish(1, 20, "dish_rice_1", 301, (-420, -750), limit=1, bind_area=1)
    k.dish(2, 21, "dish_rice_2", 301, (-200, -750), limit=1, bind_area=1)
    k.dish(3, 22, "dish_fish", 307, (20, -750))
    k.dish(4, 23, "dish_seaweed", 303, (220, -880))
    k.region(5, 3031, 3063)
    k.region(12, 3041, 3063)
    k.region(14, 3021, 3063)
    k.animation("anim_steam", 3, (-380, -20))
    k.animation("anim_knife", 5, (-80, -20))
    k.animation("anim_teapot", 4, (400, -300))
    k.decoration(1, "deco_plant", (-470, 300), upgrade_type=2, upgrade_value=2)
    k.decoration(2, "deco_seaweed_sign", (470, 300), unlock_type=1, unlock_value=303)
    k.decoration(3, "deco_ultra_lamp", (0, 330), ultra=1)
    k.decoration(4, "deco_lamp", (0, 330), ultra=2)
    k.upgrade(30010, [304, 301, 311, 302, 307], [1, 20, 21], 0, "UI_food_name_304", 3011)
    k.upgrade(30020, [305, 310], [], 0, "UI_food_name_305", 3011)
    k.upgrade(30030, [306], [], 0, "UI_food_name_306", 3021)
    k.upgrade(30040, [309, 303], [], 0, "UI_food_name_309", 3041)
    k.upgrade(30050, [], [2], 1, "UI_cooker_name_3_1", 3011)
    k.upgrade(30060, [], [4, 5], 1, "UI_cooker_name_3_2", 3021)
    k.upgrade(30070, [], [3], 1, "UI_cooker_name_3_3", 3011)
    k.order(o, ["rice", "fish", "seaweed"])
    k.order("Order/order_tea", ["tea"])
    k.order("Order/order_soup")
    return k


# ---------------------------------------------------------------- the map template

SCREEN_W, SCREEN_H = 1080, 1920
SEAT_Y = 560


def cooker_look(k, name, info, variant):
    atlas = k.atlas
    supply = info["supply"]
    parts = info["parts"]
    cooker_sprite = f"{name}_{variant.lower()}"

    def food_node(extra_children=()):
        if parts:  # a combined cooker shows the parts of the current dish
            kids = [node(p, level_pictures(atlas, lambda n, p=p: f"part_{p}_{n + 1}", 80, 80), [rect(80, 80)])
                    for p in parts]
        else:
            kids = level_pictures(atlas, lambda n: k.food_image(supply, n), 90, 90)
        return node("food", kids + list(extra_children), [rect(100, 100)])

    def phase(p):
        children = [food_node(), node("foodmask", [], [rect(100, 100)]),
                    node("disappear", components=[rect(100, 100), tag("ResetAnim")])]
        # A cup's water is poured in the first cooking phase, the same for every level of the drink: one
        # water animator there is all the cup animation drives; any other would never play and still be
        # walked by the animation clock every frame.
        if info["cup"] and p == 0:
            states = [state(f"Map{k.map_id}{s}", 0.5, s.endswith("idle") or s.endswith("work"))
                      for s in ("_drink_water_idle", "_drink_water_move", "_drink_water_work", "_drink_water_move2")]
            children.append(node("water", components=[rect(60, 60), animator(states)]))
        return node(f"Phase{p}", children, [rect(160, 160)])

    def level(n):
        children = [
            node("body", components=[rect(180, 180), image(atlas, f"{cooker_sprite}_{n + 1}"), tag("DoScale")]),
            node("Idle", [food_node()], [rect(160, 160)]),
            node("Work", [phase(p) for p in range(3)], [rect(160, 160)]),
            node("CookProgress", [node(bar, [node("bar", components=[rect(120, 16), image("CommonAtlas",
                                                                                          f"bar_{bar.lower()}",
                                                                                          fill=0.0)])],
                                       [rect(120, 16)], pos=(0, 110)) for bar in ("GreenBar", "YellowBar", "RedBar")],
                 [rect(120, 16)]),
            node("Overcooked", [node("food", level_pictures(atlas, lambda n: f"burnt_{supply}_{n + 1}", 90, 90),
                                     [rect(100, 100)])], [rect(160, 160)]),
            node("TurnOver", components=[rect(60, 60), image("CommonAtlas", "icon_turn_over")], pos=(0, 130)),
        ]
        if info["anim"]:
            children.append(node("AnimNode", components=[rect(10, 10)], pos=(0, 140)))
        if info["anchor"]:
            children.append(node("AnchorNode", level_pictures(atlas, lambda n: k.food_image(supply, n), 90, 90),
                                 [rect(90, 90)], pos=(0, 60), active=False))
        return node(f"Level{n}", children, [rect(180, 180)])

    return node(variant, [level(n) for n in LEVELS], [rect(180, 180)], active=(variant == "Normal"))


def cooker_node(k, name, info):
    variants = [cooker_look(k, name, info, "Normal")]
    if info["ultra"]:
        variants.append(cooker_look(k, name, info, "Ultra"))
    return node(name, variants, [rect(180, 180), tag("DoScale")], pos=info["pos"])


def mask_node(k, name, info):
    """The strip beside a cooker that shows the food under its lid."""
    def look(variant):
        return node(variant, [node(f"Level{n}", [node("foodmask", level_pictures(k.atlas, lambda m: k.food_image(
            info["supply"], m), 60, 60), [rect(60, 60)])], [rect(180, 40)]) for n in LEVELS],
                    [rect(180, 40)], active=(variant == "Normal"))
    return node(name + "Mask", [look("Normal"), look("Ultra")], [rect(180, 40), tag("DoScale")],
                pos=(info["pos"][0], info["pos"][1] - 110))


def tray_node(k, name, info):
    parts = info["parts"]

    def level(n):
        scale_children = [node("layout", [node("slot", components=[rect(40, 40)])], [rect(120, 40)]),
                          node("StaticSprites_plate", level_pictures(k.atlas, lambda m: f"{name}_plate_{m + 1}", 160,
                                                                     60), [rect(160, 60)])]
        for p in parts:
            scale_children.append(node(p, level_pictures(k.atlas, lambda m, p=p: f"part_{p}_{m + 1}", 90, 50),
                                       [rect(90, 50)], active=False))
        return node(f"Level{n}", [node("Scale", scale_children, [rect(180, 120), tag("DoScale")]),
                                  node("AnchorNode", components=[rect(10, 10)], pos=(0, 20))], [rect(180, 120)])
    return node(name, [level(n) for n in LEVELS], [rect(180, 120)], pos=info["pos"])


def dish_node(k, name, info):
    supply = info["supply"]

    def level(n):
        children = [node("food", level_pictures(k.atlas, lambda m: k.food_image(supply, m), 90, 90)
                         if info["limit"] else [picture("img", k.atlas, k.food_image(supply, 0), 90, 90)],
                         [rect(100, 100), tag("DoScale")]),
                    node("StaticSprites", level_pictures(k.atlas, lambda m: f"{name}_stand_{m + 1}", 140, 40),
                         [rect(140, 40)], pos=(0, -60))]
        if info["limit"]:
            children.append(node("AnchorNode", components=[rect(10, 10)]))
        return node(f"Level{n}", children, [rect(140, 140)])
    return node(name, [level(n) for n in LEVELS], [rect(140, 140)], pos=info["pos"])


def animation_node(k, name, kind, pos):
    prefix = f"Map{k.map_id}"
    if kind in (3, 4, 5):
        states = [state(prefix + s, 0.5 if "move" in s else 1.0, s in ("_drink_idle", "_drink_work"))
                  for s in ("_drink_idle", "_drink_move", "_drink_work", "_drink_move2")]
        levels = [node(f"Level{n}", [picture("img", k.atlas, f"{name}_{n + 1}", 100, 100)], [rect(100, 100)])
                  for n in LEVELS]
        return node(name, [node("Normal", levels, [rect(100, 100)])],
                    [rect(100, 100), animator(states, prefix + "_drink_idle")], pos=pos)
    if kind == 2:
        anims = [("idle", 1.0), ("zhongjian", 1.0), ("zuoshang2", 1.0), ("youxia", 1.0)]
    else:
        anims = [("jiu", 1.0), ("jiu_in", 0.4), ("jiu_loop", 1.0), ("jiu_over", 0.4)]
    levels = [node(f"Level{n}", [], [rect(120, 120), *skeleton(f"{name}_{n + 1}", anims, anims[0][0])])
              for n in LEVELS]
    return node(name, [node("Normal", levels, [rect(120, 120)])], [rect(120, 120)], pos=pos)


def seats(count, spacing):
    xs = [(i - (count - 1) / 2) * spacing for i in range(count)]
    return [node(f"Seat{i + 1}", components=[rect(180, 320)], pos=(x, 0)) for i, x in enumerate(xs)]


def tap_area(name, pos, w, h):
    return node(name, components=[rect(w, h)], pos=pos)


def map_template(k):
    children = [node("Background", components=[rect(SCREEN_W, SCREEN_H), image(k.atlas, f"map{k.map_id}_bg")])]
    children.append(node("NPC", [node("Entrance1", components=[rect(120, 320)], pos=(-560, 0)),
                                 node("Entrance2", components=[rect(120, 320)], pos=(560, 0))] + seats(4, 240),
                         [rect(SCREEN_W, 400)], pos=(0, SEAT_Y)))
    children.append(node("NPC_challenge_mode", seats(5, 200), [rect(SCREEN_W, 400)], pos=(0, SEAT_Y)))
    for name, info in k.layout.items():
        if info.get("deco"):
            levels = level_pictures(k.atlas, lambda n, name=name: f"{name}_{n + 1}", 120, 120) if info["leveled"] \
                else []
            children.append(node(name, levels, [rect(120, 120), image(k.atlas, name)], pos=info["pos"]))
    for name, info in k.cook_nodes.items():
        children.append(cooker_node(k, name, info))
        children.append(mask_node(k, name, info))
        if any(c["HungNode"] == name and c["AnimType"] == 5 for c in k.cooks):
            children.append(node(name + "AnimNode", components=[rect(10, 10)],
                                 pos=(info["pos"][0], info["pos"][1] + 140)))
    for name, (kind, pos) in k.animations.items():
        children.append(animation_node(k, name, kind, pos))
    for row in k.trays:
        children.append(tray_node(k, row["HungNode"], k.layout[row["HungNode"]]))
    for row in k.dishes:
        children.append(dish_node(k, row["HungNode"], k.layout[row["HungNode"]]))
    # The tap areas: one per station, the cookers' larger from level 1 on (a bigger cooker), the trays
    # grouped as the template lays them out.
    areas = []
    for name, info in k.cook_nodes.items():
        areas.append(tap_area(name, info["pos"], 200, 200))
        areas.append(tap_area(name + "Level2", info["pos"], 220, 220))
    tray_group = [tap_area(row["HungNode"], k.layout[row["HungNode"]]["pos"], 200, 140) for row in k.trays]
    areas.append(node("Trays", tray_group, [rect(SCREEN_W, SCREEN_H)]))
    for row in k.dishes:
        areas.append(tap_area(row["HungNode"], k.layout[row["HungNode"]]["pos"], 160, 160))
    children.append(node("ResponseArea", areas, [rect(SCREEN_W, SCREEN_H)]))
    children.append(node("FlyFoodRoot", components=[rect(SCREEN_W, SCREEN_H)]))
    children.append(node("EffectLandingPosition", components=[rect(10, 10)], pos=(0, SEAT_Y - 200)))
    return node(f"map{k.map_id}", children, [rect(SCREEN_W, SCREEN_H)])


def order_template(k, prefab, parts):
    name = prefab.split("/")[-1]
    checked = node("Checked", components=[rect(80, 80), image("CommonAtlas", "order_checked")], active=False)
    if parts is None:
        food = next(f for f in k.foods if f["OrderPrefab"] == prefab)
        scale = node("Scale", level_pictures(k.atlas, lambda n: k.food_image(food["Id"], n), 80, 80) +
                     [node("food", level_pictures(k.atlas, lambda n: f"{name}_plate_{n + 1}", 80, 30),
                           [rect(80, 30)])], [rect(80, 80)])
    else:
        kids = [node("layout", [node("slot", components=[rect(30, 30)])], [rect(80, 30)]),
                node("StaticSprites_plate", level_pictures(k.atlas, lambda n: f"{name}_plate_{n + 1}", 80, 30),
                     [rect(80, 30)])]
        for p in parts:
            kids.append(node(p, level_pictures(k.atlas, lambda n, p=p: f"order_{p}_{n + 1}", 70, 30),
                             [rect(70, 30)], active=False))
        scale = node("Scale", kids, [rect(80, 80)])
    return node(name, [checked, scale], [rect(90, 90)])


# ---------------------------------------------------------------- shared templates

def restaurant_window():
    return node("Restaurant", [], [rect(0, 0, stretch=True)])


def order_frame():
    bars = [node(b, components=[rect(140, 18), image("CommonAtlas", f"bar_{b.lower()}", fill=1.0)], active=False)
            for b in ("GreenBar", "YellowBar", "RedBar")]
    light = node("light", components=[rect(150, 24), image("CommonAtlas", "bar_light"),
                                      animator([state("OrderFrame_full", 1.0)])], active=False)
    return node("OrderFrame", [
        node("Background", components=[rect(200, 160), image("CommonAtlas", "order_frame")]),
        node("Background_WeeklyRank", components=[rect(200, 160), image("CommonAtlas", "order_frame_weekly")],
             active=False),
        node("ProgressBar", bars + [light], [rect(140, 18)], pos=(0, -70)),
        node("praise", components=[rect(50, 50), image("CommonAtlas", "order_praise")], pos=(80, 60), active=False),
        node("FoodFrame", [], [rect(180, 100), {"type": "HorizontalLayoutGroup", "properties": {}}], pos=(0, 10)),
    ], [rect(200, 160)], pos=(0, 220))


NPC_ANIMATIONS = [("idle", 1.2), ("angry", 1.0), ("upset", 1.0), ("happy", 0.8), ("walk", 0.8), ("walk_happy", 0.8),
                  ("walk_angry", 0.8)]


def character(index):
    name = f"npc{index:02d}"
    return node(name, [node("Body", [], [rect(180, 320), *skeleton(name, NPC_ANIMATIONS, "idle")])],
                [rect(180, 320)])


def effect(name, component, children=(), extra=()):
    return node(name, list(children), [rect(100, 100), {"type": component, "properties": {}}, *extra])


def effects():
    out = {
        "SmallFood": effect("SmallFood", "FlyEffectUI", extra=[image("CommonAtlas", "boost_icon_small_food")]),
        "FlyDish": effect("FlyDish", "FlyEffectUI", extra=[image("CommonAtlas", "levelstart_icon_goal_dish")]),
        "FlyPraise": effect("FlyPraise", "FlyEffectUI", extra=[image("CommonAtlas", "levelstart_icon_goal_praise")]),
        "FlyCoin": effect("FlyCoin", "FlyEffectUI", extra=[image("CommonAtlas", "reward_icon_coin1")]),
        "FlyTarget": effect("FlyTarget", "FlyTargetUI", extra=[image("CommonAtlas", "reward_icon_coin1")]),
        "Bigfood": effect("Bigfood", "CommonEffectUI", [
            node("Bigfood", components=[rect(600, 600), image("CommonAtlas", "boost_icon_big_food"),
                                        animator([state("Bigfood", 1.2)])])]),
        "PayCoin": effect("PayCoin", "CommonEffectUI", extra=[image("CommonAtlas", "reward_icon_coin1"),
                                                             animator([state("CharecterCoin", 0.6)])]),
        "CharacterHappy_effect": effect("CharacterHappy_effect", "CommonEffectUI",
                                        extra=[image("CommonAtlas", "effect_character_happy")]),
        "FX_Firwork_Yellow": effect("FX_Firwork_Yellow", "CommonEffectUI",
                                    extra=[image("CommonAtlas", "effect_firework_yellow")]),
    }
    for n in range(2, 6):
        out[f"Combo{n}_effect"] = effect(f"Combo{n}_effect", "ComboEffectUI", [
            node("Number", components=[rect(120, 60), text()]),
            node("Combo", [node("Number_Cmobo", components=[rect(80, 60), text()]),
                           node("Number_Combo_lingt", components=[rect(80, 60), text()])], [rect(160, 60)])],
            extra=[image("CommonAtlas", f"combo_burst_{n}")])
    return out


# ---------------------------------------------------------------- writing

def write_json(path, value, compact=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        if compact:
            json.dump(value, out, ensure_ascii=False, separators=(",", ":"))
        else:
            json.dump(value, out, ensure_ascii=False, indent=1)
        out.write("\n")


def upgrade_rows(k, old_rows):
    by_id = {r["Id"]: r for r in old_rows}
    rows = []
    for item_id, foods, areas, kind, name_key, unlock in k.upgrades:
        for level in LEVELS:
            old = by_id.get(item_id + level)
            row = copy.deepcopy(old) if old else {
                "Cash": [0, 150, 400][level], "CookerExp": [10, 25, 0][level], "Diamond": [0, 20, 50][level],
                "LockedBoxSize": 0, "RecommendPriority": len(rows) // 3 + 1, "ShowPriority": len(rows) // 3 + 1}
            row.update({"AreaIds": list(areas), "FoodIds": list(foods), "Id": item_id + level,
                        "Image": f"upgrade_{k.map_id}_{len(rows) // 3 + 1}", "Level": level,
                        "Name": "&key." + name_key, "RecommendLevel": unlock, "Type": kind, "UnlockLevelId": unlock})
            rows.append({key: row[key] for key in sorted(row)})
    return rows


def map_tables(k):
    path = os.path.join(DATA, "Config", "MapConfig", f"Map{k.map_id}Config", "mapconfig.json")
    with open(path, encoding="utf-8") as f:
        old = json.load(f)
    tables = {
        "Upgrade": upgrade_rows(k, old["Upgrade"]),
        "Food": k.foods,
        "Level": old["Level"],
        "Cookareaconfigs": k.cooks,
        "Regionunlock": k.regions,
        "Trayareaconfigs": k.trays,
        "Dishareaconfigs": k.dishes,
        "Decorationbindconfigs": k.decorations,
        "Foodgroup": [g for g in old["Foodgroup"] if any(f["Name"] == g["Name"] for f in k.foods)],
        "Formula": k.formulas,
        "Timeline": old["Timeline"],
    }
    for name in ("mapconfig.json", "mapconfig_b.json"):
        write_json(os.path.join(os.path.dirname(path), name), tables)
    return tables


def atlas(sprites):
    out, x, y = [], 0, 0
    for name in sorted(set(sprites)):
        out.append({"Name": name, "Rect": [x, y, 128, 128], "Pivot": [64, 64]})
        x += 128
        if x >= 4096:
            x, y = 0, y + 128
    return {"Sprites": out}


def sprites_in(template, atlas_name, found):
    for component in template.get("components", []):
        props = component.get("properties", {})
        if props.get("atlas") == atlas_name and props.get("sprite"):
            found.add(props["sprite"])
    for child in template.get("children", []):
        sprites_in(child, atlas_name, found)
    return found


def sounds_in(tables):
    found = set()
    for food in tables["Food"]:
        if food["Audio"]:
            found.add(food["Audio"])
    for cook in tables["Cookareaconfigs"]:
        for column in ("AudioBegin", "AudioEnd", "AudioBurnt"):
            if cook[column]:
                found.add(cook[column])
        found.update(s for s in cook["AudioWork"].split(",") if s)
    return found


# The sounds the level's code plays by name, beside those its tables name.
CODE_SOUNDS = ["sfx_tap_food", "sfx_tap_plate", "sfx_trash", "sfx_order_show", "sfx_order_get", "sfx_earn_money",
               "sfx_collect_2", "sfx_win", "sfx_get_dish", "sfx_get_like", "sfx_time_is_up"]
# The sounds the lobby's, the rewards' and the event maps' code plays by name: the level window's
# experience flight, the upgrade pages, the candy maker, the reward windows and their flying coins and
# diamonds (one of three, drawn), the festival map's pumpkins.
GAME_CODE_SOUNDS = ["sfx_add_exp", "sfx_collect", "sfx_ui_open_reward_window", "sfx_upgrade", "sfx_upgrade_unlock",
                    "sfx_upgrade_confirm", "sfx_upgrade_locked", "sfx_ui_candy_make_ok", "sfx_ui_upgrade_cake",
                    "sfx_ui_gems_new", "sfx_ui_coin_1", "sfx_ui_coin_2", "sfx_ui_coin_3", "sfx_ui_gem_1",
                    "sfx_ui_gem_2", "sfx_ui_gem_3", "pumpkin_get_reward"]
# The sprites the level's code and the other tables name in the common atlas.
CODE_SPRITES = ["levelstart_icon_goal_dish", "levelstart_icon_goal_praise", "levelstart_icon_goal_combocoins",
                "reward_icon_coin1", "reward_icon_diamond", "gift"]


def main():
    kitchens = [burger_diner(), pizzeria(), sushi_bar()]
    common = set(CODE_SPRITES)
    sounds = set(CODE_SOUNDS) | set(GAME_CODE_SOUNDS)
    for k in kitchens:
        tables = map_tables(k)
        sounds |= sounds_in(tables)
        folder = os.path.join(DATA, "Prefab", "UI", "Map", f"Map{k.map_id}")
        template = map_template(k)
        write_json(os.path.join(folder, f"map{k.map_id}.prefab"), template, compact=True)
        mine = sprites_in(template, k.atlas, set())
        sprites_in(template, "CommonAtlas", common)
        for prefab, parts in k.orders.items():
            t = order_template(k, prefab, parts)
            write_json(os.path.join(folder, prefab + ".prefab"), t)
            sprites_in(t, k.atlas, mine)
            sprites_in(t, "CommonAtlas", common)
        for food in tables["Food"]:
            mine.update(food["Image"])
        for row in tables["Upgrade"]:
            mine.add(row["Image"])
        write_json(os.path.join(DATA, "SpriteAtlas", "Map", f"Map{k.map_id}", f"Map{k.map_id}Atlas.spriteatlas"),
                   atlas(mine))
    shared = {"Restaurant/Restaurant": restaurant_window(), "Common/Base/OrderFrame": order_frame()}
    for name, t in effects().items():
        shared["Effect/" + name] = t
    for path, t in shared.items():
        write_json(os.path.join(DATA, "Prefab", "UI", path + ".prefab"), t)
        sprites_in(t, "CommonAtlas", common)
    for i in range(1, 9):
        write_json(os.path.join(DATA, "Prefab", "Character", f"npc{i:02d}.prefab"), character(i))
    with open(os.path.join(DATA, "Config", "Common", "game.json"), encoding="utf-8") as f:
        game = json.load(f)
    for table in ("Boosts", "Dailybonus", "Shop"):
        common.update(r["Image"] for r in game[table] if r.get("Image"))
    for r in game["Rewards"]:
        if r.get("AtlasPath") == "CommonAtlas" and r.get("Image"):
            common.add(r["Image"])
        if r.get("MaxAtlasPath") == "CommonAtlas" and r.get("MaxImage"):
            common.add(r["MaxImage"])
    for r in game["Comboconfig"]:
        if r.get("Audio"):
            sounds.add(r["Audio"])
    with open(os.path.join(DATA, "Config", "WorldConfig", "world.json"), encoding="utf-8") as f:
        world = json.load(f)
    for w in world["AllWorld"]:
        common.update(w[c] for c in ("ComboCoinIconImage", "LevelTopCoinImage", "UpgradeCoinIconImage") if w[c])
    for m in world["MapInWorld"]:
        common.add(m["MapUnlockImage"])
    # Other features' windows name sprites of the common atlas too: keep what is there.
    common_path = os.path.join(DATA, "SpriteAtlas", "Common", "CommonAtlas.spriteatlas")
    if os.path.exists(common_path):
        with open(common_path, encoding="utf-8") as f:
            common.update(s["Name"] for s in json.load(f)["Sprites"])
    write_json(common_path, atlas(common))
    for sound in sorted(sounds):
        path = os.path.join(DATA, "Audio", "Sound", sound + ".audioclip")
        if not os.path.exists(path):
            write_json(path, {"Length": 0.4, "Frequency": 44100, "Channels": 1}, compact=True)


if __name__ == "__main__":
    main()
