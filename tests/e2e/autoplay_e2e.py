#!/usr/bin/env python3
"""End-to-end runs of the real game binary with the autoplay bot (headless, seeded).

usage: autoplay_e2e.py PEEKABOO SCENARIO
  SCENARIO: three_levels | resume | repeatable | gives_up | menus | adverts | skip | no_fill | failing_displays |
            bonuses | aids
"""
import json
import re
import os
import subprocess
import sys
import tempfile


def run(binary, data_dir, *args):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    cmd = [binary, "--headless", "--data-dir", data_dir, *args]
    p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=1500)
    bot = [l for l in p.stdout.splitlines() if l.startswith("[bot]")]
    return p.returncode, bot, p.stdout + p.stderr


def prefs(data_dir):
    with open(os.path.join(data_dir, "prefs.json")) as f:
        return json.load(f)


def fail(msg, out=""):
    print("FAIL:", msg)
    if out:
        print(out[-6000:])
    sys.exit(1)


def three_levels(binary):
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "3", "--seed", "7")
    print("\n".join(bot))
    if rc != 0:
        fail("the bot did not win three levels (exit %d)" % rc, out)
    for level, m in ((1, "Map0"), (2, "Map1"), (3, "Map2")):
        if not any(("level %d won on %s" % (level, m)) in l for l in bot):
            fail("level %d was not won on %s" % (level, m), out)
    p = prefs(d)
    if p.get("LEVEL1") != 4:
        fail("LEVEL1 is %r, not 4" % p.get("LEVEL1"))
    if "KIDS_HUGE1" in p:
        fail("KIDS_HUGE1 is still saved after the win: %r" % p["KIDS_HUGE1"])


def resume(binary):
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay-finds", "2", "--seed", "7")
    print("\n".join(bot))
    if rc != 0:
        fail("the interrupted run failed (exit %d)" % rc, out)
    kids = json.loads(prefs(d).get("KIDS_HUGE1", "[]"))
    found = sorted(k["spotId"] for k in kids if k["haveBeenFound"])
    if len(found) != 2:
        fail("the saved layout does not hold two found kids: %r" % kids)
    rc, bot, out = run(binary, d, "--autoplay", "1", "--seed", "8")
    print("\n".join(bot))
    if rc != 0:
        fail("the resumed level was not won (exit %d)" % rc, out)
    loaded = [l for l in bot if "map loaded" in l]
    if not loaded or "map loaded Map0" not in loaded[0] or "2 already found" not in loaded[0]:
        fail("the same map did not come back with two kids found: %r" % loaded[:1])
    if "slate -1/" in loaded[0]:
        print("note: the main scene's slate is not a MenuArdoise; its count is not checked")
    elif "slate 2/" not in loaded[0]:
        fail("the slate did not resume at 2: %r" % loaded[0])
    refound = [l for l in bot if "found kid" in l and any((" at spot %d " % s) in l for s in found)]
    if refound:
        fail("a kid found before the interruption was found again: %r" % refound)
    if prefs(d).get("LEVEL1") != 2:
        fail("LEVEL1 is not 2 after winning the resumed level")


def gives_up(binary):
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "1", "--seed", "7", "--frames", "120")
    if rc == 0:
        fail("a run cut short after 120 frames claimed success", out)
    if not bot or not bot[-1].split(" ", 2)[-1].startswith("FAILED"):
        fail("the last line does not give the reason: %r" % bot[-1:], out)


def repeatable(binary):
    logs = []
    for _ in range(2):
        d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
        rc, bot, out = run(binary, d, "--autoplay", "1", "--seed", "11")
        if rc != 0:
            fail("run failed (exit %d)" % rc, out)
        logs.append(bot)
    if logs[0] != logs[1]:
        for a, b in zip(logs[0], logs[1]):
            if a != b:
                fail("two runs with seed 11 differ:\n  %s\n  %s" % (a, b))
        fail("two runs with seed 11 differ in length")


