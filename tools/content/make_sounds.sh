#!/usr/bin/env bash
# Builds the game's sound effects and music loop from nothing but sox and
# espeak-ng, so the clips can be remade on any machine.
#
#   tools/content/make_sounds.sh [resources-dir]
#
# Output is byte-for-byte repeatable: sox runs with -R (fixed seeds, no
# dither noise) and the ogg stream serial is pinned after encoding.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
res="${1:-$here/../../resources}"
fx="$res/Sounds/Effects"
mus="$res/Sounds/Musics"
mkdir -p "$fx" "$mus"

for tool in sox espeak-ng python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

RATE=44100
# Every clip the game loads: mono, 44.1 kHz, 16-bit.
OUT=(-R -D -r "$RATE" -c 1 -b 16 -e signed-integer)
# Loudness every effect is matched to: the loudest 50 ms of a clip (RMS, dBFS) sits here, so a tick,
# a bark and a voice sound equally loud; a clip whose peaks would pass -1 dBFS stays that much lower.
LOUD=-14
# Intermediate work stays in float so mixing never clips early.
WORK=(-R -r "$RATE" -c 1 -b 32 -e floating-point)

s() { sox -R "$@"; }
tone() { # file seconds synth-args... -> float mono file
    local f="$1" d="$2"; shift 2
    # pluck only works at 44.1-48 kHz, so synthesise there and resample.
    s -r 44100 -n "${WORK[@]}" "$f" synth "$d" "$@"
}
silence() { s -r "$RATE" -n "${WORK[@]}" "$1" trim 0 "$2"; }
loudness() { # file -> its loudest 50 ms (RMS, dBFS) and its peak (dBFS)
    sox "$1" -t f32 -c 1 - | python3 -c '
import array, math, sys
x = array.array("f", sys.stdin.buffer.read())
win = 2205  # a 50 ms window at 44.1 kHz, slid sample by sample
sq = [v * v for v in x]
acc, best = 0.0, 0.0
for i, v in enumerate(sq):
    acc += v
    if i >= win:
        acc -= sq[i - win]
    best = max(best, acc / win)
peak = max((abs(v) for v in x), default=0.0)
print("%.2f %.2f" % (10 * math.log10(max(best, 1e-12)), 20 * math.log10(max(peak, 1e-9))))'
}
matchgain() { # file target -> the gain that puts its loudest 50 ms at target, peaks kept under -1 dBFS
    loudness "$1" | awk -v t="$2" '{g = t - $1; if ($2 + g > -1) g = -1 - $2; printf "%.2f", g}'
}
finish() { # in out [effects...]: shape, match the loudness and write the game format
    local in="$1" out="$2"; shift 2
    s "$in" "${WORK[@]}" "$tmp/shaped.wav" gain -n -12 "$@"
    s "$tmp/shaped.wav" "${OUT[@]}" "$out" gain "$(matchgain "$tmp/shaped.wav" "$LOUD")"
}

# --- Win: rising major arpeggio into a held chord ------------------------
notes=(%3 %7 %10 %15)
parts=()
for i in "${!notes[@]}"; do
    tone "$tmp/w$i.wav" 0.11 pluck "${notes[$i]}" fade 0 0.11 0.03
    parts+=("$tmp/w$i.wav")
done
tone "$tmp/wc.wav" 0.7 pluck %15 pluck %10 pluck %7 pluck %19 remix - vol 0.6 fade 0 0.7 0.5
s "${parts[@]}" "$tmp/wc.wav" "$tmp/win.wav"
finish "$tmp/win.wav" "$fx/Win.wav" pad 0 0.3 reverb 30 50 40 trim 0 1.2 fade 0 1.2 0.15

# --- Tiktok: the covered-eyes countdown, one tick per number (3, 2, 1) ----
# Three seconds, as long as the kids run (Character::TIME_TO_HIDE): tick, tock, tick, a second apart.
tone "$tmp/tick.wav" 1 sine 2400 sine 3600 remix - fade 0 0.03 0.025 pad 0 0.97
tone "$tmp/tock.wav" 1 sine 1700 sine 2600 remix - fade 0 0.03 0.025 pad 0 0.97
s "$tmp/tick.wav" "$tmp/tock.wav" "$tmp/tick.wav" "$tmp/tt.wav"
finish "$tmp/tt.wav" "$fx/Tiktok.wav" highpass 600 reverb 10 50 10 trim 0 3

# --- Footstep: soft low thud ---------------------------------------------
tone "$tmp/fs1.wav" 0.16 brownnoise fade 0 0.16 0.14 lowpass 500
tone "$tmp/fs2.wav" 0.16 sine 90:60 fade 0 0.16 0.13
s -m "$tmp/fs1.wav" "$tmp/fs2.wav" "$tmp/fs.wav"
finish "$tmp/fs.wav" "$fx/Footstep.wav" fade 0.004 0.16 0.1 gain -6

