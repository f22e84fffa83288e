"""Reads and drives the running program through AT-SPI, as a screen reader does.

Checks the roles and names of every control, presses Do Quick Picks through the Action
interface and reads the board as a list of the games, each item named as one game with its place
(for every game), compares the numbers of every item with the same run's printed job, moves through the games with the keys and follows the focus events,
checks that no other object carries a game's text, that a Print is announced and where the focus
goes after Clear, chooses Pick 10 through the Toggle action and does the same with its one
column, and reads the count box and the scroll bar's count. Ends by pressing Exit.

    read_pelmora.py CUPS_OUTPUT_DIR WINDOW_ID
"""

import glob
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Pelmora New Dari for Windows 95"
GAMES = ["Lotto", "Take 5", "Win 4", "Numbers", "Pick 10"]
COMMANDS = ["Do Quick Picks", "Print", "Clear", "Exit"]
# Each game as a screen reader hears it, for each game: its place, its numbers as shown, its end.
HEARD = {
    "Lotto": r"Game (\d+): \d+( - \d+){5}, supplementary \d+\.",
    "Take 5": r"Game (\d+): \d+( - \d+){4}\.",
    "Win 4": r"Game (\d+): \d( - \d){3}\.",
    "Numbers": r"Game (\d+): \d( - \d){2}\.",
    "Pick 10": r"Game (\d+): \d+( - \d+){9}\.",
}

failures = []
SENT = "The games went to the printer."


class Events:
    """The focus and showing events the program sends, as a screen reader receives them."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(
            self.record, "object:state-changed:focused", "object:state-changed:showing"
        )

    def record(self, event):
        try:
            role, name = event.source.getRole(), event.source.name
        except GLib.GError:
            role, name = None, None
        self.seen.append((event.type, event.detail1, role, name))

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def take(self):
        """The events that have arrived since the last take."""
        self.pump()
        seen, self.seen = self.seen, []
        return seen

    def take_until(self, what, arrived, seconds=10.0):
        """The events since the last take, once arrived(events) holds; stops the test, naming
        what it waited for and what came, when it does not within the seconds."""
        deadline = time.monotonic() + seconds
        while True:
            self.pump()
            if arrived(self.seen):
                return self.take()
            if time.monotonic() > deadline:
                stop("timed out after %g s waiting for %s (events: %r)" % (seconds, what, self.seen))
            time.sleep(0.02)

    def focused_items(self, events):
        return [
            name
            for kind, detail, role, name in events
            if kind == "object:state-changed:focused"
            and detail == 1
            and role == pyatspi.ROLE_LIST_ITEM
        ]


events = None


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)
    return condition


def stop(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=10.0):
    """Polls probe() until it returns something true; stops the test when it never does."""
    deadline = time.monotonic() + seconds
    while True:
        if events is not None:
            events.pump()
        try:
            result = probe()
        except GLib.GError:
            # An object went away while the tree was walked (a line removed by Clear, say):
            # the tree is changing, so look again.
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            stop("timed out waiting for " + what)
        time.sleep(0.1)


def find_application():
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Pelmora":
                return app
        return None

    return wait_for("the application named Pelmora on the accessibility bus", probe, 20.0)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


class Window:
    def __init__(self, app):
        self.app = app

    def fresh(self):
        self.app.clearCache()
        return list(descendants(self.app))

    def all(self, role, name=None):
        return [
            node
            for node in self.fresh()
            if node.getRole() == role and (name is None or node.name == name)
        ]

    def one(self, role, name):
        found = self.all(role, name)
        if len(found) != 1:
            role_name = pyatspi.roleToString(role)
            stop("expected one %s named %r, found %d" % (role_name, name, len(found)))
        return found[0]

    def focused(self):
        for node in self.fresh():
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        return None

    def board(self):
        """The result board: the one list in the window."""
        lists = self.all(pyatspi.ROLE_LIST)
        if len(lists) != 1:
            stop("expected one list, found %d" % len(lists))
        return lists[0]

    def lines(self):
        """The items of the board, in list order, as (name, role, focused)."""
        board = self.board()
        board.clearCache()
        read = []
        for item in board:
            if item is None:
                continue
            item.clearCache()
            focused = item.getState().contains(pyatspi.STATE_FOCUSED)
            read.append((item.name, item.getRole(), focused))
        return read


def has_state(node, state):
    node.clearCache()
    return node.getState().contains(state)


def act(node, action):
    interface = node.queryAction()
    names = [interface.getName(i) for i in range(interface.nActions)]
    if action not in names:
        stop("%r offers %r, not %r" % (node.name, names, action))
    interface.doAction(names.index(action))


def numbers(text):
    return [int(n) for n in re.findall(r"\d+", text)]


def game_numbers(heard):
    """The numbers of a game as heard, without its place: "Game 3: 34 - 10, ..." gives 34, 10."""
    return numbers(heard.split(":", 1)[1])


def print_and_compare(window, out_dir, lines, game):
    """Presses Print and compares the games heard with the printed job, number by number."""
    jobs = glob.glob(out_dir + "/job-*")
    print_button = window.one(pyatspi.ROLE_PUSH_BUTTON, "Print")
    wait_for("Print enabled", lambda: has_state(print_button, pyatspi.STATE_SENSITIVE))
    events.take()
    act(print_button, "Press")
    job = wait_for(
        "a printed job", lambda: sorted(set(glob.glob(out_dir + "/job-*")) - set(jobs)), 30.0
    )[-1]
    printed = printed_games(job)
    read = [game_numbers(line) for line in lines]
    check(printed == read, "the %s games read the printed numbers: %r, printed %r"
          % (game, read, printed))
    return events.take_until("the Print's announcement", lambda seen: announcements(seen), 30.0)


def clear(window):
    act(window.one(pyatspi.ROLE_PUSH_BUTTON, "Clear"), "Press")
    wait_for("the board emptied", lambda: not window.lines())


def printed_games(job):
    """Each game's numbers from a printed job, in game order."""
    text = subprocess.run(
        ["pdftotext", "-layout", job, "-"], check=True, capture_output=True, text=True
    ).stdout
    games = []
    for line in text.replace("\f", "\n").splitlines():
        entry = re.fullmatch(r" *(\[Game *(\d+) *\] +)?(\d+ +([-S] +\d+ *)+)", line)
        if not entry:
            continue
        if entry.group(2):
            check(int(entry.group(2)) == len(games) + 1, "game numbers in order: " + line)
            games.append([])
        games[-1].extend(numbers(entry.group(3)))
    return games


