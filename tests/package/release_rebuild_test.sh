#!/usr/bin/env bash
# Builds the release a second time and compares it with a first one, made by `make release`
# into FIRST (build/dist): every artifact must be the same bytes.
#
#     tests/package/release_rebuild_test.sh FIRST
#
# The second build shares nothing with the first: it runs `make release` in a copy of the
# sources (the files git tracks or would track, as they stand) in a new folder of another name
# and depth, with build folders of its own and no cache, later, under another time zone,
# umask, locale and number of parallel jobs, with an environment of its own. When the
# SHA256SUMS differ, diffoscope reports on the first artifact that differs.
set -euo pipefail

first=$(realpath "${1:?usage: $0 FIRST}")
if [[ ! -f "$first/SHA256SUMS" ]]; then
    echo "release_rebuild_test: no $first/SHA256SUMS: make release first" >&2
    exit 1
fi
# The first build's sums must be its files' own, or comparing them would say nothing.
if ! (cd "$first" && sha256sum --check --quiet SHA256SUMS); then
    echo "release_rebuild_test: $first/SHA256SUMS is not its files' sums: make release first" >&2
    exit 1
fi
sources=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-second-release.XXXXXX")
copy="$work/elsewhere/quorvel"
mkdir -p "$copy" "$work/home"
(cd "$sources" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$sources" && while IFS= read -r -d '' file; do
        # A file deleted but not yet committed is not part of the sources.
        [[ -e "$file" || -L "$file" ]] && printf '%s\0' "$file"
    done) |
    tar -C "$sources" --null -T - -cf - | tar -C "$copy" -xf -

# The first build ran with the machine's time zone, umask and locale (UTC, 022 and C.UTF-8 on
# CI) and as many jobs as Ninja starts; the second differs in each.
second_environment=(TZ=XST-13:45 LC_ALL=POSIX LANG=POSIX CMAKE_BUILD_PARALLEL_LEVEL=1)
echo "release_rebuild_test: building the release again in $copy"
echo "release_rebuild_test: with umask 077 and ${second_environment[*]}"
start=$SECONDS
if ! (cd "$copy" && env -i PATH="$PATH" HOME="$work/home" "${second_environment[@]}" \
        bash -c 'umask 077 && make release') >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log"
    echo "release_rebuild_test: the second build failed; its log is $work/build.log" >&2
    exit 1
fi
echo "release_rebuild_test: built in $((SECONDS - start)) s"

second="$copy/build/dist"
if cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
    cat "$second/SHA256SUMS"
    echo "release_rebuild_test: both builds made the same artifacts"
    rm -rf "$work"
    exit 0
fi

echo "release_rebuild_test: the two builds differ:" >&2
diff -u "$first/SHA256SUMS" "$second/SHA256SUMS" >&2 || true
while read -r sum name; do
    name=${name#\*}
    if [[ ! -f "$second/$name" ]]; then
        echo "release_rebuild_test: the second build made no $name" >&2
        break
    fi
    if [[ "$(sha256sum <"$second/$name")" != "$sum  -" ]]; then
        echo "release_rebuild_test: diffoscope $first/$name $second/$name" >&2
        diffoscope --text - "$first/$name" "$second/$name" || true
        break
    fi
done <"$first/SHA256SUMS"
echo "release_rebuild_test: the second build is kept in $copy" >&2
exit 1
