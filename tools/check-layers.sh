#!/usr/bin/env bash
# Fails when a source under src/ includes a header of a folder that is not below its own. The
# layers, bottom first; folders on one line are peers and include neither each other.
#   tools/check-layers.sh [source root, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

layers=(
    "io"
    "state dsp"
    "services"
    "processor"
    "ui/common ui/look"
    "ui/views"
    "ui/views/meters ui/views/scope ui/views/spectrum ui/views/waterfall"
    "ui/reference"
    "ui/preferences"
    "ui/editor"
    "standalone"
)

declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
        rank[$folder]=$i
    done
done

status=0
while IFS= read -r file; do
    folder=$(dirname "${file#"$root"/}")
    if [ -z "${rank[$folder]+set}" ]; then
        echo "$file: folder $folder has no place in the layer order (tools/check-layers.sh)"
        status=1
        continue
    fi
    while IFS= read -r included; do
        target=$(dirname "$included")
        [ "$target" = "." ] || [ "$target" = "$folder" ] && continue
        if [ -z "${rank[$target]+set}" ]; then
            [ -e "$root/$included" ] || continue   # not one of ours
            echo "$file: includes $included from folder $target, which has no place in the layer order"
            status=1
        elif [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
            echo "$file: includes $included, but $target is not below $folder"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

[ "$status" -eq 0 ] && echo "Layers: every include points to a folder below."
exit "$status"
