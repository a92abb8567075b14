#!/usr/bin/env python3
"""The include rules of docs/ARCHITECTURE.md: the tree keeps them, and the
check finds each kind of include that breaks them in a small tree of its
own, and refuses a table it cannot read as rules."""
import pathlib
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import include_rules  # noqa: E402

# A small house: two plain rooms, one room split into a library that must
# not use Qt and one above it, and a room that may use every room.
ARCHITECTURE = """\
# Rooms

| room | what is there | may use |
|---|---|---|
| `base/` | the bottom | the C++ library only |
| `middle/` | above the bottom, Qt's `QObject` | `base/`, Qt Core |
| `split/` | two libraries | `nirra_low`: `base/`, Xlib; never Qt. `nirra_high`: `nirra_low`, `middle/`, Qt |
| `top/` | everything | every room |

Beside the product: `tests/` (with `tests/common`), `tools/`.
"""

ROOT_CMAKE = """\
add_subdirectory(base)
add_subdirectory(middle)
add_subdirectory(split)
add_subdirectory(top)
add_subdirectory(tests)
"""

SPLIT_CMAKE = """\
# nirra_low must never link Qt (add_library(nirra_fake in a comment))
add_library(nirra_low STATIC
  Low.cpp
  Other.cpp)
add_executable(low-program LowMain.cpp)
target_link_libraries(low-program PRIVATE nirra_low)
add_library(nirra_high STATIC High.cpp)
target_link_libraries(nirra_high PUBLIC nirra_low Qt6::Core)
"""

HOUSE = {
    "docs/ARCHITECTURE.md": ARCHITECTURE,
    "CMakeLists.txt": ROOT_CMAKE,
    "base/Base.h": "#include <string>\n",
    "middle/Middle.h": '#include <QObject>\n#include "base/Base.h"\n',
    "split/CMakeLists.txt": SPLIT_CMAKE,
    "split/Low.h": '#include "base/Base.h"\n',
    "split/Low.cpp": '#include "split/Low.h"\n',
    "split/Other.cpp": '#include "split/Shared.h"\n',
    "split/LowMain.cpp": '#include "split/Low.h"\n',
    "split/Shared.h": "#include <X11/Xlib.h>\n",
    "split/High.h": '#include <QObject>\n#include "split/Low.h"\n#include "middle/Middle.h"\n',
    "split/High.cpp": '#include "split/High.h"\n',
    "top/Top.cpp": '#include "split/High.h"\n#include "middle/Middle.h"\n#include "base/Base.h"\n',
}


def make_house(folder, changes):
    files = dict(HOUSE)
    files.update(changes)
    for name, text in files.items():
        if text is None:
            continue
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def check_house(changes):
    with tempfile.TemporaryDirectory() as folder:
        make_house(pathlib.Path(folder), changes)
        return include_rules.check(pathlib.Path(folder))


class TheTree(unittest.TestCase):
    def test_every_room_keeps_the_rules_of_the_table(self):
        problems = include_rules.check(ROOT)
        if problems:
            self.fail("includes the room table does not allow:\n" + "\n".join(problems))


