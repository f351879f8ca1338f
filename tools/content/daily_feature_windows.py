#!/usr/bin/env python3
"""Writes the daily features' windows into data/: the login bonus window; the daily task window with
its task row and help window; and the sprite lists of "UIDailyBonus" (the days' rewards),
"DailyTaskAtlas" (the tasks' icons) and "DailyAtlas" (the frames and buttons these windows share).

Run from anywhere: python3 tools/content/daily_feature_windows.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import (DATA, UI, animator, atlas, label, localized, node, skeleton,  # noqa: E402
                                  sprites_in, window_root, write_json)
from lobby_windows import scroll_view  # noqa: E402

DAILY_ATLAS = "DailyAtlas"
BONUS_ATLAS = "UIDailyBonus"
TASK_ATLAS = "DailyTaskAtlas"


def image(sprite=None, atlas_name=DAILY_ATLAS, raycast=False):
    p = {"raycast_target": raycast}
    if sprite:
        p["atlas"] = atlas_name
        p["sprite"] = sprite
    return {"type": "Image", "properties": p}


def text(name, w, h, x, y, value="", size=36):
    return node(name, w, h, x, y, components=[label(value, size)])


def term(name, w, h, x, y, key, size=36):
    return node(name, w, h, x, y, components=[localized(key, size)])


def button(name, w, h, x, y, sprite="btn_green", children=(), active=True):
    return node(name, w, h, x, y, children, [image(sprite, raycast=True), {"type": "Button"}], active=active)


def labelled(name, w, h, x, y, key, sprite="btn_green", active=True):
    return button(name, w, h, x, y, sprite, [term("Text", w - 40, h - 20, 0, 0, key, 34)], active)


# ---------------------------------------------------------------- the login bonus

def bonus_day(day, x, y):
    wide = day == 7
    w = 560 if wide else 250
    content = node("Content", w, 300, 0, 0, [
        node("bg_can_claim", w, 300, 0, 0, components=[image("day_bg_can_claim")], active=False),
        node("bg_can_not_claim", w, 300, 0, 0, components=[image("day_bg")]),
        node("RewardIcon", 140, 140, 0, 10, components=[image("daily_bonus_%d" % day, BONUS_ATLAS)]),
        text("RewardAmount", 200, 60, 0, -100, "x0", 36),
        text("DayText", 220, 60, 0, 115, "", 32),
    ])
    root = node("Root", w, 300, 0, 0, [
        content,
        node("CompletedSign", 100, 100, w / 2 - 50, -100, components=[image("completed_sign")], active=False),
    ])
    return node("Day%d" % day, w, 300, x, y, [root])


def daily_bonus():
    days = [bonus_day(1, -290, 330), bonus_day(2, 0, 330), bonus_day(3, 290, 330),
            bonus_day(4, -290, 10), bonus_day(5, 0, 10), bonus_day(6, 290, 10), bonus_day(7, 0, -310)]
    buttons = node("Button", 900, 140, 0, -540, [
        node("RewardedVideoGroup", 900, 140, 0, 0, [
            button("DoubleBonusButton", 360, 120, -200, 0, "btn_video", [
                node("Icon", 70, 70, -120, 0, components=[image("icon_video")]),
                term("Text", 240, 100, 40, 0, "&key.UI_button_double_claim", 34)]),
            labelled("NextButton", 320, 120, 200, 0, "&key.UI_button_claim_text"),
        ], active=False),
        node("Normal", 900, 140, 0, 0, [
            button("NextButton", 360, 120, 0, 0, children=[text("Text", 320, 100, 0, 0, "", 36)]),
        ]),
    ])
    root = node("Root", 960, 1300, 0, 0, [
        term("Title", 700, 100, 0, 580, "&key.UI_daily_bonus_title", 52),
        *days,
        buttons,
    ], [image("window_bg", raycast=True)])
    return window_root("DailyBounsUI", [root])


# ---------------------------------------------------------------- the daily tasks

CHEST_CELL_STATES = [("GiftCell1_normal", 0.3, False), ("GiftCell1_Complete", 0.6, True),
                     ("GiftCell1_Opened", 0.3, False), ("GiftCell1_click", 0.3, False)]


def slider(name, w, h, x, y, children=()):
    return node(name, w, h, x, y, list(children), [image("bar_bg"), {"type": "Slider", "properties": {"value": 0}}])


def chest(number, x, required):
    base = "bx%d" % number
    chest_skeleton = skeleton("chest_%d" % number, [(base, 0.6), (base + "_idle", 0.8), (base + "_open", 0.5)])
    chest_skeleton["properties"].update({"animation": base + "_idle", "loop": False})
    box = node("BoxGroup", 120, 120, 0, 20, [node("Image", 120, 120, 0, 0, components=[chest_skeleton])])
    root = node("Root", 140, 180, 0, 0, [
        box,
        node("ActiveLevelGroup", 120, 40, 0, -60, [text("__QuantityText", 100, 40, 0, 0, str(required), 28)]),
    ])
    return node("__StageGroup%d" % number, 140, 180, x, 0, [root],
                [image("chest_cell", raycast=True), {"type": "Button"}, animator(CHEST_CELL_STATES, "GiftCell1_normal")])


def daily_task(chests):
    handle = node("Handle Slide Area", 40, 40, 0, 0, [node("Handle", 40, 40, 0, 0, components=[image("bar_handle")])])
    bar = slider("__ProgressBar", 760, 40, 40, -40, [
        handle,
        node("ActiveLevel", 90, 90, -430, 0, [text("__LevelText", 80, 60, 0, 0, "0", 34)],
             [image("icon_activation")]),
    ])
    gifts = node("GiftGroup", 760, 200, 40, 80,
                 [chest(i + 1, -300 + 150 * i, c["RequirePoint"]) for i, c in enumerate(chests)])
    progress = node("ProgressGroup", 960, 360, 0, 360, [
        gifts,
        bar,
        node("RefreshTimerGroup", 400, 50, 200, -110, [
            term("Label", 200, 50, -100, 0, "&key.UI_dailytask_activation_reset", 26),
            text("__TimerText", 180, 50, 110, 0, "", 28)]),
        button("InformationButton", 70, 70, 440, 150, "btn_info"),
    ])
    layout = node("Layout", 960, 820, 0, -220, components=[
        {"type": "VerticalLayoutGroup", "properties": {"spacing": 20}}])
    bottom = node("BottomGroup", 960, 80, 0, -680, [
        term("Label", 400, 60, -120, 0, "&key.UI_dailytask_renew_in", 28),
        text("__DailyTaskTimerText", 220, 60, 200, 0, "", 32),
    ])
    panel = node("DailyTask", 1000, 1500, 0, 0, [
        term("Title", 700, 100, 0, 680, "&key.UI_dailytask_title", 52),
        progress,
        layout,
        bottom,
        button("close", 90, 90, 460, 700, "btn_close"),
    ], [image("window_bg", raycast=True)])
    return window_root("DailyTask", [panel])


def reward_pair(name, x, sprite, atlas_name=DAILY_ATLAS):
    return node(name, 160, 60, x, 0, [
        node("IconImage", 50, 50, -40, 0, components=[image(sprite, atlas_name)]),
        text("QuantityText", 100, 50, 30, 0, "0", 30),
    ])


def daily_task_item():
    undone = node("UndoneState", 340, 100, 0, 0, [
        button("RefreshButton", 100, 90, -110, 0, "btn_video", [node("Icon", 60, 60, 0, 0, components=[image("icon_video")])]),
        labelled("GotoViewButton", 200, 90, 60, 0, "&key.UI_button_go"),
    ])
    return node("DailyTaskItem", 940, 250, 0, 0, [
        node("Image", 140, 140, -380, 20, components=[image(None, TASK_ATLAS)]),
        text("Name", 420, 50, -60, 80, "", 34),
        text("Desc", 420, 50, -60, 30, "", 26),
        node("RewardPreviewGroup", 340, 60, -100, -30, [
            reward_pair("ActiveLevelGroup", -90, "icon_activation"),
            reward_pair("DiamondGroup", 90, "reward_icon_diamond", "CommonAtlas"),
        ]),
        slider("Slider", 420, 36, -60, -90, [
            node("Fill Area", 420, 36, 0, 0, [text("Number", 300, 36, 0, 0, "0/0", 26)])]),
        node("BottomGroup", 340, 200, 290, 0, [
            undone,
            node("TaskClear", 120, 120, 0, 0, components=[image("completed_sign")], active=False),
            labelled("GetRewardButton", 240, 90, 0, 0, "&key.UI_button_claim_text", active=False),
        ]),
    ], [image("row_bg")])


def daily_task_help():
    panel = node("Panel", 900, 900, 0, 0, [
        term("Title", 700, 100, 0, 360, "&key.UI_dailytask_help_title", 48),
        term("Text", 800, 600, 0, 0, "&key.UI_dailytask_help_text", 32),
    ], [image("window_bg")])
    help_window = window_root("DailyTaskHelp", [panel])
    # The whole window is the button; its opening tells the window when taps may close it.
    opening = {"name": "open", "clip": "open", "length": 0.5, "loop": False, "end": "OnAnimationFinished"}
    help_window["components"] += [{"type": "Button"},
                                  {"type": "Animator", "properties": {"states": [opening], "state": "open"}}]
    return help_window


# ---------------------------------------------------------------- mail

def mail_box():
    box = node("FBMailBox", 960, 1300, 0, 0, [
        term("Title", 700, 100, 0, 580, "&key.UI_mail_title", 52),
        scroll_view("FBMailBox/Scroll View", "Scroll View", 900, 1000, 0, -20),
        node("MidImage", 600, 200, 0, 0, [term("Text", 560, 160, 0, 0, "&key.UI_mail_empty", 34)], active=False),
        button("Button", 90, 90, 430, 600, "btn_close"),
    ], [image("window_bg", raycast=True)])
    return window_root("FBMailBox", [box])


def mail_item():
    return node("FBMailBoxItem2", 880, 180, 0, 0, [
        text("Name", 560, 60, -120, 40, "", 34),
        text("Desc", 560, 60, -120, -30, "", 26),
        node("Diamond", 80, 80, 250, 0, [text("Number", 120, 50, 0, -50, "", 28)],
             [image("reward_icon_diamond", "CommonAtlas")]),
        node("New", 60, 60, -410, 60, components=[image("icon_new")]),
        labelled("Button", 160, 90, 360, 0, "&key.UI_mail_open"),
    ], [image("row_bg")])


def mail_announcement():
    bonus = node("Bonus", 600, 160, 0, -250, [
        node(str(i), 160, 160, -200 + 200 * (i - 1), 0, [
            node("Icon", 100, 100, 0, 20, components=[image("reward_icon_diamond", "CommonAtlas")]),
            text("Number", 140, 40, 0, -55, "", 28),
        ]) for i in range(1, 4)])
    body = node("Content", 760, 420, 0, 60, [
        scroll_view("Floor/Image/Mail_content/Content/Scroll View", "Scroll View", 760, 420, 0, 0)])
    body["children"][0]["children"][0]["children"][0]["children"] = [text("Text1", 740, 400, 0, 0, "", 30)]
    content = node("Mail_content", 860, 1000, 0, 0, [
        text("Title", 700, 80, 0, 420, "", 44),
        body,
        text("RemainingTime", 600, 50, 0, -120, "", 28),
        bonus,
        button("CloseButton", 90, 90, 400, 440, "btn_close", active=False),
        labelled("GoToButton", 280, 100, 0, -420, "&key.UI_mail_go_to", active=False),
        labelled("Button", 280, 100, 0, -420, "&key.UI_button_confirm"),
    ])
    floor = node("Floor", 900, 1100, 0, 0, [node("Image", 900, 1100, 0, 0, [content], [image("window_bg", raycast=True)])])
    return window_root("Mail", [floor])


# ---------------------------------------------------------------- achievements

def achievements_group():
    view = scroll_view("Root/ScrollView1", "ScrollView1", 900, 1100, 0, -60)
    # The list lays its rows itself.
    view["children"][0]["children"][0]["components"] = [c for c in view["children"][0]["children"][0]["components"]
                                                       if c["type"] == "RectTransform"]
    root = node("Root", 960, 1400, 0, 0, [
        node("TopGroup", 960, 120, 0, 620, [
            term("Title", 700, 100, 0, 0, "&key.UI_achievement_title", 52),
            button("CloseButton", 90, 90, 430, 0, "btn_close"),
        ]),
        view,
    ], [image("window_bg", raycast=True)])
    return window_root("AchievementsGroup", [root])


def achievements_item():
    def star(i):
        return node("star%d" % i, 50, 50, -60 + 60 * (i - 1), 0, [
            node("star", 50, 50, 0, 0, components=[image("star_on")], active=False)], [image("star_off")])
    buttons = node("ButtonGroup", 300, 200, 290, 0, [
        node("RewardedVideo", 300, 200, 0, 0, [
            labelled("Claim", 240, 80, 0, 45, "&key.UI_button_claim_text"),
            button("DoubleClaim", 240, 80, 0, -45, "btn_video", [
                node("Icon", 50, 50, -80, 0, components=[image("icon_video")]),
                term("Text", 160, 70, 30, 0, "&key.UI_button_double_claim", 28)]),
        ], active=False),
        node("NoRewardedVideo", 300, 200, 0, 0, [labelled("Claim", 240, 90, 0, 0, "&key.UI_button_claim_text")]),
    ], active=False)
    return node("AchievementsItem", 880, 220, 0, 0, [
        node("Image", 140, 140, -360, 10, components=[image("achievement_icon")], active=False),
        node("ImageGray", 140, 140, -360, 10, components=[image("achievement_icon_gray")]),
        text("Name", 440, 50, -60, 70, "", 34),
        text("Desc", 440, 50, -60, 20, "", 26),
        slider("Slider", 440, 36, -60, -40, [
            node("Fill Area", 440, 36, 0, 0, [text("Number", 300, 36, 0, 0, "0/0", 26)])]),
        node("star", 200, 60, 290, 0, [star(i) for i in (1, 2, 3)]),
        node("Diamond", 60, 60, 200, -80, components=[image("reward_icon_diamond", "CommonAtlas")]),
        text("Number", 100, 50, 270, -80, "0", 28),
        buttons,
    ], [image("row_bg")])


def achievements_completed():
    root = node("Root", 800, 700, 0, 0, [
        term("Header", 600, 80, 0, 280, "&key.UI_achievement_completed", 44),
        node("Icon", 200, 200, 0, 120, components=[image("achievement_icon")]),
        text("Title", 700, 70, 0, -20, "", 40),
        text("Desc", 700, 60, 0, -90, "", 30),
        labelled("ButtonConfirm", 260, 100, -150, -250, "&key.UI_button_confirm"),
        labelled("ButtonShare", 260, 100, 150, -250, "&key.UI_button_share", "btn_blue"),
    ], [image("window_bg", raycast=True)])
    return window_root("AchievementsCompleted", [root])


# ---------------------------------------------------------------- the profile and the star leaderboard

PORTRAIT_ATLAS = "PortraitAtlas"


def player_info():
    def list_view(name, path):
        content = node("Content", 860, 400, 0, 0, components=[
            {"type": "GridLayoutGroup",
             "properties": {"cell_size": [150, 150], "spacing": [16, 16], "constraint": "fixed_column_count",
                            "constraint_count": 5, "start_corner": "upper_left"}},
            {"type": "ContentSizeFitter", "properties": {"vertical_fit": "preferred_size"}}])
        return node(name, 860, 420, 0, -300, [node("Viewport", 860, 420, 0, 0, [content])], [
            {"type": "ScrollRect", "properties": {
                "horizontal": False, "vertical": True,
                "content": {"$ref": path + "/Viewport/Content", "component": "RectTransform"},
                "viewport": {"$ref": path + "/Viewport", "component": "RectTransform"}}}])
    frames = list_view("FrameScrollView", "Root/FrameScrollView")
    frames["active"] = False
    board = node("Board", 900, 380, 0, 180, [
        node("portrait", 200, 200, -300, 40, components=[image("portrait_1", PORTRAIT_ATLAS)]),
        node("frame", 220, 220, -300, 40, [
            text("Default", 300, 50, 0, -140, "", 28),
            text("UseTimeAll", 300, 40, 0, -180, "", 24),
        ], [image("portrait_frame_1", PORTRAIT_ATLAS)]),
        labelled("tab1", 200, 80, 100, -150, "&key.UI_profile_tab_portrait", "btn_blue"),
        labelled("tab2", 200, 80, 320, -150, "&key.UI_profile_tab_frame", "btn_blue"),
    ])
    root = node("Root", 960, 1300, 0, 0, [
        term("Title", 700, 100, 0, 580, "&key.UI_profile_title", 52),
        board,
        node("Input", 420, 80, 150, 300, [text("Text", 400, 70, 0, 0, "", 34)],
             [image("input_bg", raycast=True), {"type": "InputField"}]),
        button("EditButton", 80, 80, 400, 300, "btn_edit"),
        list_view("ScrollView", "Root/ScrollView"),
        frames,
        labelled("OkButton", 280, 100, 0, -580, "&key.UI_button_confirm"),
        button("CloseButton", 90, 90, 430, 600, "btn_close"),
    ], [image("window_bg", raycast=True)])
    return window_root("PlayerInfoWindow", [root])


def picture_item(name):
    return node(name, 150, 150, 0, 0, [
        node("Image", 130, 130, 0, 0, components=[image(None, PORTRAIT_ATLAS)]),
        node("Choose", 150, 150, 0, 0, components=[image("chosen_mark")], active=False),
    ], [image("cell_bg", raycast=True), {"type": "Button"}])


def star_rank():
    content = node("Content", 860, 99 * 90, 0, 0)
    view = node("ScrollView", 860, 1000, 0, -60, [node("Viewport", 860, 1000, 0, 0, [content])], [
        {"type": "ScrollRect", "properties": {
            "horizontal": False, "vertical": True,
            "content": {"$ref": "Root/ScrollView/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": "Root/ScrollView/Viewport", "component": "RectTransform"}}}])
    root = node("Root", 960, 1300, 0, 0, [
        node("Bg", 960, 1300, 0, 0, [
            node("Loading", 600, 200, 0, 0, [term("Text", 560, 160, 0, 0, "&key.UI_star_rank_loading_failed", 32)],
                 active=False)]),
        term("Title", 700, 100, 0, 580, "&key.UI_star_rank_title", 52),
        view,
        button("CloseButton", 90, 90, 430, 600, "btn_close"),
    ], [image("window_bg", raycast=True)])
    return window_root("StarRankWindow", [root])


def star_rank_item():
    rank = node("RankNode", 120, 80, -360, 0, [
        node("First", 80, 80, 0, 0, components=[image("rank_1")], active=False),
        node("Second", 80, 80, 0, 0, components=[image("rank_2")], active=False),
        node("Third", 80, 80, 0, 0, components=[image("rank_3")], active=False),
        node("Other", 80, 80, 0, 0, [text("Rank", 80, 60, 0, 0, "", 32)], active=False),
    ])
    return node("StarRankItem", 860, 84, 0, 0, [node("Root", 860, 84, 0, 0, [
        rank,
        node("Portrait", 70, 70, -240, 0, components=[image("portrait_1", PORTRAIT_ATLAS)]),
        node("Frame", 80, 80, -240, 0, components=[image("portrait_frame_1", PORTRAIT_ATLAS)]),
        node("NameNode", 360, 70, 0, 0, [node("BG1", 360, 70, 0, 0, [text("Name", 340, 60, 0, 0, "", 30)])]),
        node("ScoreNode", 200, 70, 300, 0, [node("BG1", 200, 70, 0, 0, [
            node("Star", 40, 40, -60, 0, components=[image("star_on")]),
            text("Score", 140, 60, 20, 0, "", 30)])]),
    ], [image("row_bg")])])


def share_pictures():
    """The built-in sources of the share pictures, as binary pixmaps: a band of the restaurant's colour
    under a sky, and a warm one for the invitation."""
    colours = {"share_map_1": (220, 120, 40), "share_map_2": (200, 50, 60), "share_map_3": (40, 150, 110),
               "share_invite": (240, 180, 60)}
    folder = os.path.join(DATA, "Resources", "Upload", "Share")
    os.makedirs(folder, exist_ok=True)
    width, height = 96, 54
    for name, (r, g, b) in colours.items():
        pixels = bytearray()
        for y in range(height):
            for x in range(width):
                if y < height // 2:
                    pixels += bytes((120 + x, 180 + y, 230))
                else:
                    pixels += bytes((r, g, (b + x) % 256))
        with open(os.path.join(folder, name + ".bytes"), "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels))


# ---------------------------------------------------------------- texts

LANGUAGES = ("cn", "en", "de", "fr", "jp", "kr", "hk")
# Key: the texts in the order of LANGUAGES.
TEXTS = {
    "UI_daily_bonus_title": ("每日奖励", "Daily Bonus", "Tagesbonus", "Bonus quotidien", "デイリーボーナス",
                             "일일 보너스", "每日獎勵"),
    "UI_daily_bonus_day": ("第%s天", "Day %s", "Tag %s", "Jour %s", "%s日目", "%s일차", "第%s天"),
    "UI_button_double_claim": ("双倍领取", "Claim x2", "x2 abholen", "Récupérer x2", "2倍で受け取る", "2배 받기",
                               "雙倍領取"),
    "UI_button_ok": ("好的", "OK", "OK", "OK", "OK", "확인", "好的"),
    "UI_button_go": ("前往", "Go", "Los", "Aller", "行く", "이동", "前往"),
    "UI_mail_title": ("邮件", "Mail", "Post", "Courrier", "メール", "우편함", "郵件"),
    "UI_mail_empty": ("暂时没有邮件", "No mail yet", "Noch keine Post", "Aucun courrier pour l'instant",
                      "メールはまだありません", "아직 우편이 없습니다", "暫時沒有郵件"),
    "UI_mail_open": ("查看", "Open", "Öffnen", "Ouvrir", "開く", "열기", "查看"),
    "UI_mail_go_to": ("前往", "Go there", "Hingehen", "Y aller", "移動する", "이동하기", "前往"),
    "UI_common_expired_time": ("剩余时间", "Expires in", "Läuft ab in", "Expire dans", "残り時間", "남은 시간",
                               "剩餘時間"),
    "UI_common_time_d": ("天", "d", "T", "j", "日", "일", "天"),
    "UI_common_time_h": ("小时", "h", "Std", "h", "時間", "시간", "小時"),
    "UI_achievement_title": ("成就", "Achievements", "Erfolge", "Succès", "実績", "업적", "成就"),
    "NAME": ("Quillbrook", "Quillbrook", "Quillbrook", "Quillbrook", "Quillbrook", "Quillbrook", "Quillbrook"),
    "UI_share_unlock_restaurant_title": ("我在%NAME开了一家新餐厅！", "I opened a new restaurant in %NAME!",
                                         "Ich habe in %NAME ein neues Restaurant eröffnet!",
                                         "J'ai ouvert un nouveau restaurant dans %NAME !",
                                         "%NAMEで新しいレストランを開きました！",
                                         "%NAME에서 새 식당을 열었어요!", "我在%NAME開了一家新餐廳！"),
    "UI_share_unlock_restaurant_msg": ("快来和我一起经营吧！", "Come and cook with me!", "Koch mit mir!",
                                       "Venez cuisiner avec moi !", "一緒に料理しよう！", "같이 요리해요!",
                                       "快來和我一起經營吧！"),
    "UI_social_invite_share_title": ("一起玩%NAME，领取%s颗钻石！", "Play %NAME with me and get %s diamonds!",
                                     "Spiel %NAME mit mir und hol dir %s Diamanten!",
                                     "Jouez à %NAME avec moi et gagnez %s diamants !",
                                     "一緒に%NAMEで遊んでダイヤを%s個もらおう！",
                                     "나와 함께 %NAME 하고 다이아 %s개 받기!", "一起玩%NAME，領取%s顆鑽石！"),
    "UI_social_invite_share_msg": ("这是我最喜欢的餐厅游戏。", "This is my favourite restaurant game.",
                                   "Das ist mein liebstes Restaurantspiel.", "C'est mon jeu de restaurant préféré.",
                                   "お気に入りのレストランゲームです。", "제가 제일 좋아하는 식당 게임이에요.",
                                   "這是我最喜歡的餐廳遊戲。"),
    "UI_profile_title": ("个人资料", "Profile", "Profil", "Profil", "プロフィール", "프로필", "個人資料"),
    "UI_profile_tab_portrait": ("头像", "Portraits", "Porträts", "Portraits", "アイコン", "초상화", "頭像"),
    "UI_profile_tab_frame": ("头像框", "Frames", "Rahmen", "Cadres", "フレーム", "테두리", "頭像框"),
    "UI_star_rank_title": ("星级排行", "Star Ranking", "Sterne-Rangliste", "Classement des étoiles",
                           "スターランキング", "별 순위", "星級排行"),
    "UI_star_rank_loading_failed": ("排行榜暂时无法加载", "The ranking cannot be loaded right now",
                                    "Die Rangliste lässt sich gerade nicht laden",
                                    "Le classement ne peut pas être chargé pour l'instant",
                                    "ランキングを読み込めません", "지금은 순위를 불러올 수 없어요", "排行榜暫時無法載入"),
    "UI_Portrait_unlock_by_battle_pass": ("购买通行证后解锁", "Unlocked with the battle pass's paid track",
                                          "Mit dem bezahlten Pass freigeschaltet",
                                          "Débloqué avec le pass payant", "有料パスで解放", "유료 패스로 잠금 해제",
                                          "購買通行證後解鎖"),
    "UI_Portrait_unlock_by_sp_battle_pass": ("特别通行证奖励", "A special pass reward", "Eine Belohnung des Sonderpasses",
                                             "Une récompense du pass spécial", "スペシャルパスの報酬",
                                             "스페셜 패스 보상", "特別通行證獎勵"),
    "UI_Portrait_unlock_by_festival_halloween_battle_pass": ("万圣节通行证奖励", "A Halloween pass reward",
                                                             "Eine Belohnung des Halloween-Passes",
                                                             "Une récompense du pass d'Halloween",
                                                             "ハロウィンパスの報酬", "핼러윈 패스 보상",
                                                             "萬聖節通行證獎勵"),
    "UI_Portrait_unlock_by_festival_christmas_battle_pass": ("圣诞通行证奖励", "A Christmas pass reward",
                                                             "Eine Belohnung des Weihnachtspasses",
                                                             "Une récompense du pass de Noël", "クリスマスパスの報酬",
                                                             "크리스마스 패스 보상", "聖誕通行證獎勵"),
    "UI_Frame_unlock_by_subscribed": ("会员专属头像框", "A frame for members", "Ein Rahmen für Mitglieder",
                                      "Un cadre pour les membres", "メンバー限定フレーム", "멤버 전용 테두리",
                                      "會員專屬頭像框"),
    "UI_Frame_unlock_by_sp_battle_pass": ("特别通行证奖励", "A special pass reward", "Eine Belohnung des Sonderpasses",
                                          "Une récompense du pass spécial", "スペシャルパスの報酬", "스페셜 패스 보상",
                                          "特別通行證獎勵"),
    "UI_Frame_unlock_by_festival_halloween_battle_pass": ("万圣节通行证奖励", "A Halloween pass reward",
                                                          "Eine Belohnung des Halloween-Passes",
                                                          "Une récompense du pass d'Halloween",
                                                          "ハロウィンパスの報酬", "핼러윈 패스 보상", "萬聖節通行證獎勵"),
    "UI_Frame_unlock_by_festival_christmas_battle_pass": ("圣诞通行证奖励", "A Christmas pass reward",
                                                          "Eine Belohnung des Weihnachtspasses",
                                                          "Une récompense du pass de Noël", "クリスマスパスの報酬",
                                                          "크리스마스 패스 보상", "聖誕通行證獎勵"),
    "UI_achievement_completed": ("达成成就！", "Achievement reached!", "Erfolg erreicht!", "Succès atteint !",
                                 "実績達成！", "업적 달성!", "達成成就！"),
    "UI_button_share": ("分享", "Share", "Teilen", "Partager", "シェア", "공유", "分享"),
    "UI_achievement_title_map1": ("汉堡达人", "Burger Star", "Burger-Star", "Star du burger", "バーガースター",
                                  "버거 스타", "漢堡達人"),
    "UI_achievement_desc_map1": ("汉堡店的每个关卡都达到第%s阶段", "Bring every burger bar level to stage %s",
                                 "Bringe jedes Level der Burgerbar auf Stufe %s",
                                 "Amenez chaque niveau du burger à l'étape %s",
                                 "バーガー店の全レベルをステージ%sまで進める", "버거 가게의 모든 레벨을 %s단계까지",
                                 "漢堡店的每個關卡都達到第%s階段"),
    "UI_achievement_title_map2": ("披萨大师", "Pizza Master", "Pizzameister", "Maître pizzaiolo", "ピザマスター",
                                  "피자 마스터", "披薩大師"),
    "UI_achievement_desc_map2": ("披萨店的每个关卡都达到第%s阶段", "Bring every pizzeria level to stage %s",
                                 "Bringe jedes Level der Pizzeria auf Stufe %s",
                                 "Amenez chaque niveau de la pizzeria à l'étape %s",
                                 "ピザ店の全レベルをステージ%sまで進める", "피자 가게의 모든 레벨을 %s단계까지",
                                 "披薩店的每個關卡都達到第%s階段"),
    "UI_achievement_title_map3": ("寿司名厨", "Sushi Chef", "Sushikoch", "Chef sushi", "寿司職人", "초밥 셰프",
                                  "壽司名廚"),
    "UI_achievement_desc_map3": ("寿司店的每个关卡都达到第%s阶段", "Bring every sushi bar level to stage %s",
                                 "Bringe jedes Level der Sushibar auf Stufe %s",
                                 "Amenez chaque niveau du bar à sushis à l'étape %s",
                                 "寿司店の全レベルをステージ%sまで進める", "초밥 가게의 모든 레벨을 %s단계까지",
                                 "壽司店的每個關卡都達到第%s階段"),
    "UI_achievement_title_served": ("宾至如归", "Full House", "Volles Haus", "Salle comble", "満員御礼",
                                    "만석", "賓至如歸"),
    "UI_achievement_desc_served": ("服务%s位顾客", "Serve %s customers", "Bediene %s Gäste", "Servez %s clients",
                                   "お客さんを%s人もてなす", "손님 %s명 접대", "服務%s位顧客"),
    "UI_achievement_title_ultra_cooker": ("超级厨具", "Super Cooker", "Superherd", "Super cuisson",
                                          "スーパー調理", "슈퍼 조리기", "超級廚具"),
    "UI_achievement_desc_ultra_cooker": ("使用超级厨具%s次", "Use the ultra cooker %s times",
                                         "Nutze den Superherd %s Mal", "Utilisez la super cuisson %s fois",
                                         "スーパー調理を%s回使う", "슈퍼 조리기 %s회 사용", "使用超級廚具%s次"),
    "UI_achievement_title_candy": ("甜蜜魔法", "Sweet Magic", "Süßer Zauber", "Magie sucrée", "甘い魔法",
                                   "달콤한 마법", "甜蜜魔法"),
    "UI_achievement_desc_candy": ("使用魔法糖果%s次", "Use magic candy %s times", "Nutze %s Mal Zauberbonbons",
                                  "Utilisez %s fois un bonbon magique", "魔法のキャンディを%s回使う",
                                  "마법 사탕 %s회 사용", "使用魔法糖果%s次"),
    "UI_achievement_title_combo": ("连击不断", "Combo Streak", "Kombo-Serie", "Série de combos", "連続コンボ",
                                   "연속 콤보", "連擊不斷"),
    "UI_achievement_desc_combo": ("完成%s次三连击", "Reach a combo of three %s times",
                                  "Schaffe %s Mal eine Dreierkombo", "Réussissez %s combos de trois",
                                  "3コンボを%s回達成する", "3콤보 %s회 달성", "完成%s次三連擊"),
    "UI_achievement_title_burgers": ("汉堡传奇", "Burger Legend", "Burgerlegende", "Légende du burger",
                                     "バーガー伝説", "버거 전설", "漢堡傳奇"),
    "UI_achievement_desc_burgers": ("送出%s个汉堡", "Serve %s burgers", "Serviere %s Burger", "Servez %s burgers",
                                    "バーガーを%s個出す", "버거 %s개 제공", "送出%s個漢堡"),
    "UI_achievement_title_pizzas": ("披萨传奇", "Pizza Legend", "Pizzalegende", "Légende de la pizza",
                                    "ピザ伝説", "피자 전설", "披薩傳奇"),
    "UI_achievement_desc_pizzas": ("送出%s个披萨", "Serve %s pizzas", "Serviere %s Pizzen", "Servez %s pizzas",
                                   "ピザを%s枚出す", "피자 %s개 제공", "送出%s個披薩"),
    "UI_achievement_title_sushi": ("寿司传奇", "Sushi Legend", "Sushilegende", "Légende du sushi", "寿司伝説",
                                   "초밥 전설", "壽司傳奇"),
    "UI_achievement_desc_sushi": ("送出%s份寿司", "Serve %s sushi", "Serviere %s Sushi", "Servez %s sushis",
                                  "寿司を%s貫出す", "초밥 %s개 제공", "送出%s份壽司"),
    "UI_achievement_title_likes": ("人气之星", "Crowd Favourite", "Publikumsliebling", "Coqueluche",
                                   "人気の星", "인기 스타", "人氣之星"),
    "UI_achievement_desc_likes": ("获得%s个赞", "Earn %s likes", "Sammle %s Likes", "Obtenez %s j'aime",
                                  "いいねを%s個もらう", "좋아요 %s개 받기", "獲得%s個讚"),
    "UI_achievement_title_days": ("忠实常客", "Regular", "Stammgast", "Habitué", "常連さん", "단골", "忠實常客"),
    "UI_achievement_desc_days": ("在%s个不同的日子里开店", "Open up on %s different days",
                                 "Öffne an %s verschiedenen Tagen", "Ouvrez %s jours différents",
                                 "%s日間お店を開く", "%s일 동안 가게 열기", "在%s個不同的日子裡開店"),
    "UI_dailytask_title": ("每日任务", "Daily Tasks", "Tagesaufgaben", "Tâches du jour", "デイリータスク",
                           "일일 과제", "每日任務"),
    "UI_dailytask_renew_in": ("任务刷新：", "New tasks in:", "Neue Aufgaben in:", "Nouvelles tâches dans :",
                              "タスク更新まで：", "과제 갱신까지:", "任務刷新："),
    "UI_dailytask_activation_reset": ("活跃度重置：", "Points reset in:", "Punkte zurück in:",
                                      "Points remis à zéro dans :", "ポイントリセットまで：", "포인트 초기화까지:",
                                      "活躍度重置："),
    "UI_dailytask_refresh_tip": ("观看一段视频即可更换这个任务，要更换吗？",
                                 "Watch a video to swap this task for another one?",
                                 "Ein Video ansehen und diese Aufgabe gegen eine andere tauschen?",
                                 "Regarder une vidéo pour échanger cette tâche contre une autre ?",
                                 "動画を見てこのタスクを別のタスクに交換しますか？",
                                 "동영상을 보고 이 과제를 다른 과제로 바꿀까요?",
                                 "觀看一段影片即可更換這個任務，要更換嗎？"),
    "UI_dailytask_help_title": ("活跃度", "Task Points", "Aufgabenpunkte", "Points de tâches", "タスクポイント",
                                "과제 포인트", "活躍度"),
    "UI_dailytask_help_text": (
        "完成每日任务可获得活跃度。活跃度达到宝箱的数值后即可打开宝箱。活跃度和宝箱每七天重置一次。",
        "Each daily task you complete earns points. Reach a chest's points to open it. Points and chests "
        "start over every seven days.",
        "Jede erledigte Tagesaufgabe bringt Punkte. Erreiche die Punkte einer Truhe, um sie zu öffnen. "
        "Punkte und Truhen beginnen alle sieben Tage von vorn.",
        "Chaque tâche du jour accomplie rapporte des points. Atteignez les points d'un coffre pour l'ouvrir. "
        "Points et coffres repartent de zéro tous les sept jours.",
        "デイリータスクを達成するとポイントがもらえます。宝箱のポイントに届くと開けられます。"
        "ポイントと宝箱は7日ごとにリセットされます。",
        "일일 과제를 완료하면 포인트를 얻습니다. 상자의 포인트에 도달하면 열 수 있습니다. "
        "포인트와 상자는 7일마다 초기화됩니다.",
        "完成每日任務可獲得活躍度。活躍度達到寶箱的數值後即可打開寶箱。活躍度和寶箱每七天重置一次。"),
    "UI_dailytask_name_pass": ("完成关卡", "Level Up", "Level geschafft", "Niveaux réussis", "レベルクリア",
                               "레벨 클리어", "完成關卡"),
    "UI_dailytask_desc_pass": ("完成%s个关卡", "Complete %s levels", "Schaffe %s Level", "Réussissez %s niveaux",
                               "レベルを%s回クリアする", "레벨 %s개 클리어", "完成%s個關卡"),
    "UI_dailytask_name_3star": ("三星大厨", "Star Chef", "Sternekoch", "Chef étoilé", "三つ星シェフ", "스타 셰프",
                                "三星大廚"),
    "UI_dailytask_desc_3star": ("完成%s个关卡的第三阶段", "Complete the third stage of %s levels",
                                "Schaffe die dritte Stufe von %s Leveln", "Réussissez la troisième étape de %s niveaux",
                                "%s個のレベルで第3ステージをクリアする", "레벨 %s개의 3단계 클리어",
                                "完成%s個關卡的第三階段"),
    "UI_dailytask_name_serve": ("热情招待", "Warm Welcome", "Herzlich willkommen", "Accueil chaleureux",
                                "おもてなし", "따뜻한 환대", "熱情招待"),
    "UI_dailytask_desc_serve": ("服务%s位顾客", "Serve %s customers", "Bediene %s Gäste", "Servez %s clients",
                                "お客さんを%s人もてなす", "손님 %s명 접대", "服務%s位顧客"),
    "UI_dailytask_name_dish": ("出餐能手", "Busy Kitchen", "Volle Küche", "Cuisine animée", "大忙しキッチン",
                               "바쁜 주방", "出餐能手"),
    "UI_dailytask_desc_dish": ("送出%s份餐点", "Serve %s dishes", "Serviere %s Gerichte", "Servez %s plats",
                               "料理を%s皿出す", "요리 %s개 제공", "送出%s份餐點"),
    "UI_dailytask_name_coin": ("赚取金币", "Coin Collector", "Münzsammler", "Collecteur de pièces", "コイン集め",
                               "코인 수집가", "賺取金幣"),
    "UI_dailytask_desc_coin": ("赚取%s枚金币", "Earn %s coins", "Verdiene %s Münzen", "Gagnez %s pièces",
                               "コインを%s枚かせぐ", "코인 %s개 획득", "賺取%s枚金幣"),
    "UI_dailytask_name_tipcoin": ("小费达人", "Big Tipper", "Trinkgeldkönig", "Pourboires royaux", "チップ名人",
                                  "팁 달인", "小費達人"),
    "UI_dailytask_desc_tipcoin": ("获得%s枚小费", "Earn %s coins in tips", "Verdiene %s Münzen Trinkgeld",
                                  "Gagnez %s pièces de pourboire", "チップを%s枚もらう", "팁 %s코인 획득",
                                  "獲得%s枚小費"),
    "UI_dailytask_name_combocoin": ("连击高手", "Combo Master", "Kombomeister", "Maître du combo", "コンボの達人",
                                    "콤보 마스터", "連擊高手"),
    "UI_dailytask_desc_combocoin": ("通过连击赚取%s枚金币", "Earn %s coins from combos",
                                    "Verdiene %s Münzen mit Kombos", "Gagnez %s pièces avec des combos",
                                    "コンボでコインを%s枚かせぐ", "콤보로 코인 %s개 획득", "透過連擊賺取%s枚金幣"),
    "UI_dailytask_name_boost": ("道具助力", "Boosted", "Mit Extras", "Coup de pouce", "アイテム活用",
                                "아이템 활용", "道具助力"),
    "UI_dailytask_desc_boost": ("使用%s个道具", "Use %s boosts", "Setze %s Extras ein", "Utilisez %s bonus",
                                "アイテムを%s個使う", "아이템 %s개 사용", "使用%s個道具"),
    "UI_dailytask_name_like": ("人见人爱", "Crowd Pleaser", "Publikumsliebling", "Chouchou du public",
                               "人気者", "인기 만점", "人見人愛"),
    "UI_dailytask_desc_like": ("获得%s个赞", "Earn %s likes", "Sammle %s Likes", "Obtenez %s j'aime",
                               "いいねを%s個もらう", "좋아요 %s개 받기", "獲得%s個讚"),
}
def write_texts():
    # The rows stay in the order of their keys' bytes: the game keeps a table that comes in that order
    # as it is, and sorts any other.
    folder = os.path.join(DATA, "Config", "LocalizeConfig")
    for index, language in enumerate(LANGUAGES):
        path = os.path.join(folder, "localize_%s.json" % language)
        with open(path, encoding="utf-8") as f:
            entries = json.load(f)
        mine = [{"Key": key, "Value": values[index]} for key, values in TEXTS.items()]
        kept = [e for e in entries if e["Key"] not in TEXTS]
        write_json(path, sorted(kept + mine, key=lambda row: row["Key"].encode("utf-8")))


def main():
    with open(os.path.join(DATA, "Config", "Common", "game.json"), encoding="utf-8") as f:
        game = json.load(f)
    templates = {
        os.path.join(UI, "DailyBonus", "DailyBounsUI.prefab"): daily_bonus(),
        os.path.join(UI, "Common", "DailyTask", "DailyTask.prefab"): daily_task(game["Frenzypoint"]),
        os.path.join(UI, "Common", "DailyTask", "DailyTaskItem.prefab"): daily_task_item(),
        os.path.join(UI, "Common", "DailyTask", "DailyTaskHelp.prefab"): daily_task_help(),
        os.path.join(UI, "Common", "Agreement", "FBMailBox.prefab"): mail_box(),
        os.path.join(UI, "Common", "Agreement", "FBMailBoxItem2.prefab"): mail_item(),
        os.path.join(UI, "Common", "Agreement", "Mail.prefab"): mail_announcement(),
        os.path.join(UI, "Common", "Achievement", "AchievementsGroup.prefab"): achievements_group(),
        os.path.join(UI, "Common", "Achievement", "AchievementsItem.prefab"): achievements_item(),
        os.path.join(UI, "Common", "Achievement", "AchievementsCompleted.prefab"): achievements_completed(),
        os.path.join(UI, "Common", "PlayerInfo", "PlayerInfoWindow.prefab"): player_info(),
        os.path.join(UI, "Common", "PlayerInfo", "PortraitUI.prefab"): picture_item("PortraitUI"),
        os.path.join(UI, "Common", "PlayerInfo", "FrameUI.prefab"): picture_item("FrameUI"),
        os.path.join(UI, "Common", "StarRank", "StarRankWindow.prefab"): star_rank(),
        os.path.join(UI, "Common", "StarRank", "StarRankItem.prefab"): star_rank_item(),
    }
    for path, template in templates.items():
        write_json(path, template)
    daily, bonus = set(), set()
    for template in templates.values():
        sprites_in(template, DAILY_ATLAS, daily)
        sprites_in(template, BONUS_ATLAS, bonus)
    bonus.update(r["Image"] for r in game["Dailybonus"] if r.get("Image"))
    tasks = {r["TaskIcon"] for r in game["Task"] if r.get("TaskIcon")}
    common = os.path.join(DATA, "SpriteAtlas", "Common")
    write_json(os.path.join(common, DAILY_ATLAS + ".spriteatlas"), atlas(daily))
    write_json(os.path.join(common, BONUS_ATLAS + ".spriteatlas"), atlas(bonus))
    write_json(os.path.join(common, TASK_ATLAS + ".spriteatlas"), atlas(tasks))
    write_texts()
    share_pictures()


if __name__ == "__main__":
    main()
