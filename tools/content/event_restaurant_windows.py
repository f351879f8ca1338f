#!/usr/bin/env python3
"""Writes the windows of the event restaurants and their packs into data/, with the tables and texts
they read.

Templates under Prefab/UI/Activity/: the special, festival and Christmas level panels, invitation
windows, result windows and scheduler slots, the festival and Christmas close windows, and the three
pack windows with their reward cells. The panels' targets and boost picker are copied from the retry
window's template, so the level-start windows all show them alike; the event worlds' loading art and
the sound of the festival map's row reward. Tables: the restaurant events'
rows and the packs' ladders (Common/inneractivity.json), the packs' products and bundles
(Common/game.json). Texts: what these windows say, in the seven languages.

Run from anywhere: python3 tools/content/event_restaurant_windows.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import BOOSTS, DATA, TARGETS, UI, label, localized, node, placed  # noqa: E402
from level_choose_windows import window_root  # noqa: E402
from event_kitchens import load, write_indented, write_window_content  # noqa: E402

ACTIVITY = os.path.join(UI, "Activity")


def image(raycast=False):
    return {"type": "Image", "properties": {"raycast_target": raycast}}


def text(name, w, h, x=0, y=0, size=34, term=None, active=True):
    components = [localized(term, size)] if term else [label("", size)]
    return node(name, w, h, x, y, components=components, active=active)


def button(name, w, h, x, y, children=()):
    return node(name, w, h, x, y, list(children), [image(raycast=True), {"type": "Button"}])


def panel_root(name, root, children):
    return window_root(name, [node(root, 900, 1100, 0, 0, children, [image(raycast=True)])])


# ---------------------------------------------------------------- the level panels

def mode_ui(name):
    main = node("MainGroup", 860, 700, 0, -100, [
        placed(TARGETS, 0, 150),
        placed(BOOSTS, 0, -60),
        button("PlayButton", 400, 110, 0, -280, [text("Text", 360, 90, term="&key.UI_button_play", size=44)]),
    ])
    return panel_root(name, "ROOT", [
        node("db", 860, 120, 0, 480, [text("TitleText", 700, 90, size=44)], [image()]),
        button("close", 90, 90, 400, 500),
        text("Level", 700, 70, 0, 380, size=40),
        node("RewardIcon", 90, 90, -80, 290, components=[image()]),
        text("RewardCount", 200, 60, 40, 290, size=36),
        node("InformationGroup", 860, 760, 0, -100, [main]),
    ])


# ---------------------------------------------------------------- the event windows

def invitation(name, special):
    children = [
        text("Tips", 760, 240, 0, 120, size=36),
        button("PlayNowButton", 400, 110, 0, -300, [text("Text", 360, 90, term="&key.UI_button_play", size=44)]),
        button("CloseButton", 90, 90, 400, 500),
    ]
    if special:
        children.insert(0, text("Name", 600, 70, 0, 380, size=40))
    return panel_root(name, "Root", children)


def result_window(name):
    return panel_root(name, "Root", [
        text("Title", 700, 80, 0, 400, term="&key.UI_event_restaurant_all_passed", size=42),
        button("CloseButton", 90, 90, 400, 500),
        button("ExitBtn", 360, 110, -200, -300, [text("Text", 320, 90, term="&key.UI_event_restaurant_exit")]),
        button("ClaimBtn", 360, 110, 200, -300, [text("Text", 320, 90, term="&key.UI_event_restaurant_pass")]),
    ])


def close_window(name):
    content = node("Content", 760, 100, 0, 0, components=[
        {"type": "GridLayoutGroup", "properties": {"cell_size": [200, 200], "spacing": [20, 20],
                                                   "constraint": "fixed_column_count", "constraint_count": 3,
                                                   "start_corner": "upper_left"}}])
    viewport = node("Viewport", 760, 500, 0, 0, [content])
    scroll = node("ScrollView", 760, 500, 0, 0, [viewport], [
        {"type": "ScrollRect", "properties": {
            "horizontal": False, "vertical": True,
            "content": {"$ref": "Root/Reward/ScrollView/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": "Root/Reward/ScrollView/Viewport", "component": "RectTransform"}}}])
    return panel_root(name, "Root", [
        text("Title", 700, 80, 0, 450, term="&key.UI_event_restaurant_closed", size=42),
        node("Reward", 760, 560, 0, 50, [text("Tips", 700, 60, 0, 300, term="&key.UI_event_restaurant_unclaimed"),
                                         scroll], active=False),
        node("Result", 760, 560, 0, 50, [text("Text", 700, 200, term="&key.UI_event_restaurant_nothing_left")],
             active=False),
        button("CloseButton", 90, 90, 400, 500),
        button("ClaimBtn", 360, 110, 0, -420, [text("Text", 320, 90, term="&key.UI_button_claim_text")]),
    ])


def scheduler(name):
    return node(name, 160, 160, 0, 0, [node("Icon", 120, 120, components=[image()])])


# ---------------------------------------------------------------- the pack windows

def pack_window(name):
    def slots(row, count):
        return node(row, 760, 200, 0, -120, [node("Slot%d" % i, 170, 170, -285 + 190 * (i % 4), 90 - 180 * (i // 4))
                                            for i in range(count)])
    return panel_root(name, "Root", [
        text("Title", 700, 80, 0, 470, term="&key.UI_event_pack_title", size=44),
        button("CloseButton", 90, 90, 400, 500),
        node("Diamond", 240, 240, 0, 220),
        slots("Reward4", 4),
        slots("Reward8", 8),
        node("outless", 160, 80, 330, 360, [text("Discount", 150, 70, size=36)], [image()]),
        node("Clock", 300, 80, 0, 380, [
            node("Second", 60, 60, -110, 0, components=[image()]),
            text("TimeLabel", 220, 60, 40, 0, size=34),
        ]),
        button("PurchaseButton", 420, 130, 0, -430, [
            node("Flag", 200, 60, 0, 90, [text("Text", 200, 50, size=30)], [image()]),
            text("PriceText", 380, 100, size=44),
        ]),
    ])


def pack_reward(name):
    return node(name, 170, 170, 0, 0, [
        node("Icon", 120, 120, 0, 15, components=[image()]),
        text("Text", 170, 40, 0, -65, size=28),
    ])


def templates():
    special = os.path.join(ACTIVITY, "SpecialRestaurant")
    festival = os.path.join(ACTIVITY, "FestivalRestaurant")
    christmas = os.path.join(ACTIVITY, "FestivalRestaurant2")
    out = {
        os.path.join(special, "SpecialModeUI"): mode_ui("SpecialModeUI"),
        os.path.join(special, "SpecialRestaurantWindow"): invitation("SpecialRestaurantWindow", True),
        os.path.join(special, "SpecialResultWindow"): result_window("SpecialResultWindow"),
        os.path.join(special, "SpecialRestaurantScheduler"): scheduler("SpecialRestaurantScheduler"),
    }
    for folder in (festival, christmas):
        out.update({
            os.path.join(folder, "FestivalModeUI"): mode_ui("FestivalModeUI"),
            os.path.join(folder, "FestivalRestaurantWindow"): invitation("FestivalRestaurantWindow", False),
            os.path.join(folder, "FestivalResultWindow"): result_window("FestivalResultWindow"),
            os.path.join(folder, "FestivalRestaurantCloseWindow"): close_window("FestivalRestaurantCloseWindow"),
            os.path.join(folder, "FestivalRestaurantScheduler"): scheduler("FestivalRestaurantScheduler"),
        })
    # The loading screen's art of each event world.
    for world_id in (101, 201, 202):
        name = "World%dLoading" % world_id
        out[os.path.join(UI, "Common", "Loading", name)] = {"name": name, "components": [
            {"type": "RectTransform", "properties": {"size": [0, 0], "anchor_min": [0, 0], "anchor_max": [1, 1]}},
            {"type": "Image"}]}
    for folder, prefix in (("SpecialPack", "SpecialPack"), ("FestivalPack", "FestivalPack"),
                           ("FestivalPack2", "FestivalPack")):
        out[os.path.join(ACTIVITY, folder, prefix + "Window")] = pack_window(prefix + "Window")
        out[os.path.join(ACTIVITY, folder, prefix + "Reward")] = pack_reward(prefix + "Reward")
    return out


# ---------------------------------------------------------------- tables

# (shop id, price, bundle rewards as (reward id, count), paid percentage) of each pack's rungs.
PACKS = {
    "special": [(81, 0.99, [(1, 60), (7, 1), (9, 1)], 40), (82, 2.99, [(1, 200), (7, 2), (9, 2), (5, 1)], 35),
                (83, 4.99, [(1, 360), (7, 3), (9, 3), (5, 2), (8, 2), (3, 5)], 30)],
    "festival": [(84, 0.99, [(1, 60), (6, 2), (9, 1)], 40), (85, 2.99, [(1, 200), (6, 3), (9, 2), (5, 1)], 35),
                 (86, 4.99, [(1, 360), (6, 5), (9, 3), (5, 2), (8, 2), (3, 5)], 30)],
    "christmas": [(87, 0.99, [(1, 60), (7, 1), (8, 1)], 40), (88, 2.99, [(1, 200), (7, 2), (8, 2), (5, 1)], 35),
                  (89, 4.99, [(1, 360), (7, 3), (8, 3), (5, 2), (9, 2), (3, 5)], 30)],
}
PACK_NAMES = {"special": "specialpack", "festival": "festivalpack", "christmas": "christmaspack"}
PACK_RUN_SECONDS = 86400       # a run of a pack: one day
PACK_PAUSE_SECONDS = 14400     # the pause before the pack's own check offers it again


def shop_row(kind, rung, shop_id, price):
    product = "%s%d" % (PACK_NAMES[kind], rung)
    return {"Amount": 0, "Best_deal": 0, "Description": "&key.UI_event_pack_desc", "Discount": 0, "Id": shop_id,
            "Image": "store_gems3", "Name": "&key.UI_event_pack_title", "NoAds": 0, "Price": price,
            "Product_id": "com.quorvix.pantrova." + product, "Product_id_ios": "com.quorvix.pantrova.ios." + product,
            "Product_id_ios_cn": "com.quorvix.pantrova.ioscn." + product, "ProductType": 4, "PurchaseType": 0,
            "Title": "&key.UI_event_pack_title"}


def bundle_row(shop_id, rewards, paid_percent):
    return {"BundleId": shop_id, "BundleItemCountList": [c for _, c in rewards],
            "BundleItemList": [r for r, _ in rewards], "Description": "&key.UI_event_pack_desc",
            "Discount": paid_percent, "Icon": "store_gems3", "Image": "store_gems3",
            "Name": "&key.UI_event_pack_title", "ShopItemId": shop_id}


def pack_row(row_id, map_id, shop_id):
    return {"Id": row_id, "MapId": map_id, "OpenDuration": PACK_RUN_SECONDS, "OpenInterval": PACK_PAUSE_SECONDS,
            "ShopConfigID": shop_id}


def write_tables():
    path = os.path.join(DATA, "Config", "Common", "game.json")
    game = load(path)
    ours = {shop_id for rungs in PACKS.values() for shop_id, *_ in rungs}
    game["Shop"] = [r for r in game["Shop"] if r["Id"] not in ours]
    game["Bundle"] = [r for r in game["Bundle"] if r["ShopItemId"] not in ours]
    for kind, rungs in PACKS.items():
        for rung, (shop_id, price, rewards, paid) in enumerate(rungs, start=1):
            game["Shop"].append(shop_row(kind, rung, shop_id, price))
            game["Bundle"].append(bundle_row(shop_id, rewards, paid))
    write_indented(path, game, 2)

    path = os.path.join(DATA, "Config", "Common", "inneractivity.json")
    activities = load(path)
    # The special event opens once a player has won sublevel 1-3 and runs for two weeks; the festival
    # and Christmas events share one row, opened from level 1-3 in their yearly windows.
    activities["SpecialRestaurantActivity"] = [
        {"Id": 1, "OpenDuration": 1209600, "OpenInterval": 0, "UnlockLevel": 1013}]
    activities["FestivalRestaurantActivity"] = [{"Id": 1, "OpenDuration": 0, "OpenInterval": 0, "UnlockLevel": 1013}]
    activities["SpecialPackActivity"] = [pack_row(i, 101, shop_id) for i, (shop_id, *_) in
                                         enumerate(PACKS["special"], start=1)]
    activities["FestivalPackActivity"] = (
        [pack_row(i, 201, shop_id) for i, (shop_id, *_) in enumerate(PACKS["festival"], start=1)] +
        [pack_row(10 + i, 202, shop_id) for i, (shop_id, *_) in enumerate(PACKS["christmas"], start=1)])
    write_indented(path, activities, 2)


# ---------------------------------------------------------------- texts

TEXTS = {
    "UI_special_restaurant_unlock_tips": {
        "cn": "%s 限时开放！来参加特别活动，赢取丰厚奖励吧！", "en": "%s is open for a limited time! Join the special event and win great rewards!",
        "de": "%s hat nur für kurze Zeit geöffnet! Mach beim Sonderevent mit und gewinne tolle Preise!",
        "fr": "%s est ouvert pour une durée limitée ! Participez à l'événement spécial et gagnez de superbes récompenses !",
        "jp": "%s が期間限定オープン！スペシャルイベントに参加して豪華報酬をゲットしよう！",
        "kr": "%s 기간 한정 오픈! 스페셜 이벤트에 참여하고 멋진 보상을 받으세요!",
        "hk": "%s 限時開放！來參加特別活動，贏取豐厚獎勵吧！"},
    "UI_festival_halloween_restaurant_unlock_tips": {
        "cn": "%s 在万圣节开张了！快来烹饪节日美食吧！", "en": "%s opens for Halloween! Come and cook the festival treats!",
        "de": "%s öffnet zu Halloween! Komm und koche die Festleckereien!",
        "fr": "%s ouvre pour Halloween ! Venez cuisiner les douceurs de la fête !",
        "jp": "%s がハロウィンにオープン！お祭りのごちそうを作りに来てね！",
        "kr": "%s 할로윈 오픈! 축제 요리를 만들러 오세요!", "hk": "%s 在萬聖節開張了！快來烹飪節日美食吧！"},
    "UI_festival_christmas_restaurant_unlock_tips": {
        "cn": "%s 圣诞节开张了！快来准备节日大餐吧！", "en": "%s opens for Christmas! Come and bake the holiday treats!",
        "de": "%s öffnet zu Weihnachten! Komm und backe die Festtagsleckereien!",
        "fr": "%s ouvre pour Noël ! Venez préparer les gourmandises des fêtes !",
        "jp": "%s がクリスマスにオープン！ホリデーのお菓子を焼きに来てね！",
        "kr": "%s 크리스마스 오픈! 연휴 간식을 구우러 오세요!", "hk": "%s 聖誕節開張了！快來準備節日大餐吧！"},
    "UI_special_restaurant_player": {
        "cn": "亲爱的厨师", "en": "Dear chef", "de": "Liebe Köchin, lieber Koch", "fr": "Cher chef",
        "jp": "シェフのみなさん", "kr": "친애하는 셰프님", "hk": "親愛的廚師"},
    "UI_event_restaurant_all_passed": {
        "cn": "你已完成全部活动关卡！", "en": "You have passed every event level!",
        "de": "Du hast alle Eventlevel geschafft!", "fr": "Vous avez réussi tous les niveaux de l'événement !",
        "jp": "イベントのレベルをすべてクリアしました！", "kr": "이벤트 레벨을 모두 완료했습니다!", "hk": "你已完成全部活動關卡！"},
    "UI_event_restaurant_exit": {
        "cn": "返回", "en": "Back", "de": "Zurück", "fr": "Retour", "jp": "戻る", "kr": "돌아가기", "hk": "返回"},
    "UI_event_restaurant_pass": {
        "cn": "通行证", "en": "Pass", "de": "Pass", "fr": "Pass", "jp": "パス", "kr": "패스", "hk": "通行證"},
    "UI_event_restaurant_closed": {
        "cn": "活动已结束", "en": "The event has ended", "de": "Das Event ist vorbei", "fr": "L'événement est terminé",
        "jp": "イベントは終了しました", "kr": "이벤트가 종료되었습니다", "hk": "活動已結束"},
    "UI_event_restaurant_unclaimed": {
        "cn": "你还有未领取的奖励：", "en": "Rewards you had not claimed yet:", "de": "Noch nicht abgeholte Belohnungen:",
        "fr": "Récompenses que vous n'aviez pas encore récupérées :", "jp": "まだ受け取っていない報酬：",
        "kr": "아직 받지 않은 보상:", "hk": "你還有未領取的獎勵："},
    "UI_event_restaurant_nothing_left": {
        "cn": "感谢参与！没有剩余的奖励了。", "en": "Thanks for joining in! No reward was left to claim.",
        "de": "Danke fürs Mitmachen! Es war keine Belohnung mehr offen.",
        "fr": "Merci d'avoir participé ! Aucune récompense ne restait à récupérer.",
        "jp": "ご参加ありがとうございました！受け取っていない報酬はありません。",
        "kr": "참여해 주셔서 감사합니다! 남은 보상이 없습니다.", "hk": "感謝參與！沒有剩餘的獎勵了。"},
    "UI_event_pack_title": {
        "cn": "活动礼包", "en": "Event Pack", "de": "Eventpaket", "fr": "Pack de l'événement", "jp": "イベントパック",
        "kr": "이벤트 패키지", "hk": "活動禮包"},
    "UI_event_pack_desc": {
        "cn": "限时超值礼包", "en": "A great deal, for a limited time", "de": "Ein tolles Angebot, nur für kurze Zeit",
        "fr": "Une super offre, pour une durée limitée", "jp": "期間限定のお得なパック", "kr": "기간 한정 특별 패키지",
        "hk": "限時超值禮包"},
}


# The sounds the event maps play by name: a pumpkin's row reward.
SOUNDS = ["pumpkin_get_reward"]


def main():
    write_window_content(templates(), SOUNDS, write_tables, TEXTS)


if __name__ == "__main__":
    main()
