#!/usr/bin/env bash
# Fails when a source folder includes a header of a higher layer.
#
# The layers, lowest first: app <- spreadsheet <- model <- engine <- controls <- ui.
# A unit includes only its own folder and the folders below it; a lower layer
# reaches a higher one through a seam that the higher layer installs. Tests,
# benchmarks and main.cpp are not layers and may include anything.
#
# Usage: tools/check-layers.sh [root]   (root: the source tree, default this checkout)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
layers=(app spreadsheet model engine controls ui)

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [[ "${layers[$i]}" == "$1" ]]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

status=0
for folder in "${layers[@]}"; do
    [[ -d "$root/$folder" ]] || continue
    own=$(rank "$folder")
    while IFS= read -r hit; do
        [[ -n "$hit" ]] || continue
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        text=${rest#*:}
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^/">]+)\/.*/\1/' <<<"$text")
        other=$(rank "$target")
        if (( other > own )); then
            echo "${file#"$root"/}:$line: $folder includes the higher layer $target: ${text#"${text%%[![:space:]]*}"}" >&2
            status=1
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^/">]+/' "$root/$folder" || true)
done

if (( status == 0 )); then
    echo "Layers: no upward include."
else
    echo "Layers: upward includes found (order, lowest first: ${layers[*]})." >&2
fi
exit "$status"
