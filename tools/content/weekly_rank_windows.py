#!/usr/bin/env python3
"""Writes the weekly tournament's templates into data/Prefab/UI/Activity/WeeklyRank: the tournament
window with its level buttons, leaderboard and own row, the leaderboard row, the level window, the
result window, the help window, the reward cell and the scheduler slot's content.

The level window's targets and boost picker are copied from the retry window's template, so the
level-start windows all show them alike.

Run from anywhere: python3 tools/content/weekly_rank_windows.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The level window's writer holds the template pieces and the retry window's targets and boost picker.
from level_choose_windows import BOOSTS, TARGETS, UI, find, label, localized, node, placed  # noqa: E402
from level_choose_windows import window_root as level_choose_window_root  # noqa: E402

OUT = os.path.join(UI, "Activity", "WeeklyRank")


def image(raycast=False):
    return {"type": "Image", "properties": {"raycast_target": raycast}}


def text_node(name, w, h, x=0, y=0, term=None, size=34, active=True):
    components = [label(size=size)] + ([localized(term)] if term else [])
    return node(name, w, h, x, y, components=components, active=active)


def button(name, w, h, x, y, children=(), active=True):
    return node(name, w, h, x, y, children, [image(raycast=True), {"type": "Button"}], active=active)


def window_root(name, children, components=()):
    root = level_choose_window_root(name, children)
    root["components"] += list(components)
    return root


def scroll_view(path, w, h, x, y):
    """`path`: the scroll view's own path from the template's root, which references start from."""
    content = node("Content", w, 100, 0, 0)
    viewport = node("Viewport", w, h, 0, 0, [content])
    return node("ScrollView", w, h, x, y, [viewport], [
        {"type": "ScrollRect", "properties": {
            "horizontal": False, "vertical": True,
            "content": {"$ref": path + "/Viewport/Content", "component": "RectTransform"},
            "viewport": {"$ref": path + "/Viewport", "component": "RectTransform"}}}])



REWARD_TIERS = 5  # one mark per rank reward row


def rank_row(name, y=0):
    """A leaderboard row: portrait, frame, name, score, the rank marks and the reward-tier marks."""
    ranks = node("RankNode", 100, 70, -330, 0, [
        node("First", 70, 70, components=[image()]),
        node("Second", 70, 70, components=[image()], active=False),
        node("Third", 70, 70, components=[image()], active=False),
        node("Other", 70, 70, children=[text_node("Rank", 70, 60)], active=False),
    ])
    tiers = [node("Tier%d" % (i + 1), 60, 60, components=[image()], active=i == 0) for i in range(REWARD_TIERS)]
    reward = node("RewardNode", 80, 80, 300, 0, tiers, [image(raycast=True), {"type": "Button"}])
    root = node("Root", 760, 76, 0, 0, [
        ranks,
        node("Portrait", 64, 64, -240, 0, components=[image()]),
        node("Frame", 72, 72, -240, 0, components=[image()]),
        node("NameNode", 260, 60, -60, 0, [node("BG1", 260, 60, children=[text_node("Name", 250, 50, size=30)])]),
        node("ScoreNode", 160, 60, 150, 0, [node("BG1", 160, 60, children=[text_node("Score", 150, 50, size=30)])]),
        reward,
        node("TipsNode", 10, 10, 300, 60),
    ])
    return node(name, 760, 80, 0, y, [root], [image()])


def level_button(i):
    x = -320 + 160 * (i - 1)

    def state(name, active):
        return button(name, 150, 150, 0, 0, [text_node("Level", 140, 40, 0, 40, size=26),
                                             text_node("State", 140, 40, 0, -40, size=26)], active=active)

    return node("Button%d" % i, 150, 150, x, 0, [state("ButtonClose", True), state("ButtonOpen", False),
                                                 state("ButtonGetScore", False)])


def tournament_window():
    root = node("Root", 900, 1560, 0, 0, [
        node("Bg", 900, 1560, components=[image(raycast=True)], children=[
            text_node("Title", 600, 80, 0, 720, term="UI_Weekly_rank_title"),
            node("Loading", 120, 120, 0, -150, components=[image()], active=False),
            text_node("Empty", 600, 80, 0, -150, term="UI_Weekly_rank_empty", active=False),
        ]),
        button("CloseButton", 90, 90, 400, 720),
        button("InfoButton", 80, 80, -400, 720),
        node("Clock", 80, 80, -250, 620, [node("Second", 10, 40, 0, 15, components=[image()])], [image()]),
        node("TimeLabel", 300, 60, -40, 620, [text_node("Text", 300, 60)]),
        node("Level", 820, 170, 0, 440, [level_button(i) for i in range(1, 6)]),
        scroll_view("Root/ScrollView", 780, 640, 0, -20),
        rank_row("MyWeeklyRankItem", -440),
        button("PlayButton", 320, 110, 0, -640, [text_node("Text", 300, 80, term="UI_Weekly_rank_play")]),
    ], [image()])
    return window_root("WeeklyRankWindow", [root])


def level_window():
    main = node("MainGroup", 760, 760, 0, 40, [
        placed(TARGETS, 0, 240),
        placed(BOOSTS, 0, -60),
        node("Rewards", 600, 120, 0, -230, components=[
            {"type": "HorizontalLayoutGroup", "properties": {"spacing": 20, "child_alignment": "middle_center"}}]),
        text_node("AccelertationText", 200, 60, 250, 330),
        button("PlayButton", 320, 110, 0, -350, [text_node("Text", 300, 80, term="UI_button_play")]),
    ])
    score = node("ScoreGroup", 760, 140, 0, -420, [
        node("Score", 360, 120, -180, 0, [node("Your", 360, 120, children=[
            text_node("Title", 340, 50, 0, 30, term="UI_Weekly_rank_your_score", size=28),
            text_node("Text", 340, 50, 0, -30)])]),
        node("Reward", 360, 120, 180, 0, [node("RewardReceiveNode", 300, 100, components=[image()], children=[
            text_node("Text", 300, 60, term="UI_Weekly_rank_reward_received", size=28)], active=False)]),
    ])
    root = node("Root", 860, 1300, 0, 0, [
        node("Bg", 860, 1300, components=[image(raycast=True)], children=[text_node("Title", 700, 80, 0, 600)]),
        node("InformationGroup", 800, 1100, 0, -40, [main, score]),
        button("CloseButton", 90, 90, 390, 600),
    ])
    return window_root("WeeklyRankLevelWindow", [root])


def notice_window():
    root = node("Root", 820, 900, 0, 0, [
        node("BG", 820, 900, components=[image(raycast=True)], children=[text_node("Title", 700, 100, 0, 360)]),
        scroll_view("Root/ScrollView", 700, 420, 0, 40),
        button("CloseButton", 90, 90, 370, 400),
        button("OkButton", 320, 110, 0, -340, [text_node("Text", 300, 80, term="UI_button_claim_text")]),
    ])
    content = find(root, "Content")
    content["components"].append(
        {"type": "HorizontalLayoutGroup", "properties": {"spacing": 20, "child_alignment": "middle_center"}})
    return window_root("WeeklyRankNoticeWindow", [root])


def help_window():
    appear = {"type": "Animator", "properties": {
        "states": [{"name": "WeeklyRankHelp_appear", "clip": "WeeklyRankHelp_appear", "length": 0.6,
                    "loop": False, "end": "OnAnimationFinished"}],
        "state": "WeeklyRankHelp_appear"}}
    root = node("Root", 860, 1200, 0, 0, [
        text_node("Title", 700, 80, 0, 520, term="UI_Weekly_rank_help_title"),
        text_node("Text", 760, 900, 0, 0, term="UI_Weekly_rank_help_text", size=30),
        text_node("Tip", 700, 60, 0, -540, term="UI_Weekly_rank_help_close", size=26),
    ], [image()])
    return window_root("WeeklyRankHelp", [root], [appear])


def reward_cell():
    return node("WeeklyRankReward", 120, 140, components=[image()], children=[
        node("_Image", 100, 100, 0, 15, components=[image()]),
        text_node("_Text", 120, 40, 0, -50, size=28),
    ])


def scheduler_content():
    return node("WeeklyRankScheduler", 100, 100, components=[image()])


def write(name, tree):
    with open(os.path.join(OUT, name + ".prefab"), "w", encoding="utf-8") as out:
        json.dump(tree, out, indent=2, ensure_ascii=False)
        out.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write("WeeklyRankWindow", tournament_window())
    write("WeeklyRankItem", rank_row("WeeklyRankItem"))
    write("WeeklyRankLevelWindow", level_window())
    write("WeeklyRankNoticeWindow", notice_window())
    write("WeeklyRankHelp", help_window())
    write("WeeklyRankReward", reward_cell())
    write("WeeklyRankScheduler", scheduler_content())


if __name__ == "__main__":
    main()
