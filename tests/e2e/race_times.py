"""Lap records and the ghost in the real game: a career race on track 1 driven through
the X server for two laps, the ghost hidden and shown again with G, the race left
through the pause menu; the records file holds track 1's best lap with the truck
that drove it, the ghost file that lap's path, and the track selection shows it."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Driver, Failure, read_waypoints, run  # noqa: E402


def scenario(s):
    s.wait_menu(1)
    s.click(SELECT)                   # " Competitions"
    s.wait_menu(20)
    s.click(SELECT)                   # "   New game"
    s.wait_menu(2)
    s.click(SELECT)                   # " Select car"
    s.wait_menu(21)
    s.click(RIGHT)
    s.click(SELECT)                   # the second vehicle
    s.wait_menu(2)
    s.click(RIGHT)
    s.click(SELECT)                   # "Select track"
    s.wait_menu(22)
    s.click(SELECT)                   # " Track  1"
    s.wait(lambda st: st.get("state") == 0 and "fx" in st, 20, "the race")
    st = Driver(s, read_waypoints(s.build, 1)).race(
        timeout=400, done=lambda st: st.get("laps", 0) >= 3 or st.get("state") != 0)
    if st.get("state") != 0:
        raise Failure("the race ended early: %r" % st)
    s.tap("g")
    s.tap("g")
    s.pause(1.0)
    shot = s.screenshot(os.path.join(s.work, "lap3.png"))
    s.tap("Escape")
    s.wait(lambda st: st.get("state") == 4, 5, "the pause menu")
    s.pause(0.5)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "     Exit"
    s.wait_menu(2)
    base = os.path.join(s.run_dir, "base")
    with open(os.path.join(base, "records.inf"), "rb") as f:
        records = f.read()
    if len(records) != 332 or records[:4] != b"THRC":
        raise Failure("records file: %d bytes" % len(records))
    lap, lap_car, race, race_car = struct.unpack_from("<fifi", records, 12)
    print("track 1: best lap %.2f s (vehicle %d), best race %.2f (vehicle %d)" % (lap, lap_car, race, race_car))
    # the second vehicle; no race was finished
    if not (20.0 < lap < 90.0) or lap_car != 1 or race != 0.0 or race_car != -1:
        raise Failure("track 1's records: lap %.2f vehicle %d race %.2f vehicle %d" % (lap, lap_car, race, race_car))
    others = set(struct.unpack_from("<76i", records, 12 + 16)) - {0, -1}
    if others:
        raise Failure("records of tracks not raced: %r" % others)
    with open(os.path.join(base, "ghost01.inf"), "rb") as f:
        ghost = f.read()
    track, vehicle, ghost_lap, count = struct.unpack_from("<iifi", ghost, 8)
    if ghost[:4] != b"THGH" or track != 1 or vehicle != 1 or abs(ghost_lap - lap) > 1e-4:
        raise Failure("ghost file: track %d vehicle %d lap %.3f" % (track, vehicle, ghost_lap))
    # a sample at every 0.05 s of the lap, or at every race step where the frames are
    # slower than that (a step is 0.065 s of race at most)
    if count < lap / 0.066 or len(ghost) != 24 + 40 * count:
        raise Failure("ghost of %.1f s with %d samples in %d bytes" % (lap, count, len(ghost)))
    s.click(RIGHT)
    s.click(SELECT)                   # "Select track"
    s.wait_menu(22)
    records_shot = s.screenshot(os.path.join(s.work, "select_track.png"))
    print("pictures:", shot, records_shot)


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario, size="640x480", settings=(0, 32, 24, 1, 1, 0)))
