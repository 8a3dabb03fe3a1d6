"""The game as a player installs it: the Debian package built from this build,
installed with apt-get, started from an empty folder with a fresh home under Xvfb.
The options screen changes the sound, a close request ends the game; the settings
must be in the home, and the installed data exactly as the package put it.
Usage: install.py BUILD_DIR   (exit 77: skipped, no root or no apt-get)"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from session import RIGHT, SELECT, Failure, Session  # noqa: E402

SOUND_ROW = (400, 345)
DATA = "/usr/share/thunderhaul"
SUDO = [] if os.geteuid() == 0 else ["sudo", "-n"]


def root(*command, check=True):
    return subprocess.run(SUDO + list(command), capture_output=True, text=True, check=check,
                          env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def tree(folder):
    """Every file under folder with its size and modification time."""
    listing = {}
    for where, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(where, name)
            st = os.lstat(path)
            listing[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns)
    return listing


class InstalledSession(Session):
    """The installed game, from an empty folder, with a home of its own."""

    def __init__(self, build):
        super().__init__(build)
        self.home = os.path.join(self.work, "home")
        self.empty = os.path.join(self.work, "empty")
        os.makedirs(self.home)
        os.makedirs(self.empty)
        self.saves = os.path.join(self.home, "data", "thunderhaul")  # made by the game
        self.env.update(HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"))
        self.env.pop("THUNDERHAUL_DATA_DIR", None)

    def start(self):
        self.log = open(os.path.join(self.work, "game.log"), "w")
        self.game = subprocess.Popen(["thunderhaul"], cwd=self.empty, env=self.env, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)


def check(condition, what):
    if not condition:
        raise Failure(what)


def main(build):
    if not shutil.which("apt-get") or (SUDO and subprocess.run(["sudo", "-n", "true"]).returncode != 0):
        print("SKIP: installing a package needs root")
        return 77
    for old in glob.glob(os.path.join(build, "thunderhaul_*.deb")):
        os.remove(old)
    made = subprocess.run(["cpack", "-G", "DEB"], cwd=build, capture_output=True, text=True)
    packages = glob.glob(os.path.join(build, "thunderhaul_*_amd64.deb"))
    if made.returncode != 0 or len(packages) != 1:
        print("FAIL: cpack made no package\n" + made.stdout[-2000:] + made.stderr[-2000:])
        return 1
    installed = root("apt-get", "install", "-y", "-q", "--no-install-recommends", os.path.abspath(packages[0]),
                     check=False)
    s = None
    try:
        check(installed.returncode == 0, "apt-get install failed:\n" + installed.stdout[-1500:] + installed.stderr[-1500:])
        check(shutil.which("thunderhaul") == "/usr/bin/thunderhaul", "no thunderhaul on the PATH after the install")
        for folder in ("applications", "metainfo"):
            files = glob.glob("/usr/share/%s/org.thunderhaul.Thunderhaul.*" % folder)
            check(len(files) == 1, "nothing installed in /usr/share/" + folder)
            validate = ["desktop-file-validate"] if folder == "applications" else ["appstreamcli", "validate", "--no-net"]
            result = subprocess.run(validate + files, capture_output=True, text=True)
            check(result.returncode == 0, "%s: %s%s" % (validate[0], result.stdout, result.stderr))
        check(os.path.exists("/usr/share/icons/hicolor/256x256/apps/thunderhaul.png"), "no icon installed")
        # the manual page names the folder the package put the data in
        manual = subprocess.run(["zcat", "/usr/share/man/man6/thunderhaul.6.gz"], capture_output=True, text=True)
        check(".I %s/base\n" % DATA in manual.stdout and os.path.isdir(DATA + "/base"),
              "the manual page does not name the installed data folder %s/base" % DATA)
        version = subprocess.run(["thunderhaul", "--version"], capture_output=True, text=True)
        check(version.returncode == 0 and version.stdout.count("\n") == 1, "--version: %r" % version.stdout)
        before = tree(DATA)
        check(len(before) > 100, "the installed data folder holds %d files" % len(before))

        s = InstalledSession(build)
        s.start()
        s.wait_menu(1, timeout=90)
        s.click(RIGHT)
        s.click(RIGHT)
        s.click(SELECT)                   # "   Options"
        s.wait_menu(5)
        s.click(SOUND_ROW)                # "Sound" Yes -> No
        s.click(SELECT)                   # "    Accept"
        s.click(RIGHT)
        s.click(SELECT)                   # "     Back"
        s.wait_menu(1)
        s.close_request()
        code = s.wait_exit()
        check(code == 0, "exit code %d" % code)
        menu = os.path.join(s.saves, "menu.inf")
        check(os.path.isfile(menu) and os.path.getsize(menu) == 24, "no settings file in the fresh home")
        with open(menu, "rb") as f:
            sound = int.from_bytes(f.read()[12:16], "little")
        check(sound == 0, "the settings in the home hold sound %d" % sound)
        check(os.path.isfile(os.path.join(s.saves, "career.inf")), "no career file in the fresh home")
        check(not os.listdir(s.empty), "the game wrote into the folder it was started from")
        check(tree(DATA) == before, "the installed data folder changed")
        verify = root("dpkg", "--verify", "thunderhaul", check=False)
        check(verify.returncode == 0 and not verify.stdout.strip(), "dpkg --verify: " + verify.stdout)
        print("PASS")
        return 0
    except Failure as e:
        print("FAIL:", e)
        if s:
            print(open(os.path.join(s.work, "game.log")).read()[-2000:])
        return 1
    finally:
        if s:
            s.close()
        removed = root("apt-get", "remove", "-y", "-q", "thunderhaul", check=False)
        if removed.returncode != 0 or os.path.exists("/usr/bin/thunderhaul"):
            print("FAIL: the package was not removed")
            return 1  # noqa: B012 (a package left behind fails the run whatever came before)


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
