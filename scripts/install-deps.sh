#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the program need.
# Idempotent: does nothing (not even a package-list update) when everything is present.
set -euo pipefail

packages=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config git ccache
  # Qt 6 and QML modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-tools-dev
  libgl-dev
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qttest qml6-module-qtquick-dialogs
  # the save dialog's own implementation where the desktop offers none
  qml6-module-qt-labs-folderlistmodel
  # the toolkit's own texts in the interface languages
  qt6-translations-l10n
  # libraries
  qcoro-qt6-dev libxxhash-dev libssl-dev libboost-dev zlib1g-dev libsecret-1-dev
  libxcb1-dev libx11-dev libx11-xcb-dev libxcb-xtest0-dev libxtst-dev libxcb-randr0-dev
  libxcb-xfixes0-dev libxcb-xkb-dev x11proto-dev libxkbcommon-dev libxkbcommon-x11-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libsqlite3-dev libleveldb-dev
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  # real peers for integration tests
  fonts-dejavu-core xvfb xauth x11-utils x11-xserver-utils dbus dbus-x11 xclip xdotool openbox
  trayer dunst
  gnome-keyring libsecret-tools xcompmgr
  # real programs whose clipboard, keys and windows our users meet
  firefox-esr keepassxc pcmanfm xterm xfwm4 python3-gi gir1.2-gtk-3.0 libgtk-3-bin dex
  fuse3 linux-perf
  # Wayland sessions: a headless compositor and its XWayland, a Wayland clipboard program, the
  # portal, the client library with the keymaps of a virtual keyboard, a Wayland terminal
  sway xwayland wl-clipboard xdg-desktop-portal libwayland-dev wayland-protocols libxkbcommon-dev
  foot
  # images in every format the capture stores
  qt6-image-formats-plugins
  # plural rules, X input events
  libicu-dev libxcb-xinput-dev libfuse3-dev
  # installing and packaging: checks of the desktop entry, metadata and package
  desktop-file-utils appstream lintian debhelper
  # the interface: fonts, the icon font, the icon artwork rendered at build time
  fonts-roboto fonts-noto-core fonts-noto-cjk fonts-noto-extra fonts-material-design-icons-iconfont
  librsvg2-bin
  # the Windows services' Qt-free sources: cross-compiled, and run under wine (64-bit only)
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
