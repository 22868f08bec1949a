#!/bin/sh
# Brings the .ts files in step with the sources: new texts come in unfinished, gone ones leave.
# A translation is then written in Qt Linguist (or the file itself) and the build makes the .qm files.
set -eu
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
"$LUPDATE" -no-obsolete -locations none app base schedule store ui tools \
    -ts translations/vesmora_ms.ts translations/vesmora_id.ts
