#!/usr/bin/env python3
"""Plays one house with the autoplay bot from its own level: a fresh data folder whose save starts
on level N+1 (the level that plays MapN), one level, headless and seeded. Fails naming the house.

usage: house_e2e.py PEEKABOO N [SEED]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    binary, index = sys.argv[1], int(sys.argv[2])
    seed = sys.argv[3] if len(sys.argv) > 3 else "7"
    house, level = "Map%d" % index, index + 1
    d = tempfile.mkdtemp(prefix="peekaboo-house-%d-" % index)
    try:
        with open(os.path.join(d, "prefs.json"), "w") as f:
            json.dump({"LEVEL1": level}, f)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        cmd = [binary, "--headless", "--data-dir", d, "--autoplay", "1", "--seed", seed]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=1500)
            rc, out = p.returncode, p.stdout + p.stderr
        except subprocess.TimeoutExpired as e:
            out = e.stdout or ""
            rc, out = -1, out.decode(errors="replace") if isinstance(out, bytes) else out
        bot = [l for l in out.splitlines() if l.startswith("[bot]")]
        won = "level %d won on %s" % (level, house)
        if rc != 0 or not any(won in l for l in bot):
            loaded = [l for l in bot if "map loaded" in l]
            print("FAIL: house %s (level %d) was not won by the bot (exit %d, seed %s)" % (house, level, rc, seed))
            if loaded:
                print("  " + loaded[0])
            print(out[-6000:])
            sys.exit(1)
        print("\n".join(l for l in bot if "map loaded" in l or "won on" in l))
        print("%s won from level %d" % (house, level))
    finally:
        shutil.rmtree(d, ignore_errors=True)


if __name__ == "__main__":
    main()