class IncludesChecked(unittest.TestCase):
    # (what, file, its text, the start of the one problem, or None for none)
    CASES = [
        ("a room's own header", "base/More.cpp", '#include "base/Base.h"\n', None),
        ("a room the row names", "middle/More.cpp", '#include "base/Base.h"\n', None),
        ("a room the row does not name", "base/More.cpp", '#include <vector>\n\n'
         '  #  include "middle/Middle.h"\n',
         'base/More.cpp:3: #  include "middle/Middle.h": `base/` may use the C++ library'
         ' only, not `middle/`'),
        ("a header named without its room", "middle/More.cpp", '#include "Middle.h"\n',
         'middle/More.cpp:1: #include "Middle.h": a header is named by its room'),
        ("a folder that is no room", "middle/More.h", '#include "tests/common/Fixture.h"\n',
         'middle/More.h:1: #include "tests/common/Fixture.h": `tests/` is no room'),
        ("every room", "top/More.cpp", '#include "split/Low.h"\n#include "base/Base.h"\n', None),
        ("the strict library's room", "split/Low.cpp", '#include "base/Base.h"\n', None),
        ("the strict library, a room only the other names", "split/Low.cpp",
         '#include "middle/Middle.h"\n',
         'split/Low.cpp:1: #include "middle/Middle.h": `nirra_low` of `split/` may use'
         " `base/`, Xlib; never Qt, not `middle/`"),
        ("the strict library, a Qt header", "split/Low.h", "#include <QtCore/QString>\n",
         "split/Low.h:1: #include <QtCore/QString>: `nirra_low` of `split/` may use `base/`,"
         " Xlib; never Qt, not a Qt header"),
        ("the strict library's program, a Qt header", "split/LowMain.cpp",
         "#include <QObject>\n", "split/LowMain.cpp:1: #include <QObject>: `nirra_low`"),
        ("a header without a .cpp goes with the first library", "split/Shared.h",
         "#include <QObject>\n", "split/Shared.h:1: #include <QObject>: `nirra_low`"),
        ("the strict library, a header of the other", "split/Other.cpp",
         '#include "split/High.h"\n',
         'split/Other.cpp:1: #include "split/High.h": `nirra_low` of `split/` may use'
         " `base/`, Xlib; never Qt, not a header of `nirra_high`"),
        ("the other library, the strict one's header", "split/High.cpp",
         '#include "split/Shared.h"\n#include <QWidget>\n', None),
    ]

    def test_each_kind_of_include(self):
        for what, name, text, problem in self.CASES:
            with self.subTest(what):
                problems = check_house({name: text})
                if problem is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(problem), problems[0])


class TablesRefused(unittest.TestCase):
    # (what, the house's changes, a part of the complaint)
    CASES = [
        ("a cell that names a folder the table does not have",
         {"docs/ARCHITECTURE.md": ARCHITECTURE.replace("`base/`, Qt Core", "`bottom/`, Qt Core")},
         "`middle/` may use `bottom/`"),
        ("a cell that names a library of another row",
         {"docs/ARCHITECTURE.md": ARCHITECTURE.replace("`base/`, Qt Core", "`nirra_low`")},
         "`middle/` may use `nirra_low`"),
        ("words before a row's first library",
         {"docs/ARCHITECTURE.md": ARCHITECTURE.replace("| `nirra_low`:", "| Both: `nirra_low`:")},
         "words before the first library"),
        ("no room table",
         {"docs/ARCHITECTURE.md": ARCHITECTURE.replace("| may use |", "| uses |")},
         "no line"),
        ("a source in no library of the split room",
         {"split/Stray.cpp": '#include "split/Low.h"\n'},
         "split/Stray.cpp: in no library"),
        ("a program that links none of the row's libraries",
         {"split/CMakeLists.txt": SPLIT_CMAKE.replace("PRIVATE nirra_low", "PRIVATE nirra_other")},
         "`low-program` is none of the libraries"),
    ]

    def test_each_unreadable_table(self):
        for what, changes, complaint in self.CASES:
            with self.subTest(what):
                with self.assertRaises(include_rules.TableError) as raised:
                    check_house(changes)
                self.assertIn(complaint, str(raised.exception))

    def test_folders_the_page_does_not_name(self):
        # A folder the build has that the page names nowhere would go
        # unchecked; a room of the table without a folder is a stale row.
        cases = [
            ({"CMakeLists.txt": ROOT_CMAKE + "add_subdirectory(extra)\n"},
             "extra/: built by CMakeLists.txt but neither a room of the table nor beside"
             " the product (docs/ARCHITECTURE.md)"),
            ({"CMakeLists.txt": ROOT_CMAKE + "add_subdirectory(tools)\n"}, None),
            ({"top/Top.cpp": None}, "`top/`: in the room table but no folder"),
        ]
        for changes, problem in cases:
            with self.subTest(changes=changes):
                problems = check_house(changes)
                self.assertEqual(problems, [problem] if problem else [])


if __name__ == "__main__":
    unittest.main()