def check_the_window_at_start(window):
    frame = window.one(pyatspi.ROLE_FRAME, TITLE)
    check(frame is not None, "the frame is named after the window title")
    for name in COMMANDS:
        window.one(pyatspi.ROLE_PUSH_BUTTON, name)
    names = [node.name for node in window.fresh()]
    check(not any("&" in name for name in names), "no name carries an access mark: %r" % names)

    group = window.one(pyatspi.ROLE_PANEL, "What Type Quick Pick?")
    buttons = [child for child in group]
    check([b.name for b in buttons] == GAMES, "the game group holds the games in order")
    for index, button in enumerate(buttons):
        check(button.getRole() == pyatspi.ROLE_RADIO_BUTTON, button.name + " is a radio button")
        check(button.getIndexInParent() == index, button.name + " knows its place in the group")
        checked = button.getState().contains(pyatspi.STATE_CHECKED)
        check(checked == (index == 0), button.name + " checked only for Lotto")
    heading = window.one(pyatspi.ROLE_LABEL, "What Type Quick Pick?")
    check(labels(heading) == [group], "the heading labels the game group")

    bar = window.one(pyatspi.ROLE_SCROLL_BAR, "How Many Games?")
    value = bar.queryValue()
    check(
        (value.currentValue, value.minimumValue, value.maximumValue) == (1, 1, 20),
        "the scroll bar reads 1 of 1 to 20",
    )
    bar_heading = window.one(pyatspi.ROLE_LABEL, "How Many Games?")
    check(labels(bar_heading) == [bar], "the heading labels the scroll bar")
    # The count is the scroll bar's; the count box, which echoes it, is not met a second time.
    box = count_box(window).getState()
    check(
        not box.contains(pyatspi.STATE_SHOWING) and not box.contains(pyatspi.STATE_VISIBLE),
        "the count box is not shown to a screen reader beside the scroll bar's count",
    )

    focus = window.focused()
    check(focus is not None and focus.name == "Do Quick Picks", "the focus starts on the run")
    return bar


def labels(heading):
    targets = []
    for relation in heading.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def count_box(window):
    boxes = [n for n in window.all(pyatspi.ROLE_LABEL) if n.description == "Game count"]
    if len(boxes) != 1:
        stop("expected one count box, found %d" % len(boxes))
    return boxes[0]


def read_count(window, expected):
    def probe():
        return count_box(window).name == expected

    wait_for("the count box to read %r (it reads %r)" % (expected, count_box(window).name), probe)
    name = count_box(window).name
    check("\r" not in name and "\n" not in name, "the count box reads no line ends")


