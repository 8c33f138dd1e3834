#!/usr/bin/env python3
"""scripts/deb_src.py: source entries derived from a machine's own apt sources, written once."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "deb_src.py")
OUT = os.path.join("sources.list.d", "peekaboo-deb-src.sources")

DEB822 = """Types: deb
# a comment line
URIs: http://mirror.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.invalid/debian-security
Suites: bookworm-security
Components: main
"""


def run(apt):
    return subprocess.run([sys.executable, SCRIPT, apt], capture_output=True, text=True, check=True).stdout.strip()


class DebSrc(unittest.TestCase):
    def apt(self, files):
        d = tempfile.mkdtemp()
        os.makedirs(os.path.join(d, "sources.list.d"))
        for name, text in files.items():
            with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                f.write(text)
        return d

    def written(self, d):
        p = os.path.join(d, OUT)
        return open(p, encoding="utf-8").read() if os.path.exists(p) else None

    def test_entries_follow_the_machine_sources(self):
        cases = [
            ("deb822", {"sources.list.d/debian.sources": DEB822},
             ["Types: deb-src\nURIs: http://mirror.invalid/debian\nSuites: bookworm bookworm-updates\nComponents: main\n"
              "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n",
              "URIs: http://mirror.invalid/debian-security\nSuites: bookworm-security\n"]),
            ("one-line with options", {"sources.list": "deb [arch=amd64 signed-by=/k.gpg] http://m.invalid/debian bookworm main contrib\n"},
             ["URIs: http://m.invalid/debian\nSuites: bookworm\nComponents: main contrib\nSigned-By: /k.gpg\n"]),
        ]
        for name, files, parts in cases:
            with self.subTest(name):
                d = self.apt(files)
                self.assertEqual(run(d), os.path.join(d, OUT), "the file written is named")
                text = self.written(d)
                for p in parts:
                    self.assertIn(p, text)

    def test_nothing_written_when_not_needed(self):
        cases = [
            ("sources already there", {"sources.list": "deb http://m.invalid/debian bookworm main\ndeb-src http://m.invalid/debian bookworm main\n"}),
            ("disabled stanza only", {"sources.list.d/d.sources": "Enabled: no\n" + DEB822.split("\n\n")[0] + "\n"}),
            ("no Debian archive", {"sources.list.d/other.sources": "Types: deb\nURIs: https://other.invalid/apt\nSuites: x\nComponents: main\n"}),
        ]
        for name, files in cases:
            with self.subTest(name):
                d = self.apt(files)
                self.assertEqual(run(d), "")
                self.assertIsNone(self.written(d))

    def test_second_run_keeps_the_file_and_says_nothing(self):
        d = self.apt({"sources.list.d/debian.sources": DEB822})
        self.assertNotEqual(run(d), "")
        first = self.written(d)
        self.assertEqual(run(d), "", "a second run must not ask for another apt update")
        self.assertEqual(self.written(d), first)


if __name__ == "__main__":
    unittest.main()