# --- Pop: quick upward blip ----------------------------------------------
tone "$tmp/pop.wav" 0.09 sine 300:1400 fade 0.002 0.09 0.06
finish "$tmp/pop.wav" "$fx/Pop.wav"

# --- WolfCuteAttack1: a small dog's double yip ---------------------------
# A buzzy source swept up then down, shaped by two mouth resonances.
yip() {
    tone "$1" "$2" sawtooth "$3" sawtooth "$4" remix - \
        vol 0.25 sinc 350-4500 equalizer 1100 1.2q 9 equalizer 2600 2q 6 \
        fade 0.01 "$2" 0.07
}
yip "$tmp/y1.wav" 0.14 620-980 630-990
yip "$tmp/y2.wav" 0.17 680-1060 690-1070
silence "$tmp/gap.wav" 0.09
s "$tmp/y1.wav" "$tmp/gap.wav" "$tmp/y2.wav" "$tmp/bark.wav" tremolo 38 30 pad 0 0.05
finish "$tmp/bark.wav" "$fx/WolfCuteAttack1.wav" overdrive 6 reverb 15 50 20

# --- Door: slow hinge creak ----------------------------------------------
# A slowly varying click train through a few woody resonances.
tone "$tmp/cr.wav" 1.1 square 28:55 remix - \
    bandpass 900 4q bandpass 1500 3q equalizer 2300 3q 6 \
    tremolo 7 40 fade 0.12 1.1 0.35
tone "$tmp/cr2.wav" 1.1 square 41:33 remix - bandpass 650 5q fade 0.2 1.1 0.4 vol 0.6
s -m "$tmp/cr.wav" "$tmp/cr2.wav" "$tmp/door.wav"
finish "$tmp/door.wav" "$fx/Door.wav" pad 0 0.1 reverb 20 50 30

# --- Stairs: a wooden step thump -----------------------------------------
tone "$tmp/st1.wav" 0.22 sine 140:70 fade 0 0.22 0.2
tone "$tmp/st2.wav" 0.22 pinknoise fade 0 0.06 0.055 bandpass 700 1q pad 0 0.16
s -m "$tmp/st1.wav" "$tmp/st2.wav" "$tmp/st.wav"
finish "$tmp/st.wav" "$fx/Stairs.wav" pad 0 0.08 reverb 15 50 20 fade 0 0.3 0.08

# --- shot: small burst ---------------------------------------------------
tone "$tmp/sh1.wav" 0.35 whitenoise fade 0 0.35 0.33 lowpass 3500
tone "$tmp/sh2.wav" 0.35 sine 180:45 fade 0 0.35 0.3
s -m "$tmp/sh1.wav" "$tmp/sh2.wav" "$tmp/sh.wav"
finish "$tmp/sh.wav" "$fx/shot.wav" overdrive 10 pad 0 0.1 reverb 25 50 30 fade 0 0.45 0.15

# --- dismantle: ratchet clicks then a metallic clink ---------------------
tone "$tmp/rk.wav" 0.09 whitenoise fade 0 0.012 0.011 highpass 2500 pad 0 0.078
s "$tmp/rk.wav" "$tmp/rk.wav" "$tmp/rk.wav" "$tmp/ratchet.wav"
# Inharmonic partials ring like a loose bolt.
tone "$tmp/clink.wav" 0.5 sine 2350 sine 3710 sine 5230 sine 6890 remix - fade 0 0.5 0.48
s "$tmp/ratchet.wav" "$tmp/clink.wav" "$tmp/dm.wav"
finish "$tmp/dm.wav" "$fx/dismantle.wav" pad 0 0.08 reverb 10 50 20 fade 0 0.85 0.1

# --- Voices --------------------------------------------------------------
# espeak-ng speaks in an adult voice; a pitch shift with formants raised
# along makes it read as a child.
say() { # out voice pitch speed cents text
    local out="$1" voice="$2" p="$3" sp="$4" cents="$5" text="$6"
    espeak-ng -v "$voice" -p "$p" -s "$sp" -w "$tmp/say.wav" "$text"
    s "$tmp/say.wav" "$tmp/say2.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
    finish "$tmp/say2.wav" "$out" pitch "$cents" highpass 150 fade 0.005 -0 0.03
}
say "$fx/taunt.wav"        en-us+f4 85 245 500 "nah nah, can't find me!"
say "$fx/gotchaMan1.wav"   en-us+m3 70 190 600 "oh no!"
say "$fx/gotchaMan2.wav"   en-us+m3 75 210 600 "you got me!"
say "$fx/gotchaMan3.wav"   en-us+m3 65 170 600 "aww!"
say "$fx/gotchaWoman1.wav" en-us+f2 90 200 550 "found me!"
say "$fx/gotchaWoman2.wav" en-us+f2 95 210 550 "no fair!"
say "$fx/gotchaWoman3.wav" en-us+f2 90 190 550 "oh, darn it!"