def run_and_read(window, games, game):
    act(window.one(pyatspi.ROLE_PUSH_BUTTON, "Do Quick Picks"), "Press")
    read = wait_for(
        "%d games on the board" % games, lambda: len(window.lines()) == games and window.lines()
    )
    lines = [name for name, _, _ in read]
    # The table of the board's items: each a list item named as one game, numbered in order.
    heard = re.compile(HEARD[game])
    for index, (name, role, _) in enumerate(read):
        check(role == pyatspi.ROLE_LIST_ITEM, "%s game %d is a list item" % (game, index + 1))
        match = heard.fullmatch(name)
        check(
            match is not None and int(match.group(1)) == index + 1,
            "%s game %d is heard as one game with its place: %r" % (game, index + 1, name),
        )
    board = window.board()
    expected = "%s quick picks" % game
    check(board.name == expected, "the board reads %r: %r" % (expected, board.name))
    focus = wait_for("the focus on the board", lambda: (window.focused() or None))
    check(focus.getRole() == pyatspi.ROLE_LIST, "after a run the focus is on the list")
    check(focused_line(window) == 0, "the first game is the focused item")
    focused = events.focused_items(
        events.take_until(
            "a focus event for the first game",
            lambda seen: lines[0] in events.focused_items(seen),
        )
    )
    check(focused[-1:] == lines[:1], "the first game had the last focus event: %r" % focused)
    return lines


def focused_line(window):
    focused = [index for index, (_, _, is_focused) in enumerate(window.lines()) if is_focused]
    return focused[0] if len(focused) == 1 else None


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)


def there_and_back(line, lines):
    """Two keys that move the current game from line and back, and the games they focus: they
    mark where the events of the keys before them end, since the program sends its events in
    the order it takes the keys."""
    if line + 1 < len(lines):
        return ["Down", "Up"], [lines[line + 1], lines[line]]
    return ["Up", "Down"], [lines[line - 1], lines[line]]


def keys_and_focus_events(line, lines, pressed):
    """Presses the keys, then moves there and back from line, where the keys leave the current
    game; the focus events of the keys alone, which come before the marker's."""
    marker, focused = there_and_back(line, lines)
    key(*(pressed + marker))
    seen = events.focused_items(
        events.take_until(
            "the focus events of %s after %s" % (" ".join(marker), " ".join(pressed)),
            lambda seen: events.focused_items(seen)[-2:] == focused,
        )
    )
    return seen[:-2]


def move_through(window, lines, moves):
    """Presses each key and checks the focused item it leads to, by state and by event."""
    for pressed, line in moves:
        before = focused_line(window)
        seen = keys_and_focus_events(line, lines, [pressed])
        now = focused_line(window)
        check(now == line, "%s moves to game %d (it is on %r)" % (pressed, line + 1, now))
        expected = [] if line == before else [lines[line]]
        check(seen == expected, "%s sends a focus event for %r: %r" % (pressed, expected, seen))
        read = [name for name, _, _ in window.lines()]
        check(read == lines, "%s leaves the games as they were" % pressed)
        focus = window.focused()
        check(focus.getRole() == pyatspi.ROLE_LIST, "%s keeps the focus on the list" % pressed)


def enter_changes_nothing(window, lines, out_dir):
    line = focused_line(window)
    jobs = glob.glob(out_dir + "/job-*")
    seen = keys_and_focus_events(line, lines, ["Return", "KP_Enter"])
    check(seen == [], "Enter on the list sends no focus event: %r" % seen)
    check([name for name, _, _ in window.lines()] == lines, "Enter on the list leaves the games")
    check(focused_line(window) == line, "Enter on the list leaves the focused game")
    check(glob.glob(out_dir + "/job-*") == jobs, "Enter on the list prints nothing")


def nothing_else_carries(window, lines):
    """No object but the board's items names, describes or holds a game's text."""
    texts = [line.strip() for line in lines]
    carriers = []
    for node in window.fresh():
        if node.getRole() == pyatspi.ROLE_LIST_ITEM:
            continue
        said = [node.name or "", node.description or ""]
        if "Text" in pyatspi.listInterfaces(node):
            said.append(node.queryText().getText(0, -1))
        if any(text in part for text in texts for part in said):
            carriers.append((pyatspi.roleToString(node.getRole()), node.name))
    check(not carriers, "only the board's items carry the games: %r" % carriers)


