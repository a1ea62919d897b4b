#!/bin/sh
# Seals the privacy policy (tools/privacy/UserContent.txt) into the data folder with the
# build's pass phrase: $ROBOCITY_PRIVACY_PASSPHRASE when set, else the one in
# assets/config/privacy.json. Run from the repository root, after a build:
#     tools/privacy/seal.sh [ROBOCITY] [GAME_ID]
# The salt and the IV are random, so every run writes a different file with the same text.
set -eu
robocity=${1:-build/dev/src/app/robocity}
game_id=${2:-robocity/}
phrase=$(mktemp)
trap 'rm -f "$phrase"' EXIT
chmod 600 "$phrase"
if [ -n "${ROBOCITY_PRIVACY_PASSPHRASE:-}" ]; then
  printf '%s\n' "$ROBOCITY_PRIVACY_PASSPHRASE" > "$phrase"
else
  python3 -c 'import json; print(json.load(open("assets/config/privacy.json"))["passPhrase"])' \
    > "$phrase"
fi
"$robocity" privacy-text seal --passphrase-file "$phrase" \
  < tools/privacy/UserContent.txt > "assets/data/${game_id}UserContent.txt"
"$robocity" privacy-text open --passphrase-file "$phrase" \
  < "assets/data/${game_id}UserContent.txt" | cmp -s - tools/privacy/UserContent.txt
echo "sealed assets/data/${game_id}UserContent.txt"
