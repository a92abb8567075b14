#!/usr/bin/env python3
"""The rooms' include rules, read from the room table of docs/ARCHITECTURE.md
and checked against every room's #include lines, so that the page and the
code cannot say different things.

A "may use" cell lists the rooms a room may include, each in backticks
(`settings/`), or says "every room". Words outside backticks name outside
libraries; of them only "never Qt" is checked (no <Q...> header), the
others are the linker's business. A room whose cell is split by library
(`nirra_lock`: ...; `nirra_lock_saver`: ...) has its files mapped to the
libraries by its CMakeLists.txt: a source goes with the target that builds
it (a program with the first of the cell's libraries it links), a header
with its .cpp, and a header without one with the cell's first library, the
one with the strictest rules. A library named in another's list may have
its headers included by it.

Run alone, it prints what breaks a rule and exits 1 if anything does."""
import pathlib
import re
import sys

TABLE_HEADER = "| room | what is there | may use |"
BESIDE_THE_PRODUCT = "Beside the product:"
EVERY_ROOM = "every room"
NEVER_QT = "never Qt"
SOURCE_SUFFIXES = (".cpp", ".h")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
ROOM_ROW = re.compile(r"^\| `([a-z]+/)` \|")
LIBRARY_LABEL = re.compile(r"`(nirra_\w+)`:")
BACKTICKED = re.compile(r"`([^`]+)`")
ROOM_NAME = re.compile(r"^[a-z]+/$")
LIBRARY_NAME = re.compile(r"^nirra_\w+$")
QT_HEADER = re.compile(r"^Q")
CMAKE_TARGET = re.compile(r"\b(add_library|add_executable)\(\s*([\w-]+)([^)]*)\)", re.S)
CMAKE_SUBDIRECTORY = re.compile(r"^add_subdirectory\((\w+)\)", re.M)
CMAKE_LINK = re.compile(r"\btarget_link_libraries\(\s*([\w-]+)([^)]*)\)", re.S)


class TableError(Exception):
    """The room table cannot be read as rules."""


class Rule:
    """What the files of one room, or of one library of a room, may include."""

    def __init__(self, room, library, rooms, libraries, never_qt, text):
        self.room = room
        self.library = library
        self.rooms = rooms
        self.libraries = libraries
        self.never_qt = never_qt
        self.text = text

    def name(self):
        return f"`{self.library}` of `{self.room}`" if self.library else f"`{self.room}`"


def read_table(architecture):
    """The rules by room: a list of Rule per room, one per library where the
    cell names libraries, in the cell's order."""
    lines = architecture.read_text(encoding="utf-8").splitlines()
    try:
        start = lines.index(TABLE_HEADER)
    except ValueError:
        raise TableError(f"{architecture}: no line {TABLE_HEADER!r}") from None
    cells = {}
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        row = ROOM_ROW.match(line)
        if not row:
            raise TableError(f"{architecture}: a row that names no room: {line}")
        cells[row.group(1)] = line.rstrip().rstrip("|").rsplit("|", 1)[1].strip()
    rules = {}
    for room, cell in cells.items():
        rules[room] = cell_rules(room, cell, set(cells))
    return rules


def cell_rules(room, cell, all_rooms):
    if cell == EVERY_ROOM:
        return [Rule(room, None, set(all_rooms), set(), False, cell)]
    labels = list(LIBRARY_LABEL.finditer(cell))
    if not labels:
        return [segment_rule(room, None, cell, all_rooms, set())]
    if labels[0].start() != 0:
        raise TableError(f"`{room}`: words before the first library: {cell}")
    names = {label.group(1) for label in labels}
    rules = []
    for label, following in zip(labels, labels[1:] + [None]):
        end = following.start() if following else len(cell)
        text = cell[label.end():end].strip().rstrip(".;")
        rules.append(segment_rule(room, label.group(1), text, all_rooms, names))
    return rules


def segment_rule(room, library, text, all_rooms, libraries_of_room):
    rooms, libraries = set(), set()
    for name in BACKTICKED.findall(text):
        if ROOM_NAME.match(name) and name in all_rooms:
            rooms.add(name)
        elif LIBRARY_NAME.match(name) and name in libraries_of_room - {library}:
            libraries.add(name)
        else:
            raise TableError(f"`{room}` may use `{name}`, which is no room of the table"
                             " and no other library of the row")
    return Rule(room, library, rooms, libraries, NEVER_QT in text, text)


