#!/bin/sh
# The fault library fails exactly the call it is told to and counts the rest.
set -eu
lib=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
: >a
# Counting only: both renames happen and are counted.
TARVIK_FAULT_CALLS=rename TARVIK_FAULT_COUNT="$work/count" LD_PRELOAD="$lib" mv a b
TARVIK_FAULT_CALLS=rename TARVIK_FAULT_COUNT="$work/count" LD_PRELOAD="$lib" mv b a
[ -e a ] && [ "$(cat count)" = "1
1" ] || { echo "FAIL: the renames were not counted: $(cat count)"; exit 1; }
# The first rename fails: mv reports it and the file stays.
if TARVIK_FAULT_CALLS=rename TARVIK_FAULT_AT=1 LD_PRELOAD="$lib" mv a b 2>err; then
  echo "FAIL: the rename did not fail"; exit 1
fi
grep -q 'Input/output error' err && [ -e a ] && [ ! -e b ] || { echo "FAIL: $(cat err)"; exit 1; }
# A path filter: a write to another file is not counted.
TARVIK_FAULT_CALLS=open TARVIK_FAULT_AT=1 TARVIK_FAULT_PATH=target LD_PRELOAD="$lib" sh -c 'echo x >other'
if TARVIK_FAULT_CALLS=open TARVIK_FAULT_AT=1 TARVIK_FAULT_ERRNO=ENOSPC TARVIK_FAULT_PATH=target \
   LD_PRELOAD="$lib" sh -c 'echo x >target' 2>err; then
  echo "FAIL: the open of target did not fail"; exit 1
fi
grep -q 'No space left' err || { echo "FAIL: $(cat err)"; exit 1; }
echo "1 passed, 0 failed"