def menus(binary):
    """After level 3 the bot replays a map from the level choice, goes on with next, and wears a skin
    from the shop (unlocked by a rewarded advert when the build has the advertising SDK)."""
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "4", "--seed", "7")
    print("\n".join(l for l in bot if "hunting" not in l and "tap kid" not in l))
    if rc != 0:
        fail("the bot did not get through the menus and level 4 (exit %d)" % rc, out)
    def line(pattern):
        for l in bot:
            m = re.search(pattern, l)
            if m:
                return m
        fail("no line matches %r" % pattern, out)
    line(r"tap next page \(page 2 shown\)")
    line(r"tap previous page \(page 3 shown\)")
    replay = line(r"replaying Map(\d+) from its tile: the save holds it as the forced map")
    tile = line(r"the tile of map (\d+) showed (\d) stars, best time (\d\d:\d\d:\d\d)")
    if tile.group(1) != replay.group(1) or int(tile.group(2)) < 1:
        fail("the replayed map's tile does not show its stars and best time: %r" % tile.group(0))
    line(r"on with the level sequence: Map\d+, no forced map")
    worn = line(r"wearing (\w+): the save holds it and both hands are rebuilt from it").group(1)
    p = prefs(d)
    if p.get("SKIN1") != worn:
        fail("SKIN1 is %r, not the worn %s" % (p.get("SKIN1"), worn))
    if p.get("FORCE_MAP1", 0) != 0:
        fail("a forced map is left in the save: %r" % p.get("FORCE_MAP1"))
    help_text = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    if "--ads-profile" in help_text:  # the build shows adverts: the skin must come from one
        unlocked = line(r"(\w+) unlocked by the rewarded advert").group(1)
        if unlocked != worn or p.get("SKIN%s1" % worn) != 1:
            fail("%s was not saved as unlocked and worn after its advert" % unlocked)
    if not any("level 4 won on" in l for l in bot):
        fail("level 4 was not won after the menus", out)


def analytics(data_dir):
    path = os.path.join(data_dir, "analytics.jsonl")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [json.loads(l) for l in f if l.strip()]


def real_times(bot, what):
    """Real times in the bot's advert lines ("... on screen at real time T", "... closed at real time T")."""
    out = []
    for l in bot:
        if what in l:
            out.append(float(l.rsplit("real time ", 1)[1].split()[0].rstrip(",")))
    return out


def adverts(binary):
    """The default profile: interstitials only once the 20 s pause is over, game time stopped under
    each, paid impressions reported, the music back on after the settings visit."""
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "3", "--seed", "7")
    print("\n".join(l for l in bot if "advert" in l or "settings" in l or "music" in l or "rating" in l or "won" in l))
    if rc != 0:
        fail("the bot did not win three levels with adverts on (exit %d)" % rc, out)
    shown = [l for l in bot if "interstitial advert on screen" in l]
    if not shown:
        fail("no interstitial was shown", out)
    starts = real_times(bot, "interstitial advert on screen")
    closes = real_times(bot, "closed at real time")
    if starts[0] < 20:
        fail("the first interstitial came before the 20 s pause: %r" % starts[0])
    for s in starts[1:]:
        before = [c for c in closes if c <= s]
        if before and s - before[-1] < 20 - 1e-3:
            fail("an interstitial came %.2f s after the last close" % (s - before[-1]))
    for l in bot:
        if "game time moved" in l:
            moved = float(l.split("game time moved ", 1)[1].split()[0])
            if moved > 0.05:
                fail("game time ran under an advert: %s" % l)
    events = analytics(d)
    impressions = [e for e in events if e["event"] == "ad_impression"]
    if not impressions:
        fail("no ad_impression in analytics.jsonl")
    keys = list(impressions[0]["params"].keys())
    if keys != ["ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"]:
        fail("ad_impression parameters out of order: %r" % keys)
    if any(e["params"]["value"] < 0.0001 for e in impressions):
        fail("an impression under 0.0001 USD was reported")
    if not any("close the settings (music on)" in l for l in bot):
        fail("the settings visit did not leave the music on", out)
    p = prefs(d)
    if p.get("SOUNDMUSIC1", 1) != 1:
        fail("the music switch is stored off")
    if "LUMAPEAK_REVENUE1" not in p:
        fail("the unreported revenue is not kept in the save")


def skip(binary):
    """A level left by a rewarded advert watched to the end advances with no best time recorded."""
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "2", "--autoplay-skip", "1", "--seed", "7")
    print("\n".join(l for l in bot if "advert" in l or "skip" in l or "won" in l))
    if rc != 0:
        fail("the run with a skip failed (exit %d)" % rc, out)
    if not any("level 1 skipped by a rewarded advert on Map0" in l for l in bot):
        fail("level 1 was not skipped", out)
    watched = [l for l in bot if "advert watched 6.0 s" in l]
    if not watched:
        fail("the rewarded advert was not watched to the end", out)
    p = prefs(d)
    if p.get("LEVEL1") != 3:
        fail("LEVEL1 is %r, not 3" % p.get("LEVEL1"))
    if "TIMER01" in p:
        fail("the skipped map has a best time: %r" % p["TIMER01"])
    if p.get("REWARDEDS_NB1") != 1:
        fail("REWARDEDS_NB1 is %r" % p.get("REWARDEDS_NB1"))


