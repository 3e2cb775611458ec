#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format: lists each file clang-format would change and
# fails when there is one. Nothing is rewritten; `clang-format -i FILE` formats a file.
#   tools/check_format.sh            every tracked source under src tests bench app tools fuzz
#   tools/check_format.sh FILE...    only these files
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
formatter="${CLANG_FORMAT:-}"
if [ -z "$formatter" ]; then
    for candidate in clang-format-14 clang-format; do
        if command -v "$candidate" >/dev/null 2>&1; then formatter="$candidate"; break; fi
    done
fi
if [ -z "$formatter" ]; then
    echo "check_format: no clang-format found (set CLANG_FORMAT)" >&2
    exit 2
fi
if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' \
        'bench/*.h' 'app/*.cpp' 'app/*.h' 'tools/*.cpp' 'tools/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
fi
# A few files to a call, on as many cores as the machine has.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" sh -c \
    'for f; do "$0" --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"; done' "$formatter" |
    sort)
if [ "${#unformatted[@]}" -gt 0 ]; then
    printf '%s\n' "${unformatted[@]}"
    echo "check_format: ${#unformatted[@]} of ${#files[@]} files are not formatted (clang-format -i FILE)" >&2
    exit 1
fi
echo "check_format: ${#files[@]} files formatted"
