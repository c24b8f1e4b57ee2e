#!/usr/bin/env bash
# Times quorvel-convert on about 10 MB of generated Greek and its encoded form, whole
# processes: against cat copying the same bytes (encoding's output, decoding's input), file to
# file and through pipes, with the goals each direction is held to; its peak memory against
# its input; and against general-purpose converters: encode against Python's
# xmlcharrefreplace and npm's he, decode against Perl's HTML::Entities, Python's
# html.unescape and npm's entities, each reading the input file and writing its result to a
# file. The report is Markdown, on standard output; progress goes to standard error.
#
# Then the same past the converter's in-memory bound, where it keeps what must wait for the end
# in a temporary file: encoding BIG_BYTES (default 1,500,000,000) of Greek, whose result is
# about 4 GB, and decoding that result, each against cat of the same 4 GB, with its peak memory
# against the bound of 64 MiB.
#
# Usage: bench/peers.sh QUORVEL_CONVERT GREEK_CORPUS    (make bench-peers passes both)
# ROUNDS (default 7) sets how many times each pair runs against a peer, CAT_ROUNDS (default 21)
# against cat, BIG_ROUNDS (default 3) past the bound, the two taking turns. BIG_BYTES=0 leaves
# the rows past the bound out. The large files take about 10 GB in build/peers/ and
# $TMPDIR meanwhile.
#
# Installs what it lacks itself: Debian packages through apt-get (with sudo when not root),
# the npm packages into build/peers/node. All work files stay in build/peers/.
set -euo pipefail
export LC_ALL=C

trap 'echo "peers: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

