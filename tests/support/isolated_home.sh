#!/bin/sh
# Runs a command with HOME, the XDG folders and TMPDIR in a fresh folder of
# its own below PARENT, and removes that folder afterwards: the clients the
# tests start (LibreOffice, Chromium, fontconfig's cache) then leave nothing
# in the user's home folder or in /tmp. Exits with the command's status.
#
#   isolated_home.sh PARENT COMMAND [ARGUMENT...]
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 PARENT COMMAND [ARGUMENT...]" >&2
  exit 2
fi
parent=$1
shift
mkdir -p "$parent"
home=$(mktemp -d "$parent/home-XXXXXX")
trap 'rm -rf "$home"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export HOME="$home"
export XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data"
export XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
mkdir -m 700 "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"

status=0
"$@" || status=$?
exit "$status"