def room_files(root, room):
    folder = root / room
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def library_of_files(root, room, rules):
    """Which library each file of a room split by library belongs to."""
    names = [rule.library for rule in rules]
    cmake = (root / room / "CMakeLists.txt").read_text(encoding="utf-8")
    cmake = re.sub(r"#.*", "", cmake)
    links = {m.group(1): m.group(2).split() for m in CMAKE_LINK.finditer(cmake)}
    owner = {}
    for kind, target, body in CMAKE_TARGET.findall(cmake):
        library = target if target in names else None
        if kind == "add_executable":
            library = next((lib for lib in links.get(target, []) if lib in names), None)
        if library is None:
            raise TableError(f"{room}CMakeLists.txt: `{target}` is none of the libraries"
                             f" {', '.join(names)} of the row and links none of them")
        for source in body.split():
            if source not in ("STATIC", "SHARED", "OBJECT"):
                owner[source] = library
    files = {}
    for path in room_files(root, room):
        relative = path.relative_to(root / room).as_posix()
        if path.suffix == ".cpp":
            if relative not in owner:
                raise TableError(f"{room}{relative}: in no library of {room}CMakeLists.txt")
            files[relative] = owner[relative]
        else:
            files[relative] = owner.get(relative[:-2] + ".cpp", names[0])
    return files


def beside_the_product(architecture):
    """The folders the page names as beside the product: no room, no rules."""
    text = architecture.read_text(encoding="utf-8")
    start = text.find(BESIDE_THE_PRODUCT)
    if start < 0:
        raise TableError(f"{architecture}: no paragraph {BESIDE_THE_PRODUCT!r}")
    paragraph = text[start:text.find("\n\n", start)]
    return {name for name in BACKTICKED.findall(paragraph) if ROOM_NAME.match(name)}


def unlisted_folders(root, rules):
    """The build's folders that the page names neither as a room nor as beside
    the product: their includes would go unchecked."""
    architecture = root / "docs" / "ARCHITECTURE.md"
    known = set(rules) | beside_the_product(architecture)
    built = CMAKE_SUBDIRECTORY.findall((root / "CMakeLists.txt").read_text(encoding="utf-8"))
    return [f"{folder}/: built by CMakeLists.txt but neither a room of the table nor beside"
            " the product (docs/ARCHITECTURE.md)" for folder in built if folder + "/" not in known]


def check(root):
    """Every broken rule of the tree at root, one line each naming the file,
    the line and the rule."""
    rules = read_table(root / "docs" / "ARCHITECTURE.md")
    problems = unlisted_folders(root, rules)
    problems += [f"`{room}`: in the room table but no folder"
                 for room in rules if not (root / room).is_dir()]
    for room, room_rules in rules.items():
        if (root / room).is_dir():
            problems += check_room(root, room, room_rules, set(rules))
    return problems


def check_room(root, room, room_rules, all_rooms):
    by_library = {rule.library: rule for rule in room_rules}
    libraries = library_of_files(root, room, room_rules) if len(room_rules) > 1 else {}
    problems = []
    for path in room_files(root, room):
        relative = path.relative_to(root / room).as_posix()
        rule = by_library[libraries.get(relative, room_rules[0].library)]
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            include = INCLUDE.match(line)
            if include:
                why = broken_rule(include.group(1), include.group(2), rule, libraries, all_rooms)
                if why:
                    problems.append(f"{room}{relative}:{number}: {line.strip()}: {why}")
    return problems


def broken_rule(bracket, header, rule, libraries, all_rooms):
    """Why including header breaks the rule, or None when it does not."""
    allowed = f"{rule.name()} may use {rule.text}"
    where = "(docs/ARCHITECTURE.md)"
    if bracket == "<":
        if rule.never_qt and QT_HEADER.match(header):
            return f"{allowed}, not a Qt header {where}"
        return None
    room, _, rest = header.partition("/")
    room += "/"
    if not rest:
        return "a header is named by its room, from the source root: \"room/Header.h\""
    if room not in all_rooms:
        return f"`{room}` is no room of the table {where}"
    if room == rule.room:
        library = libraries.get(rest)
        if library is None or library == rule.library or library in rule.libraries:
            return None
        return f"{allowed}, not a header of `{library}` {where}"
    if room in rule.rooms:
        return None
    return f"{allowed}, not `{room}` {where}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else __file__).resolve()
    if len(sys.argv) <= 1:
        root = root.parents[2]
    try:
        problems = check(root)
    except TableError as error:
        print(f"include rules: {error}")
        return 1
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
