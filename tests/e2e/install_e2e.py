#!/usr/bin/env python3
"""Installs the build into a temporary prefix and runs the installed binary: it finds its resources
in PREFIX/share/peekaboo-house, runs a few headless frames, and plays a house a level designer
compiled into a resources folder of their own with --resources.

usage: install_e2e.py CMAKE BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

PLAN = """# One room, one kid: a level designer's first house.
house 0
runDirection Right
kidsFacing S
timePerFind 10
starGoal 60

plan
#######
#.k..a#
#.....#
#..^..#
#######
end

spots
a Crouch facing S dog W
end
"""


def run(args, timeout=600):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    p = subprocess.run(args, capture_output=True, text=True, env=env, timeout=timeout)
    return p.returncode, p.stdout + p.stderr


def fail(msg, out=""):
    print("FAIL:", msg)
    if out:
        print(out[-6000:])
    sys.exit(1)


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="peekaboo-install-")
    try:
        prefix = os.path.join(root, "prefix")
        rc, out = run([cmake, "--install", build, "--prefix", prefix])
        if rc != 0:
            fail("cmake --install failed", out)
        binary = os.path.join(prefix, "bin", "peekaboo")
        share = os.path.join(prefix, "share", "peekaboo-house")
        for path in (binary, os.path.join(prefix, "bin", "peekaboo-house"), os.path.join(share, "Scenes", "Main.json")):
            if not os.path.exists(path):
                fail("not installed: " + path, out)

        # A scene only the installed folder has proves which folder the binary reads.
        with open(os.path.join(share, "Scenes", "InstalledOnly.json"), "w") as f:
            f.write('{"objects": []}\n')
        data = os.path.join(root, "data")
        rc, out = run([binary, "--headless", "--frames", "20", "--data-dir", data, "--scene", "InstalledOnly"])
        if rc != 0 or "no scene" in out:
            fail("the installed binary did not run on its installed resources (rc %d)" % rc, out)
        rc, out = run([binary, "--headless", "--frames", "30", "--data-dir", data])
        if rc != 0:
            fail("the installed game did not run 30 frames (rc %d)" % rc, out)

        # A level designer: a copy of the resources, a house of their own compiled into it, played.
        mine = os.path.join(root, "my-house")
        shutil.copytree(share, mine)
        plan = os.path.join(root, "Map0.txt")
        with open(plan, "w") as f:
            f.write(PLAN)
        rc, out = run([os.path.join(prefix, "bin", "peekaboo-house"), "--out", os.path.join(mine, "Maps"), plan])
        if rc != 0:
            fail("the house compiler refused the plan", out)
        rc, out = run([binary, "--headless", "--autoplay", "1", "--seed", "3", "--data-dir", os.path.join(root, "d2"),
                       "--resources", mine])
        if rc != 0 or "level 1 won on Map0" not in out or "(1/1)" not in out:
            fail("the designer's one-kid house was not played and won (rc %d)" % rc, out)

        # A folder that is not there, or holds no game, stops with a message naming it.
        for bad in (os.path.join(root, "missing"), os.path.join(root, "data")):
            rc, out = run([binary, "--headless", "--frames", "5", "--resources", bad])
            if rc != 2 or bad not in out:
                fail("--resources %s: expected exit 2 naming the folder, got %d" % (bad, rc), out)
        print("installed, ran, played a designer's house")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
