#!/usr/bin/env python3
"""Checks how scripts/order-program-code reads a link map and which lines it writes for a play's costs.

    python3 scripts/tests/order_program_code_test.py
"""
import importlib.machinery
import importlib.util
import pathlib
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "order-program-code"
loader = importlib.machinery.SourceFileLoader("order_program_code", str(SCRIPT))
spec = importlib.util.spec_from_loader(loader.name, loader)
order = importlib.util.module_from_spec(spec)
loader.exec_module(order)

# A map cut down to the shapes GNU ld writes: discarded sections before the memory map (never placed),
# a long section name with its address on the next line, a short one on one line, an archive member's
# whole .text, an object's shared startup section, an empty section, and symbol lines between them.
MAP = """\
Discarded input sections

 .text._ZN4game4LostEv
                0x0000000000000000       0x10 game/libgame.a(lost.cpp.o)

Linker script and memory map

.text           0x0000000000001000     0x9000
 .text._ZN6engine6Engine9run_hooksENS_10FramePhaseE
                0x0000000000001000      0x200 engine/libengine.a(engine.cpp.o)
                0x0000000000001000                engine::Engine::run_hooks(engine::FramePhase)
 .text._ZN4vexa4TickEf
                0x0000000000001200       0x80 framework/libframework_core.a(module.cpp.o)
 .text          0x0000000000001300     0x4000 /usr/lib/x86_64-linux-gnu/libsqlite3.a(btree.o)
                0x0000000000001300                sqlite3BtreeOpen
 .text.startup  0x0000000000005300      0x100 app/CMakeFiles/quillbrook.dir/main.cpp.o
 .text._ZL5cloneRKS_.constprop.0
                0x0000000000005400       0x40 game/libgame.a(a.cpp.o)
 .text._ZL5cloneRKS_.constprop.0
                0x0000000000005440       0x40 game/libgame.a(b.cpp.o)
 .text._ZN4game6UnusedEv
                0x0000000000005480        0x0 game/libgame.a(unused.cpp.o)
 .text._ZN4game5NeverEv
                0x00000000000054c0       0x30 game/libgame.a(never.cpp.o)
"""


class OrderProgramCodeTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.map = pathlib.Path(folder.name) / "program.map"
        self.map.write_text(MAP)

    def test_reads_every_placed_code_section_and_none_that_was_discarded_or_empty(self):
        sections = order.code_sections(self.map)
        self.assertEqual([(s[0], s[2]) for s in sections], [
            (0x1000, ".text._ZN6engine6Engine9run_hooksENS_10FramePhaseE"),
            (0x1200, ".text._ZN4vexa4TickEf"),
            (0x1300, ".text"),
            (0x5300, ".text.startup"),
            (0x5400, ".text._ZL5cloneRKS_.constprop.0"),
            (0x5440, ".text._ZL5cloneRKS_.constprop.0"),
            (0x54c0, ".text._ZN4game5NeverEv"),
        ])
        self.assertEqual(sections[2][3], "/usr/lib/x86_64-linux-gnu/libsqlite3.a(btree.o)")

    def test_names_a_shared_section_by_its_file_and_a_function_section_by_its_name(self):
        cases = [
            ("/usr/lib/x86_64-linux-gnu/libsqlite3.a(btree.o)", "*libsqlite3.a:btree.o"),
            ("protobuf_archive/libprotobuf.a(descriptor.o)", "*libprotobuf.a:descriptor.o"),
            ("app/CMakeFiles/quillbrook.dir/main.cpp.o", "*/main.cpp.o"),
        ]
        for path, pattern in cases:
            with self.subTest(path=path):
                self.assertEqual(order.file_pattern(path), pattern)

    def test_writes_the_sections_a_play_ran_hottest_first_once_each(self):
        costs = {
            "_ZN4vexa4TickEf": 900,
            "_ZN6engine6Engine9run_hooksENS_10FramePhaseE": 500,
            "sqlite3BtreeOpen": 300,
            "sqlite3BtreeClose": 200,  # the same member's .text: written once
            "main": 100,
            "_ZL5cloneRKS_.constprop.0": 50,  # a clone in two files: both sections
            "curl_easy_init": 40,  # not the program's
        }
        addresses = {
            "_ZN4vexa4TickEf": [0x1200],
            "_ZN6engine6Engine9run_hooksENS_10FramePhaseE": [0x1000],
            "sqlite3BtreeOpen": [0x1300],
            "sqlite3BtreeClose": [0x2300],
            "main": [0x5310],
            "_ZL5cloneRKS_.constprop.0": [0x5400, 0x5440],
            "_ZN4game5NeverEv": [0x54c0],
        }
        lines = order.order_lines([costs], addresses, order.code_sections(self.map))
        self.assertEqual([line.strip() for line in lines], [
            "*(.text._ZN4vexa4TickEf)",
            "*(.text._ZN6engine6Engine9run_hooksENS_10FramePhaseE)",
            "*libsqlite3.a:btree.o(.text)",
            "*/main.cpp.o(.text.startup)",
            "*(.text._ZL5cloneRKS_.constprop.0)",
        ])

    def test_a_later_plays_own_sections_come_after_every_earlier_one_and_the_shared_stay_in_place(self):
        offline = {"_ZN4vexa4TickEf": 900, "main": 100}
        # Hotter in the server play than anything offline, and sharing the offline play's hottest.
        against_server = {"_ZN4vexa4TickEf": 10000, "_ZN4game5NeverEv": 5000,
                          "_ZN6engine6Engine9run_hooksENS_10FramePhaseE": 300}
        addresses = {"_ZN4vexa4TickEf": [0x1200], "main": [0x5310], "_ZN4game5NeverEv": [0x54c0],
                     "_ZN6engine6Engine9run_hooksENS_10FramePhaseE": [0x1000]}
        lines = order.order_lines([offline, against_server], addresses, order.code_sections(self.map))
        self.assertEqual([line.strip() for line in lines], [
            "*(.text._ZN4vexa4TickEf)",
            "*/main.cpp.o(.text.startup)",
            "*(.text._ZN4game5NeverEv)",
            "*(.text._ZN6engine6Engine9run_hooksENS_10FramePhaseE)",
        ])

    def test_an_address_outside_every_section_is_left_out(self):
        sections = order.code_sections(self.map)
        lines = order.order_lines([{"gap": 1, "before": 1}], {"gap": [0x5480], "before": [0x10]}, sections)
        self.assertEqual(lines, [])


if __name__ == "__main__":
    sys.exit(unittest.main(argv=sys.argv[:1], exit=False).result.wasSuccessful() is False)
