#!/usr/bin/env bash
# Runs a command on a virtual display of 1280x720, with SDL's dummy sound driver. Exits with
# 77 (a skipped test for ctest) when xvfb-run is not installed.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: the windowed tests are skipped (tools/install-deps installs it)"
  exit 77
fi
export SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