if [[ $# -ne 2 ]]; then
    echo "usage: bench/peers.sh QUORVEL_CONVERT GREEK_CORPUS" >&2
    exit 64
fi
convert=$(realpath -- "$1")
greek_corpus=$(realpath -- "$2")
[[ -x "$convert" && -x "$greek_corpus" ]] || { echo "peers: not executable: $1 or $2" >&2; exit 66; }

root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
work=$root/build/peers
node_dir=$work/node
rounds=${ROUNDS:-7}
cat_rounds=${CAT_ROUNDS:-21}
big_rounds=${BIG_ROUNDS:-3}
big_bytes=${BIG_BYTES:-1500000000}
[[ "$rounds" =~ ^[1-9][0-9]*$ && "$cat_rounds" =~ ^[1-9][0-9]*$ && "$big_rounds" =~ ^[1-9][0-9]*$ ]] ||
    { echo "peers: ROUNDS, CAT_ROUNDS and BIG_ROUNDS must be positive counts" >&2; exit 64; }
[[ "$big_bytes" =~ ^[0-9]+$ ]] || { echo "peers: BIG_BYTES must be a count" >&2; exit 64; }
# Not the first python3 on PATH: that may be a slow shim of a Python version manager.
python=/usr/bin/python3

say() { echo "peers: $*" >&2; }
size() { stat -c %s -- "$1"; }

# --- What the peers need -------------------------------------------------------------------

# lacks PACKAGE [PROBE...]: true when the Debian package is not installed and PROBE, if
# given, fails too. A working program is enough: Node.js often comes from elsewhere, and
# NodeSource's nodejs ships npm inside and conflicts with Debian's npm.
lacks() {
    local package=$1 status
    shift
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "installed" ]] && return 1
    [[ $# -gt 0 ]] && "$@" >/dev/null 2>&1 && return 1
    return 0
}

missing=()
lacks python3 test -x "$python" && missing+=(python3)
lacks libhtml-parser-perl perl -MHTML::Entities -e 1 && missing+=(libhtml-parser-perl)
lacks nodejs command -v node && missing+=(nodejs)
lacks npm command -v npm && missing+=(npm)
lacks time test -x /usr/bin/time && missing+=(time)
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        command -v sudo >/dev/null || { say "need root or sudo to install: ${missing[*]}"; exit 1; }
        sudo=(sudo)
    fi
    say "installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

mkdir -p "$node_dir"
if [[ ! -f "$node_dir/node_modules/he/package.json" || ! -f "$node_dir/node_modules/entities/package.json" ]]; then
    say "installing npm packages he and entities into ${node_dir#"$root"/}"
    # A package.json of its own keeps npm from looking for a project further up.
    [[ -f "$node_dir/package.json" ]] || echo '{ "private": true }' > "$node_dir/package.json"
    # Pinned: he 2 is a module without a default export, which the scripts below import.
    npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error --save-exact \
        he@1.2.0 entities@9.0.1 >&2
fi

# --- The peers -------------------------------------------------------------------------------
# Each reads the file named first and writes the file named second, UTF-8 both ways.

py_encode='
import sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
open(sys.argv[2], "wb").write(text.encode("ascii", "xmlcharrefreplace"))
'
py_decode='
import html, sys
text = open(sys.argv[1], "rb").read().decode("utf-8")
open(sys.argv[2], "wb").write(html.unescape(text).encode("utf-8"))
'
# shellcheck disable=SC2016 # Perl's variables, not the shell's
perl_decode='
use strict;
use HTML::Entities qw(decode_entities);
local $/;
open(my $in, "<:raw", $ARGV[0]) or die "$ARGV[0]: $!\n";
my $text = <$in> // "";
utf8::decode($text) or die "$ARGV[0]: not UTF-8\n";
decode_entities($text);
utf8::encode($text);
open(my $out, ">:raw", $ARGV[1]) or die "$ARGV[1]: $!\n";
print {$out} $text;
close($out) or die "$ARGV[1]: $!\n";
'
# The Node programs live next to node_modules, where import finds the packages; as modules
# they load entities whether it ships CommonJS or only ES modules.
cat > "$node_dir/he-encode.mjs" <<'EOF'
import { readFileSync, writeFileSync } from 'node:fs';
import he from 'he';
const [input, output] = process.argv.slice(2);
// decimal: true gives &#919; rather than &#x397;. he also escapes & < > " ' and `.
writeFileSync(output, he.encode(readFileSync(input, 'utf8'), { decimal: true }));
EOF
cat > "$node_dir/entities-decode.mjs" <<'EOF'
import { readFileSync, writeFileSync } from 'node:fs';
import { decodeHTML } from 'entities';
const [input, output] = process.argv.slice(2);
writeFileSync(output, decodeHTML(readFileSync(input, 'utf8')));
EOF

corpus=$work/corpus.txt
encoded=$work/encoded.txt

ours_encode() { "$convert" encode "$corpus" > "$work/ours-encode.out"; }
# cat of the bytes that encoding writes and decoding reads: the encoded corpus.
cat_encoded() { cat "$encoded" > "$work/cat-encode.out"; }
# The same through pipes: a cat feeds each and a cat drains it, so only the middle differs
# (the feeding cat is meant: a redirect would hand the converter a file, not a pipe).
# shellcheck disable=SC2002
ours_encode_pipe() { cat "$corpus" | "$convert" encode | cat > "$work/ours-encode.out"; }
# shellcheck disable=SC2002
ours_decode_pipe() { cat "$encoded" | "$convert" decode | cat > "$work/ours-decode.out"; }
# shellcheck disable=SC2002
cat_encoded_pipe() { cat "$encoded" | cat | cat > "$work/cat-encode.out"; }
python_encode() { "$python" -c "$py_encode" "$corpus" "$work/python-encode.out"; }
he_encode() { node "$node_dir/he-encode.mjs" "$corpus" "$work/he-encode.out"; }
ours_decode() { "$convert" decode "$encoded" > "$work/ours-decode.out"; }
perl_decode() { perl -e "$perl_decode" "$encoded" "$work/perl-decode.out"; }
python_decode() { "$python" -c "$py_decode" "$encoded" "$work/python-decode.out"; }
entities_decode() { node "$node_dir/entities-decode.mjs" "$encoded" "$work/entities-decode.out"; }

# --- Input and sanity ------------------------------------------------------------------------

say "generating the corpus"
"$greek_corpus" 10000000 > "$corpus"
"$convert" encode "$corpus" > "$encoded"

# Every encoder's output, unescaped by Python, must give the corpus back: ours replaces
# only the Greek letters, the peers every character outside ASCII, and he & < > too.
say "checking the outputs"
ours_encode
python_encode
he_encode
"$python" - "$corpus" "$encoded" "$work/ours-encode.out" "$work/python-encode.out" "$work/he-encode.out" <<'EOF'
import html, sys
corpus = open(sys.argv[1], "rb").read().decode("utf-8")
failed = False
for path in sys.argv[2:]:
    text = html.unescape(open(path, "rb").read().decode("utf-8"))
    if text != corpus:
        at = next((i for i, (a, b) in enumerate(zip(text, corpus)) if a != b), min(len(text), len(corpus)))
        print(f"peers: {path} does not unescape to the corpus (from character {at})", file=sys.stderr)
        failed = True
sys.exit(failed)
EOF
# Our decoder keeps only what the references name, so its output is not the corpus.
ours_decode
[[ -s "$work/ours-decode.out" ]] || { say "quorvel-convert decode wrote nothing"; exit 1; }
perl_decode
python_decode
entities_decode

# --- Timing ----------------------------------------------------------------------------------

# clock FUNCTION: runs it and leaves its wall time in elapsed_us. EPOCHREALTIME is read
# without starting a process, so nothing but the program itself is measured.
elapsed_us=0
clock() {
    local start=${EPOCHREALTIME/[.,]/}
    "$1"
    elapsed_us=$((${EPOCHREALTIME/[.,]/} - start))
}

# Every run writes a new file: the outputs of earlier runs are removed before the clock
# starts, so that no run pays the system for dropping another file's cached pages (about
# 20 ms for 27 MB here, as much as a whole conversion).
drop_outputs() {
    rm -f -- "$work"/*-encode.out "$work"/*-decode.out "$work"/*-big.out
}

# median VALUE...: the middle value, or the mean of the two middle ones.
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# take_turns ROUNDS FIRST SECOND: runs FIRST and SECOND in turn, ROUNDS times each, and leaves
# their median wall times in first_us and second_us.
first_us=0
second_us=0
take_turns() {
    local count=$1 first=$2 second=$3 round firsts=() seconds=()
    for ((round = 0; round < count; round++)); do
        drop_outputs
        clock "$first"
        firsts+=("$elapsed_us")
        drop_outputs
        clock "$second"
        seconds+=("$elapsed_us")
    done
    first_us=$(median "${firsts[@]}")
    second_us=$(median "${seconds[@]}")
}

rows=()
# compare OPERATION PEER OURS THEIRS GOAL: adds a table row with both medians, the ratio and,
# when GOAL (a factor) is given, whether ours was at least GOAL times faster.
compare() {
    local operation=$1 peer=$2 ours=$3 theirs=$4 goal=${5:-}
    say "timing $operation against $peer ($rounds rounds)"
    take_turns "$rounds" "$ours" "$theirs"
    rows+=("$(awk -v op="$operation" -v peer="$peer" -v goal="$goal" \
        -v ours="$first_us" -v theirs="$second_us" 'BEGIN {
        ratio = theirs / ours
        verdict = goal == "" ? "(reported only)" : (ratio >= goal ? "met" : "missed")
        printf "| %s | %s | %.1f | %.1f | %.1f× | %s | %s |", op, peer, ours / 1000, theirs / 1000, ratio,
            goal == "" ? "—" : "≥ " goal "×", verdict
    }')")
}

cat_rows=()
# against_cat OPERATION PATH OURS CAT GOAL: adds a row with both medians and ours over cat,
# held to at most GOAL times; ROUNDS_NOW (default CAT_ROUNDS) runs of each.
against_cat() {
    local operation=$1 path=$2 ours=$3 cat=$4 goal=$5 count=${ROUNDS_NOW:-$cat_rounds}
    say "timing $operation against cat, $path ($count rounds)"
    take_turns "$count" "$ours" "$cat"
    cat_rows+=("$(awk -v op="$operation" -v path="$path" -v goal="$goal" \
        -v ours="$first_us" -v cat="$second_us" 'BEGIN {
        ratio = ours / cat
        printf "| %s | %s | %.1f | %.1f | %.2f× | ≤ %s× | %s |", op, path, ours / 1000, cat / 1000, ratio,
            goal, ratio <= goal ? "met" : "missed"
    }')")
}

# Through a pipe, each direction may take half as long again as its goal for files.
against_cat encode "file to file" ours_encode cat_encoded 2.5
against_cat encode "pipe to pipe" ours_encode_pipe cat_encoded_pipe 3.75
against_cat decode "file to file" ours_decode cat_encoded 3
against_cat decode "pipe to pipe" ours_decode_pipe cat_encoded_pipe 4.5

compare encode "Python xmlcharrefreplace" ours_encode python_encode 10
compare encode "npm he" ours_encode he_encode 10
compare decode "Perl HTML::Entities" ours_decode perl_decode 2
compare decode "Python html.unescape" ours_decode python_decode
compare decode "npm entities" ours_decode entities_decode 10

# --- Peak memory -----------------------------------------------------------------------------

memory_rows=()
# peak OPERATION PATH INPUT: runs our converter under GNU time, reading INPUT from a file or,
# for "pipe to pipe", from a pipe, and adds a row with its maximum resident set size against
# the goal of 64 MiB, whatever the input's size.
peak() {
    local operation=$1 path=$2 input=$3 output=$work/ours-$1.out report=$work/time-$1.txt
    say "measuring the peak memory of $operation, $path"
    if [[ "$path" == "pipe to pipe" ]]; then
        # shellcheck disable=SC2002 # a pipe feeds it, as the row says
        cat "$input" | /usr/bin/time -v -o "$report" "$convert" "$operation" | cat > "$output"
    else
        /usr/bin/time -v -o "$report" "$convert" "$operation" "$input" > "$output"
    fi
    memory_rows+=("$(awk -v op="$operation" -v path="$path" -v in_bytes="$(size "$input")" -F': *' '
        /Maximum resident set size/ { kib = $2 }
        END {
            if (kib == "") { print "peers: no maximum resident set size from /usr/bin/time" > "/dev/stderr"; exit 1 }
            limit = 64 * 1048576; peak = kib * 1024
            printf "| %s | %s | %.1f | %.1f | %.1f | %s |", op, path, in_bytes / 1048576, peak / 1048576,
                limit / 1048576, peak <= limit ? "met" : "missed"
        }' "$report")")
}

peak encode "file to file" "$corpus"
peak encode "pipe to pipe" "$corpus"
peak decode "file to file" "$encoded"
peak decode "pipe to pipe" "$encoded"

# --- Past the in-memory bound ----------------------------------------------------------------

big_corpus=$work/big-corpus.txt
big_encoded=$work/big-encoded.txt
ours_encode_big() { "$convert" encode "$big_corpus" > "$work/ours-encode-big.out"; }
ours_decode_big() { "$convert" decode "$big_encoded" > "$work/ours-decode-big.out"; }
cat_encoded_big() { cat "$big_encoded" > "$work/cat-big.out"; }
if [[ "$big_bytes" -gt 0 ]]; then
    say "generating $big_bytes bytes of Greek and encoding them"
    "$greek_corpus" "$big_bytes" > "$big_corpus"
    "$convert" encode "$big_corpus" > "$big_encoded"
    # What came out past the bound is what the same text gives in pieces within it.
    say "checking the large outputs against the conversion of pieces"
    pieces=$work/big-piece
    # Whole lines, so that no piece ends inside a character.
    split -C 8000000 -d -a 5 --additional-suffix=.txt -- "$big_corpus" "$pieces-"
    for piece in "$pieces"-*.txt; do "$convert" encode "$piece"; done | cmp -s - "$big_encoded" ||
        { say "encoding past the bound differs from encoding in pieces"; exit 1; }
    rm -f -- "$pieces"-*
    ROUNDS_NOW=$big_rounds against_cat "encode, $(size "$big_corpus") bytes" "file to file" \
        ours_encode_big cat_encoded_big 4
    ROUNDS_NOW=$big_rounds against_cat "decode, $(size "$big_encoded") bytes" "file to file" \
        ours_decode_big cat_encoded_big 4
    peak encode "file to file" "$big_corpus"
    peak encode "pipe to pipe" "$big_corpus"
    peak decode "file to file" "$big_encoded"
    peak decode "pipe to pipe" "$big_encoded"
    drop_outputs
    rm -f -- "$big_corpus" "$big_encoded"
fi

# --- Report ----------------------------------------------------------------------------------

cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
perl_version=$(perl -MHTML::Entities -e 'printf "%vd, HTML::Entities %s (HTML::Parser %s)", $^V, $HTML::Entities::VERSION, $HTML::Parser::VERSION')
package_version() { node -p 'require(process.argv[1]).version' "$node_dir/node_modules/$1/package.json"; }

echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}, Linux $(uname -r)"
echo
echo "Tools: $("$convert" --version | head -n 1); $("$python" --version); Perl $perl_version;" \
    "Node.js $(node --version), he $(package_version he), entities $(package_version entities)"
echo
echo "Input: $(size "$corpus") bytes of generated Greek prose, $(size "$encoded") bytes encoded." \
    "Whole processes; file to file unless said."
echo
echo "Against cat copying the same bytes (encoding's output, decoding's input); medians of" \
    "$cat_rounds runs, ours and cat taking turns. A pipe is fed by a cat and drained by a cat."
echo
echo "| Operation | Path | Quorvel median (ms) | cat median (ms) | Ratio (ours/cat) | Goal | Result |"
echo "|---|---|---:|---:|---:|---|---|"
printf '%s\n' "${cat_rows[@]}"
echo
echo "Against other converters; medians of $rounds runs, ours and the peer taking turns."
echo
echo "| Operation | Peer | Quorvel median (ms) | Peer median (ms) | Ratio (peer/ours) | Goal | Result |"
echo "|---|---|---:|---:|---:|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "| Operation | Path | Input (MiB) | Peak RSS (MiB) | Goal (MiB) | Result |"
echo "|---|---|---:|---:|---:|---|"
printf '%s\n' "${memory_rows[@]}"
