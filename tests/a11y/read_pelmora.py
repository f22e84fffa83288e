"""Reads and drives the running program through AT-SPI, as a screen reader does.

Checks the roles and names of every control, presses Do Quick Picks through the Action
interface and compares the numbers read from every result line with the same run's printed
job, checks where the focus goes after a run and after Clear, chooses Pick 10 through the
Toggle action and reads the count box after moving the scroll bar. Ends by pressing Exit.

    read_pelmora.py CUPS_OUTPUT_DIR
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
LOTTO_CAPTION = re.compile(r"^ \d+(  -  \d+){5}  S  \d+$")
PICK10_CAPTION = re.compile(r"^ \d+(  -  \d+){9}$")

failures = []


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

    def lines(self):
        """The result lines in board order, read by their place: "line k of n"."""
        placed = []
        for node in self.all(pyatspi.ROLE_LABEL):
            match = re.fullmatch(r"line (\d+) of (\d+)", node.description)
            if match:
                placed.append((int(match.group(1)), int(match.group(2)), node.name))
        placed.sort()
        return placed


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
    check(count_box(window).name == "1", "the count box reads 1 at start")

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


def run_and_read(window, games, caption):
    act(window.one(pyatspi.ROLE_PUSH_BUTTON, "Do Quick Picks"), "Press")
    placed = wait_for("%d lines" % games, lambda: len(window.lines()) == games and window.lines())
    places = [(k, n) for k, n, _ in placed]
    check(places == [(k, games) for k in range(1, games + 1)], "lines read their places")
    lines = [name for _, _, name in placed]
    for line in lines:
        check(caption.fullmatch(line) is not None, "a line reads its caption as shown: %r" % line)
    focus = wait_for("the focus on the result lines", lambda: (window.focused() or None))
    check(focus.getRole() == pyatspi.ROLE_LABEL, "the lines' reader is read as text")
    check(focus.name.startswith(lines[0].strip()), "the focus reads the first line first")
    check(focus.name == "; ".join(line.strip() for line in lines), "the focus reads every line")
    return lines


def wait_for_job(out_dir):
    return wait_for("a printed job", lambda: sorted(glob.glob(out_dir + "/job-*")), 30.0)[-1]


def read_the_about_box(window, window_id):
    """Opens Help > About Pelmora with the mouse and the keys, as a user does."""
    help_menu = ["mousemove", "--window", window_id, "82", "9", "click", "1"]
    subprocess.run(["xdotool"] + help_menu, check=True)
    time.sleep(0.5)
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


def main():
    out_dir = sys.argv[1]
    window_id = sys.argv[2]
    window = Window(find_application())
    bar = check_the_window_at_start(window)

    # Printing on, fifteen Lotto games: every line read back against the printed job.
    act(window.one(pyatspi.ROLE_MENU_ITEM, "Printing On"), "Press")
    bar.queryValue().currentValue = 14
    read_count(window, "14")
    act(bar, "Increase")
    read_count(window, "15")
    lines = run_and_read(window, 15, LOTTO_CAPTION)
    print_button = window.one(pyatspi.ROLE_PUSH_BUTTON, "Print")
    wait_for("Print enabled", lambda: has_state(print_button, pyatspi.STATE_SENSITIVE))
    act(print_button, "Press")
    printed = printed_games(wait_for_job(out_dir))
    read = [numbers(line) for line in lines]
    check(printed == read, "the lines read the printed numbers: %r, printed %r" % (read, printed))

    # Clear: the focus goes back to Do Quick Picks.
    act(window.one(pyatspi.ROLE_PUSH_BUTTON, "Clear"), "Press")
    wait_for("the board emptied", lambda: not window.lines())
    focus = wait_for("the focus back", window.focused)
    check(focus.name == "Do Quick Picks", "after Clear the focus is on the run: %r" % focus.name)

    # Pick 10 through Toggle lowers the limit to 10 and brings the count down with it.
    pick10 = window.one(pyatspi.ROLE_RADIO_BUTTON, "Pick 10")
    act(pick10, "Toggle")
    wait_for("Pick 10 checked", lambda: has_state(pick10, pyatspi.STATE_CHECKED))
    value = bar.queryValue()
    check((value.maximumValue, value.currentValue) == (10, 10), "Pick 10 limits the count to 10")
    read_count(window, "10")
    value.currentValue = 3
    read_count(window, "3")
    run_and_read(window, 3, PICK10_CAPTION)
    read_the_about_box(window, window_id)

    act(window.one(pyatspi.ROLE_PUSH_BUTTON, "Exit"), "Press")
    if failures:
        sys.exit(1)
    print("AT-SPI: tree, run, printed numbers, focus, Pick 10 and count box read as expected")


if __name__ == "__main__":
    main()
