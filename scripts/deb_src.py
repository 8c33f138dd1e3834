#!/usr/bin/env python3
"""Writes source-package entries (deb-src) for the Debian archives this machine already uses.

The archives are read from the machine's own apt sources at run time, so the source packages come
from the same place as the binary ones. Prints the file written, or nothing when entries exist.
Usage: deb_src.py [apt-dir]   (default /etc/apt)
"""
import glob
import os
import sys

apt = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"
OUT = os.path.join(apt, "sources.list.d", "peekaboo-deb-src.sources")


def stanzas(text):
    block = []
    for line in text.splitlines() + [""]:
        if line.strip():
            block.append(line)
        elif block:
            yield block
            block = []


def fields(block):
    out = {}
    for line in block:
        if line.lstrip().startswith("#") or ":" not in line or line[0].isspace():
            continue
        k, v = line.split(":", 1)
        out[k.strip().lower()] = v.strip()
    return out


entries = []  # (uris, suites, components, signed_by)
have_src = False
for path in sorted(glob.glob(os.path.join(apt, "sources.list.d", "*.sources"))):
    if os.path.abspath(path) == os.path.abspath(OUT):
        continue
    with open(path, encoding="utf-8") as f:
        for b in stanzas(f.read()):
            d = fields(b)
            if d.get("enabled", "yes").lower() == "no":
                continue
            types = d.get("types", "").split()
            if "deb-src" in types:
                have_src = True
            if "deb" in types and "debian" in d.get("uris", ""):
                entries.append((d.get("uris", ""), d.get("suites", ""), d.get("components", ""), d.get("signed-by", "")))
lists = [os.path.join(apt, "sources.list")] + sorted(glob.glob(os.path.join(apt, "sources.list.d", "*.list")))
for path in lists:
    if not os.path.exists(path):
        continue
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split("#", 1)[0].split()
            if not parts:
                continue
            if parts[0] == "deb-src":
                have_src = True
            elif parts[0] == "deb":
                rest = parts[1:]
                signed = ""
                if rest and rest[0].startswith("["):
                    opts = []
                    while rest:
                        tok = rest.pop(0)
                        opts.append(tok)
                        if tok.endswith("]"):
                            break
                    for o in " ".join(opts).strip("[]").split():
                        if o.startswith("signed-by="):
                            signed = o.split("=", 1)[1]
                if len(rest) >= 2 and "debian" in rest[0]:
                    entries.append((rest[0], rest[1], " ".join(rest[2:]), signed))

if have_src or not entries:
    sys.exit(0)
text = ""
for uris, suites, comps, signed in entries:
    text += "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n" % (uris, suites, comps)
    if signed:
        text += "Signed-By: %s\n" % signed
    text += "\n"
if os.path.exists(OUT):
    with open(OUT, encoding="utf-8") as f:
        if f.read() == text:
            sys.exit(0)  # written before: apt already knows it
with open(OUT, "w", encoding="utf-8") as f:
    f.write(text)
print(OUT)
