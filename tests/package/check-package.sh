#!/usr/bin/env bash
# Builds the Debian package with ./package and checks what it holds. As root, on a machine where no
# vesmora package is installed, it also installs the package, runs its programs and purges it again;
# it never leaves the package installed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/installed-bells.sh"

work=$(mktemp -d /tmp/vesmora-package-check.XXXXXX)
installed_here=0
failures=0

cleanup() {
    vesmora_installed_bells_cleanup
    if [ "$installed_here" -eq 1 ]; then
        echo "check-package: purging the package it installed"
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vesmora >/dev/null || dpkg --purge vesmora || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Ended by a signal, the EXIT trap still purges.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
    echo "check-package: FAIL: $*" >&2
    failures=$((failures + 1))
}

# The package's runtime needs that no linked library brings, and some that the linked ones must bring
# through dpkg-shlibdeps (packaging/CMakeLists.txt says how each was found).
expected_depends=(
    sound-theme-freedesktop libflite1 libqt6sql6-psql libpq5
    libqt6widgets6 libqt6multimedia6 libqt6webenginewidgets6 libsqlcipher0 libpulse0 libsndfile1
)

expected_files=(
    usr/bin/vesmora
    usr/bin/vesmora-db
    usr/libexec/vesmora/vesmora-page
    usr/share/vesmora/DoorBell1.wav usr/share/vesmora/DoorBell2.wav usr/share/vesmora/BelSekolah.wav
    usr/share/vesmora/notify.wav usr/share/vesmora/HandBell1.wav usr/share/vesmora/HandBell2.wav
    usr/share/vesmora/assembly.wav usr/share/vesmora/lunch.mp3
    usr/share/vesmora/vesmora.svg usr/share/vesmora/vesmora.png
    usr/share/vesmora/pages/about.html usr/share/vesmora/pages/about-mirror.html
    usr/share/vesmora/pages/second.html usr/share/vesmora/pages/today.html usr/share/vesmora/pages/today.js
    usr/share/vesmora/pages/about.ms.html usr/share/vesmora/pages/about.id.html
    usr/share/vesmora/pages/today.ms.html usr/share/vesmora/pages/today.id.html
    usr/share/vesmora/pages/download.html usr/share/vesmora/pages/style.css
    usr/share/vesmora/translations/vesmora_ms.qm usr/share/vesmora/translations/vesmora_id.qm
    usr/share/applications/example.vesmora.Vesmora.desktop
    usr/share/metainfo/example.vesmora.Vesmora.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/example.vesmora.Vesmora.svg
    usr/share/icons/hicolor/48x48/apps/example.vesmora.Vesmora.png
    usr/share/icons/hicolor/64x64/apps/example.vesmora.Vesmora.png
    usr/share/icons/hicolor/128x128/apps/example.vesmora.Vesmora.png
    usr/share/icons/hicolor/256x256/apps/example.vesmora.Vesmora.png
    usr/share/man/man1/vesmora.1.gz
    usr/share/man/man1/vesmora-db.1.gz
    usr/share/doc/vesmora/copyright
    usr/share/doc/vesmora/changelog.gz
)
programs=(usr/bin/vesmora usr/bin/vesmora-db usr/libexec/vesmora/vesmora-page)

# What an installed and purged package must not leave behind.
leftovers=(/usr/share/vesmora /usr/libexec/vesmora /etc/xdg/vesmora /etc/xdg/autostart/vesmora.desktop
    /usr/bin/vesmora /usr/bin/vesmora-db /usr/share/applications/example.vesmora.Vesmora.desktop)

check_lintian() {
    if ! lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
        cat "$work/lintian.txt" >&2
        fail "lintian reports errors"
    fi
}

check_layout() {
    dpkg-deb -c "$deb" >"$work/contents.txt"
    # dpkg-deb lists "./usr/bin/vesmora"; directories end in "/".
    awk '{ sub("^\\./", "", $6); print $6 }' "$work/contents.txt" >"$work/paths.txt"
    local path
    for path in "${expected_files[@]}"; do
        grep -qxF "$path" "$work/paths.txt" || fail "the package lacks /$path"
    done
    if grep -q '^etc/xdg/autostart/' "$work/paths.txt"; then
        fail "the package ships an autostart entry: $(grep '^etc/xdg/autostart/' "$work/paths.txt" | tr '\n' ' ')"
    fi
    if grep -qE 'vesmora-tonegen|Test$|/tests?/' "$work/paths.txt"; then
        fail "the package ships build tools or tests: $(grep -E 'vesmora-tonegen|Test$|/tests?/' "$work/paths.txt" | tr '\n' ' ')"
    fi
    # Owned by root, writable by root alone; programs executable, nothing else.
    awk '$2 != "root/root" { print "/" $6 " is owned by " $2 }' "$work/contents.txt" >"$work/owners.txt"
    [ ! -s "$work/owners.txt" ] || fail "$(cat "$work/owners.txt")"
    local mode
    while read -r mode path; do
        path=${path#./}
        case "$mode" in
        d*) [ "$mode" = drwxr-xr-x ] || fail "/$path is $mode" ;;
        *)
            if printf '%s\n' "${programs[@]}" | grep -qxF "$path"; then
                [ "$mode" = -rwxr-xr-x ] || fail "/$path is $mode, not -rwxr-xr-x"
            else
                [ "$mode" = -rw-r--r-- ] || fail "/$path is $mode, not -rw-r--r--"
            fi
            ;;
        esac
    done < <(awk '{ print $1, $6 }' "$work/contents.txt")
}