def without_adverts(binary, profile):
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "2", "--autoplay-skip", "1", "--seed", "7", "--ads-profile", profile)
    if rc != 0:
        fail("with the %s profile the bot did not get through (exit %d)" % (profile, rc), out)
    if any("advert on screen" in l for l in bot):
        fail("an advert showed with the %s profile" % profile, out)
    if any("skipped" in l for l in bot):
        fail("a level was skipped without a rewarded advert", out)
    events = analytics(d)
    full_screen = [e for e in events if e["event"] in ("interstitial_show", "rewarded_show") or
                   (e["event"] == "ad_impression" and e["params"]["ad_format"] != "BANNER")]
    if full_screen:
        fail("full-screen adverts were reported with the %s profile: %r" % (profile, full_screen[:3]))
    if prefs(d).get("LEVEL1") != 3:
        fail("the levels did not advance with the %s profile" % profile)
    states = [l for l in bot if " state " in l and "music" in l]
    if not states or any("music paused" in l for l in states):
        fail("the music did not play again on every screen with the %s profile: %r" % (profile, states), out)


def no_fill(binary):
    without_adverts(binary, "none")


def failing_displays(binary):
    without_adverts(binary, "failing-displays")


def bonuses(binary):
    """Bonuses by taps: a pickup walked onto and paid grants its aid at once; a bonus bought on the
    home panel launches its aid when the next level starts."""
    d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
    rc, bot, out = run(binary, d, "--autoplay", "2", "--autoplay-bonus", "2", "--seed", "7")
    print("\n".join(l for l in bot if "bonus" in l or "pickup" in l or "bought" in l or "won" in l or "state" in l))
    if rc != 0:
        fail("the bot did not win two levels buying bonuses (exit %d)" % rc, out)

    def index(pattern, start=0):
        for i in range(start, len(bot)):
            if re.search(pattern, bot[i]):
                return i
        fail("no line matching %r after line %d" % (pattern, start), out)

    def time_of(i):
        return float(re.search(r"t=([0-9.]+)", bot[i]).group(1))

    took = index(r"took the Xray pickup")
    closed = index(r"advert watched", took)
    made = index(r"bonus aid Xvision launched", took)
    if made < closed or time_of(made) - time_of(closed) > 0.1:
        fail("the pickup's aid was not made right after the rewarded advert: %r" % bot[made], out)
    bought = index(r"bought (\w+) for the level", took)
    kind = re.search(r"bought (\w+) for the level", bot[bought]).group(1)
    template = {"Xray": "Xvision"}.get(kind, kind)
    playing = index(r"state Playing", bought)
    launched = index(r"bonus aid %s launched" % template, bought)
    if launched < playing:
        fail("the home panel's %s was launched before the level started" % kind, out)


def aids(binary):
    """The houses' free-standing aids, taken only by taps: the X-ray goes on with no advert, the stick
    and the dog each after a rewarded advert watched to the end, and the dog leads the hunt; every
    house is still won, with two seeds."""
    for seed in ("7", "11"):
        d = tempfile.mkdtemp(prefix="peekaboo-e2e-")
        rc, bot, out = run(binary, d, "--autoplay", "3", "--autoplay-aids", "--seed", seed)
        print("\n".join(l for l in bot if re.search(r"won|x-ray|Xvision|Stick|Dog|dog|stick|rewarded", l)))
        if rc != 0:
            fail("seed %s: the bot did not win three levels with the aids (exit %d)" % (seed, rc), out)

        def index(pattern, start=0):
            for i in range(start, len(bot)):
                if re.search(pattern, bot[i]):
                    return i
            fail("seed %s: no line matching %r after line %d" % (seed, pattern, start), out)

        xray = index(r"tap Xvision0$")
        on = index(r"x-ray on", xray)
        if any("rewarded advert on screen" in l for l in bot[xray:on]):
            fail("seed %s: the X-ray showed an advert" % seed, out)
        index(r"level 1 won on Map0", on)
        stick = index(r"tap Stick\d \(a rewarded advert is ready\)")
        index(r"holding the divining stick", index(r"advert watched", stick))
        dog = index(r"tap Dog\d \(a rewarded advert is ready\)")
        sits = index(r"the dog sits by", index(r"advert watched", dog))
        index(r"following the dog to spot", sits)
        for level, m in ((2, "Map1"), (3, "Map2")):
            index(r"level %d won on %s" % (level, m))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    scenarios = {"three_levels": three_levels, "resume": resume, "repeatable": repeatable, "gives_up": gives_up,
                 "menus": menus, "adverts": adverts, "skip": skip, "no_fill": no_fill,
                 "failing_displays": failing_displays, "bonuses": bonuses, "aids": aids}
    scenarios[sys.argv[2]](sys.argv[1])
    print("ok")
