"""The front end played with the mouse: the main menu, a practice race with its
countdown and HUD, the pause menu's exit, the options screen with the sound
switched off and accepted, back, and quit with "     Yes". The game ends with code
0 and its settings file holds the sound off. With TH_FRONT_SHOTS set to a folder,
the screenshots taken on the way are kept there."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import LEFT, RIGHT, SELECT, Failure, Session  # noqa: E402

SOUND_ROW = (400, 345)


def mean(session, path, region):
    """Mean brightness (0..1) of a screenshot region given as (x, y, width, height)."""
    x, y, w, h = region
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-colorspace", "gray", "-format", "%[fx:mean]", "info:"],
                         env=session.env, capture_output=True, text=True, timeout=20).stdout
    return float(out or 0)


def orange(session, path, region):
    """Share of clearly orange pixels in a region: the menus' and the HUD's frames."""
    x, y, w, h = region
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-fx", "r>0.5 && g>0.2 && g<0.8 && b<0.3 && r-b>0.4 ? 1 : 0",
                          "-colorspace", "gray", "-format", "%[fx:mean]", "info:"],
                         env=session.env, capture_output=True, text=True, timeout=60).stdout
    return float(out or 0)


def shot(s, name):
    path = s.screenshot(os.path.join(s.work, name + ".png"))
    keep = os.environ.get("TH_FRONT_SHOTS")
    if keep:
        os.makedirs(keep, exist_ok=True)
        shutil.copy(path, os.path.join(keep, name + ".png"))
    return path


def expect(condition, what):
    if not condition:
        raise Failure(what)


def main(build):
    s = Session(build)
    try:
        s.start()
        s.wait_menu(1, timeout=60)
        s.xdo("mousemove", 700, 300)
        time.sleep(0.5)
        menu = shot(s, "main_menu")
        # the carousel's buttons: orange arrows left and right, the select ring
        expect(orange(s, menu, (130, 495, 120, 50)) > 0.15, "no left arrow in the main menu")
        expect(orange(s, menu, (550, 495, 120, 50)) > 0.15, "no right arrow in the main menu")

        # a look at the cars of the career
        s.click(SELECT)                   # " Competitions"
        s.wait_menu(20)
        s.click(RIGHT)
        s.click(SELECT)                   # "   Continue"
        s.wait_menu(2)
        s.click(SELECT)                   # " Select car"
        s.wait_menu(21)
        s.click(RIGHT)
        s.xdo("mousemove", 700, 300)
        time.sleep(1.0)
        shot(s, "select_car")
        s.click(SELECT)                   # back to the competition menu with vehicle 2
        s.wait_menu(2)
        s.click(RIGHT)
        s.click(RIGHT)
        s.click(SELECT)                   # "     Back"
        s.wait_menu(1)

        s.click(RIGHT)
        s.click(SELECT)                   # "   Practice"
        st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 1 and "fx" in st, 40,
                    "the practice race")
        time.sleep(1.5)
        expect(s.state().get("countdown") == 1, "the countdown ended before the screenshot")
        hud = shot(s, "race_hud")
        expect(orange(s, hud, (40, 0, 160, 42)) > 0.04, "no lap box in the HUD")
        expect(orange(s, hud, (595, 0, 170, 42)) > 0.04, "no place box in the HUD")
        expect(mean(s, hud, (615, 415, 180, 180)) > mean(s, hud, (20, 415, 180, 180)),
               "no dashboard in the HUD")

        s.wait(lambda st: st.get("countdown") == 0, 40, "the end of the countdown")
        s.tap("Escape")
        s.wait_menu(4)
        s.click(RIGHT)
        s.click(RIGHT)
        s.click(SELECT)                   # "     Exit"
        s.wait_menu(1)

        s.click(RIGHT)
        s.click(RIGHT)
        s.click(SELECT)                   # "   Options"
        s.wait_menu(5)
        s.click(SOUND_ROW)                # "Sound" Yes -> No
        s.click(SELECT)                   # "    Accept"
        s.xdo("mousemove", 700, 560)
        time.sleep(1.0)
        options = shot(s, "options")
        expect(s.state().get("state") == 5, "\"    Accept\" left the options screen")
        s.click(RIGHT)
        s.click(SELECT)                   # "     Back"
        s.wait_menu(1)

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
        print("PASS")
        return 0
    except Failure as e:
        print("FAIL:", e)
        print(open(os.path.join(s.work, "game.log")).read()[-2000:])
        return 1
    finally:
        s.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
