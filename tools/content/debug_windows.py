#!/usr/bin/env python3
"""Writes the developers' windows into data/Prefab/UI/Debug/: the debug window with its tab picker and
panel area, the tab panel, the widget templates its panels are lists of, and the sound broadcast
overlay with its entry; and the text-check walk-through into data/Prefab/UI/Common/Language/. They are
drawn without atlases: plain coloured rectangles and labels.

Run from anywhere: python3 tools/content/debug_windows.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_choose_windows import UI, animator, label, node, window_root, write_json  # noqa: E402

DEBUG = os.path.join(UI, "Debug")
ROW_W, ROW_H = 370, 60


def rect(r, g, b, a=1.0, raycast=False):
    return {"type": "Image", "properties": {"raycast_target": raycast, "color": [r, g, b], "alpha": a}}


def text(name, w, h, x=0, y=0, value="", size=28):
    return node(name, w, h, x, y, components=[label(value, size)])


def plain(name, w, h, x=0, y=0, value="", size=28):
    return node(name, w, h, x, y, components=[{"type": "Text", "properties": {"text": value, "font_size": size,
                                                                              "raycast_target": False}}])


def top_anchored(name, w, h, x=0, y=0, children=(), components=()):
    """A node hanging from its parent's top edge (pivot at its own top), so it grows downwards."""
    n = node(name, w, h, x, y, children, components)
    n["components"][0]["properties"].update({"anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1]})
    return n


# ---------------------------------------------------------------- widget parts

def button_node(name="DebugButton", w=ROW_W, h=ROW_H, x=0):
    return node(name, w, h, x, 0, [text("Text", w - 20, h, 0, 0, "", 26)],
                [rect(0.25, 0.45, 0.8, raycast=True), {"type": "Button"}])


def text_node(name="DebugText", w=ROW_W, h=ROW_H, x=0):
    return node(name, w, h, x, 0, [text("Text", w - 10, h, 0, 0, "", 26)])


def input_node(w, x):
    return node("DebugInput", w, ROW_H, x, 0, [
        text("Text", w - 20, ROW_H, 0, 0, "", 26),
        text("Placeholder", w - 20, ROW_H, 0, 0, "", 26),
    ], [rect(0.95, 0.95, 0.95, raycast=True), {"type": "InputField"}])


def toggle_node(x):
    return node("DebugToggle", 80, ROW_H, x, 0, [node("Checkmark", 50, 50, 0, 0, components=[rect(0.2, 0.7, 0.3)])],
                [rect(0.9, 0.9, 0.9, raycast=True), {"type": "Toggle"}])


def dropdown_node(path, w, x):
    """`path`: the dropdown's own path from the template's root, which its references start from."""
    item = top_anchored("Item", w, ROW_H, components=[rect(0.95, 0.95, 0.95, raycast=True), {"type": "Toggle"}],
                        children=[plain("Label", w - 20, ROW_H, 0, 0, "", 24)])
    item["components"][0]["properties"].update({"anchor_min": [0, 1], "anchor_max": [1, 1], "size": [0, ROW_H]})
    content = top_anchored("Content", w, ROW_H, children=[item])
    content["components"][0]["properties"].update({"anchor_min": [0, 1], "anchor_max": [1, 1], "size": [0, ROW_H]})
    template = node("Template", w, ROW_H * 6, 0, 0, [content], [rect(0.85, 0.85, 0.85)], active=False)
    template["components"][0]["properties"].update(
        {"anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 1], "size": [0, ROW_H * 6]})
    prefix = path + "/" if path else ""
    dropdown = {"type": "Dropdown", "properties": {
        "caption_text": {"$ref": prefix + "Label", "component": "Text"},
        "template": {"$ref": prefix + "Template"},
        "item_text": {"$ref": prefix + "Template/Content/Item/Label", "component": "Text"}}}
    return node("DebugDropdown", w, ROW_H, x, 0, [plain("Label", w - 20, ROW_H, 0, 0, "", 24), template],
                [rect(0.8, 0.8, 0.8, raycast=True), dropdown])


def row(name, children):
    return {"name": name,
            "components": [{"type": "RectTransform", "properties": {"size": [ROW_W, ROW_H]}}],
            "children": children}


# ---------------------------------------------------------------- the widgets

def widgets():
    half = ROW_W // 2
    third = ROW_W // 3
    return {
        "DebugButton": button_node(),
        "DebugText": text_node(),
        "DebugInputButton": row("DebugInputButton", [input_node(half - 5, -half // 2),
                                                     button_node(w=half - 5, x=half // 2)]),
        "DebugTextToggle": row("DebugTextToggle", [text_node(w=ROW_W - 100, x=-50), toggle_node(ROW_W // 2 - 40)]),
        "DebugTextDropdown": row("DebugTextDropdown", [text_node(w=half - 5, x=-half // 2),
                                                       dropdown_node("DebugDropdown", half - 5, half // 2)]),
        "DebugDropdownButton": row("DebugDropdownButton", [dropdown_node("DebugDropdown", half - 5, -half // 2),
                                                           button_node(w=half - 5, x=half // 2)]),
        "DebugDropdownInputButton": row("DebugDropdownInputButton", [
            dropdown_node("DebugDropdown", third - 5, -third),
            input_node(third - 5, 0),
            button_node(w=third - 5, x=third)]),
    }


def tab_panel():
    panel = top_anchored("DebugWindow_TabPanel", 760, 100, components=[
        {"type": "GridLayoutGroup", "properties": {"cell_size": [ROW_W, 68], "spacing": [10, 10],
                                                   "constraint": "fixed_column_count", "constraint_count": 2,
                                                   "start_corner": "upper_left"}},
        {"type": "ContentSizeFitter", "properties": {"vertical_fit": "preferred_size"}}])
    return panel


# ---------------------------------------------------------------- the window

def debug_window():
    item = top_anchored("ItemTemplate", 220, 90, children=[
        node("Image", 220, 90, 0, 0, components=[rect(0.6, 0.6, 0.6, 0.6)]),
        text("Text", 200, 80, 0, 0, "", 28),
    ])
    content = top_anchored("Content", 220, 90 * 16, children=[item], components=[
        {"type": "VerticalLayoutGroup", "properties": {"spacing": 10, "child_control_width": False,
                                                       "child_control_height": False}}])
    view = node("View", 220, 1500, 0, 0, [content])
    left = node("LeftGroup", 240, 1560, -400, 0, [
        view,
        node("Sign", 16, 70, 124, 0, components=[rect(1, 0.8, 0.2)]),
    ], [rect(0.15, 0.15, 0.15, 0.8, raycast=True)])

    area = top_anchored("Content", 780, 100)
    area["components"][0]["properties"].update({"anchor_min": [0, 1], "anchor_max": [1, 1], "size": [0, 100]})
    viewport = node("Viewport", 780, 1560, 0, 0, [area], [rect(0.1, 0.1, 0.1, 0.6, raycast=True)])
    scroll = node("ScrollView", 780, 1560, 0, 0, [viewport], [{"type": "ScrollRect", "properties": {
        "horizontal": False, "vertical": True,
        "content": {"$ref": "Content/Background/RightGroup/ScrollView/Viewport/Content", "component": "RectTransform"},
        "viewport": {"$ref": "Content/Background/RightGroup/ScrollView/Viewport", "component": "RectTransform"}}}])
    right = node("RightGroup", 780, 1560, 130, 0, [scroll])

    close = node("CloseButton", 90, 90, 480, 800, [text("Text", 80, 80, 0, 0, "X", 40)],
                 [rect(0.8, 0.2, 0.2, raycast=True), {"type": "Button"}])
    background = node("Background", 1060, 1600, 0, 0, [left, right], [rect(0.05, 0.05, 0.05, 0.9, raycast=True)])
    return window_root("DebugWindow", [node("Content", 1060, 1700, 0, 0, [background, close])])


# ---------------------------------------------------------------- the sound broadcast

def audio_broadcast_window():
    group = top_anchored("ItemGroup", 600, 60, 0, -70, components=[
        {"type": "VerticalLayoutGroup", "properties": {"spacing": 4, "child_control_width": False,
                                                       "child_control_height": False}}])
    messages = node("MessageGroup", 600, 60, 0, 700, [node("NewItem", 600, 60), group],
                    [animator([("Appear", 0.25, False)])])
    root = window_root("AudioBroadcastWindow", [messages])
    # An overlay a tester plays under: it takes no touches.
    root["components"] = [c for c in root["components"] if c["type"] not in ("GraphicRaycaster", "EmptyGraphic")]
    return root


def audio_broadcast_item():
    return node("AudioBroadcastItem", 600, 56, 0, 0, [text("Text", 580, 56, 0, 0, "", 26)],
                [rect(0, 0, 0, 0.5)])


# ---------------------------------------------------------------- the text-check walk-through

def debug_language_window():
    """A small panel in the bottom corner: its button opens the next window, the cross ends the walk."""
    btn = node("btn", 260, 90, -40, 0, [text("Text", 240, 80, 0, 0, "open", 32)],
               [rect(0.25, 0.45, 0.8, raycast=True), {"type": "Button"}])
    close = node("close", 80, 80, 150, 0, [text("Text", 70, 70, 0, 0, "X", 36)],
                 [rect(0.8, 0.2, 0.2, raycast=True), {"type": "Button"}])
    root = node("Root", 400, 120, 300, -820, [btn, close], [rect(0.1, 0.1, 0.1, 0.8, raycast=True)])
    window = window_root("DebugLanguageWindow", [root])
    # The tester reads the windows it opens: only its own panel takes touches.
    window["components"] = [c for c in window["components"] if c["type"] != "EmptyGraphic"]
    return window


def main():
    for name, template in widgets().items():
        write_json(os.path.join(DEBUG, name + ".prefab"), template)
    write_json(os.path.join(DEBUG, "DebugWindow_TabPanel.prefab"), tab_panel())
    write_json(os.path.join(DEBUG, "DebugWindow.prefab"), debug_window())
    write_json(os.path.join(DEBUG, "AudioBroadcastWindow.prefab"), audio_broadcast_window())
    write_json(os.path.join(DEBUG, "AudioBroadcastItem.prefab"), audio_broadcast_item())
    write_json(os.path.join(UI, "Common", "Language", "DebugLanguageWindow.prefab"), debug_language_window())


if __name__ == "__main__":
    main()
