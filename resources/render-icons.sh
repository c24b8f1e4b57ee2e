#!/usr/bin/env bash
# Renders the icon drawings into the PNG sizes that the window, the desktop entry and the
# Windows icon use, and packs them into quorvel.ico. quorvel.svg is drawn for 24 pixels and
# up; at 16 pixels its lettering and thin lines blur, so that size has its own drawing on
# whole pixels, quorvel-small.svg. Needs librsvg2-bin and imagemagick; the results are kept
# in the repository, so a build does not run this.
set -euo pipefail
cd "$(dirname "$0")"
sizes=(128 64 48 32 24 16)
for size in "${sizes[@]}"; do
    drawing=quorvel.svg
    [[ $size -eq 16 ]] && drawing=quorvel-small.svg
    rsvg-convert --width "$size" --height "$size" --format png "$drawing" \
        --output "icons/quorvel-$size.png"
done
pngs=()
for size in "${sizes[@]}"; do pngs+=("icons/quorvel-$size.png"); done
# Every image keeps 32 bits per pixel with its alpha channel.
convert "${pngs[@]}" -define icon:format=png32 quorvel.ico
