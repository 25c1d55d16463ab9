#!/usr/bin/env bash
# Synthesises the game's sounds with sox and writes them into sounds/:
#   Swing.wav           a sword whoosh, 0.25 s
#   Gunshot.wav         a pistol crack, 0.4 s
#   Piece_For_Game.ogg  the looping theme: a jig in G major, 6/8, 16 bars
# Run it again at any time to regenerate the same files (sox -R keeps the
# noise repeatable). Needs sox with Ogg Vorbis support (Debian: sox and
# libsox-fmt-all, or libsox-fmt-ogg).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/sounds"
mkdir -p "$out"
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

rate=44100
SOX=(sox -R -D -V1)          # repeatable noise, no dither, quiet

# --------------------------------------------------------------------------
# Sword whoosh: pink noise seen through a band-pass filter whose centre
# glides from 450 Hz up to 2.6 kHz. The glide is made of nine overlapping
# triangular windows, each holding the noise through one filter setting, so
# the windows add up to the unbroken noise. A soft swell in, a longer tail out.
# --------------------------------------------------------------------------
"${SOX[@]}" -r $rate -c 1 -n -b 16 "$work/swing_noise.wav" synth 0.30 pinknoise
windows=()
for i in 0 1 2 3 4 5 6 7 8; do
    centre=$(awk -v i=$i 'BEGIN { printf "%d", 450 * exp(log(2600 / 450) * i / 8) }')
    start=$(awk -v i=$i 'BEGIN { printf "%.3f", i * 0.025 }')
    "${SOX[@]}" "$work/swing_noise.wav" -b 16 "$work/swing_w$i.wav" \
        bandpass "$centre" 0.9o trim "$start" 0.05 fade t 0.025 0.05 0.025 \
        pad "$start" 0
    windows+=("$work/swing_w$i.wav")
done
"${SOX[@]}" -m "${windows[@]}" -b 16 "$work/swing_glide.wav"
"${SOX[@]}" "$work/swing_glide.wav" -b 16 "$out/Swing.wav" \
    pad 0 0.05 trim 0 0.25 fade q 0.10 0.25 0.14 gain -n -2

# --------------------------------------------------------------------------
# Pistol crack: a burst of white noise whose level falls as (1 - t)^4 over
# 0.15 s, a low thump sweeping down under it, a small room around both, and
# a fade to silence by 0.4 s.
# --------------------------------------------------------------------------
"${SOX[@]}" -r $rate -c 1 -n -b 16 "$work/crack.wav" \
    synth 0.15 whitenoise highpass 300 \
    fade t 0 0.15 0.15 fade t 0 0.15 0.15 fade t 0 0.15 0.15 fade t 0 0.15 0.15 \
    overdrive 8 gain -n -2
"${SOX[@]}" -r $rate -c 1 -n -b 16 "$work/thump.wav" \
    synth 0.15 sine 170/50 \
    fade t 0.001 0.15 0.149 fade t 0 0.15 0.15 gain -n -5
"${SOX[@]}" -m "$work/crack.wav" "$work/thump.wav" -b 16 "$work/shot.wav"
"${SOX[@]}" "$work/shot.wav" -b 16 "$out/Gunshot.wav" \
    pad 0 0.3 reverb 30 50 35 trim 0 0.4 fade t 0 0.4 0.25 gain -n -1

# --------------------------------------------------------------------------
# The theme. One eighth note lasts exactly 7056 samples (0.16 s at
# 44.1 kHz), a bar of 6/8 is 6 eighths, and the tune is 16 bars: 96 eighths,
# 677376 samples, 15.36 s. Every note is cut to its own slot with a short
# fade at both ends, so the file starts and ends on silence and the loop
# joins at a bar line with no click.
# --------------------------------------------------------------------------
eighth=7056

# slot FILE EIGHTHS: silence of the given number of eighths.
slot() {
    "${SOX[@]}" -r $rate -c 1 -n -b 16 "$1" synth "$(( $2 * eighth ))s" sine 0 vol 0
}

# octave_up NOTE: the same note one octave higher (G4 -> G5).
octave_up() {
    local n=$1
    echo "${n%?}$(( ${n: -1} + 1 ))"
}