# --- Music: a 24 s loop at 120 bpm, C Am F G three times -----------------
# Notes are semitones from A4; each token is note:eighths, "r" is a rest.
E=0.25
render() { # out waveform gain release token...
    local out="$1" wave="$2" g="$3" rel="$4"; shift 4
    local i=0 list=() tok n len d
    for tok in "$@"; do
        n="${tok%%:*}"; len="${tok##*:}"
        d="$(awk -v a="$len" -v b="$E" 'BEGIN{printf "%.4f", a*b}')"
        if [ "$n" = r ]; then
            silence "$tmp/n$i.wav" "$d"
        else
            tone "$tmp/n$i.wav" "$d" "$wave" "%$n" fade 0.006 "$d" "$rel" vol "$g"
        fi
        list+=("$tmp/n$i.wav"); i=$((i + 1))
    done
    s "${list[@]}" "$out"
}
A=(3:1 7:1 10:2 7:1 10:1 15:2   12:1 10:1 7:2 3:1 7:1 12:2
   8:1 12:1 15:2 12:1 10:1 8:2  10:2 14:1 10:1 5:2 r:2)
B=(3:1 7:1 10:2 15:1 14:1 12:2  12:1 15:1 19:2 15:1 12:1 7:2
   8:1 7:1 5:1 8:1 12:2 10:2    5:1 7:1 10:1 14:1 15:4)
C=(15:2 12:2 10:1 12:1 15:2     12:2 7:2 3:1 5:1 7:2
   8:1 10:1 12:2 15:2 12:2      10:1 7:1 5:1 2:1 3:4)
render "$tmp/lead.wav" triangle 0.32 0.12 "${A[@]}" "${B[@]}" "${C[@]}"
render "$tmp/bell.wav" pluck 0.12 0.2 "${A[@]}" "${B[@]}" "${C[@]}"
s "$tmp/bell.wav" "$tmp/bell2.wav" pitch 1200
BASS=()
for _ in 1 2 3; do
    BASS+=(-21:2 -9:2 -21:2 -9:2  -24:2 -12:2 -24:2 -12:2
           -28:2 -16:2 -28:2 -16:2 -26:2 -14:2 -26:2 -14:2)
done
render "$tmp/bass.wav" sine 0.45 0.2 "${BASS[@]}"
# Soft chord pad, one chord a bar, held.
PAD=()
for _ in 1 2 3; do PAD+=(-9:8 -12:8 -16:8 -14:8); done
render "$tmp/pad0.wav" sine 0.10 1.2 "${PAD[@]}"
s "$tmp/pad0.wav" "$tmp/pad.wav" pitch 700 tremolo 3 20
tone "$tmp/tk.wav" "$E" whitenoise vol 0.3 fade 0 0.02 0.018 highpass 6000 vol 0.4
silence "$tmp/tkr.wav" "$E"
hats=()
for _ in $(seq 48); do hats+=("$tmp/tkr.wav" "$tmp/tk.wav"); done
s "${hats[@]}" "$tmp/hats.wav"
s -m "$tmp/lead.wav" "$tmp/bell2.wav" "$tmp/bass.wav" "$tmp/pad.wav" "$tmp/hats.wav" "$tmp/mix.wav"
# Render two passes through the reverb and keep the second, so the tail of
# the last bar rings into the first and the loop point is seamless.
s "$tmp/mix.wav" "$tmp/mix.wav" "$tmp/mix2.wav" reverb 40 50 60 trim 24
# The music sits under the effects: matched the same way, 6 dB lower.
s "$tmp/mix2.wav" -R -r "$RATE" -c 1 -C 1 "$tmp/Music.ogg" gain "$(matchgain "$tmp/mix2.wav" $((LOUD - 6)))"

# libvorbis-via-sox picks the ogg stream serial from the clock; pin it and
# re-sign every page so the file is the same on each run.
python3 - "$tmp/Music.ogg" "$mus/Music.ogg" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
table = []
for i in range(256):
    r = i << 24
    for _ in range(8):
        r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
    table.append(r & 0xFFFFFFFF)
pos = 0
while pos < len(data):
    assert data[pos:pos + 4] == b'OggS', 'not an ogg page'
    nseg = data[pos + 26]
    size = 27 + nseg + sum(data[pos + 27:pos + 27 + nseg])
    struct.pack_into('<I', data, pos + 14, 0x50454B42)
    struct.pack_into('<I', data, pos + 22, 0)
    crc = 0
    for b in data[pos:pos + size]:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ table[(crc >> 24) ^ b]
    struct.pack_into('<I', data, pos + 22, crc)
    pos += size
open(sys.argv[2], 'wb').write(data)
PY

echo "sounds written to $res/Sounds"
