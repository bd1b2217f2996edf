#!/usr/bin/env bash
# Fails when a C++ source or header of the project differs from the house style (.clang-format),
# naming each such file; `clang-format -i FILE` puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i $file)" >&2
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h')
exit $status