# note FILE EIGHTHS KIND NOTE...: one note or chord filling its slot.
note() {
    local file=$1 len=$2 kind=$3
    shift 3
    local samples=$(( len * eighth ))
    case "$kind" in
        whistle)   # lead: a soft triangle tone with a breath of square an octave up
            "${SOX[@]}" -r $rate -c 2 -n -b 16 "$file.2.wav" \
                synth "${samples}s" triangle "$1" square "$(octave_up "$1")"
            "${SOX[@]}" "$file.2.wav" -c 1 -b 16 "$file" \
                remix 1v0.85 2v0.12 lowpass 3200 tremolo 5.5 12 \
                fade q 0.012 "${samples}s" 0.04
            rm -f "$file.2.wav" ;;
        bass)
            "${SOX[@]}" -r $rate -c 1 -n -b 16 "$file" \
                synth "${samples}s" pluck "$1" 0 0 60 \
                lowpass 900 fade q 0.004 "${samples}s" 0.03 ;;
        chord)     # a short strum of three plucked strings
            "${SOX[@]}" -r $rate -c 3 -n -b 16 "$file.3.wav" \
                synth "${samples}s" pluck "$1" pluck "$2" pluck "$3"
            "${SOX[@]}" "$file.3.wav" -c 1 -b 16 "$file" \
                remix 1,2,3 lowpass 2500 fade q 0.003 "${samples}s" 0.05
            rm -f "$file.3.wav" ;;
        drum)      # a frame-drum thump
            "${SOX[@]}" -r $rate -c 1 -n -b 16 "$file" \
                synth "${samples}s" sine 110/55 synth "${samples}s" brownnoise mix \
                lowpass 300 fade l 0.002 "${samples}s" 0.15 ;;
    esac
}

# track NAME KIND "note:len note:len ...": renders a voice as one file.
# A note "r" is a rest; chords are written with + between notes.
track() {
    local name=$1 kind=$2 seq=$3 i=0 parts=() item pitch len f
    for item in $seq; do
        pitch=${item%%:*}
        len=${item##*:}
        f="$work/$name.$(printf %03d $i).wav"
        if [ "$pitch" = r ]; then
            slot "$f" "$len"
        else
            # shellcheck disable=SC2086
            note "$f" "$len" "$kind" ${pitch//+/ }
        fi
        parts+=("$f")
        i=$((i + 1))
    done
    "${SOX[@]}" "${parts[@]}" -b 16 "$work/$name.wav"
}

# Melody: part A (bars 1-8) and part B (bars 9-16), each bar 6 eighths.
# The last bar climbs back into the first note, so the loop runs on.
melody="D5:2 B4:1 G4:2 B4:1   C5:2 E5:1 G5:2 E5:1   D5:2 B4:1 D5:1 C5:1 B4:1   A4:2 F#4:1 D4:3
        G4:1 A4:1 B4:1 C5:2 D5:1   E5:2 C5:1 E5:1 G5:1 E5:1   D5:1 C5:1 B4:1 A4:2 F#4:1   G4:3 G4:2 r:1
        B4:2 E5:1 E5:2 F#5:1   G5:2 E5:1 C5:2 E5:1   D5:2 B4:1 G4:2 B4:1   A4:2 B4:1 A4:2 F#4:1
        E4:1 F#4:1 G4:1 B4:2 E5:1   E5:2 G5:1 E5:1 D5:1 C5:1   B4:1 A4:1 F#4:1 A4:2 D5:1   G4:3 D4:1 G4:1 B4:1"

# Harmony, one chord a bar: G C G D G C D G | Em C G D Em C D G
chords="G C G D G C D G Em C G D Em C D G"
declare -A ROOT=([G]=G2 [C]=C3 [D]=D3 [Em]=E2)
declare -A FIFTH=([G]=D3 [C]=G2 [D]=A2 [Em]=B2)
declare -A TRIAD=([G]=G3+B3+D4 [C]=G3+C4+E4 [D]=F#3+A3+D4 [Em]=G3+B3+E4)

bass="" strum="" drum=""
for c in $chords; do
    bass+=" ${ROOT[$c]}:2 r:1 ${FIFTH[$c]}:2 r:1"     # oom . pah on the two beats
    strum+=" r:2 ${TRIAD[$c]}:1 r:2 ${TRIAD[$c]}:1"   # the chords between them
    drum+=" hit:1 r:2 hit:1 r:2"                      # thump on each beat
done

track lead whistle "$melody"
track bass bass "$bass"
track strum chord "$strum"
track drum drum "$drum"

"${SOX[@]}" -m -v 0.55 "$work/lead.wav" -v 0.45 "$work/bass.wav" \
    -v 0.30 "$work/strum.wav" -v 0.30 "$work/drum.wav" \
    -b 16 "$work/theme.wav" gain -n -3

# The whole tune must be exactly 96 eighths long.
samples=$(soxi -s "$work/theme.wav")
if [ "$samples" -ne $(( 96 * eighth )) ]; then
    echo "theme is $samples samples, expected $(( 96 * eighth ))" >&2
    exit 1
fi

"${SOX[@]}" "$work/theme.wav" -C 3 "$out/Piece_For_Game.ogg"

ls -l "$out/Swing.wav" "$out/Gunshot.wav" "$out/Piece_For_Game.ogg"
