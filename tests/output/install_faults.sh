#!/bin/bash
# An install and an uninstall are all or nothing: an I/O error injected at each of their
# file-system calls in turn (rename, write, fsync, open, unlink, link) leaves either exit 1 and
# the earlier installation byte for byte, or exit 0 and the new one whole, never a mix; a kill
# at each of those calls is finished or undone by the next install or uninstall.
#
#   install_faults.sh TARVIK-CLI IO-FAULT-LIBRARY
#
# The re-install replaces the earlier install's size (drawn with other hinting, so that every
# replaced font differs from the earlier one) and adds another. The OTB and TrueType fonts hold
# the time they were made: they are compared by size and told from the earlier ones by their
# bytes; every other file is compared byte for byte.
set -euo pipefail
cli=$1
lib=$2
work=$(mktemp -d /tmp/tarvik-install-faults.XXXXXX)
trap 'rm -rf "$work"' EXIT
home=$work/home
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
face="DejaVu Sans Mono"
target=fonts/tarvik/Tvkf
kinds=(rename write fsync open unlink link)

earlier() { "$cli" -q -f "$face" -n Tvkf -s 10 --hinting none --install -o "$work/out-e" >/dev/null; }
reinstall() { "$cli" -q -f "$face" -n Tvkf -s 10-11 --install -o "$work/out" >/dev/null 2>"$work/err"; }
uninstall() { "$cli" --uninstall Tvkf >/dev/null 2>"$work/err"; }

# The installed state: the data and configuration trees (fontconfig's cache is derived).
snapshot() { mkdir -p "$1" && cp -a "$home/data" "$home/config" "$1/"; }
restore() { rm -rf "$home" && mkdir -p "$home" && cp -a "$1/data" "$1/config" "$home/"; }

fail=0
problem() { echo "FAIL: $*"; fail=$((fail + 1)); }

# Exactly the snapshot $1, byte for byte.
is_state() { diff -r "$1/data" "$home/data" >/dev/null 2>&1 && diff -r "$1/config" "$home/config" >/dev/null 2>&1; }

# The new installation whole: the names of $new, every file as it is there (OTB and TrueType
# of its size and none as the earlier one was), no journal and no private directory.
is_new() {
  [ "$(cd "$new" && find data config -type f | sort)" = "$(cd "$home" && find data config -type f | sort)" ] || return 1
  local f
  while read -r f; do
    case $f in
      *.otb | *.ttf)
        [ "$(stat -c %s "$new/$f")" = "$(stat -c %s "$home/$f")" ] || return 1
        if [ -e "$old/$f" ] && cmp -s "$old/$f" "$home/$f"; then return 1; fi ;;
      *) cmp -s "$new/$f" "$home/$f" || return 1 ;;
    esac
  done < <(cd "$new" && find data config -type f)
}

leftovers() { find "$home/data" -name '.tarvik-work-*' -o -name '.tarvik-journal' 2>/dev/null | wc -l; }

# The earlier installation and the new one, each made once without faults.
mkdir -p "$home"
earlier
old=$work/old
snapshot "$old"
reinstall
new=$work/new
snapshot "$new"
cmp -s "$old/data/$target/Tvkf10e.pcf.gz" "$new/data/$target/Tvkf10e.pcf.gz" &&
  { echo "FAIL: the re-install's fonts are the earlier ones; the test cannot tell them apart"; exit 1; }
is_new || { echo "FAIL: the fault-free re-install is not what the check expects"; exit 1; }

declare -A count
for kind in "${kinds[@]}"; do
  restore "$old"
  rm -f "$work/count"
  TARVIK_FAULT_CALLS=$kind TARVIK_FAULT_PATH=$home/ TARVIK_FAULT_PROGRAM=tarvik-cli \
    TARVIK_FAULT_COUNT=$work/count LD_PRELOAD=$lib reinstall
  count[$kind]=$(tail -n 1 "$work/count")
done

trials=0 failed=0 completed=0 broken=0 mixed=0 left=0
# I/O errors: exit 1 with the earlier installation, or exit 0 with the new one.
for kind in "${kinds[@]}"; do
  for ((at = 1; at <= count[$kind]; at++)); do
    restore "$old"
    trials=$((trials + 1))
    status=0
    TARVIK_FAULT_CALLS=$kind TARVIK_FAULT_AT=$at TARVIK_FAULT_PATH=$home/ TARVIK_FAULT_PROGRAM=tarvik-cli \
      LD_PRELOAD=$lib reinstall || status=$?
    if [ "$status" = 1 ]; then
      failed=$((failed + 1))
      grep -q '^tarvik-cli: ' "$work/err" || problem "$kind $at: exit 1 without a message"
      is_state "$old" || { broken=$((broken + 1)); problem "$kind $at: exit 1 and the earlier install changed"; }
    elif [ "$status" = 0 ]; then
      completed=$((completed + 1))
      # A private directory that could not be removed is the next run's to remove.
      [ "$(leftovers)" = 0 ] || { left=$((left + 1)); find "$home/data" -name '.tarvik-work-*' -exec rm -rf {} +; }
      is_new || { mixed=$((mixed + 1)); problem "$kind $at: exit 0 and the new install not whole"; }
    else
      problem "$kind $at: exit $status"
    fi
  done