check_unpacked() {
    local root="$work/root"
    dpkg-deb -x "$deb" "$root"
    local program
    for program in "${programs[@]}"; do
        [ -f "$root/$program" ] || continue
        file -b "$root/$program" | grep -q ', stripped' || fail "/$program is not stripped"
        if readelf -d "$root/$program" | grep -qE 'RPATH|RUNPATH'; then
            fail "/$program has an RPATH: $(readelf -d "$root/$program" | grep -E 'RPATH|RUNPATH')"
        fi
    done

    local desktop="$root/usr/share/applications/example.vesmora.Vesmora.desktop"
    if [ -f "$desktop" ]; then
        if ! desktop-file-validate "$desktop" >"$work/desktop.txt" 2>&1 || grep -qE 'error:|warning:' "$work/desktop.txt"; then
            fail "desktop-file-validate: $(cat "$work/desktop.txt")"
        fi
        local exec icon
        exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
        icon=$(sed -n 's/^Icon=//p' "$desktop")
        [ -x "$root/usr/bin/$exec" ] || fail "the menu entry starts '$exec', which the package has not in /usr/bin"
        [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
            fail "the menu entry's icon '$icon' is not among the package's icons"
    fi

    local metainfo="$root/usr/share/metainfo/example.vesmora.Vesmora.metainfo.xml"
    if [ -f "$metainfo" ]; then
        if ! appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
            grep -qE '^[EW]:' "$work/appstream.txt"; then
            fail "appstreamcli validate: $(cat "$work/appstream.txt")"
        fi
        local launchable
        launchable=$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")
        [ -f "$root/usr/share/applications/$launchable" ] ||
            fail "the AppStream data launches '$launchable', which the package has not"
    fi

    local page
    for page in vesmora.1.gz vesmora-db.1.gz; do
        [ -f "$root/usr/share/man/man1/$page" ] || continue
        if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page" >/dev/null 2>"$work/man.txt" ||
            [ -s "$work/man.txt" ]; then
            fail "man --warnings on $page: $(cat "$work/man.txt")"
        fi
    done
}

check_depends() {
    local depends name
    depends=$(dpkg-deb -f "$deb" Depends)
    for name in "${expected_depends[@]}"; do
        # A relation is "name", "name (>= version)" or one of "a | b".
        if ! tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$name"; then
            fail "Depends does not name $name: $depends"
        fi
    done
}

# Both programs answer --version without a display and without starting anything.
check_installed_versions() {
    local version program answer
    version=$(dpkg-deb -f "$deb" Version)
    for program in /usr/bin/vesmora /usr/bin/vesmora-db; do
        # A home of its own, so that a program which took --version for a start changes nobody's files.
        if ! answer=$(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
            XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen timeout 20 "$program" --version 2>&1); then
            fail "$program --version failed: $answer"
        elif ! grep -qF "$version" <<<"$answer"; then
            fail "$program --version does not say $version: $answer"
        fi
    done
}

# The installed bell as two fresh users at once, each on its own display and sound server.
check_installed_bell_as_two_users() {
    if vesmora_check_installed_bells; then
        echo "check-package: the installed bell rang for ${VESMORA_BELL_USERS[*]}, each heard and in its history"
    else
        fail "the installed bell as two users (see above)"
    fi
    vesmora_installed_bells_cleanup
}

check_install_and_purge() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "check-package: not root: the package is not installed and purged"
        return 0
    fi
    local status
    status=$(dpkg-query -W -f='${db:Status-Status}' vesmora 2>/dev/null || true)
    if [ -n "$status" ] && [ "$status" != not-installed ]; then
        echo "check-package: a vesmora package is on this machine ($status): it is not installed and purged"
        return 0
    fi
    local path
    for path in "${leftovers[@]}"; do
        if [ -e "$path" ]; then
            echo "check-package: $path is there before the install: it is not installed and purged"
            return 0
        fi
    done
    mkdir -m 700 -p "$work/home" "$work/runtime"

    installed_here=1
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/install.txt" 2>&1; then
        cat "$work/install.txt" >&2
        fail "apt-get install of the package failed"
        return 0
    fi
    check_installed_versions
    check_installed_bell_as_two_users

    if ! DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vesmora >"$work/purge.txt" 2>&1; then
        cat "$work/purge.txt" >&2
        fail "apt-get purge vesmora failed"
        return 0
    fi
    installed_here=0
    status=$(dpkg-query -W -f='${db:Status-Status}' vesmora 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = not-installed ] || fail "after the purge the package is still $status"
    for path in "${leftovers[@]}"; do
        [ ! -e "$path" ] || fail "the purge left $path"
    done
}

"$VESMORA_ROOT/package" | tee "$work/package.txt"
deb=$(tail -n 1 "$work/package.txt")
[ -f "$deb" ] || {
    echo "check-package: ./package named no package file" >&2
    exit 1
}

check_lintian
check_layout
check_unpacked
check_depends
check_install_and_purge

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures failed" >&2
    exit 1
fi
echo "check-package: $deb passed"
