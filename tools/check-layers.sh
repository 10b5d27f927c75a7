#!/usr/bin/env bash
# Fails when a source folder includes a header of a higher layer.
#
# The layers, lowest first: app <- spreadsheet <- model <- engine <- controls <- ui.
# A unit includes only its own folder and the folders below it; a lower layer
# reaches a higher one through a seam that the higher layer installs. Tests,
# benchmarks and main.cpp are not layers and may include anything.
#
# One grep reads every layer's sources and one awk judges every include it
# finds, so the check takes about as long as reading the files once.
#
# Usage: tools/check-layers.sh [root]   (root: the source tree, default this checkout)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
layers=(app spreadsheet model engine controls ui)

folders=()
for folder in "${layers[@]}"; do
    [[ -d "$root/$folder" ]] && folders+=("$root/$folder")
done

status=0
if (( ${#folders[@]} > 0 )); then
    # grep names each file as "$root/<folder>/...", so the part after the root
    # names the layer. Its hits come folder by folder, in the order given.
    { grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^/">]+/' "${folders[@]}" || true; } |
    KL_ROOT="$root/" KL_LAYERS="${layers[*]}" awk '
        BEGIN {
            root = ENVIRON["KL_ROOT"]
            n = split(ENVIRON["KL_LAYERS"], names, " ")
            for (i = 1; i <= n; i++) rank[names[i]] = i
            found = 0
        }
        {
            hit = $0
            if (substr(hit, 1, length(root)) != root) next
            hit = substr(hit, length(root) + 1)
            # file:line:text; the file is what comes before the first colon.
            c = index(hit, ":")
            if (c == 0) next
            file = substr(hit, 1, c - 1)
            rest = substr(hit, c + 1)
            c = index(rest, ":")
            if (c == 0) next
            line = substr(rest, 1, c - 1)
            text = substr(rest, c + 1)
            folder = file
            sub(/\/.*/, "", folder)
            target = text
            sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", target)
            sub(/\/.*/, "", target)
            if (!(folder in rank) || !(target in rank) || rank[target] <= rank[folder]) next
            sub(/^[[:space:]]+/, "", text)
            printf "%s:%s: %s includes the higher layer %s: %s\n", file, line, folder, target, text
            found = 1
        }
        END { exit found }
    ' >&2 || status=$?
fi

if (( status == 0 )); then
    echo "Layers: no upward include."
elif (( status == 1 )); then
    echo "Layers: upward includes found (order, lowest first: ${layers[*]})." >&2
else
    echo "Layers: the check could not read the sources." >&2
fi
exit "$status"