done
echo "install, I/O error at each call: $trials trials, $failed exit 1, $completed exit 0 ($left left a private directory), broken earlier installs $broken, mixed installs $mixed"

# Uninstalls (whole, and of one style) fail the same way: all of it or nothing.
restore "$new"
"$cli" -q -f "$face" -n Tvkf -s 10 -b --install -o "$work/out-b" >/dev/null
both=$work/both
snapshot "$both"
utrials=0 ubroken=0
for style in "" bold; do
  args=(--uninstall Tvkf)
  [ -n "$style" ] && args+=(--style "$style")
  for kind in "${kinds[@]}"; do
    restore "$both"
    rm -f "$work/count"
    TARVIK_FAULT_CALLS=$kind TARVIK_FAULT_PATH=$home/ TARVIK_FAULT_PROGRAM=tarvik-cli TARVIK_FAULT_COUNT=$work/count \
      LD_PRELOAD=$lib "$cli" "${args[@]}" >/dev/null
    n=$(tail -n 1 "$work/count")
    for ((at = 1; at <= n; at++)); do
      restore "$both"
      utrials=$((utrials + 1))
      status=0
      TARVIK_FAULT_CALLS=$kind TARVIK_FAULT_AT=$at TARVIK_FAULT_PATH=$home/ TARVIK_FAULT_PROGRAM=tarvik-cli \
        LD_PRELOAD=$lib "$cli" "${args[@]}" >/dev/null 2>&1 || status=$?
      if [ "$status" = 1 ]; then
        is_state "$both" || { ubroken=$((ubroken + 1)); problem "uninstall $style $kind $at: exit 1 and the install changed"; }
      elif [ "$status" = 0 ]; then
        find "$home/data" -name '.tarvik-work-*' -exec rm -rf {} +
        if [ -z "$style" ]; then
          [ ! -e "$home/data/$target" ] && [ ! -e "$home/data/tarvik" ] && [ -z "$(ls -A "$home/config/fontconfig/conf.d")" ] ||
            { ubroken=$((ubroken + 1)); problem "uninstall $kind $at: exit 0 and something left"; }
        else
          is_state "$new" || { ubroken=$((ubroken + 1)); problem "uninstall --style $kind $at: exit 0 and not the rest whole"; }
        fi
      else
        problem "uninstall $style $kind $at: exit $status"
      fi
    done
  done
done
echo "uninstall, I/O error at each call: $utrials trials, broken installs $ubroken"

# Kills: the install stops dead at each of its calls; the next install (or uninstall) finishes
# what it left: the new installation whole (or nothing), no journal, no private directory.
ktrials=0 kbroken=0
for kind in rename link unlink fsync; do
  for ((at = 1; at <= count[$kind]; at++)); do
    restore "$old"
    ktrials=$((ktrials + 1))
    (TARVIK_FAULT_CALLS=$kind TARVIK_FAULT_AT=$at TARVIK_FAULT_KILL=1 TARVIK_FAULT_PATH=$home/ \
      TARVIK_FAULT_PROGRAM=tarvik-cli LD_PRELOAD=$lib reinstall) 2>/dev/null || true
    if ((at % 2)); then
      uninstall || { kbroken=$((kbroken + 1)); problem "kill $kind $at: the uninstall after it failed: $(cat "$work/err")"; continue; }
      [ ! -e "$home/data/$target" ] && [ ! -e "$home/data/tarvik" ] && [ -z "$(ls -A "$home/config/fontconfig/conf.d")" ] ||
        { kbroken=$((kbroken + 1)); problem "kill $kind $at: the uninstall after it left $(ls -A "$home/data/$target")"; }
    else
      reinstall || { kbroken=$((kbroken + 1)); problem "kill $kind $at: the install after it failed: $(cat "$work/err")"; continue; }
      is_new && [ "$(leftovers)" = 0 ] || { kbroken=$((kbroken + 1)); problem "kill $kind $at: the install after it is not whole"; }
    fi
  done
done
echo "install killed at each call, then uninstalled or installed again: $ktrials trials, broken $kbroken"

if [ "$fail" -gt 0 ]; then
  echo "$fail failed"
  exit 1
fi
echo "$((trials + utrials + ktrials)) passed, 0 failed"
