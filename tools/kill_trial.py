#!/usr/bin/env python3
"""Kill trial: kill -9 a headless autoplay run at random moments, over and over, in one data folder.

After every kill the save must parse, progress must never go back (level, levels won, launches),
and nothing may have been moved aside as damaged; at the end a normal start must win one more level.

usage: kill_trial.py PEEKABOO [--kills N] [--seed S] [--data-dir DIR] [--max-wait SECONDS]
  short form (CI):  kill_trial.py build/app/peekaboo --kills 20
  long form:        kill_trial.py build/app/peekaboo --kills 320
"""
import argparse
import glob
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

MONOTONE = ("LEVEL1", "LEVEL_WON1", "LEVEL_PLAYED1", "BX_PLAYER_LAUNCH_COUNT1", "BX_PLAYER_GAME_COUNT1")


def env():
    return dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")


def read_save(path):
    with open(path, "rb") as f:
        raw = f.read()
    return json.loads(raw.decode("utf-8"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--kills", type=int, default=20)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--data-dir")
    ap.add_argument("--max-wait", type=float, default=2.0, help="longest run before a kill, seconds")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    data = a.data_dir or tempfile.mkdtemp(prefix="peekaboo-kill-")
    save = os.path.join(data, "prefs.json")
    best = {}
    saves_checked = 0
    for i in range(a.kills):
        p = subprocess.Popen([a.binary, "--headless", "--data-dir", data, "--autoplay", "1000000",
                              "--seed", str(rng.randrange(1, 1 << 30))],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env())
        time.sleep(rng.uniform(0.02, a.max_wait))
        p.send_signal(signal.SIGKILL)
        p.wait()
        damaged = glob.glob(os.path.join(data, "prefs.json.corrupt-*"))
        if damaged:
            print("FAIL: kill %d: a save did not parse and was moved aside: %s" % (i + 1, damaged))
            return 1
        if not os.path.exists(save):
            continue  # killed before the first save
        try:
            s = read_save(save)
        except (ValueError, UnicodeDecodeError) as e:
            print("FAIL: kill %d: the save does not parse: %s" % (i + 1, e))
            return 1
        saves_checked += 1
        for k in MONOTONE:
            v = s.get(k)
            if v is None:
                continue
            if k in best and v < best[k]:
                print("FAIL: kill %d: %s went back from %d to %d" % (i + 1, k, best[k], v))
                return 1
            best[k] = max(best.get(k, v), v)
    # The next start works and plays on from where the last run stopped.
    level_before = read_save(save).get("LEVEL1", 1) if os.path.exists(save) else 1
    p = subprocess.run([a.binary, "--headless", "--data-dir", data, "--autoplay", "1", "--seed", "5"],
                       capture_output=True, text=True, env=env(), timeout=600)
    if p.returncode != 0:
        print("FAIL: the start after the last kill did not win a level (exit %d)" % p.returncode)
        print((p.stdout + p.stderr)[-4000:])
        return 1
    level_after = read_save(save).get("LEVEL1", 1)
    if level_after != level_before + 1:
        print("FAIL: after the trial the level went from %d to %d, not one up" % (level_before, level_after))
        return 1
    leftovers = [f for f in os.listdir(data) if ".tmp" in f]
    if leftovers:
        print("FAIL: temporary files left after a clean run: %s" % leftovers)
        return 1
    print("kill trial: %d kills, %d saves checked after a kill (all parsed, no progress lost); a normal start "
          "then won level %d (%s)" % (a.kills, saves_checked, level_before, data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
