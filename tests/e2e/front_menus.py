"""The front end played with the mouse: the main menu, double clicks that act once
(" Competitions", "   Continue", "Select track", "     No"), a practice race with its
countdown and HUD, backing out with R shown beside the speed, the pause menu's exit,
the options screen with the sound switched off and accepted, back, and quit with
"     Yes". The game ends with code 0 and its settings file holds the sound off. With
TH_FRONT_SHOTS set to a folder, the screenshots taken on the way are kept there."""
import os
import math
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import LEFT, RIGHT, SELECT, Failure, Reverse, magick_number, run  # noqa: E402

SOUND_ROW = (400, 345)


def share(session, path, region, rule):
    """Share of the pixels of a region that satisfy an ImageMagick -fx rule."""
    x, y, w, h = region
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-fx", rule + " ? 1 : 0", "-colorspace", "gray", "-format", "%[fx:mean]",
                          "info:"],
                         env=session.env, capture_output=True, text=True, timeout=60).stdout
    return magick_number(out)


def bright(session, path, region):
    """Share of the pixels of a region brighter than a quarter (fast, no -fx)."""
    x, y, w, h = region
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-colorspace", "gray", "-threshold", "25%", "-format", "%[fx:mean]", "info:"],
                         env=session.env, capture_output=True, text=True, timeout=20).stdout
    return magick_number(out)


def orange(session, path, region):
    """The menus' and the HUD's orange frames and arrows."""
    return share(session, path, region, "r>0.4 && b<0.25 && r-b>0.3")


def white(session, path, region):
    """Text and dial marks."""
    return share(session, path, region, "r>0.7 && g>0.7 && b>0.7")


