#!/bin/sh
# Fails when a folder of src/ includes a header of a folder above it in the layer order.
src=${1:-$(dirname "$0")/../../src}
layers="board movegen eval search engine partner driver tools"
status=0
rank() { i=0; for l in $layers; do [ "$l" = "$1" ] && { echo $i; return; }; i=$((i + 1)); done; echo -1; }
for layer in $layers; do
    own=$(rank "$layer")
    for file in $(find "$src/$layer" -name '*.cpp' -o -name '*.h'); do
        for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)\/.*/\1/p' "$file"); do
            other=$(rank "$target")
            if [ "$other" -lt 0 ] || [ "$other" -gt "$own" ]; then
                echo "$file includes $target/, which is not below $layer"
                status=1
            fi
        done
    done
done
[ $status -eq 0 ] && echo "every include points to the same layer or one below"
exit $status