def read_the_about_box(window, window_id):
    """Opens Help > About Pelmora with the mouse and the keys, as a user does."""
    help_menu = ["mousemove", "--window", window_id, "82", "9", "click", "1"]
    subprocess.run(["xdotool"] + help_menu, check=True)
    wait_for(
        "the Help menu open",
        lambda: any(
            has_state(item, pyatspi.STATE_SHOWING)
            for item in window.all(pyatspi.ROLE_MENU_ITEM, "About Pelmora")
        ),
    )
    subprocess.run(["xdotool", "key", "--delay", "60", "Down", "Return"], check=True)
    title = "About " + TITLE
    alert = wait_for("the About box", lambda: window.all(pyatspi.ROLE_ALERT, title))[0]
    texts = [node.name for node in descendants(alert) if node.getRole() == pyatspi.ROLE_LABEL]
    check(
        any(text.startswith(TITLE + " Version 1.0") for text in texts),
        "the About alert reads its text: %r" % texts,
    )
    act([n for n in descendants(alert) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON][0], "Press")
    wait_for("the About box gone", lambda: not window.all(pyatspi.ROLE_ALERT))


def read_bar_count(bar, expected):
    bar.clearCache()
    text = bar.queryText().getText(0, -1) if "Text" in pyatspi.listInterfaces(bar) else None
    check(text == expected, "the scroll bar's text reads the count %r: %r" % (expected, text))


def announcements(seen):
    return [
        name
        for kind, detail, role, name in seen
        if kind == "object:state-changed:showing"
        and detail == 1
        and role == pyatspi.ROLE_NOTIFICATION
    ]


def main():
    global events
    out_dir = sys.argv[1]
    window_id = sys.argv[2]
    window = Window(find_application())
    events = Events()
    bar = check_the_window_at_start(window)
    read_bar_count(bar, "1")

    # Printing on, twenty Lotto games: the board read as a list, moved through with the keys,
    # and every game read back against the printed job.
    act(window.one(pyatspi.ROLE_MENU_ITEM, "Printing On"), "Press")
    bar.queryValue().currentValue = 19
    read_count(window, "19")
    act(bar, "Increase")
    read_count(window, "20")
    read_bar_count(bar, "20")
    lines = run_and_read(window, 20, "Lotto")
    move_through(window, lines, [("Down", 1), ("End", 19), ("Home", 0), ("Right", 10), ("Up", 9),
                                 ("Left", 9), ("Right", 19), ("Left", 9), ("Home", 0), ("Up", 0)])
    enter_changes_nothing(window, lines, out_dir)
    nothing_else_carries(window, lines)
    said = announcements(print_and_compare(window, out_dir, lines, "Lotto"))
    check(said == [SENT], "a Print is announced once: %r" % said)

    # Clear: the focus goes back to Do Quick Picks.
    clear(window)
    focus = wait_for("the focus back", window.focused)
    check(focus.name == "Do Quick Picks", "after Clear the focus is on the run: %r" % focus.name)
    shown = window.board().getState().contains(pyatspi.STATE_SHOWING)
    check(not shown, "an empty board is not shown")

    # The other games with digits or without a supplementary number, each heard and printed.
    for game, games in (("Take 5", 3), ("Win 4", 11), ("Numbers", 20)):
        button = window.one(pyatspi.ROLE_RADIO_BUTTON, game)
        act(button, "Toggle")
        wait_for(game + " checked", lambda: has_state(button, pyatspi.STATE_CHECKED))
        bar.queryValue().currentValue = games
        read_count(window, str(games))
        lines = run_and_read(window, games, game)
        nothing_else_carries(window, lines)
        print_and_compare(window, out_dir, lines, game)
        clear(window)

    # Pick 10 through Toggle lowers the limit to 10 and brings the count down with it; its one
    # column has nothing beside a game.
    pick10 = window.one(pyatspi.ROLE_RADIO_BUTTON, "Pick 10")
    act(pick10, "Toggle")
    wait_for("Pick 10 checked", lambda: has_state(pick10, pyatspi.STATE_CHECKED))
    value = bar.queryValue()
    check((value.maximumValue, value.currentValue) == (10, 10), "Pick 10 limits the count to 10")
    read_count(window, "10")
    read_bar_count(bar, "10")
    act(bar, "Decrease")
    read_count(window, "9")
    act(bar, "Increase")
    read_count(window, "10")
    lines = run_and_read(window, 10, "Pick 10")
    move_through(window, lines, [("Down", 1), ("Right", 1), ("Left", 1), ("End", 9), ("Down", 9),
                                 ("Home", 0)])
    enter_changes_nothing(window, lines, out_dir)
    nothing_else_carries(window, lines)
    read_the_about_box(window, window_id)

    act(window.one(pyatspi.ROLE_PUSH_BUTTON, "Exit"), "Press")
    if failures:
        sys.exit(1)
    print("AT-SPI: tree, the board as a list moved through by keys, printed numbers, focus,"
          " Pick 10, the count and the Print announcement read as expected")


if __name__ == "__main__":
    main()