def keep(path, name):
    folder = os.environ.get("TH_FRONT_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        shutil.copy(path, os.path.join(folder, name + ".png"))


def shot(s, name):
    path = s.screenshot(os.path.join(s.work, name + ".png"))
    keep(path, name)
    return path


def settle(s, frames=100):
    """Waits for a number of frames: the carousel's glide is capped per frame, so on a
    slow machine it takes longer than its fade."""
    start = s.state().get("frame", 0)
    s.wait(lambda st: st.get("frame", 0) >= start + frames, 120, "%d frames" % frames)


def expect(condition, what):
    if not condition:
        raise Failure(what)


def double_click(s, point, lands, what):
    """A quick double click on a button that changes the screen: the first click
    acts, the second falls on the next screen while it still fades and must do
    nothing there. Every state seen until the next screen has stood settled for 60
    frames of the game's own (both clicks long read by then) is checked."""
    before = s.state().get("state")
    s.xdo("mousemove", round(point[0] * s.scale), round(point[1] * s.scale))
    time.sleep(0.15)
    s.xdo("click", "--repeat", "2", "--delay", "120", "1")
    sent = s.state().get("frame", 0)
    seen = []
    settled_at = None
    deadline = time.time() + 120  # a hang
    while time.time() < deadline:
        st = s.state()
        state = st.get("state")
        if not seen or seen[-1] != state:
            seen.append(state)
        if state == lands and st.get("settled") == 1:
            settled_at = settled_at or st.get("frame", 0)
            if st.get("frame", 0) >= max(settled_at, sent) + 60:
                break
        else:
            settled_at = None
        time.sleep(0.02)
    expect(seen[-1] == lands and set(seen) <= {before, lands},
           "a double click on %s went through %s, not just to menu %d" % (what, seen, lands))
    s.wait_menu(lands)


def hold(s, key, frames=5):
    """A key held for some frames of the game, as a player's press: the loop reads
    the keys between frames."""
    start = s.state().get("frame", 0)
    s.key(key, True)
    s.wait(lambda st: st.get("frame", 0) >= start + frames, 60, "%d frames with %s held" % (frames, key))
    s.key(key, False)


def note_opaque(menu_clock):
    """The restart note pulses with the menu clock (alpha sin(0.7 t) + 1, opaque
    from 1). The bright stretch of the pulse the clock is in (alpha 1.2 or more),
    numbered, or None when the note is dimmer."""
    phase = 0.7 * menu_clock
    hump = math.floor(phase / (2 * math.pi))
    within = phase - hump * 2 * math.pi
    return hump if math.asin(0.2) <= within <= math.pi - math.asin(0.2) else None


def note_shot(s, name, region):
    """A screenshot that shows the restart note, and its white share. Each is taken
    when the game's clock has the pulse bright; on a slow machine the frame a
    screenshot catches may already be a dimmer one, so it is taken again until one
    shows the note, for as long as a hang allows."""
    deadline = time.time() + 90  # a hang
    best, best_path = -1.0, None
    while time.time() < deadline:
        if note_opaque(s.state().get("menuClock", 0)) is None:
            time.sleep(0.01)
            continue
        path = shot(s, name)
        note = white(s, path, region)
        if note > best:
            best, best_path = note, path
        if note > 0.02:
            break
    return best_path, best


def scenario(s):
    s.wait_menu(1, timeout=60)
    s.xdo("mousemove", 700, 300)
    settle(s)
    menu = shot(s, "main_menu")
    # the carousel's buttons: orange arrows left and right, the select ring
    expect(orange(s, menu, (130, 495, 120, 50)) > 0.15, "no left arrow in the main menu")
    expect(orange(s, menu, (550, 495, 120, 50)) > 0.15, "no right arrow in the main menu")

    # a look at the cars of the career; a double click acts once
    double_click(s, SELECT, 20, '" Competitions"')  # not "   New game" too
    s.click(RIGHT)
    double_click(s, SELECT, 2, '"   Continue"')     # not "Select track" too
    s.click(SELECT)                   # " Select car"
    s.wait_menu(21)
    s.click(RIGHT)
    s.xdo("mousemove", 700, 300)
    settle(s)
    shot(s, "select_car")
    s.click(SELECT)                   # back to the competition menu with vehicle 2
    s.wait_menu(2)
    s.click(RIGHT)
    double_click(s, SELECT, 22, '"Select track"')   # no career race at once
    s.click(RIGHT)
    s.click(SELECT)                   # "   Back"
    s.wait_menu(2)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "     Back"
    s.wait_menu(1)

    s.click(RIGHT)
    s.click(SELECT)                   # "   Practice"
    st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 1 and "fx" in st, 90,
                "the practice race")
    # screenshots all through the countdown (cheap), looked at afterwards: the
    # digits fade in over each second, so the brightest one is kept
    shots = []
    deadline = time.time() + 90
    while time.time() < deadline and s.state().get("countdown") == 1 and len(shots) < 400:
        shots.append(s.screenshot(os.path.join(s.work, "countdown%d.png" % len(shots))))
        time.sleep(0.1)
    best, hud = -1.0, None
    for path in shots:
        digit = bright(s, path, (300, 60, 200, 180))
        if digit > best:
            best, hud = digit, path
    expect(hud is not None, "no screenshot during the countdown")
    keep(hud, "race_hud")
    expect(best > 0.01, "no countdown digit seen (bright share %.4f)" % best)
    # the lap and place boxes with their texts, the dial with its marks
    for name, box in (("lap", (40, 0, 160, 42)), ("place", (595, 0, 170, 42))):
        expect(orange(s, hud, box) > 0.015, "no %s box in the HUD" % name)
        expect(white(s, hud, box) > 0.02, "no %s text in the HUD" % name)
    expect(white(s, hud, (615, 415, 180, 180)) > 0.01, "no dashboard in the HUD")

    s.wait(lambda st: st.get("countdown") == 0, 120, "the end of the countdown")
    hang = time.time() + 120
    # backing out as the end-to-end driver does when it is stuck (brake, let go,
    # brake again): the truck, standing on the grid, must roll backwards
    # on the race's own clock, which a slow machine does not shorten
    start = s.state()
    backing = Reverse(start["clock"])
    while True:
        st = s.state()
        if time.time() > hang:
            raise Failure("backing out took longer than a hang")
        pedals = backing.pedals(st["clock"], (st["vx"] ** 2 + st["vz"] ** 2) ** 0.5)
        if pedals is None:
            break
        s.key("Up", pedals[0])
        s.key("Down", pedals[1])
        time.sleep(0.03)
    s.release_keys()
    end = s.state()
    back = (start["x"] - end["x"]) * start["fx"] + (start["z"] - end["z"]) * start["fz"]
    expect(back > 1.0, "the driver's way out of a wall does not reverse: %.2f units back" % back)
    print("backed out %.1f units" % back)
    # and the HUD says so: R in red in the gear's box left of the dial
    expect(end.get("gear") == -1, "backing out, the gearbox is in %r, not reverse" % end.get("gear"))
    gear = share(s, shot(s, "race_reverse"), (578, 544, 24, 34), "r>0.6 && g<0.3 && b<0.3")
    expect(gear > 0.03, "no red R beside the speed while backing out (red share %.4f)" % gear)
    hold(s, "Escape")
    s.wait_menu(4)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "     Exit"
    s.wait_menu(1)

    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Options"
    s.wait_menu(5)
    s.click(SOUND_ROW)                # "Sound" 10 -> 0
    s.click(SELECT)                   # "    Accept"
    s.wait(lambda st: st.get("accepted") == 1, 60, '"    Accept" taken')
    s.xdo("mousemove", 700, 560)
    settle(s)
    # the restart note pulses: the screenshot is taken while it is bright
    options, note = note_shot(s, "options", (255, 440, 310, 40))
    expect(s.state().get("state") == 5, "\"    Accept\" left the options screen")
    expect(options is not None and note > 0.02, "no restart note after \"    Accept\" (white share %.4f)" % note)
    expect(white(s, options, (255, 330, 260, 28)) > 0.02, "no \"Sound\" row")
    s.click(RIGHT)
    s.click(SELECT)                   # "     Back"
    s.wait_menu(1)

    for _ in range(3):
        s.click(RIGHT)
    s.click(SELECT)                   # "     Quit"
    s.wait_menu(90)
    double_click(s, SELECT, 1, '"     No"')         # not " Competitions" too
    for _ in range(3):
        s.click(RIGHT)
    s.click(SELECT)                   # "     Quit"
    s.wait_menu(90)
    s.click(RIGHT)
    s.click(SELECT)                   # "     Yes"
    code = s.wait_exit()
    expect(code == 0, "exit code %d" % code)
    settings = s.file_ints("menu.inf")
    expect(len(settings) == 6, "menu.inf holds %d values" % len(settings))
    expect(settings[3] == 0, "menu.inf holds sound %d" % settings[3])
    expect(settings[4] == 1 and settings[0] == 1, "menu.inf changed more than the sound: %r" % settings)


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario))
